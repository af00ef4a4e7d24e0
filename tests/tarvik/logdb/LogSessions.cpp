// The steps of the random log sessions (LogSessions.h): the logger's writes, imports and exports,
// logs made, opened and closed, and the programs outside it.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogRecovery.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"
#include "tarvik/logio/TextExports.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace log_sessions {

namespace logio = tarvik::logio;

QString Session::Run(int steps) {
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

void Session::Step() {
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

QString Session::Call() {
    static const char *const prefixes[] = {"K", "W", "DL", "G", "OK", "JA", "VK", "PA"};
    QString c = prefixes[Uniform(0, 7)];
    c += QChar('0' + Uniform(0, 9));
    for (int i = Uniform(1, 3); i > 0; --i)
        c += QChar('A' + Uniform(0, 25));
    return c;
}

QString Session::DateTime() {
    return QString("2024-03-%1 %2:%3:%4")
        .arg(Uniform(16, 17))
        .arg(Uniform(0, 23), 2, 10, QChar('0'))
        .arg(Uniform(0, 59), 2, 10, QChar('0'))
        .arg(Uniform(0, 59), 2, 10, QChar('0'));
}

void Session::Fail(const QString &what) {
    steps_ << "    FAILED: " + what;
    if (failure_.isEmpty())
        failure_ = what;
}

void Session::Refused(const QString &error) {
    steps_ << "    refused: " + error;
    if (!dropped_)
        return Fail("a write was refused on a sound log: " + error);
    ReopenCurrent();
}

void Session::TypeQso() {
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
        return Fail(gone ? "the journal was gone and the store went on" : "the store recovered a sound log");
    if (!w.ok)
        return Refused(w.error);
    if (Current().rows.count(w.id))
        return Fail(QString("a new QSO got the id %1 of a stored one").arg(w.id));
    Current().rows[w.id] = r;
}

bool Session::Written(const DBModul::UpdateResult &u, qint64 id) {
    if (u.status == DBModul::RowWrite::Written)
        return true;
    if (u.status == DBModul::RowWrite::Missing && !dropped_)
        Fail(QString("the stored QSO %1 is missing").arg(id));
    else
        Refused(u.status == DBModul::RowWrite::Missing ? QString("QSO %1 not found").arg(id) : u.error);
    return false;
}

void Session::EditQso() {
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

void Session::DeleteQso() {
    const qint64 id = SomeId();
    if (!id)
        return TypeQso();
    steps_ << QString("delete %1").arg(id);
    if (Written(Writer().Delete(id), id))
        Current().rows.erase(id);
}

void Session::NoteQso() {
    const qint64 id = SomeId();
    if (!id)
        return TypeQso();
    const QString note = QString("note %1").arg(Uniform(1, 999));
    steps_ << QString("note %1: %2").arg(id).arg(note);
    if (Written(Writer().SetNote(id, note), id))
        Current().rows[id].note = note;
}

void Session::CheckpointNow() {
    steps_ << "checkpoint";
    const bool all = DBModul::Checkpoints() && DBModul::Checkpoints()->Checkpoint();
    if (all && !dropped_) {
        Current().inFile = Current().rows;
        Current().inFileKnown = true;
    }
}

bool Session::Holds(const std::map<qint64, ModelRow> &rows, const ModelRow &r) {
    for (const auto &[id, held] : rows)
        if (held.callsign == r.callsign && held.datetime == r.datetime &&
            held.band.compare(r.band, Qt::CaseInsensitive) == 0 && held.mode == r.mode)
            return true;
    return false;
}

void Session::ImportFile(bool ownExport) {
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

void Session::ExportFile() {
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
        Fail(QString("the ADIF export holds %1 QSOs, the log %2").arg(records).arg(Current().rows.size()));
}

void Session::NewLog() {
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

void Session::SwitchLog() {
    if (logs_.size() < 2)
        return NewLog();
    int to = Uniform(0, int(logs_.size()) - 2);
    if (to >= current_)
        ++to;
    steps_ << "open " + QFileInfo(logs_[size_t(to)].path).fileName();
    Open(to);
}

void Session::Open(int index) {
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

void Session::ReopenCurrent() {
    steps_ << "    close and reopen " + QFileInfo(Current().path).fileName();
    ClosingLog();
    DBModul::Close();
    ClosedLog();
    CheckLog(Current());
    if (failure_.isEmpty())
        Open(current_);
}

void Session::QuitAndStart() {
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

void Session::QuitAll() {
    ClosingLog();
    DBModul::Close();
    ClosedLog();
    for (const ModelLog &log : logs_)
        CheckLog(log);
}

void Session::CheckLog(const ModelLog &log) {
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

void Session::OtherProcess() {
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

void Session::ForeignDescriptor() {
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

} // namespace log_sessions
