/*
 * Keeps one queue table per LAN partner inside the log database and reads the logbook for
 * comparing and sending. CreateSyncTable makes a queue with two bookkeeping rows; Enqueue and
 * EnqueueMany append entries, EntriesAfter reads them in id order and DeleteEntries removes them
 * by id. The partner's address and format lie in prefs under keys built from the table name, and
 * go when DropSyncTable drops the queue. Writes of several steps run in one transaction. Readings
 * that return an optional keep a failure (nothing) apart from an empty result.
 */
#include "tarvik/logdb/SyncQueries.h"

#include <limits>

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"

namespace SyncQueries {

namespace {

// kEntriesOnly and the query in PartnerOf spell these two words out in their SQL, so all of them
// must change together.
const QString kLogname = QStringLiteral("logname");
const QString kStation = QStringLiteral("station");

// A failure without a text of its own still gets one, so a caller never shows an empty message.
QString ErrorOf(const fw::Database &db) {
    return db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage();
}

void SetError(QString *error, const fw::Database &db) {
    if (error)
        *error = ErrorOf(db);
}

// A table name cannot be bound as a parameter, so each statement built around one takes it through
// here; values are bound.
QString Quoted(const QString &table) {
    return DBModul::QuotedTableName(table);
}

// The key of a partner's row in prefs: table "abc" gives "LanAddress abc". DropSyncTable deletes
// by the same key, so a changed prefix would leave stored rows behind.
QString AddressEntry(const QString &table) {
    return QStringLiteral("LanAddress ") + table;
}

QString FormatEntry(const QString &table) {
    return QStringLiteral("LanFormat ") + table;
}

QString PrefsValue(fw::Database &db, const QString &entry) {
    const QString v =
        db.SQLScalar(QStringLiteral("SELECT value FROM prefs WHERE entry = ?1"), {entry}).StringValue();
    // The error is cleared so that a failed lookup here is not reported by a later call as its
    // own.
    db.ClearError();
    return v;
}

// One prefs entry set (or, with an empty value, removed), in one transaction.
bool SetPrefsValue(fw::Database &db, const QString &entry, const QString &value) {
    // Deleting first leaves at most one row per entry, even if there were several. An empty value
    // stops after the delete; if the insert fails, the transaction keeps the old value.
    db.ClearError();
    fw::Transaction tx(db);
    const bool ok =
        tx.IsActive() && db.SQLExecute(QStringLiteral("DELETE FROM prefs WHERE entry = ?1"), {entry}) &&
        (value.isEmpty() ||
         db.SQLExecute(QStringLiteral("INSERT INTO prefs (entry, value) VALUES (?1, ?2)"), {entry, value}));
    return ok && tx.Commit();
}

// The queued entries, not the bookkeeping rows.
const QString kEntriesOnly = QStringLiteral("entry <> 'logname' AND entry <> 'station'");

} // namespace

// Judges the name alone; SyncTables checks the columns as well. Letter case is ignored, as SQLite
// does for table names, and the sqlite_ prefix rules out its internal tables, among them the
// sqlite_sequence that AUTOINCREMENT brings.
bool IsSyncTableName(const QString &name) {
    for (const char *fixed : {"logbook", "qtc", "prefs", "logruns"})
        if (name.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0)
            return false;
    return !LanMarks::IsMarkTable(name) && !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Both run on every pairing check answered and every change: prepared once per connection.
std::optional<QStringList> SyncTables(fw::Database &db) {
    // Two passes: first the names that may be queues, then the columns of each. Any failure gives
    // nothing instead of a shorter list, which would look as if a partner had gone.
    fw::Statement st(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
    if (!st.IsValid())
        return std::nullopt;
    QStringList named;
    while (st.Step()) {
        const QString name = st.ColumnText(0);
        // A virtual table's columns are never read (its module may be missing).
        if (IsSyncTableName(name) &&
            !st.ColumnText(1).startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            named << name;
    }
    // Step ends the loop on an error as it does after the last row; only this check tells them
    // apart.
    if (st.Error())
        return std::nullopt;
    // Of those, the tables of the shape this program makes them (a few: one per partner).
    QStringList out;
    // Both halves are needed: id, entry, value and a fourth column fail the count, while id, entry
    // and text have three columns but a sum of 2.
    fw::Statement shape(db,
                        QStringLiteral("SELECT count(*) = 3 AND sum(lower(name) IN ('id', 'entry', 'value')) "
                                       "= 3 FROM pragma_table_info(?1)"));
    if (!shape.IsValid())
        return std::nullopt;
    for (const QString &name : named) {
        // SQLite takes no new binding on a statement that has been stepped and not reset.
        shape.Reset();
        shape.Bind(1, name);
        if (!shape.Step())
            return std::nullopt;
        if (shape.ColumnInt(0) == 1)
            out << name;
    }
    return out;
}

bool HasTable(fw::Database &db, const QString &table) {
    return db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1"),
                        {table})
               .IntegerValue() > 0;
}

// A table that already exists counts as success and stays as it is: logname and station are not
// written to it. Otherwise the table and its two rows are committed together, so no queue appears
// without its bookkeeping.
bool CreateSyncTable(fw::Database &db, const QString &table, const QString &logname, const QString &station,
                     QString *error) {
    if (!db.IsConnected()) {
        if (error)
            *error = QStringLiteral("No open log");
        return false;
    }
    if (HasTable(db, table))
        return true;
    db.ClearError();
    fw::Transaction tx(db);
    // AUTOINCREMENT never gives an id twice, even after the newest rows are deleted. EntriesAfter
    // relies on it to go on from an id, and EntriesQueued reads its counter. The bookkeeping rows
    // take ids 1 and 2, so the first queued entry is 3.
    bool ok = tx.IsActive() && db.SQLExecute(QStringLiteral("CREATE TABLE ") + Quoted(table) +
                                             QStringLiteral(" (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                            "entry VarChar, value VarChar)"));
    for (const auto &[entry, value] : {std::pair{kLogname, logname}, std::pair{kStation, station}}) {
        if (!ok)
            break;
        fw::DatabaseRecord rec;
        rec.Column(QStringLiteral("entry"), entry);
        rec.Column(QStringLiteral("value"), value);
        ok = db.InsertRecord(table, rec);
    }
    if (ok && tx.Commit())
        return true;
    SetError(error, db);
    return false;
}

// The lowest id wins when a bookkeeping row occurs twice. The two has flags tell a missing row
// from one with an empty value.
std::optional<Partner> PartnerOf(fw::Database &db, const QString &table) {
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT entry, value FROM ") + Quoted(table) +
                     QStringLiteral(" WHERE entry = 'logname' OR entry = 'station' ORDER BY id"));
    if (!rs.IsValid())
        return std::nullopt;
    Partner p;
    for (; !rs.AtEOF(); rs.MoveNext()) {
        const QString entry = rs.Field(0).StringValue();
        if (entry == kLogname && !p.hasLogname) {
            p.logname = rs.Field(1).StringValue();
            p.hasLogname = true;
        } else if (entry == kStation && !p.hasStation) {
            p.station = rs.Field(1).StringValue();
            p.hasStation = true;
        }
    }
    return p;
}

// Puts the same entry into each of the tables. False does not mean that nothing was stored: tables
// that took the entry keep it, and failed names those that did not. With several refusals error
// holds the text of the last.
bool Enqueue(fw::Database &db, const QStringList &tables, const QString &kind, const QString &value,
             QStringList *failed, QString *error) {
    if (tables.isEmpty())
        return true;
    db.ClearError();
    fw::Transaction tx(db);
    if (!tx.IsActive()) {
        if (failed)
            *failed = tables;
        SetError(error, db);
        return false;
    }
    bool all = true;
    for (const QString &table : tables) {
        fw::Transaction one(db); // a table that refuses leaves the others their entry
        if (one.IsActive() &&
            db.SQLExecute(QStringLiteral("INSERT INTO ") + Quoted(table) +
                              QStringLiteral(" (entry, value) VALUES (?1, ?2)"),
                          {kind, value}) &&
            one.Commit())
            continue;
        all = false;
        SetError(error, db);
        if (failed)
            *failed << table;
    }
    // Without the outer commit no table has its entry, so failed is replaced by the whole list,
    // not added to.
    if (!tx.Commit()) {
        SetError(error, db);
        if (failed)
            *failed = tables;
        return false;
    }
    return all;
}

// All or nothing, unlike Enqueue: one value that fails takes the earlier ones back. An empty list
// succeeds and stores nothing.
bool EnqueueMany(fw::Database &db, const QString &table, const QString &kind, const QStringList &values,
                 QString *error) {
    db.ClearError();
    fw::Transaction tx(db);
    fw::Statement st(db, QStringLiteral("INSERT INTO ") + Quoted(table) +
                             QStringLiteral(" (entry, value) VALUES (?1, ?2)"));
    bool ok = tx.IsActive() && st.IsValid();
    for (const QString &v : values) {
        if (!ok)
            break;
        ok = st.Bind(1, kind) && st.Bind(2, v) && st.Execute();
        st.Reset();
    }
    if (ok && tx.Commit())
        return true;
    // The statement's own message goes first; the connection's stands in when the transaction
    // could not begin or commit.
    if (error)
        *error = st.Error() ? st.ErrorMessage() : ErrorOf(db);
    return false;
}

// afterId is left out and upTo included. With entries 3 to 6, limit 2 and upTo 5, a call after 2
// gives 3 and 4, one after 4 gives 5, and one after 5 an empty list. The parameters are bound by
// number, so limit is ?2 although ?3 stands earlier in the text.
std::optional<std::vector<Entry>> EntriesAfter(fw::Database &db, const QString &table, std::int64_t afterId,
                                               int limit, std::int64_t upTo) {
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT id, entry, value FROM ") + Quoted(table) +
                                        QStringLiteral(" WHERE id > ?1 AND id <= ?3 AND ") + kEntriesOnly +
                                        QStringLiteral(" ORDER BY id LIMIT ?2"),
                                    {static_cast<long long>(afterId), limit, static_cast<long long>(upTo)});
    if (!rs.IsValid())
        return std::nullopt;
    std::vector<Entry> out;
    out.reserve(rs.RecordCount());
    for (; !rs.AtEOF(); rs.MoveNext())
        out.push_back({rs.Field(0).IntegerValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue()});
    return out;
}

// Counts the bookkeeping rows too: a queue without entries gives 2, a table without rows 0.
// Entries queued later get higher ids, so the result can serve as upTo to leave them out.
std::optional<std::int64_t> LastId(fw::Database &db, const QString &table) {
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT coalesce(max(id), 0) FROM ") + Quoted(table));
    if (!rs.IsValid() || rs.AtEOF())
        return std::nullopt;
    return rs.Field(0).IntegerValue();
}

// Sums the highest id ever given in each queue, not the entries waiting. Deleting does not lower
// it: a queue whose entries 3 to 5 are gone still adds 5. A difference between two readings
// therefore shows new entries even when old ones left meanwhile. If the tables cannot be listed
// the sum is 0.
std::int64_t EntriesQueued(fw::Database &db) {
    std::int64_t n = 0;
    for (const QString &table : SyncTables(db).value_or(QStringList()))
        n += db.SQLScalar(QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?1"),
                          {table})
                 .IntegerValue();
    return n;
}

// -1 means that the count failed and must not be taken for an empty queue, which gives 0.
int PendingCount(fw::Database &db, const QString &table) {
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM ") + Quoted(table) +
                                    QStringLiteral(" WHERE ") + kEntriesOnly);
    if (!rs.IsValid() || rs.AtEOF())
        return -1;
    return int(rs.Field(0).IntegerValue());
}

// Deletes just the ids given, so entries queued since they were read stay. An id that is no longer
// there does no harm, and kEntriesOnly spares the bookkeeping rows even if their ids are passed.
bool DeleteEntries(fw::Database &db, const QString &table, const std::vector<std::int64_t> &ids,
                   QString *error) {
    if (ids.empty())
        return true;
    db.ClearError();
    fw::Transaction tx(db);
    fw::Statement st(db, QStringLiteral("DELETE FROM ") + Quoted(table) +
                             QStringLiteral(" WHERE id = ?1 AND ") + kEntriesOnly);
    bool ok = tx.IsActive() && st.IsValid();
    for (std::int64_t id : ids) {
        if (!ok)
            break;
        ok = st.Bind(1, static_cast<long long>(id)) && st.Execute();
        st.Reset();
    }
    if (ok && tx.Commit())
        return true;
    if (error)
        *error = st.Error() ? st.ErrorMessage() : ErrorOf(db);
    return false;
}

// Entries still waiting go with the table. The prefs rows go in the same transaction, so a queue
// made later under this name does not take over the old address or format.
bool DropSyncTable(fw::Database &db, const QString &table, QString *error) {
    db.ClearError();
    fw::Transaction tx(db);
    const bool ok = tx.IsActive() && db.SQLExecute(QStringLiteral("DROP TABLE ") + Quoted(table)) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM prefs WHERE entry IN (?1, ?2)"),
                                  {AddressEntry(table), FormatEntry(table)});
    if (ok && tx.Commit())
        return true;
    SetError(error, db);
    return false;
}

