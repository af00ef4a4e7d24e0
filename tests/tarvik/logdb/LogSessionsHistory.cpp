// The steps of the random log sessions (LogSessions.h) that try the logger's history check
// (LogHistory.h) as the window runs it: copies of the log taken between steps and put back over it
// with cp, rsync and mv while it is open or while the logger is stopped, a session past ten
// thousand QSOs, and beside it the other writers of the sessions (sqlite3, the station program:
// a second logger on the file, which stores, edits, deletes and notes QSOs the logger stored too).
// The oracle is the session's own record of what the logger left and when: a row it left after the
// copy was taken that the copy does not hold as left is lost, and nothing else.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tarvik/logdb/LeftLogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace log_sessions {

namespace {

// Copies of the log are put back over it here, and what the logger then says is held against an
// oracle. LoggerLeft stamps each row the logger leaves with the growing seq_, and TakeBackupStep
// keeps a copy with the seq_ and the tables of its moment. Both put-back steps ask OracleLost what
// the copy lacks before they touch the file, then have the log opened again and the text checked.
// Only after that check do the lost rows leave loggerLeft, since CheckPutBackText still reads them
// there. Last, the copy's tables become the model and an empty Change makes Committed demand
// exactly those rows.
const QString kNull = QStringLiteral("<null>");

// What was logged of a QSO and its note: what the history check compares.
const char *const kLogged[] = {"datetime", "callsign", "band",  "mode", "rsttx", "rstrx",
                               "numtx",    "numrx",    "trcvr", "op",   "note"};

// NULL and empty text compare as equal. A column the log does not have gives index -1, for which
// value() returns empty text.
QString Cell(const QStringList &columns, const Row &row, const char *column) {
    const QString v = row.value(int(columns.indexOf(QLatin1String(column))));
    return v == kNull ? QString() : v;
}

// The .replaced files of the folder.
} // namespace

// Full paths. Callers list the folder before and after a step, and the difference is the copy the
// logger made.
QStringList Session::KeptFiles(const QString &folder) {
    QStringList out;
    for (const QString &f : QDir(folder).entryList({"*.replaced*"}, QDir::Files))
        out << folder + "/" + f;
    return out;
}

// Messages an earlier step put back come first; the exchange empties the store, so none is handed
// out twice.
QStringList Session::TakeTold() {
    QStringList out = std::exchange(pendingTold_, {});
    out += told_();
    return out;
}

// Connection and opening must both match: a new connection may get the address of a freed one, so
// the pointer alone would not prove it.
void Session::FollowLog() {
    // The log layer makes the keeper follow each log as it opens.
    if (history_->Db() != DBModul::DBase.get() || history_->Opening() != DBModul::LogOpening())
        return Fail("the history keeper does not follow the log opened");
    // Stays 0 for an empty logbook.
    qint64 top = 0;
    for (const auto &[id, row] : Logbook())
        top = std::max(top, id);
    history_->KnowId(top);
}

// For a stored or changed row call this after Committed: the row is read from the model, and
// operator[] would insert an empty one for an id not there yet. For a deletion the model has lost
// the row, so the caller hands it over in before. A later call for the same id replaces the entry,
// so only the last state counts.
void Session::LoggerLeft(qint64 id, bool deleted, const Row &before) {
    if (!failure_.isEmpty())
        return;
    Left l;
    l.step = ++seq_;
    l.deleted = deleted;
    l.row = deleted ? before : Logbook()[id];
    Current().loggerLeft[id] = l;
}

