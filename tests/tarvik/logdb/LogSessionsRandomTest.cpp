// Random operator sessions on logs: typed QSOs, edits, deletions, notes, ADIF imports on a
// worker's connection of their own, exports into the log's folder, new logs, switching logs
// and back, another process (the sqlite3 program) reading and writing the open log, another
// program removing the open log's journal (its -wal, or its -wal and -shm) before anything
// copied it into the log, the main window's read connections on the log (the entry line's
// queries, a statistics job), and quitting and starting again. QSOs are typed through the
// entry line's store (which opens the log anew when its journal was taken away); the other
// steps first do what the window's timer does within a second of a removal. While it is open
// the log is checked as the sqlite3 program and the logger see it, and after every close: it
// must be sound (integrity_check) and hold exactly the rows a small model says it must. The
// operator is told once of every journal taken away, and what is said must be true.
//
// TARVIK_LOG_SEEDS=N runs N seeds (200 by default); TARVIK_LOG_SEED=S runs seed S alone.
// TARVIK_LOG_FOREIGN_FD=0 leaves out the step in which something in the process opens and
// closes a descriptor of the open log or its journal outside SQLite (as a file dialog's type
// guess does), which drops the process's locks on that file.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tests/tarvik/logdb/LogSessionsSupport.h"

#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogRecovery.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"
#include "tarvik/logio/TextExports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <thread>

namespace log_sessions {

namespace logio = tarvik::logio;

struct ModelRow {
    QString datetime, callsign, band, mode, note;
    bool operator==(const ModelRow &o) const = default;
    QString Text() const { return datetime + " " + callsign + " " + band + " " + mode + " [" + note + "]"; }
};

struct ModelLog {
    QString path;
    int contest = 0;
    std::map<qint64, ModelRow> rows;
    // What the log file itself holds (the rest is in its write-ahead log), while it is known.
    std::map<qint64, ModelRow> inFile;
    bool inFileKnown = true;
};

int EnvInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

bool ForeignDescriptorStep() {
    return EnvInt("TARVIK_LOG_FOREIGN_FD", 1) != 0;
}

const char *const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
const char *const kModes[] = {"CW", "SSB"};
const int kContests[] = {0, 6};
const QString kMyCall = QStringLiteral("DL1TST");

// One seed's session. Run() gives an empty text when every check held, else what failed.
class Session {
public:
    // messages: what the log layer showed the operator since the last call.
    Session(quint32 seed, const QString &folder, const QString &sqlite3, bool foreignFd,
            std::function<QStringList()> messages)
        : rng_(seed), folder_(folder), sqlite3_(sqlite3), foreignFd_(foreignFd),
          messages_(std::move(messages)) {}

    QString Run(int steps) {
        NewLog();
        for (int i = 0; i < steps && failure_.isEmpty(); ++i)
            Step();
        // The open log checked as it is, once more, before every log is closed and checked.
        if (failure_.isEmpty() && dropped_)
            QuitAndStart();
        if (failure_.isEmpty()) {
            WatchTick();
            CheckOpenLog();
            CheckMessages();
        }
        if (failure_.isEmpty()) {
            QuitAll();
            CheckMessages();
        }
        readers_.Close();
        return failure_;
    }
    const QStringList &Steps() const { return steps_; }

private:
    enum Op {
        Type,
        Edit,
        Delete,
        Note,
        Import,
        ImportOwnExport,
        Export,
        Checkpoint,
        New,
        Switch,
        Other,
        Foreign,
        Quit,
        Remove,
        Readers,
        CheckOpen
    };