QString PartnerAddress(fw::Database &db, const QString &table) {
    return PrefsValue(db, AddressEntry(table));
}

bool SetPartnerAddress(fw::Database &db, const QString &table, const QString &address) {
    return SetPrefsValue(db, AddressEntry(table), address);
}

QString PartnerFormat(fw::Database &db, const QString &table) {
    return PrefsValue(db, FormatEntry(table));
}

bool SetPartnerFormat(fw::Database &db, const QString &table, const QString &format) {
    return SetPrefsValue(db, FormatEntry(table), format);
}

namespace {

// Steps st to its end; parameters must be bound before. The column names are read once, at the
// first row, and Qt's implicit sharing lets the rows hold one copy of the list. No rows give an
// empty vector.
std::optional<std::vector<tarvik::RowTexts>> RowsOf(fw::Statement &st) {
    std::vector<tarvik::RowTexts> out;
    QStringList names;
    while (st.Step()) {
        if (names.isEmpty())
            for (int i = 0; i < st.ColumnCount(); ++i)
                names << st.ColumnName(i);
        tarvik::RowTexts row;
        row.names = names;
        for (int i = 0; i < st.ColumnCount(); ++i)
            row.values << st.ColumnText(i);
        out.push_back(std::move(row));
    }
    if (st.Error())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::vector<tarvik::RowTexts>> AllQsos(fw::Database &db) {
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook ORDER BY datetime, id"));
    if (!st.IsValid())
        return std::nullopt;
    return RowsOf(st);
}

// Pages by id rather than by offset, so rows deleted between two pieces do not shift the next one.
// 1200 rows in pieces of 500 come as 500, 500 and 200, and the short piece ends the reading; after
// exactly 1000 a third, empty query does. pieceRows must be positive, since LIMIT 0 would look
// like the end of the log. False also when piece itself returns false.
bool EachQsoPiece(fw::Database &db, int pieceRows,
                  const std::function<bool(std::vector<tarvik::RowTexts> &&piece)> &piece) {
    for (qint64 after = std::numeric_limits<qint64>::min();;) {
        std::optional<std::vector<tarvik::RowTexts>> rows;
        {
            // The statement lives only in this block, so it is gone before piece runs and the
            // caller's work does not hold the reading open.
            fw::Statement st(db, QStringLiteral("SELECT * FROM logbook WHERE id > ?1 ORDER BY id LIMIT ?2"));
            if (!st.IsValid() || !st.Bind(1, static_cast<long long>(after)) || !st.Bind(2, pieceRows))
                return false;
            rows = RowsOf(st);
        }
        if (!rows)
            return false;
        if (rows->empty())
            return true;
        bool number = false;
        // The last id and the row count must be taken before the rows are moved into piece.
        after = rows->back().Value(QStringLiteral("id")).toLongLong(&number);
        const bool last = std::ssize(*rows) < pieceRows;
        if (!number || !piece(std::move(*rows)))
            return false;
        if (last)
            return true;
    }
}

// Rows that agree in time, band, mode and transceiver, whatever their calls, lower id first. Ids 7
// and 12 alike give the pair 7, 12; a third such row 15 makes the count 3 and the group is left
// out altogether.
std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> RowPairsAlike(fw::Database &db) {
    fw::Statement st(
        db, QStringLiteral("SELECT min(id), max(id) FROM logbook GROUP BY datetime, band, mode, trcvr "
                           "HAVING count(*) = 2"));
    if (!st.IsValid())
        return std::nullopt;
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    while (st.Step())
        out.push_back({st.ColumnInt(0), st.ColumnInt(1)});
    if (st.Error())
        return std::nullopt;
    return out;
}

// Rows come in the order of ids, but an id without a row adds nothing and is no failure. The
// result can be shorter than ids, so match rows by their id column and not by position.
std::optional<std::vector<tarvik::RowTexts>> QsosWithIds(fw::Database &db,
                                                         const std::vector<std::int64_t> &ids) {
    std::vector<tarvik::RowTexts> out;
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook WHERE id = ?1"));
    if (!st.IsValid())
        return std::nullopt;
    for (const std::int64_t id : ids) {
        if (!st.Bind(1, static_cast<long long>(id)))
            return std::nullopt;
        auto row = RowsOf(st);
        st.Reset();
        if (!row)
            return std::nullopt;
        for (tarvik::RowTexts &r : *row)
            out.push_back(std::move(r));
    }
    return out;
}

std::optional<std::vector<tarvik::RowTexts>> QsosOf(fw::Database &db, const QString &station) {
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook WHERE trcvr = ?1 ORDER BY datetime, id"));
    if (!st.IsValid() || !st.Bind(1, station))
        return std::nullopt;
    return RowsOf(st);
}

namespace {

std::optional<std::vector<std::int64_t>> Ids(fw::RecordSet rs) {
    if (!rs.IsValid())
        return std::nullopt;
    std::vector<std::int64_t> out;
    for (; !rs.AtEOF(); rs.MoveNext())
        out.push_back(rs.Field(0).IntegerValue());
    return out;
}

} // namespace

// The call is ?1 and the time ?2, the reverse of the arguments. Without a mode the QSOs of every
// mode match; with one it becomes ?4 as the next element of params, and ORDER BY has to be added
// after that condition.
std::optional<std::vector<std::int64_t>> QsoIds(fw::Database &db, const QString &datetime,
                                                const QString &call, const QString &band,
                                                const std::optional<QString> &mode) {
    QString sql =
        QStringLiteral("SELECT id FROM logbook WHERE callsign = ?1 AND datetime = ?2 AND band = ?3");
    fw::SqlParams params{call, datetime, band};
    if (mode) {
        sql += QStringLiteral(" AND mode = ?4");
        params.push_back(*mode);
    }
    return Ids(db.SQLSelect(sql + QStringLiteral(" ORDER BY id"), params));
}

std::optional<std::vector<std::int64_t>> QsoIdsAt(fw::Database &db, const QString &datetime) {
    return Ids(
        db.SQLSelect(QStringLiteral("SELECT id FROM logbook WHERE datetime = ?1 ORDER BY id"), {datetime}));
}

// Compares the four columns that RowPairsAlike groups by. The call is left out, so a QSO stored
// under another call is found too.
std::optional<std::vector<std::int64_t>> QsoIdsAlike(fw::Database &db, const QString &datetime,
                                                     const QString &band, const QString &mode,
                                                     const QString &station) {
    return Ids(db.SQLSelect(QStringLiteral("SELECT id FROM logbook WHERE datetime = ?1 AND band = ?2 AND "
                                           "mode = ?3 AND trcvr = ?4 ORDER BY id"),
                            {datetime, band, mode, station}));
}

// Nothing means that the query failed, which a caller must not read as "not in the log".
std::optional<bool> HasQso(fw::Database &db, const QString &datetime, const QString &call,
                           const QString &band, const QString &mode, const QString &station) {
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT 1 FROM logbook WHERE callsign = ?1 AND datetime = ?2 "
                                    "AND band = ?3 AND mode = ?4 AND trcvr = ?5 LIMIT 1"),
                     {call, datetime, band, mode, station});
    if (!rs.IsValid())
        return std::nullopt;
    return !rs.AtEOF();
}