// Gives the ids in ascending order. With a copy of step 7, a row left at step 7 is skipped, while
// one left at step 8 is lost if the copy lacks it or holds other logged values.
std::vector<qint64> Session::OracleLost(const std::map<qint64, Left> &left, int step,
                                        const Tables &tables) const {
    std::vector<qint64> out;
    const QStringList columns = DBModul::DBase ? DBModul::DBase->ColumnNamesOf("logbook") : QStringList();
    // A named empty table makes both arms of the conditional lvalues, so book refers to the tables
    // given without copying them.
    const Table empty;
    const Table &book = tables.count("logbook") ? tables.at("logbook") : empty;
    for (const auto &[id, l] : left) {
        if (l.step <= step)
            continue; // the copy saw it: whatever it holds since is its program's
        const auto there = book.find(id);
        bool lost = false;
        if (l.deleted) {
            // A deletion is lost when the row is back. If call and date-time both differ, another
            // QSO has taken the id and the deletion still holds; if only one of them differs, it
            // counts as the same QSO edited.
            lost = there != book.end() &&
                   !(Cell(columns, there->second, "callsign") != Cell(columns, l.row, "callsign") &&
                     Cell(columns, there->second, "datetime") != Cell(columns, l.row, "datetime"));
        } else {
            lost = there == book.end();
            // When the row is missing, lost is already true and the short circuit keeps there,
            // then the end iterator, from being dereferenced.
            for (const char *c : kLogged)
                lost = lost || (columns.contains(QLatin1String(c)) &&
                                Cell(columns, there->second, c) != Cell(columns, l.row, c));
        }
        if (lost)
            out.push_back(id);
    }
    return out;
}

// The calls add up over several put-backs, and unlike loggerLeft the entries of stationRows stay.
void Session::StationMayName(int step, const Tables &tables) {
    const QStringList columns = DBModul::DBase ? DBModul::DBase->ColumnNamesOf("logbook") : QStringList();
    for (const qint64 id : OracleLost(Current().stationRows, step, tables))
        Current().stationMayName.insert(Cell(columns, Current().stationRows.at(id).row, "callsign"));
}

void Session::TakeBackupStep() {
    const QString backup = folder_ + QString("/backup%1.rsd").arg(++copies_);
    steps_ << "cp " + QFileInfo(Current().path).fileName() + " " + QFileInfo(backup).fileName() + " (kept)";
    if (QProcess::execute("cp", {Current().path, backup}) != 0)
        return Fail("cp failed");
    // seq_ is the dividing line: changes numbered up to it are in the copy, later ones are not.
    // The tables are stored by value, so later steps leave them as they were.
    Current().backups.push_back({backup, seq_, Current().tables});
}

void Session::CheckPutBackText(const QString &text, const std::vector<qint64> &lost, const QString &kept) {
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    const QString n = QString::number(lost.size());
    // Takes the count from either wording, singular or plural: " 3 QSOs of its sessions here "
    // gives 3.
    const QRegularExpression counted(" (\\d+) QSOs? (the logger showed as stored|of its sessions here) ");
    const QRegularExpressionMatch m = counted.match(text);
    // With nothing lost there must be no count at all; otherwise there must be one, and it must be
    // exact.
    if (lost.empty() ? m.hasMatch() : !m.hasMatch() || m.captured(1) != n)
        return Fail(QString("%1 QSOs lost, the logger says: %2").arg(n, text.left(600)));
    // Only lost QSOs are named: each name begins with its call.
    std::set<QString> calls;
    for (const qint64 id : lost) {
        const Left &l = Current().loggerLeft.at(id);
        calls.insert(Cell(columns, l.row, "callsign"));
    }
    if (m.hasMatch()) {
        // Each QSO named as its call, date-time, band and mode.
        const QString names = text.mid(m.capturedEnd()).section(QStringLiteral(": "), 1);
        // A call counts as a name only at the start or after a comma, and only with a date behind
        // it. The list runs from the first colon after the count to the next full stop followed by
        // a space. It may name fewer QSOs than were lost, but no others.
        static const QRegularExpression named("(?:^|, )(\\S+) \\d{4}-\\d\\d-\\d\\d ");
        for (auto it = named.globalMatch(names.section(QStringLiteral(". "), 0, 0)); it.hasNext();)
            if (const QString call = it.next().captured(1); !calls.count(call))
                return Fail("the logger names a QSO that was not lost: " + call);
    }
    if (kept.isEmpty() || lost.empty())
        return;
    // Kept as the logger left them.
    fw::Database db(kept);
    QString error;
    const std::optional<Tables> t = db.ConnectReadOnly() ? ReadTables(db, &error) : std::nullopt;
    if (!t)
        return Fail("the kept copy can't be read: " + error);
    // Here one arm is a temporary, so the conditional yields a copy; the const reference keeps it
    // alive to the end of the method.
    const Table &book = t->count("logbook") ? t->at("logbook") : Table{};
    for (const qint64 id : lost) {
        const Left &l = Current().loggerLeft.at(id);
        const auto there = book.find(id);
        if (l.deleted) {
            if (there != book.end())
                return Fail(QString("the QSO %1 deleted here is in the kept copy").arg(id));
            continue;
        }
        if (there == book.end())
            return Fail(QString("the lost QSO %1 is not in the kept copy").arg(id));
        for (const char *c : kLogged)
            if (columns.contains(QLatin1String(c)) &&
                Cell(columns, there->second, c) != Cell(columns, l.row, c))
                return Fail(
                    QString("the kept copy holds the QSO %1 otherwise than left (%2)").arg(id).arg(c));
    }
}