    void Step() {
        static const std::vector<std::pair<Op, int>> weights = {
            {Type, 24},  {Edit, 8},       {Delete, 5},  {Note, 6},     {Import, 8}, {ImportOwnExport, 2},
            {Export, 5}, {Checkpoint, 3}, {New, 3},     {Switch, 5},   {Other, 14}, {Foreign, 6},
            {Quit, 4},   {Remove, 7},     {Readers, 3}, {CheckOpen, 3}};
        int total = 0;
        for (const auto &w : weights)
            total += w.second;
        int pick = Uniform(0, total - 1);
        Op op = Type;
        for (const auto &w : weights) {
            if (pick < w.second) {
                op = w.first;
                break;
            }
            pick -= w.second;
        }
        // What the window's timer does within a second of a removal, before the operator's next
        // step; typing goes through the store, and closing or replacing the log does it itself.
        if (op != Type && op != New && op != Switch && op != Quit)
            WatchTick();
        switch (op) {
        case Type:
            TypeQso();
            break;
        case Edit:
            EditQso();
            break;
        case Delete:
            DeleteQso();
            break;
        case Note:
            NoteQso();
            break;
        case Import:
            ImportFile(false);
            break;
        case ImportOwnExport:
            ImportFile(true);
            break;
        case Export:
            ExportFile();
            break;
        case Checkpoint:
            CheckpointNow();
            break;
        case New:
            logs_.size() < 4 ? NewLog() : SwitchLog();
            break;
        case Switch:
            SwitchLog();
            break;
        case Other:
            OtherProcess();
            break;
        case Foreign:
            ForeignDescriptor();
            break;
        case Quit:
            QuitAndStart();
            break;
        case Remove:
            RemoveJournal();
            break;
        case Readers:
            OpenReaders();
            break;
        case CheckOpen:
            CheckOpenLog();
            break;
        }
        CheckMessages();
    }

    // ---- random values -------------------------------------------------------------------
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QString Call() {
        static const char *const prefixes[] = {"K", "W", "DL", "G", "OK", "JA", "VK", "PA"};
        QString c = prefixes[Uniform(0, 7)];
        c += QChar('0' + Uniform(0, 9));
        for (int i = Uniform(1, 3); i > 0; --i)
            c += QChar('A' + Uniform(0, 25));
        return c;
    }
    QString DateTime() {
        return QString("2024-03-%1 %2:%3:%4")
            .arg(Uniform(16, 17))
            .arg(Uniform(0, 23), 2, 10, QChar('0'))
            .arg(Uniform(0, 59), 2, 10, QChar('0'))
            .arg(Uniform(0, 59), 2, 10, QChar('0'));
    }
    QString Band() { return kBands[Uniform(0, 5)]; }
    QString Mode() { return kModes[Uniform(0, 1)]; }
    ModelRow NewRow() { return {DateTime(), Call(), Band(), Mode(), {}}; }

    ModelLog &Current() { return logs_[size_t(current_)]; }
    // A row of the open log's model; 0 when it has none.
    qint64 SomeId() {
        auto &rows = Current().rows;
        if (rows.empty())
            return 0;
        auto it = rows.begin();
        std::advance(it, Uniform(0, int(rows.size()) - 1));
        return it->first;
    }

    void Fail(const QString &what) {
        steps_ << "    FAILED: " + what;
        if (failure_.isEmpty())
            failure_ = what;
    }

    // ---- the logger's writes ---------------------------------------------------------------
    DBModul::LogWriter Writer() { return DBModul::LogWriter(*DBModul::DBase, hub_, Current().contest); }

    // A write the log refused: only a log whose locks were dropped may refuse (its journal
    // may have been taken away); the logger then closes and reopens it.
    void Refused(const QString &error) {
        steps_ << "    refused: " + error;
        if (!dropped_)
            return Fail("a write was refused on a sound log: " + error);
        ReopenCurrent();
    }

    void TypeQso() {
        const ModelRow r = NewRow();
        fw::DatabaseRecord rec;
        rec.Column("datetime", r.datetime);
        rec.Column("callsign", r.callsign);
        rec.Column("band", r.band);
        rec.Column("mode", r.mode);
        rec.Column("trcvr", "Station 1");
        const bool gone = JournalGone();
        bool recovered = false;
        const DBModul::WriteResult w = DBModul::StoreQso([this] { return Writer(); }, rec,
                                                         [&] {
                                                             recovered = true;
                                                             return Recover();
                                                         });
        steps_ << QString("type %1 -> %2").arg(r.Text(), w.ok ? QString::number(w.id) : "refused");
        if (gone != recovered)
            return Fail(gone ? "the journal was gone and the store went on"
                             : "the store recovered a sound log");
        if (!w.ok)
            return Refused(w.error);
        if (Current().rows.count(w.id))
            return Fail(QString("a new QSO got the id %1 of a stored one").arg(w.id));
        Current().rows[w.id] = r;
    }