// One text per QSO, such as "band=40m|mode=CW", sorted so that the order of storing does not
// matter. The id is left out because it depends on that order. Equal QSOs stay as separate lines,
// so their number is compared too; the cells keep the table's column order.
std::optional<QStringList> ComparableRows(fw::Database &db) {
    QStringList out;
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook"));
    if (!st.IsValid())
        return std::nullopt;
    while (st.Step()) {
        QStringList cells;
        for (int i = 0; i < st.ColumnCount(); ++i)
            if (st.ColumnName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                cells << st.ColumnName(i) + QLatin1Char('=') + st.ColumnText(i);
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// SQLite answers with the single word ok or with a list of faults; any other text, or none, counts
// as not ok. The check reads the whole database, so it takes longer as the log grows.
bool IntegrityOk(fw::Database &db) {
    return db.SQLScalar(QStringLiteral("PRAGMA integrity_check")).StringValue() == QLatin1String("ok");
}

// VACUUM cannot run inside a transaction, and path must not name a file that already has content.
bool CopyLog(fw::Database &db, const QString &path) {
    return db.SQLExecute(QStringLiteral("VACUUM INTO ?1"), {path});
}

// Holds for this connection until it is set again, and SQLite refuses the change inside a
// transaction. While it is off, a power failure can damage the database, so a caller that turns it
// off has to turn it on again.
bool SetDurable(fw::Database &db, bool durable) {
    return db.SQLExecute(durable ? QStringLiteral("PRAGMA synchronous=FULL")
                                 : QStringLiteral("PRAGMA synchronous=OFF"));
}

} // namespace SyncQueries