void Session::PutBackStep() {
    if (Current().backups.empty())
        return TakeBackupStep();
    // The backup stays in the list, so the same copy can be put back again later.
    const Backup b = Current().backups[size_t(Uniform(0, int(Current().backups.size()) - 1))];
    static const char *const tools[] = {"cp", "rsync -I --inplace", "rsync -I", "mv"};
    const QString tool = tools[Uniform(0, 3)];
    const QString name = QFileInfo(Current().path).fileName();
    steps_ << QString("%1 %2 %3 (the copy of step %4 put back while open)")
                  .arg(tool, QFileInfo(b.file).fileName(), name)
                  .arg(b.step);
    const std::vector<qint64> lost = OracleLost(Current().loggerLeft, b.step, b.tables);
    const QStringList keptBefore = KeptFiles(folder_);
    int rc = 0;
    if (tool == "mv") {
        // A second copy is moved, which leaves the backup itself for later steps. QFile::copy does
        // not overwrite, hence the removal of a leftover first.
        const QString moved = folder_ + "/moving.rsd";
        QFile::remove(moved);
        rc = QFile::copy(b.file, moved) ? QProcess::execute("mv", {moved, Current().path}) : 1;
    } else if (tool.startsWith("rsync")) {
        // The words after "rsync" become its options. -I transfers the file even when size and
        // time agree; without --inplace rsync writes a new file and renames it over the log, as mv
        // does.
        rc = QProcess::execute("rsync", tool.split(' ').mid(1) + QStringList{b.file, Current().path});
    } else {
        rc = QProcess::execute("cp", {b.file, Current().path});
    }
    if (rc != 0)
        return Fail(tool + " failed");
    readers_.Close();
    // The window's timer within a second.
    if (!DBModul::KeepOneFile()) {
        // Going on with the file as the same log is accepted only if the copy lacks nothing the
        // logger left.
        if (!lost.empty())
            Fail(QString("the copy put back lost %1 QSOs, and the logger took it for this history")
                     .arg(lost.size()));
    } else {
        DBModul::ReplacedLog r = DBModul::ReopenReplaced(history_->Rows());
        steps_ << "    said: " + r.text.left(400);
        if (!r.db)
            return Fail("the log put back was not opened: " + r.text);
        const QStringList kept = KeptFiles(folder_);
        QString made;
        for (const QString &f : kept)
            if (!keptBefore.contains(f))
                made = f;
        DBModul::Adopt(std::move(r.db), Current().path);
        FollowLog();
        // After a rename no kept copy is looked for, so an empty path skips that part of the
        // check.
        CheckPutBackText(r.text, lost, tool == "mv" || tool == "rsync -I" ? QString() : made);
    }
    // These losses have been told. Putting the same copy back once more must not count them again.
    for (const qint64 id : lost)
        Current().loggerLeft.erase(id);
    StationMayName(b.step, b.tables);
    Current().tables = b.tables;
    Reopened();
    Committed({});
}