    // Missing on a log whose view may be stale is a refusal; on a sound log a fault.
    bool Written(const DBModul::UpdateResult &u, qint64 id) {
        if (u.status == DBModul::RowWrite::Written)
            return true;
        if (u.status == DBModul::RowWrite::Missing && !dropped_)
            Fail(QString("the stored QSO %1 is missing").arg(id));
        else
            Refused(u.status == DBModul::RowWrite::Missing ? QString("QSO %1 not found").arg(id) : u.error);
        return false;
    }

    void EditQso() {
        const qint64 id = SomeId();
        if (!id)
            return TypeQso();
        ModelRow r = Current().rows[id];
        r.callsign = Call();
        r.band = Band();
        r.mode = Mode();
        fw::DatabaseRecord rec;
        rec.Column("callsign", r.callsign);
        rec.Column("band", r.band);
        rec.Column("mode", r.mode);
        steps_ << QString("edit %1 to %2").arg(id).arg(r.Text());
        if (Written(Writer().Update(id, rec), id))
            Current().rows[id] = r;
    }

    void DeleteQso() {
        const qint64 id = SomeId();
        if (!id)
            return TypeQso();
        steps_ << QString("delete %1").arg(id);
        if (Written(Writer().Delete(id), id))
            Current().rows.erase(id);
    }

    void NoteQso() {
        const qint64 id = SomeId();
        if (!id)
            return TypeQso();
        const QString note = QString("note %1").arg(Uniform(1, 999));
        steps_ << QString("note %1: %2").arg(id).arg(note);
        if (Written(Writer().SetNote(id, note), id))
            Current().rows[id].note = note;
    }

    void CheckpointNow() {
        steps_ << "checkpoint";
        const bool all = DBModul::Checkpoints() && DBModul::Checkpoints()->Checkpoint();
        if (all && !dropped_) {
            Current().inFile = Current().rows;
            Current().inFileKnown = true;
        }
    }

    // ---- import and export -------------------------------------------------------------------
    // What the import adds: the records the log does not hold (call, time, band and mode).
    static bool Holds(const std::map<qint64, ModelRow> &rows, const ModelRow &r) {
        for (const auto &[id, held] : rows)
            if (held.callsign == r.callsign && held.datetime == r.datetime &&
                held.band.compare(r.band, Qt::CaseInsensitive) == 0 && held.mode == r.mode)
                return true;
        return false;
    }

