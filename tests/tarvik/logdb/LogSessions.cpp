// The steps of the random log sessions (LogSessions.h): the model, the logger's writes, imports
// and exports, logs made, opened and closed.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/contest/RowBuilder.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"
#include "tarvik/logio/TextExports.h"

#include "common/country/DXCC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <thread>

namespace log_sessions {

namespace logio = tarvik::logio;

// NULL cells are read as this text, so a NULL and an empty string compare as different values. The
// model fills unset columns with the same text, which is why a new row's expected content can be
// compared cell by cell with what ReadTables returns.
const QString kNull = QStringLiteral("<null>");

// Returns nullopt on the first failure, with the reason in error if the caller gave a place for
// it. A partly read log is not returned, so a caller can't take a read error for lost rows.
std::optional<Tables> ReadTables(fw::Database &db, QString *error) {
    Tables out;
    std::vector<QString> names;
    {
        // The names are read to the end, and the block ends this statement, before the tables are
        // read one after another. SQLite's own tables, such as sqlite_sequence, are left out by
        // their name prefix.
        fw::Statement st(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY name");
        while (st.Step())
            names.push_back(st.ColumnText(0));
        if (st.Error()) {
            if (error)
                *error = st.ErrorMessage();
            return std::nullopt;
        }
    }
    for (const QString &name : names) {
        // Looked up before the first row is read, so that a table without rows still gets an
        // entry. Differences can then tell an empty table from a missing one.
        Table &t = out[name];
        // The rowid comes first and becomes the map's key, and the values kept start at column 1.
        // A Row therefore lines up with ColumnNamesOf, so that an index found there is the index
        // in the Row.
        fw::Statement st(db, "SELECT rowid, * FROM " + fw::SafeIdentifier(name));
        while (st.Step()) {
            Row row;
            for (int i = 1; i < st.ColumnCount(); ++i)
                row << (st.ColumnIsNull(i) ? kNull : st.ColumnText(i));
            t[st.ColumnInt(0)] = row;
        }
        // Step returns false at the end of the rows and also when it fails, so the loop's end says
        // nothing about success and the statement has to be asked afterwards.
        if (st.Error() || !st.IsValid()) {
            if (error)
                *error = name + ": " + st.ErrorMessage();
            return std::nullopt;
        }
    }
    return out;
}

namespace {

// A table whose rows are told apart by their values, not their row ids (prefs: a program that
// replaces an entry gives its row a new id): its rows in order of their values.
Table ByValue(const Table &t) {
    std::vector<Row> rows;
    for (const auto &[id, row] : t)
        rows.push_back(row);
    // What matters is that both sides are put in order by the same rule, since Differences then
    // compares the n-th row of one with the n-th row of the other.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.join("|") < b.join("|"); });
    // The rows get the numbers 0, 1, 2 and so on as keys. An entry with row id 4 in the file and
    // row id 9 in the model ends up under the same key if the values of the two tables agree.
    Table out;
    for (size_t i = 0; i < rows.size(); ++i)
        out[qint64(i)] = rows[i];
    return out;
}

} // namespace

// An empty list means that both sides hold the same tables and rows. The comparison goes both
// ways: what is expected but lost or changed, then rows and tables that were found but not
// expected. The arguments are copied because prefs gets new keys before it is compared.
QStringList Differences(const Tables &foundIn, const Tables &expectedIn) {
    Tables found = foundIn, expected = expectedIn;
    for (Tables *ts : {&found, &expected})
        if (ts->count("prefs"))
            (*ts)["prefs"] = ByValue(ts->at("prefs"));
    QStringList d;
    for (const auto &[name, rows] : expected) {
        auto f = found.find(name);
        if (f == found.end()) {
            d << "table " + name + " is missing";
            continue;
        }
        for (const auto &[id, row] : rows) {
            auto it = f->second.find(id);
            if (it == f->second.end())
                d << QString("%1 %2 lost: %3").arg(name).arg(id).arg(row.join("|"));
            else if (it->second != row)
                d << QString("%1 %2 is %3, must be %4")
                         .arg(name)
                         .arg(id)
                         .arg(it->second.join("|"), row.join("|"));
        }
        // The loop above starts from the expected rows and can't meet an extra one, so the found
        // rows are gone through as well.
        for (const auto &[id, row] : f->second)
            if (!rows.count(id))
                d << QString("%1 %2 should not be there: %3").arg(name).arg(id).arg(row.join("|"));
    }
    for (const auto &[name, rows] : found)
        if (!expected.count(name))
            d << "table " + name + " should not be there";
    return d;
}

// The first log is made before the first step, because the steps work on Current(). The session
// stops at the first failure and returns its text, or an empty string if there was none. The open
// log is checked before QuitAll, which closes it and checks the files.
QString Session::Run(int steps) {
    NewLog();
    for (int i = 0; i < steps && failure_.isEmpty(); ++i)
        Step();
    if (failure_.isEmpty())
        CheckOpenLog();
    if (failure_.isEmpty())
        QuitAll();
    // Runs after a failure too. Fail keeps the first reason, so a message found here is added to
    // the steps without hiding what went wrong earlier. The readers are closed here as well
    // because QuitAll is skipped after a failure.
    CheckTold(0);
    readers_.Close();
    return failure_;
}

void Session::Step() {
    static const std::vector<std::pair<Op, int>> weights = {{Type, 24},
                                                            {Edit, 8},
                                                            {Delete, 5},
                                                            {Note, 5},
                                                            {Import, 6},
                                                            {Export, 3},
                                                            {New, 3},
                                                            {Switch, 4},
                                                            {Other, 12},
                                                            {Station, 9},
                                                            {ForeignBefore, 3},
                                                            {ForeignOpen, 7},
                                                            {Copy, 5},
                                                            {Quit, 3},
                                                            {Readers, 3},
                                                            {CheckOpen, 3},
                                                            {ForeignJournal, 6},
                                                            {CutWriter, 5},
                                                            {EarlierWriter, 4},
                                                            {UserVersionWriter, 3},
                                                            {CopyBetweenWrites, 3},
                                                            {TakeBackup, 4},
                                                            {PutBack, 3},
                                                            {PutBackStopped, 2},
                                                            {BigSession, 1}};
    int total = 0;
    for (const auto &w : weights)
        total += w.second;
    // A draw by weight: the weights add up to 134, so pick is 0 to 133, and each weight passed
    // over is taken off it. With pick 33, Type leaves 9, Edit leaves 1, and 1 is below Delete's 5,
    // so the step is Delete. A new entry in the list needs no other change here, but it needs a
    // case in the switch below.
    int pick = Uniform(0, total - 1);
    Op op = Type;
    for (const auto &w : weights) {
        if (pick < w.second) {
            op = w.first;
            break;
        }
        pick -= w.second;
    }
    // A writer killed at its last sync leaves a hot journal whose judging the step looks at: the
    // logger's check of the log (a reader of its own) ends first, so that it is not the one that
    // meets the journal before the step does.
    if (op == CutWriter || op == EarlierWriter || op == UserVersionWriter)
        DBModul::WaitForCheck(60000);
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
        ImportFile();
        break;
    case Export:
        ExportFile();
        break;
    case New:
        // With three logs or more this step switches to another one instead, which keeps the
        // number of files that QuitAll has to check small.
        logs_.size() < 3 ? NewLog() : SwitchLog();
        break;
    case Switch:
        SwitchLog();
        break;
    case Other:
        OtherProcess();
        break;
    case Station:
        StationWrites();
        break;
    case ForeignBefore:
        ForeignBeforeStart();
        break;
    case ForeignOpen:
        ForeignWhileOpen();
        break;
    case Copy:
        CopyAlone();
        break;
    case Quit:
        QuitAndStart();
        break;
    case Readers:
        OpenReaders();
        break;
    case CheckOpen:
        CheckOpenLog();
        break;
    case ForeignJournal:
        ForeignJournalStep();
        break;
    case CutWriter:
        CutWriterStep();
        break;
    case EarlierWriter:
        EarlierWriterStep();
        break;
    case UserVersionWriter:
        UserVersionStep();
        break;
    case CopyBetweenWrites:
        CopyBetweenWritesStep();
        break;
    case TakeBackup:
        TakeBackupStep();
        break;
    case PutBack:
        PutBackStep();
        break;
    case PutBackStopped:
        PutBackStoppedStep();
        break;
    case BigSession:
        BigSessionStep();
        break;
    }
    // After the other steps nothing may have been told. Checking at once ties an unexpected
    // message to the step that caused it, and not to a later one.
    if (op != ForeignBefore && op != ForeignOpen && op != ForeignJournal)
        CheckTold(0);
}

// Puts together a prefix, one digit and one to three letters, for example DL + 5 + AB = DL5AB. The
// same call can come up twice, so nothing may take a call for the key of a QSO.
QString Session::Call() {
    static const char *const prefixes[] = {"K", "W", "DL", "G", "OK", "JA", "VK", "PA"};
    QString c = prefixes[Uniform(0, 7)];
    c += QChar('0' + Uniform(0, 9));
    for (int i = Uniform(1, 3); i > 0; --i)
        c += QChar('A' + Uniform(0, 25));
    return c;
}

// The width is fixed, as in "2024-03-16 07:05:09": ImportFile and ImportedRow cut the date off as
// the first ten characters, and ImportFile takes the time from position 11.
QString Session::DateTime() {
    return QString("2024-03-%1 %2:%3:%4")
        .arg(Uniform(16, 17))
        .arg(Uniform(0, 23), 2, 10, QChar('0'))
        .arg(Uniform(0, 59), 2, 10, QChar('0'))
        .arg(Uniform(0, 59), 2, 10, QChar('0'));
}

// Returns 0 for an empty log, which callers treat as "no QSO". A position is drawn and not an id,
// since deletions leave gaps in the ids.
qint64 Session::SomeId() {
    const Table &rows = Logbook();
    if (rows.empty())
        return 0;
    auto it = rows.begin();
    std::advance(it, Uniform(0, int(rows.size()) - 1));
    return it->first;
}

// Later failures are often only results of the first, so the first one is kept as the session's
// result and the others are just listed among the steps.
void Session::Fail(const QString &what) {
    steps_ << "    FAILED: " + what;
    if (failure_.isEmpty())
        failure_ = what;
}

// The column's place is looked up in the open log, so the row must come from a table with that
// log's columns. An unknown column gives an empty string, which differs from kNull.
QString Session::Column(const QString &table, const Row &row, const QString &column) const {
    const QStringList columns = DBModul::DBase->ColumnNamesOf(table);
    const int i = int(columns.indexOf(column));
    return i >= 0 ? row.value(i) : QString();
}

// Compares the open log with the model after a write. The change is worked out on a copy of the
// model, with the side effects that the log's triggers have on other tables; the result must equal
// what the log holds now. An empty Change thus claims that nothing was written outside the tables
// left free. After an earlier failure nothing is compared, since the model may no longer fit the
// log.
void Session::Committed(const Change &c) {
    if (!failure_.isEmpty())
        return;
    QString error;
    const std::optional<Tables> now = ReadTables(*DBModul::DBase, &error);
    if (!now)
        return Fail("the logger can't read its log: " + error);
    // A copy, so that the model stays at the last state agreed on until the comparison at the end
    // has passed.
    Tables expected = Current().tables;
    std::set<QString> free = c.anyRowsOf;
    // Where each run of the programs of this build on the log counts its commits (LogHistory.h):
    // every write of theirs writes it.
    free.insert("logruns");
    if (free.count("lan*")) // the LAN tables of a station, made or written by it
        for (const Tables *ts : std::initializer_list<const Tables *>{&*now, &expected})
            for (const auto &[name, table] : *ts)
                if (name.startsWith("lan", Qt::CaseInsensitive) ||
                    name.startsWith("sync", Qt::CaseInsensitive))
                    free.insert(name);
    // A free table is taken over as it was found, so it can't show up as a difference. One that is
    // gone from the log is dropped from the expectation too, which lets such a table be made or
    // removed by the write.
    for (const QString &t : free)
        if (now->count(t))
            expected[t] = now->at(t);
        else
            expected.erase(t);
    // A row another program changes in its values or note is noted by the log's trigger (when the
    // log holds it): a row "edited <id>" of lanclock with what the row held before its first such
    // change, each column as "name:hex". The logger's own write of the row lets go of it.
    if (!free.count("lanclock") && expected.count("lanclock")) {
        Table &clock = expected["lanclock"];
        // Finds the row's note by the text in its first column, and returns end() if the row has
        // none.
        const auto noteOf = [&](qint64 id) {
            for (auto it = clock.begin(); it != clock.end(); ++it)
                if (it->second.value(0) == QString("edited %1").arg(id))
                    return it;
            return clock.end();
        };
        const bool noting =
            c.outside &&
            DBModul::DBase
                    ->SQLScalar("SELECT count(*) FROM sqlite_master WHERE name = 'logbook_digest_outside'")
                    .IntegerValue() > 0;
        const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
        const bool serials = columns.contains("numtx") && columns.contains("numrx");
        // Still the logbook from before this change: the written values are put in further down.
        // The notes and the digest below need the old values, so they have to be worked out before
        // that.
        const Table &book = expected["logbook"];
        std::set<qint64> rows(c.deleted.begin(), c.deleted.end());
        for (const auto &[id, values] : c.written)
            rows.insert(id);
        for (qint64 id : rows) {
            const auto note = noteOf(id);
            // The logger's own write, a deletion included, removes the note and makes no new one.
            if (!c.outside) {
                if (note != clock.end())
                    clock.erase(note);
                continue;
            }
            const auto before = book.find(id);
            // A note already there stays as it is, because it holds the values from before the
            // first outside change. Rows new to the log and rows that were only deleted get no
            // note.
            if (!noting || note != clock.end() || before == book.end() || !c.written.count(id))
                continue;
            bool changed = false;
            QStringList held;
            for (const char *name : {"datetime", "callsign", "band", "mode", "rsttx", "rstrx", "numtx",
                                     "numrx", "trcvr", "op", "note"}) {
                const int i = int(columns.indexOf(name));
                // The two serial columns are left out together if the log lacks either of them. A
                // column missing from the log adds no entry to the note.
                if (i < 0 || (!serials && (QString(name) == "numtx" || QString(name) == "numrx")))
                    continue;
                const QString was = before->second.value(i);
                const auto to = c.written.at(id).find(name);
                // Only a value that really differs counts, so writing back what the row held makes
                // no note. The columns in this list decide it; a change of points alone, for
                // example, leaves the row without one.
                changed = changed || (to != c.written.at(id).end() && to->second != was);
                // The bytes are the UTF-8 text in upper-case hex: a callsign K1A gives
                // "callsign:4B3141". NULL and an empty string both give "callsign:" with nothing
                // after it.
                held << QString(name) + ":" +
                            (was == kNull ? QString() : QString(was.toUtf8().toHex().toUpper()));
            }
            // And the stamps the LAN holds for the row (none without its row in lanqso).
            for (const char *stamp : {"clock, station, run", "noteclock, notestation, noterun"}) {
                const QStringList parts = QString(stamp).split(", ");
                fw::RecordSet rs =
                    DBModul::DBase->SQLSelect(QString("SELECT coalesce(%1, ''), coalesce(%2, ''), "
                                                      "coalesce(%3, '') FROM lanqso WHERE row = ?1")
                                                  .arg(parts[0], parts[1], parts[2]),
                                              {id});
                // Without a row in lanqso the text is empty and the entry ends at its colon. With
                // a row whose three stamps are NULL the two separating spaces remain, which gives
                // "lan:2020".
                const QString text = rs.IsValid() && rs.RecordCount() > 0
                                         ? rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + " " +
                                               rs.Field(2).StringValue()
                                         : QString();
                held << QString(parts[0] == "clock" ? "lan:" : "lannote:") +
                            QString(text.toUtf8().toHex().toUpper());
            }
            // The new key is one above the highest, or 1 in an empty table, as SQLite numbers a
            // row inserted without a rowid. Here the key does matter, since lanclock is compared
            // by row id.
            if (changed)
                clock[clock.empty() ? 1 : clock.rbegin()->first + 1] =
                    Row{QString("edited %1").arg(id), held.join(",")};
        }
    }
    // The digest's sums follow the logbook (its triggers, where a station made them): a row whose
    // date-time, band, mode or station a write changes waits for the LAN to count its term again,
    // and a row deleted counts in no part; either way its term comes off its part's sums.
    if (!free.count("lanqso") && expected.count("lanqso")) {
        const QStringList bookColumns = DBModul::DBase->ColumnNamesOf("logbook");
        const QStringList marks = DBModul::DBase->ColumnNamesOf("lanqso");
        const int rowAt = int(marks.indexOf("row")), partAt = int(marks.indexOf("dpart")),
                  loAt = int(marks.indexOf("dlo")), hiAt = int(marks.indexOf("dhi"));
        // Takes a row's term off its part's sums. If the row's mark says part 2 with dlo 40, and
        // lanclock holds "dlo2" with 100, then 60 is expected there; dhi goes the same way. A mark
        // with a NULL part has no term to take off, and a deletion passes over a mark whose part
        // is negative already.
        const auto uncount = [&](qint64 id, bool deleted) {
            for (auto &[key, mark] : expected["lanqso"]) {
                const QString part = mark.value(partAt);
                if (mark.value(rowAt) != QString::number(id) || part == kNull ||
                    (deleted && part.toInt() < 0))
                    continue;
                for (auto &[k, sum] : expected["lanclock"])
                    for (const auto &[prefix, at] : {std::pair{"dlo", loAt}, std::pair{"dhi", hiAt}})
                        if (sum.value(0) == prefix + part && mark.value(at) != kNull)
                            sum[1] = QString::number(sum.value(1).toLongLong() - mark.value(at).toLongLong());
                // The two cases leave different marks: part -1 with zero sums for a deleted row,
                // NULL in all three columns for a changed row that waits to be counted again.
                if (deleted) {
                    mark[partAt] = "-1";
                    mark[loAt] = mark[hiAt] = "0";
                } else {
                    mark[partAt] = mark[loAt] = mark[hiAt] = kNull;
                }
            }
        };
        const Table &book = expected["logbook"];
        for (const auto &[id, values] : c.written) {
            const auto before = book.find(id);
            if (before == book.end() || rowAt < 0 || partAt < 0 || loAt < 0 || hiAt < 0)
                continue;
            bool moved = false;
            for (const char *name : {"datetime", "band", "mode", "trcvr"}) {
                const auto to = values.find(name);
                const int i = int(bookColumns.indexOf(name));
                // Compared with the value before, so an edit that writes the same band and mode
                // again leaves the sums as they are. A new callsign alone doesn't move the row
                // either.
                moved = moved || (to != values.end() && i >= 0 && to->second != before->second.value(i));
            }
            if (moved)
                uncount(id, false);
        }
        if (rowAt >= 0 && partAt >= 0 && loAt >= 0 && hiAt >= 0)
            for (qint64 id : c.deleted)
                uncount(id, true);
    }
    // prefs entries written: one row each, the entry's row before replaced.
    for (const auto &[entry, value] : c.prefs) {
        Table &prefs = expected["prefs"];
        for (auto it = prefs.begin(); it != prefs.end();)
            it = it->second.value(0) == entry ? prefs.erase(it) : std::next(it);
        prefs[-1 - qint64(prefs.size())] = Row{entry, value};
    }
    // A column added to a table (the import adds those it needs) is empty in the rows before.
    for (auto &[name, table] : expected)
        if (auto f = now->find(name); f != now->end() && !f->second.empty()) {
            // The width is taken from the first row found, so a table without rows is left alone.
            // SQLite puts an added column after the existing ones, which is why filling up at the
            // end of the row keeps the others in place.
            const qsizetype columns = f->second.begin()->second.size();
            for (auto &[id, row] : table)
                while (row.size() < columns)
                    row << kNull;
        }
    Table &book = expected["logbook"];
    const Table &found = now->count("logbook") ? now->at("logbook") : Table{};
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    // Lays the written values over the row before, or over a row of NULLs if the QSO is new.
    // Columns that the change doesn't name must therefore have kept their value, or be NULL in a
    // new row. A column that the log doesn't have gives nullopt.
    const auto rowOf = [&](qint64 id, const Row &before,
                           const std::map<QString, QString> &values) -> std::optional<Row> {
        Row row = before.isEmpty() ? Row(columns.size(), kNull) : before;
        if (before.isEmpty() && columns.value(0) == "id")
            row[0] = QString::number(id); // the row key
        for (const auto &[column, value] : values) {
            const int i = int(columns.indexOf(column));
            if (i < 0)
                return std::nullopt;
            row[i] = value;
        }
        return row;
    };
    // Deletions come before the writes, so that a new QSO may get the id of one deleted in the
    // same change without failing the check for new rows below.
    for (qint64 id : c.deleted)
        book.erase(id);
    for (const auto &[id, values] : c.written) {
        if (!found.count(id))
            return Fail(QString("the QSO %1 written is not in the log").arg(id));
        // Without this test a new QSO that overwrote a stored one would pass as an edit of it.
        if (c.newRowsOnly && book.count(id))
            return Fail(QString("a new QSO got the id %1 of a stored one").arg(id));
        const std::optional<Row> row = rowOf(id, book.count(id) ? book[id] : Row(), values);
        if (!row)
            return Fail("a column written is not in the log");
        book[id] = *row;
    }
    // Takes over at most one row that nothing else explains. Its content still has to be that of
    // maybeNew, since the expected row is built from those values and compared below. If the
    // program stored nothing, nothing is added.
    if (c.maybeNew) // stored by a program killed before it said so
        for (const auto &[id, row] : found)
            if (!book.count(id) && !c.written.count(id)) {
                book[id] = rowOf(id, Row(), *c.maybeNew).value_or(Row());
                break;
            }
    // The marks a station's scoring wrote: checked against a full rescoring, then taken.
    if (c.rescored) {
        // The marks must be checked before they are copied into the expectation, because after
        // that the comparison can't find a wrong one.
        CheckMarks();
        if (!failure_.isEmpty())
            return;
        for (const char *mark : {"points", "m1", "m2", "doub"})
            if (const int i = int(columns.indexOf(mark)); i >= 0)
                for (auto &[id, row] : book)
                    if (auto it = found.find(id); it != found.end())
                        row[i] = it->second.value(i);
    }
    const QStringList d = Differences(*now, expected);
    if (!d.isEmpty())
        return Fail("the open log differs from what was stored: " + d.mid(0, 6).join("; "));
    // The state found becomes the model, with the real row ids and the content of the free tables,
    // so the next change is measured from here.
    Current().tables = *now;
}

// ---- the logger's writes ---------------------------------------------------------------

void Session::TypeQso() {
    // The same values go to the logger and into the model. Columns not named here are expected to
    // be NULL in the stored row.
    std::map<QString, QString> v{{"datetime", DateTime()},
                                 {"callsign", Call()},
                                 {"band", Band()},
                                 {"mode", Mode()},
                                 {"trcvr", "Station 1"}};
    fw::DatabaseRecord rec;
    for (const auto &[k, value] : v)
        rec.Column(k, value);
    const DBModul::WriteResult w = Writer().Insert(rec);
    steps_ << QString("type %1 %2 %3 -> %4")
                  .arg(v["callsign"], v["band"], v["mode"],
                       w.ok ? QString::number(w.id) : "refused: " + w.error);
    if (!w.ok)
        return Fail("a QSO was refused: " + w.error);
    Change c;
    c.written[w.id] = v;
    c.newRowsOnly = true;
    Committed(c);
    LoggerLeft(w.id, false);
}

void Session::EditQso() {
    const qint64 id = SomeId();
    // With no QSO to edit, one is typed instead, so that the step still writes something. Deleting
    // and noting do the same.
    if (!id)
        return TypeQso();
    std::map<QString, QString> v{{"callsign", Call()}, {"band", Band()}, {"mode", Mode()}};
    fw::DatabaseRecord rec;
    for (const auto &[k, value] : v)
        rec.Column(k, value);
    steps_ << QString("edit %1 to %2 %3 %4").arg(id).arg(v["callsign"], v["band"], v["mode"]);
    const DBModul::UpdateResult u = Writer().Update(id, rec);
    if (u.status != DBModul::RowWrite::Written)
        return Fail(QString("the edit of %1 was refused: %2").arg(id).arg(u.error));
    Change c;
    c.written[id] = v;
    Committed(c);
    LoggerLeft(id, false);
}

void Session::DeleteQso() {
    const qint64 id = SomeId();
    if (!id)
        return TypeQso();
    steps_ << QString("delete %1").arg(id);
    // Copied before the deletion is taken into the model, since Committed replaces the tables and
    // LoggerLeft still needs the row.
    const Row before = Logbook()[id];
    const DBModul::UpdateResult u = Writer().Delete(id);
    if (u.status != DBModul::RowWrite::Written)
        return Fail(QString("the deletion of %1 was refused: %2").arg(id).arg(u.error));
    Change c;
    c.deleted.insert(id);
    Committed(c);
    LoggerLeft(id, true, before);
}

void Session::NoteQso() {
    const qint64 id = SomeId();
    if (!id)
        return TypeQso();
    const QString note = QString("note %1").arg(Uniform(1, 999));
    steps_ << QString("note %1: %2").arg(id).arg(note);
    const DBModul::UpdateResult u = Writer().SetNote(id, note);
    if (u.status != DBModul::RowWrite::Written)
        return Fail(QString("the note of %1 was refused: %2").arg(id).arg(u.error));
    Change c;
    // The note is the one column named, so a change to another column of the QSO would fail the
    // comparison.
    c.written[id] = {{"note", note}};
    Committed(c);
    LoggerLeft(id, false);
}

// Builds the row that the import must store for a record, with the columns that depend on the call
// and the contest taken from the DXCC look-up and BuildRow. Many columns are expected as empty
// strings and not as NULL, which the comparison tells apart.
std::map<QString, QString> Session::ImportedRow(const std::map<QString, QString> &r) {
    QSO q;
    q.DateTime = r.at("datetime");
    q.Callsign = r.at("callsign");
    q.Band = r.at("band");
    q.Mode = r.at("mode");
    // The file gives each record the serial 1, but it is put into the QSO only for a contest with
    // an exchange.
    if (tarvik::ContestCaps(Current().contest).exchange)
        q.NumRX = "1"; // the record's serial
    const Country country = DXCC::GetDXCC(q.Callsign, q.DateTime.left(10));
    q.DXCC = country.DXCC;
    q.cq = country.Zone;
    q.Cnt = country.Cnt;
    const tarvik::DerivedColumns d =
        tarvik::BuildRow(tarvik::DerivationContext(Current().contest, false, QString()), nullptr, q, {false})
            .columns;
    const QString report = q.Mode == "CW" ? "599" : "59";
    return {{"datetime", q.DateTime},
            {"callsign", q.Callsign},
            {"band", q.Band},
            {"mode", q.Mode},
            {"rsttx", report},
            {"rstrx", report},
            {"numtx", ""},
            {"numrx", d.numrx},
            {"points", "0"},
            {"m1", d.m1},
            {"m2", d.m2},
            {"qtc", ""},
            {"qrgtx", ""},
            {"qrgrx", ""},
            {"doub", ""},
            {"dxcc", d.dxcc},
            {"cq", QString::number(d.cq)},
            {"cnt", q.Cnt},
            {"trcvr", "Import"},
            {"op", ""},
            {"note", ""},
            {"prefix", ""},
            {"callarea", d.callarea},
            {"submode", ""}};
}

// Writes an ADIF text of one to five records, works out from the model which of them are new, and
// then holds the import's counts, ids and rows against that.
void Session::ImportFile() {
    QString text = "made for a test\n" + logio::AdifField("adif_ver", "3.1.4") + "<eoh>\n";
    std::vector<std::map<QString, QString>> records;
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    const auto cell = [&](const Row &row, const char *col) { return row.value(int(columns.indexOf(col))); };
    for (int i = Uniform(1, 5); i > 0; --i) {
        std::map<QString, QString> r{
            {"datetime", DateTime()}, {"callsign", Call()}, {"band", Band()}, {"mode", Mode()}};
        // Now and then a QSO the log holds already, or one the file has twice.
        const int twin = Uniform(0, 5);
        // 0 repeats a record of this file, 1 takes a QSO from the log, and 2 to 5 keep the new
        // one. If there is nothing yet to repeat, the new one is kept as well.
        if (twin == 0 && !records.empty()) {
            r = records[size_t(Uniform(0, int(records.size()) - 1))];
        } else if (twin == 1 && SomeId()) {
            // This draws again, so the row may be another than the one drawn in the condition,
            // which just makes sure that the log isn't empty.
            const Row &row = Logbook()[SomeId()];
            if (cell(row, "datetime") != kNull && cell(row, "callsign") != kNull)
                r = {{"datetime", cell(row, "datetime")},
                     {"callsign", cell(row, "callsign")},
                     {"band", cell(row, "band")},
                     {"mode", cell(row, "mode")}};
        }
        records.push_back(r);
        // ADIF writes date and time without separators: "2024-03-16 07:05:09" becomes 20240316 and
        // 070509.
        QString date = r["datetime"].left(10), time = r["datetime"].mid(11);
        date.remove('-');
        time.remove(':');
        text += logio::AdifField("call", r["callsign"]) + logio::AdifField("qso_date", date) +
                logio::AdifField("time_on", time) + logio::AdifField("band", r["band"].toUpper()) +
                logio::AdifField("mode", r["mode"]) + logio::AdifField("srx", "1") + "<eor>\n"; // a serial
    }
    // Which records are QSOs the log (or the file before them) holds: the same call, date-time,
    // band and mode.
    std::set<QString> held;
    const auto key = [](const QString &dt, const QString &call, const QString &band, const QString &mode) {
        return dt + "|" + call.toUpper() + "|" + band + "|" + mode;
    };
    for (const auto &[id, row] : Logbook())
        held.insert(key(cell(row, "datetime"), cell(row, "callsign"), cell(row, "band"), cell(row, "mode")));
    std::vector<std::map<QString, QString>> stored;
    int duplicates = 0;
    // The insertion fails for a key already held, and each new key stays in the set for the
    // records after it. For a file with A, B, A and a log that holds B, one QSO is to be stored
    // and two are duplicates.
    for (const auto &r : records)
        if (held.insert(key(r.at("datetime"), r.at("callsign"), r.at("band"), r.at("mode"))).second)
            stored.push_back(ImportedRow(r));
        else
            ++duplicates;
    logio::ImportSettings settings;
    settings.contestIdx = Current().contest;
    logio::ImportOutcome out;
    const QString path = Current().path;
    const QByteArray bytes = text.toUtf8();
    // The import runs on a thread with a connection of its own, opened there, while the logger
    // keeps the log open. The lambda writes to out by reference, so the thread has to be joined
    // before out is read.
    std::thread worker([&] {
        fw::Database db(path);
        if (!db.Connect()) {
            out.error = db.ErrorMessage();
            return;
        }
        out = logio::ImportAdif(db, bytes, settings);
    });
    worker.join();
    steps_ << QString("import %1 QSOs: stored %2, duplicates %3, failed %4 %5")
                  .arg(records.size())
                  .arg(out.stored)
                  .arg(out.duplicates)
                  .arg(out.failed)
                  .arg(out.error);
    if (!out.error.isEmpty() || out.failed > 0 || out.refused > 0 || out.invalid > 0)
        return Fail("the import failed: " + out.error + out.problems.join("; "));
    // The number of ids is checked too, since the loop below pairs the n-th id with the n-th
    // expected row.
    if (out.stored != int(stored.size()) || out.duplicates != duplicates || out.ids.size() != stored.size())
        return Fail(QString("the import stored %1 QSOs and found %2 in the log, %3 and %4 expected")
                        .arg(out.stored)
                        .arg(out.duplicates)
                        .arg(stored.size())
                        .arg(duplicates));
    Change c;
    c.newRowsOnly = true;
    for (size_t i = 0; i < out.ids.size(); ++i) {
        std::map<QString, QString> row;
        // The columns were listed before the import ran. One that the log lacked then is left out,
        // except submode, which the log must have afterwards: rowOf finds no place for it
        // otherwise, and Committed fails.
        for (const auto &[column, value] : stored[i])
            if (columns.contains(column) || column == "submode")
                row[column] = value;
        c.written[out.ids[i]] = row;
    }
    Committed(c);
}

void Session::ExportFile() {
    const logio::ExportJob job{Current().contest, kMyCall, std::nullopt};
    const logio::BytesResult adif = logio::AdifText(*DBModul::DBase, job);
    const QString file = folder_ + "/" + QFileInfo(Current().path).completeBaseName() + ".adi";
    const QString error = adif.ok() ? logio::WriteBytesFile(file, adif.bytes) : adif.error;
    // Counts the end-of-record tags in lower case, so the way the export writes them doesn't
    // matter. The number must be that of the QSOs in the model.
    const int records = int(adif.bytes.toLower().count("<eor>"));
    steps_ << QString("export %1: %2 QSOs").arg(QFileInfo(file).fileName()).arg(records);
    if (!error.isEmpty())
        return Fail("the export failed: " + error);
    if (records != int(Logbook().size()))
        Fail(QString("the ADIF export holds %1 QSOs, the log %2").arg(records).arg(Logbook().size()));
}

// ---- logs ------------------------------------------------------------------------------

void Session::NewLog() {
    ModelLog log;
    log.contest = kContests[Uniform(0, 2)];
    log.path = folder_ + QString("/log%1.rsd").arg(logs_.size() + 1);
    steps_ << QString("new log %1 (contest %2)").arg(QFileInfo(log.path).fileName()).arg(log.contest);
    const QList<DBModul::PrefsRow> prefs = {{"AppName", "Tarvik2011"},
                                            {"ContestNumber", QString::number(log.contest)}};
    if (!DBModul::CreateLogFile(log.path, log.contest, prefs))
        return Fail("the new log could not be made");
    // The model starts from what is in the new file, read over a separate connection that is
    // closed before the logger opens the log. From then on a difference has to be explained by a
    // Change.
    fw::Database db(log.path);
    if (!db.ConnectReadOnly())
        return Fail("the new log can't be read");
    log.tables = ReadTables(db).value_or(Tables{});
    db.Close();
    logs_.push_back(log);
    Open(int(logs_.size()) - 1);
}

void Session::SwitchLog() {
    if (logs_.size() < 2)
        return NewLog();
    // Draws among the other logs by leaving out the current one. With three logs and log 1 open,
    // the draw is 0 or 1: 0 stays 0, and 1 becomes 2.
    int to = Uniform(0, int(logs_.size()) - 2);
    if (to >= current_)
        ++to;
    steps_ << "open " + QFileInfo(logs_[size_t(to)].path).fileName();
    Open(to);
}

// The new log is opened before the old one is given up, so a failure leaves the logger and
// current_ as they were. The readers are closed before the logger takes the new connection, and
// current_ is set before the calls that work on Current().
void Session::Open(int index) {
    QString problem;
    std::unique_ptr<fw::Database> db = DBModul::OpenLog(logs_[size_t(index)].path, &problem);
    if (!db)
        return Fail("the log could not be opened: " + problem);
    const int before = current_;
    readers_.Close();
    DBModul::Adopt(std::move(db), logs_[size_t(index)].path);
    current_ = index;
    FollowLog();
    if (!DBModul::DBase->IsRollback())
        return Fail("the log is not in rollback mode");
    Reopened();
    // The log just left is checked here, after the logger has let go of it. On the first opening
    // there is none, and a log opened again in place is compared by Committed instead.
    if (before >= 0 && before != index)
        CheckLog(logs_[size_t(before)], logs_[size_t(before)].path, "closed");
    Committed({});
}

// The function passed in runs after the logger has closed its log and before it opens it again, so
// its writes meet a log that the logger doesn't hold. It may be empty. It is not run if the check
// of the closed files failed.
void Session::QuitAndStart(const std::function<void()> &meanwhile) {
    steps_ << "quit and start again";
    QuitAll();
    if (!failure_.isEmpty())
        return;
    if (meanwhile)
        meanwhile();
    DBModul::DBInit(Current().path);
    if (!DBModul::DBisConnected)
        return Fail("the log did not open at start");
    FollowLog();
    Reopened();
}

// The connections are closed first, so that CheckLog sees the files as the logger leaves them. The
// logs that were closed earlier are checked again as well.
void Session::QuitAll() {
    readers_.Close();
    DBModul::Close();
    history_->Follow(nullptr, {});
    for (const ModelLog &log : logs_)
        CheckLog(log, log.path, "closed");
}

// The file is given apart from the model, so a copy at another path can be checked against the
// same log. Damage is looked for before the content is compared, because rows read from a damaged
// file would give misleading differences.
void Session::CheckLog(const ModelLog &log, const QString &file, const QString &what) {
    if (!failure_.isEmpty())
        return;
    const QString name = QFileInfo(file).fileName();
    fw::Database db(file);
    if (!db.Connect())
        return Fail(name + " can't be opened: " + db.ErrorMessage());
    fw::RecordSet check = db.SQLSelect("PRAGMA integrity_check");
    QStringList found;
    // A sound database gives the single row "ok", a damaged one gives a row for each problem
    // found. A check that could not run adds its error, so it can't pass as "ok".
    for (int r = 0; r < check.RecordCount(); ++r, check.MoveNext())
        found << check.Field(0).StringValue();
    if (!check.IsValid())
        found << db.ErrorMessage();
    if (found != QStringList{"ok"})
        return Fail(name + " (" + what + ") is damaged: " + found.mid(0, 5).join("; "));
    if (db.JournalMode() != "delete")
        return Fail(name + " is in journal mode " + db.JournalMode());
    QString error;
    const std::optional<Tables> stored = ReadTables(db, &error);
    db.Close();
    if (!stored)
        return Fail(name + " can't be read: " + error);
    const QStringList d = Differences(*stored, log.tables);
    steps_ << QString("    checked %1 (%2): %3 QSOs%4")
                  .arg(name, what)
                  .arg(stored->count("logbook") ? stored->at("logbook").size() : 0)
                  .arg(d.isEmpty() ? QString() : ", differs");
    if (!d.isEmpty())
        Fail(name + " (" + what + ") does not hold what was stored: " + d.mid(0, 6).join("; "));
}

// The readers belong to one log file and are closed when it changes. This opens them on the log
// that is now current, if the session wants them.
void Session::Reopened() {
    if (readersWanted_)
        readers_.Open(*DBModul::DBase, Current().path, Call());
}

void Session::OpenReaders() {
    // Closed readers are opened by this step. With open ones it is an even chance whether they are
    // closed or opened afresh.
    readersWanted_ = !readersWanted_ || Uniform(0, 1) == 0;
    steps_ << (readersWanted_ ? "the window's read connections open" : "the window's read connections close");
    if (!readersWanted_)
        return readers_.Close();
    readers_.Open(*DBModul::DBase, Current().path, Call());
    const std::int64_t counted = readers_.Counted();
    if (counted != std::int64_t(Logbook().size()))
        Fail(QString("the statistics job counts %1 QSOs, the log holds %2")
                 .arg(counted)
                 .arg(Logbook().size()));
    const int history = readers_.History(*DBModul::DBase, Call());
    if (history < 0)
        Fail("the entry line's look-up failed");
}

void Session::CheckOpenLog() {
    steps_ << "check the open log";
    // Reads the log through sqlite3 while the logger has it open, so what the logger's own
    // connection sees is not the only witness. The rows must match the model both in ids and in
    // values.
    const OtherView v = SeenBySqlite3(sqlite3_, Current().path);
    if (!v.error.isEmpty())
        return Fail("sqlite3 can't read the open log: " + v.error);
    if (v.check != "ok")
        return Fail("sqlite3 finds the open log damaged: " + v.check);
    std::map<qint64, QStringList> expected(Logbook().begin(), Logbook().end());
    if (v.rows != expected) {
        QStringList d;
        for (const auto &[id, row] : expected)
            if (!v.rows.count(id) || v.rows.at(id) != row)
                d << QString("%1: %2 / %3")
                         .arg(id)
                         .arg(v.rows.count(id) ? v.rows.at(id).join("|") : "none", row.join("|"));
        return Fail(QString("sqlite3 sees %1 QSOs in the open log, it holds %2: %3")
                        .arg(v.rows.size())
                        .arg(expected.size())
                        .arg(d.mid(0, 3).join("; ")));
    }
    // The same state is then checked through the logger's own connection, this time for the other
    // tables too.
    Committed({});
    if (readers_.IsOpen() && readers_.History(*DBModul::DBase, Call()) < 0)
        Fail("the entry line's look-up failed");
}

void Session::CheckTold(int expected, bool journal, bool undecided) {
    QCoreApplication::processEvents(); // what a worker's connection found is told on the main thread
    const QStringList told = TakeTold();
    for (const QString &t : told)
        steps_ << "    told: " + t;
    if (told.size() != expected)
        return Fail(
            QString("told %1 times, %2 expected: %3").arg(told.size()).arg(expected).arg(told.join(" / ")));
    for (const QString &t : told) {
        const QString log = QFileInfo(Current().path).fileName();
        const QString file = log + (journal ? "-journal" : "-wal");
        const bool toldUndecided =
            t.contains("whose bytes can't show whether it is the log's own") &&
            t.contains("Nothing of it was taken into the log, which is checked whole now.");
        const bool toldForeign = t.endsWith("the log's own QSOs are all kept.");
        // If the file's origin may be undecided, either wording is accepted. Otherwise the message
        // must say that the log's own QSOs are all kept.
        if (!t.contains("\"" + log + "\"") || !t.contains(file) ||
            !t.contains("moved aside as " + file + ".foreign") ||
            !(undecided ? toldUndecided || toldForeign : toldForeign))
            Fail("what is told is not true of " + log + ": " + t);
    }
}

} // namespace log_sessions