void Session::PutBackStoppedStep() {
    if (Current().backups.empty())
        return TakeBackupStep();
    const Backup b = Current().backups[size_t(Uniform(0, int(Current().backups.size()) - 1))];
    const bool mv = Uniform(0, 1);
    steps_ << QString("quit; %1 %2 %3; start (the copy of step %4 put back while stopped)")
                  .arg(mv ? "mv" : "cp", QFileInfo(b.file).fileName(), QFileInfo(Current().path).fileName())
                  .arg(b.step);
    // Done before quitting, because OracleLost takes the column names from the open connection.
    const std::vector<qint64> lost = OracleLost(Current().loggerLeft, b.step, b.tables);
    QuitAll();
    if (!failure_.isEmpty())
        return;
    // Listed after the quit, so only a file that appears from here on is taken for the one made at
    // the start.
    const QStringList keptBefore = KeptFiles(folder_);
    const QString moved = folder_ + "/moving.rsd";
    QFile::remove(moved);
    const int rc = mv ? (QFile::copy(b.file, moved) ? QProcess::execute("mv", {moved, Current().path}) : 1)
                      : QProcess::execute("cp", {b.file, Current().path});
    if (rc != 0)
        return Fail("the copy could not be put back");
    DBModul::DBInit(Current().path);
    if (!DBModul::DBisConnected)
        return Fail("the log did not open at start");
    FollowLog();
    PutBackSaid(lost, b.step, b.tables, keptBefore);
    Current().tables = b.tables;
    Reopened();
    Committed({});
}

void Session::PutBackSaid(const std::vector<qint64> &lost, int step, const Tables &tables,
                          const QStringList &keptBefore) {
    // Lets messages still queued in the event loop arrive before they are collected.
    QCoreApplication::processEvents();
    QStringList told = TakeTold();
    QString said;
    for (auto it = told.begin(); it != told.end();)
        if (it->contains("is not the file this program left when it last closed it")) {
            if (!said.isEmpty())
                return Fail("told twice of the copy put back");
            said = *it;
            it = told.erase(it);
        } else {
            ++it;
        }
    // Everything not about the put-back is kept for the next look, where its own check expects it.
    pendingTold_ = told;
    if (!said.isEmpty())
        steps_ << "    said: " + said.left(400);
    // Something must be said exactly when something was lost.
    if (lost.empty() != said.isEmpty())
        return Fail(QString("%1 QSOs lost, the logger said: %2").arg(lost.size()).arg(said.left(600)));
    QString made;
    for (const QString &f : KeptFiles(folder_))
        if (!keptBefore.contains(f))
            made = f;
    CheckPutBackText(said, lost, made);
    for (const qint64 id : lost)
        Current().loggerLeft.erase(id);
    StationMayName(step, tables);
}

void Session::BigSessionStep() {
    if (bigDone_)
        return TypeQso();
    bigDone_ = true;
    // Written as five pieces of 2000 and a last one of a single row.
    constexpr int kRows = 10001, kPiece = 2000;
    steps_ << QString("a session of %1 QSOs more").arg(kRows);
    for (int done = 0; done < kRows && failure_.isEmpty();) {
        std::vector<fw::DatabaseRecord> rows;
        std::vector<std::map<QString, QString>> values;
        for (int i = 0; i < kPiece && done < kRows; ++i, ++done) {
            std::map<QString, QString> v{{"datetime", DateTime()},
                                         {"callsign", QString("W%1BIG").arg(done)},
                                         {"band", Band()},
                                         {"mode", Mode()},
                                         {"trcvr", "Station 1"}};
            fw::DatabaseRecord rec;
            for (const auto &[k, value] : v)
                rec.Column(k, value);
            rows.push_back(rec);
            values.push_back(v);
        }
        const std::vector<DBModul::WriteResult> stored = Writer().InsertMany(rows);
        Change c;
        c.newRowsOnly = true;
        for (size_t i = 0; i < stored.size(); ++i) {
            if (!stored[i].ok)
                return Fail("a QSO of the big session was refused: " + stored[i].error);
            c.written[stored[i].id] = values[i];
        }
        // The model has to take the piece first, as LoggerLeft copies each row from it.
        Committed(c);
        for (size_t i = 0; i < stored.size(); ++i)
            LoggerLeft(stored[i].id, false);
    }
}

} // namespace log_sessions