    // An ADIF file of a few new QSOs and some the log holds already, or the log's own export,
    // imported on a connection of its own as the import window's worker does.
    void ImportFile(bool ownExport) {
        std::vector<ModelRow> records;
        QByteArray bytes;
        if (ownExport) {
            logio::ExportJob job{Current().contest, kMyCall, std::nullopt};
            const logio::BytesResult adif = logio::AdifText(*DBModul::DBase, job);
            if (!adif.ok())
                return dropped_ ? Refused(adif.error) : Fail("the ADIF export failed: " + adif.error);
            bytes = adif.bytes;
            steps_ << "import the log's own ADIF export";
        } else {
            QString text = "made for a test\n" + logio::AdifField("adif_ver", "3.1.4") + "<eoh>\n";
            for (int i = Uniform(1, 5); i > 0; --i) {
                ModelRow r = NewRow();
                if (!Current().rows.empty() && Uniform(0, 3) == 0) {
                    r = Current().rows[SomeId()];
                    r.note.clear();
                }
                records.push_back(r);
                QString date = r.datetime.left(10), time = r.datetime.mid(11);
                date.remove('-');
                time.remove(':');
                text += logio::AdifField("call", r.callsign) + logio::AdifField("qso_date", date) +
                        logio::AdifField("time_on", time) + logio::AdifField("band", r.band.toUpper()) +
                        logio::AdifField("mode", r.mode) + "<eor>\n";
            }
            bytes = text.toUtf8();
            QStringList names;
            for (const ModelRow &r : records)
                names << r.Text();
            steps_ << "import " + names.join(", ");
        }
        // The QSOs the import stores, in order.
        std::vector<ModelRow> expected;
        std::map<qint64, ModelRow> held = Current().rows;
        for (const ModelRow &r : records)
            if (!Holds(held, r)) {
                expected.push_back(r);
                held[-qint64(expected.size())] = r;
            }

        logio::ImportSettings settings;
        settings.contestIdx = Current().contest;
        logio::ImportOutcome out;
        const QString path = Current().path;
        std::thread worker([&] {
            fw::Database db(path);
            if (!db.Connect()) {
                out.error = db.ErrorMessage();
                return;
            }
            out = logio::ImportAdif(db, bytes, settings);
        });
        worker.join();
        steps_ << QString("    stored %1, duplicates %2, failed %3%4")
                      .arg(out.stored)
                      .arg(out.duplicates)
                      .arg(out.failed)
                      .arg(out.error.isEmpty() ? QString() : ", error: " + out.error);
        if (!out.problems.isEmpty())
            steps_ << "    problems: " + out.problems.join("; ");
        if (out.ids.empty() && (!out.error.isEmpty() || out.failed > 0))
            return Refused(out.error.isEmpty() ? out.problems.join("; ") : out.error);
        if (out.ids.size() != expected.size())
            return Fail(
                QString("the import stored %1 QSOs, %2 expected").arg(out.ids.size()).arg(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            if (Current().rows.count(out.ids[i]))
                return Fail(QString("an imported QSO got the id %1 of a stored one").arg(out.ids[i]));
            Current().rows[out.ids[i]] = expected[i];
        }
        if (out.refused > 0 || out.failed > 0)
            Fail("the import refused or failed QSOs: " + out.problems.join("; "));
    }

    // An export of the open log written into its folder; the ADIF one holds every QSO.
    void ExportFile() {
        const logio::ExportJob job{Current().contest, kMyCall, std::nullopt};
        const QString base = QFileInfo(Current().path).completeBaseName();
        QString error, file;
        int records = -1;
        switch (Uniform(0, 2)) {
        case 0: {
            const logio::BytesResult adif = logio::AdifText(*DBModul::DBase, job);
            file = folder_ + "/" + base + ".adi";
            error = adif.ok() ? logio::WriteBytesFile(file, adif.bytes) : adif.error;
            records = int(adif.bytes.toLower().count("<eor>"));
            break;
        }
        case 1: {
            const logio::TextResult text = logio::TextFileText(*DBModul::DBase, job);
            file = folder_ + "/" + base + ".txt";
            error = text.error.isEmpty() ? logio::WriteTextFile(file, text.text) : text.error;
            break;
        }
        default: {
            const logio::BytesResult csv = logio::CsvText(*DBModul::DBase, job);
            file = folder_ + "/" + base + ".csv";
            error = csv.ok() ? logio::WriteBytesFile(file, csv.bytes) : csv.error;
            break;
        }
        }
        steps_ << "export " + QFileInfo(file).fileName() +
                      (records >= 0 ? QString(": %1 QSOs").arg(records) : "");
        if (!error.isEmpty())
            return dropped_ ? Refused(error) : Fail("the export failed: " + error);
        // A connection whose locks were dropped may read a stale view of the log.
        if (records >= 0 && !dropped_ && records != int(Current().rows.size()))
            Fail(
                QString("the ADIF export holds %1 QSOs, the log %2").arg(records).arg(Current().rows.size()));
    }

    // ---- logs ------------------------------------------------------------------------------
    // Log > New: a new log beside the others becomes the open log.
    void NewLog() {
        ModelLog log;
        log.contest = kContests[Uniform(0, 1)];
        log.path = folder_ + QString("/log%1.rsd").arg(logs_.size() + 1);
        steps_ << QString("new log %1 (contest %2)").arg(QFileInfo(log.path).fileName()).arg(log.contest);
        const QList<DBModul::PrefsRow> prefs = {{"AppName", "Tarvik2011"},
                                                {"ContestNumber", QString::number(log.contest)}};
        if (!DBModul::CreateLogFile(log.path, log.contest, prefs))
            return Fail("the new log could not be made");
        logs_.push_back(log);
        Open(int(logs_.size()) - 1);
    }

    // Log > Open of another log (and later back).
    void SwitchLog() {
        if (logs_.size() < 2)
            return NewLog();
        int to = Uniform(0, int(logs_.size()) - 2);
        if (to >= current_)
            ++to;
        steps_ << "open " + QFileInfo(logs_[size_t(to)].path).fileName();
        Open(to);
    }

    // Opens logs_[index] as the open log, closing (and checking) the one before.
    void Open(int index) {
        QString problem;
        std::unique_ptr<fw::Database> db = DBModul::OpenLog(logs_[size_t(index)].path, &problem);
        if (!db)
            return Fail("the log could not be opened: " + problem);
        const int before = current_;
        ClosingLog();
        DBModul::Adopt(std::move(db), logs_[size_t(index)].path);
        current_ = index;
        Current().inFile = Current().rows;
        Current().inFileKnown = true;
        ClosedLog();
        if (before >= 0 && before != index)
            CheckLog(logs_[size_t(before)]);
    }

    void ReopenCurrent() {
        steps_ << "    close and reopen " + QFileInfo(Current().path).fileName();
        ClosingLog();
        DBModul::Close();
        ClosedLog();
        CheckLog(Current());
        if (failure_.isEmpty())
            Open(current_);
    }

    // Quit and start again: every log closed and checked, the last one opened at start.
    void QuitAndStart() {
        steps_ << "quit and start again";
        QuitAll();
        if (!failure_.isEmpty())
            return;
        DBModul::DBInit(Current().path);
        Current().inFile = Current().rows;
        Current().inFileKnown = true;
        if (!DBModul::DBisConnected)
            return Fail("the log did not open at start");
        Reopened();
    }

    void QuitAll() {
        ClosingLog();
        DBModul::Close();
        ClosedLog();
        for (const ModelLog &log : logs_)
            CheckLog(log);
    }

    // A closed log: sound, and holding the rows of the model.
    void CheckLog(const ModelLog &log) {
        if (!failure_.isEmpty())
            return;
        const QString name = QFileInfo(log.path).fileName();
        fw::Database db(log.path);
        if (!db.Connect())
            return Fail(name + " can't be opened: " + db.ErrorMessage());
        fw::RecordSet check = db.SQLSelect("PRAGMA integrity_check");
        QStringList found;
        for (int r = 0; r < check.RecordCount(); ++r, check.MoveNext())
            found << check.Field(0).StringValue();
        if (!check.IsValid())
            found << db.ErrorMessage();
        if (found != QStringList{"ok"})
            return Fail(name + " is damaged: " + found.mid(0, 5).join("; "));
        std::map<qint64, ModelRow> stored;
        fw::RecordSet rs = db.SQLSelect("SELECT id, datetime, callsign, band, mode, note FROM logbook");
        if (!rs.IsValid())
            return Fail(name + " can't be read: " + db.ErrorMessage());
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            stored[rs.Field(0).IntegerValue()] = {rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                                                  rs.Field(3).StringValue(), rs.Field(4).StringValue(),
                                                  rs.Field(5).StringValue()};
        db.Close();
        QStringList differences;
        for (const auto &[id, row] : log.rows) {
            auto it = stored.find(id);
            if (it == stored.end())
                differences << QString("%1 lost: %2").arg(id).arg(row.Text());
            else if (!(it->second == row))
                differences << QString("%1 is %2, must be %3").arg(id).arg(it->second.Text(), row.Text());
        }
        for (const auto &[id, row] : stored)
            if (!log.rows.count(id))
                differences << QString("%1 should not be there: %2").arg(id).arg(row.Text());
        steps_ << QString("    checked %1: %2 QSOs%3")
                      .arg(name)
                      .arg(stored.size())
                      .arg(differences.isEmpty() ? QString() : ", differs");
        if (!differences.isEmpty())
            Fail(name + " does not hold its QSOs: " + differences.mid(0, 6).join("; "));
    }

    // ---- outside the logger ------------------------------------------------------------------
    // The sqlite3 program on the open log: a quick check, a count, or a QSO of its own.
    void OtherProcess() {
        const int kind = Uniform(0, 2);
        QString sql;
        ModelRow r;
        if (kind == 0) {
            sql = "PRAGMA quick_check;";
        } else if (kind == 1) {
            sql = "SELECT count(*) FROM logbook;";
        } else {
            r = NewRow();
            r.note = QString("other %1").arg(Uniform(1, 999));
            // Values made here, of letters, digits, blanks, '-' and ':' only.
            sql = QString("INSERT INTO logbook (datetime, callsign, band, mode, note) VALUES "
                          "('%1', '%2', '%3', '%4', '%5'); SELECT last_insert_rowid();")
                      .arg(r.datetime, r.callsign, r.band, r.mode, r.note);
        }
        QProcess p;
        p.start(sqlite3_, {"-batch", "-bail", "-cmd", ".timeout 10000", Current().path, sql});
        const bool finished = p.waitForFinished(120000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        steps_ << QString("sqlite3 \"%1\" -> %2%3").arg(sql, out, err.isEmpty() ? QString() : " / " + err);
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return Fail("sqlite3 failed on the open log: " + err);
        if (kind == 0 && out != "ok")
            Fail("sqlite3 finds the open log damaged: " + out);
        else if (kind == 1 && out.toLongLong() != qint64(Current().rows.size()))
            Fail(QString("sqlite3 counts %1 QSOs, the log must hold %2").arg(out).arg(Current().rows.size()));
        else if (kind == 2) {
            bool ok = false;
            const qint64 id = out.toLongLong(&ok);
            if (!ok)
                return Fail("sqlite3 stored no QSO: " + out);
            if (Current().rows.count(id)) // it does not see the logger's QSO of that id
                return Fail(QString("sqlite3 stored its QSO as %1, the id of a QSO of the log").arg(id));
            Current().rows[id] = r;
        }
    }

    // Something in the process opens and closes a descriptor of the open log or its journal
    // outside SQLite: the process's locks on that file are gone.
    // Left out, the step draws the same numbers, so that a seed runs the same sequence otherwise.
    void ForeignDescriptor() {
        static const char *const suffixes[] = {"", "-shm", "-wal"};
        const QString file = Current().path + suffixes[Uniform(0, 2)];
        if (!foreignFd_) {
            steps_ << "(left out: open and close " + QFileInfo(file).fileName() + ")";
            return;
        }
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        steps_ << "open and close " + QFileInfo(file).fileName() + (fd < 0 ? " (not there)" : "");
        if (fd < 0)
            return;
        ::close(fd);
        if (!file.endsWith("-wal")) { // SQLite locks the log and its -shm, never the -wal
            dropped_ = true;
            Current().inFileKnown = false; // another program may copy the journal into it now
        }
    }

    // ---- the journal taken away -----------------------------------------------------------
    // Another program removes the open log's journal before anything copied it into the log.
    void RemoveJournal() {
        QStringList files{Current().path + "-wal"};
        if (Uniform(0, 1) == 1)
            files << Current().path + "-shm";
        QStringList names;
        for (const QString &f : files)
            names << QFileInfo(f).fileName();
        steps_ << "rm " + names.join(" ");
        if (QProcess::execute("rm", QStringList{"-f"} + files) != 0)
            return Fail("rm failed");
        removed_ = true;
    }

    // Whether the log layer finds the open log's journal taken away; only where it was.
    bool JournalGone() {
        const bool gone = DBModul::DBase && !DBModul::DBase->JournalIntact();
        if (removed_ && !gone)
            Fail("the journal was taken away and the log layer does not see it");
        if (!removed_ && !dropped_ && gone)
            Fail("the journal of a sound log is taken for gone");
        return gone;
    }

    // What the window's timer does: a journal taken away is noticed and the log opened anew.
    void WatchTick() {
        if (failure_.isEmpty() && JournalGone())
            Recover();
    }

    // The log opened anew with what only its old journal held; true when it is open again.
    bool Recover() {
        const ModelLog &log = Current();
        const bool predicted = log.inFileKnown;
        DBModul::Rewritten expected;
        for (const auto &[id, row] : log.rows) {
            auto it = log.inFile.find(id);
            expected.stored += it == log.inFile.end();
            expected.changed += it != log.inFile.end() && !(it->second == row);
        }
        for (const auto &[id, row] : log.inFile)
            expected.deleted += !log.rows.count(id);
        const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
        steps_ << QString("    opened anew: %1 stored, %2 changed, %3 deleted, %4 lost")
                      .arg(r.rewritten.stored)
                      .arg(r.rewritten.changed)
                      .arg(r.rewritten.deleted)
                      .arg(r.lost.size());
        Told(r.text);
        if (!r.happened || !r.reopened)
            Fail("the log was not opened anew: " + r.text);
        else if (!r.lost.empty())
            Fail("QSOs could not be kept: " + r.text);
        else if (predicted && !(r.rewritten == expected))
            Fail(QString("the log lacked %1 QSOs, %2 changes and %3 deletions, the text says otherwise: %4")
                     .arg(expected.stored)
                     .arg(expected.changed)
                     .arg(expected.deleted)
                     .arg(r.text));
        Reopened();
        if (failure_.isEmpty())
            CheckOpenLog();
        return r.reopened;
    }

    // A message of a journal taken away, shown to the operator by the window.
    void Told(const QString &text) {
        told_ << text;
        ++toldExpected_;
    }

    // Closing or replacing the open log: a journal taken away is told by the log layer itself.
    void ClosingLog() {
        if (!JournalGone()) {
            readers_.Close(); // the window's statistics end with the log
            return;
        }
        ++toldExpected_;
    }
    void ClosedLog() { Reopened(); }

    // Every connection of the program to the log opened anew (or another log open): the
    // window's read connections start again on it and read it as it is.
    void Reopened() {
        removed_ = false;
        dropped_ = false;
        if (readersWanted_ && DBModul::DBase && failure_.isEmpty())
            OpenReaders();
    }

    // Exactly the messages of journals taken away since the last step, each of them true.
    void CheckMessages() {
        QStringList shown = told_;
        for (const QString &m : messages_())
            if (!told_.contains(m))
                shown << m;
        for (const QString &m : shown)
            steps_ << "    message: " + m;
        const int expected = toldExpected_;
        told_.clear();
        toldExpected_ = 0;
        if (!failure_.isEmpty())
            return;
        if (shown.size() != expected)
            return Fail(QString("%1 messages shown, %2 expected").arg(shown.size()).arg(expected));
        for (const QString &m : shown)
            if (!m.startsWith("Another program took away the journal of the log \"") ||
                !m.endsWith("No QSO was lost."))
                return Fail("the message is not the one expected: " + m);
    }

    // ---- the window's read connections and the log while it is open -----------------------
    void OpenReaders() {
        readersWanted_ = true;
        const qint64 id = SomeId();
        const QString call = id ? Current().rows[id].callsign : Call();
        steps_ << "read connections open, the entry line looks up " + call;
        readers_.Open(*DBModul::DBase, Current().path, call);
        if (dropped_) // a connection without its locks may see the log as it was
            return;
        const std::int64_t counted = readers_.Counted();
        if (counted != qint64(Current().rows.size()))
            return Fail(QString("the statistics job counts %1 QSOs, the log holds %2")
                            .arg(counted)
                            .arg(Current().rows.size()));
        int of = 0;
        for (const auto &[rowId, row] : Current().rows)
            of += row.callsign == call;
        const int found = readers_.History(*DBModul::DBase, call);
        if (found != of)
            Fail(
                QString("the entry line finds %1 QSOs of %2, the log holds %3").arg(found).arg(call).arg(of));
    }

    // The open log as the sqlite3 program and as the logger see it: sound, and the model's rows.
    void CheckOpenLog() {
        if (dropped_) {
            steps_ << "(not checked while open: its connection lost its locks)";
            return;
        }
        const QString name = QFileInfo(Current().path).fileName();
        const OtherView other = SeenBySqlite3(sqlite3_, Current().path);
        std::map<qint64, QStringList> model, logger;
        for (const auto &[id, row] : Current().rows)
            model[id] = {row.datetime, row.callsign, row.band, row.mode, row.note};
        fw::RecordSet rs = DBModul::DBase->SQLSelect(
            "SELECT id, datetime, callsign, band, mode, coalesce(note, '') FROM logbook");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            logger[rs.Field(0).IntegerValue()] = {rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                                                  rs.Field(3).StringValue(), rs.Field(4).StringValue(),
                                                  rs.Field(5).StringValue()};
        steps_ << QString("    checked open %1: %2 QSOs for sqlite3, %3 for the logger")
                      .arg(name)
                      .arg(other.rows.size())
                      .arg(logger.size());
        if (!other.error.isEmpty() || other.check != "ok")
            return Fail(name + " open, sqlite3 finds: " + other.check + " " + other.error);
        if (other.rows != model)
            return Fail(name + " open does not hold its QSOs for sqlite3");
        if (!rs.IsValid() || logger != model)
            Fail(name + " open does not hold its QSOs for the logger: " + DBModul::DBase->ErrorMessage());
    }

    std::mt19937 rng_;
    QString folder_, sqlite3_;
    bool foreignFd_;
    std::function<QStringList()> messages_;
    tarvik::LogEvents hub_;
    std::vector<ModelLog> logs_;
    int current_ = -1;
    bool dropped_ = false; // the open log's connection lost its locks
    bool removed_ = false; // another program took the open log's journal away
    ReadConnections readers_;
    bool readersWanted_ = false; // the window has them open, on whichever log is open
    int toldExpected_ = 0;       // messages of journals taken away the operator must have been shown
    QStringList told_;           // those shown by the store and the timer
    QStringList steps_;
    QString failure_;
};

} // namespace log_sessions

namespace {

class LogSessionsRandomTest : public LogdbTest {};

TEST_F(LogSessionsRandomTest, EveryLogIsSoundAndHoldsItsQsosAfterEveryClose) {
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const bool foreignFd = log_sessions::ForeignDescriptorStep();
    const int one = log_sessions::EnvInt("TARVIK_LOG_SEED", -1);
    const int first = one >= 0 ? one : 1;
    const int count = one >= 0 ? 1 : log_sessions::EnvInt("TARVIK_LOG_SEEDS", 200);
    // Every commit of a log is synced: the logs live on a RAM file system where there is one.
    const QFileInfo shm("/dev/shm");
    std::optional<QTemporaryDir> ram;
    if (shm.isDir() && shm.isWritable())
        ram.emplace(shm.filePath() + "/tarvik-logsXXXXXX");
    const QString base = ram && ram->isValid() ? ram->path() : dir.path();
    // What the log layer tells of a journal taken away, as it closes or replaces the log, is
    // checked by the session (shown, as the operator sees it, and true); any other box fails.
    fw::DialogScript::SetFailureHook([](const QString &what) {
        if (!what.contains("Another program took away the journal"))
            ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
    });
    QStringList failed;
    int printed = 0;
    for (int seed = first; seed < first + count; ++seed) {
        QTemporaryDir folder(base + "/seedXXXXXX");
        ASSERT_TRUE(folder.isValid());
        log_sessions::Session s(quint32(seed), folder.path(), sqlite3, foreignFd, [] { return Messages(); });
        const QString failure = s.Run(30);
        DBModul::Close();
        if (one >= 0 && failure.isEmpty()) // a replay shows its steps
            std::cout << "seed " << seed << ":\n  " << s.Steps().join("\n  ").toStdString() << "\n";
        if (failure.isEmpty())
            continue;
        failed << QString::number(seed);
        if (printed++ < 3)
            ADD_FAILURE() << "seed " << seed << " (replay: TARVIK_LOG_SEED=" << seed
                          << (foreignFd ? "" : " TARVIK_LOG_FOREIGN_FD=0") << "): " << failure.toStdString()
                          << "\n  " << s.Steps().join("\n  ").toStdString();
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << count << " seeds failed"
                                  << (foreignFd ? " (with foreign descriptors)" : "") << ": "
                                  << failed.join(" ").toStdString();
}

} // namespace
