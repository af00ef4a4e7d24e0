#pragma once
// The LAN's statements on a log: the sync tables (one send queue per partner log, with its
// two bookkeeping rows "logname" and "station"), the rows the send-all fill and the
// partners' changes look up, and the address each partner was last paired from. Table names
// come from the database's own list or from SyncTableName; every value is bound.

#include "tarvik/core/LogEvents.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace SyncQueries {

// A table of the log is a sync table unless it is logbook, qtc or prefs, one of the LAN's
// marks (LanMarks.h) or one of the database's own (a name beginning "sqlite_"); letter case
// ignored.
bool IsSyncTableName(const QString &name);
// The sync tables in catalogue order; nothing when the catalogue cannot be read. Only tables of
// the program's own making are: a plain table (no virtual one, fts4, fts5, rtree, whose module
// may not even be loaded) of a name IsSyncTableName takes, whose columns are id, entry and value
// (CreateSyncTable); another program's tables, a virtual table's shadow tables among them
// (f_data, f_content, r_node ...), are none. What it misses: another program's table made with
// just those three columns is taken for a queue (its partner then has no bookkeeping rows).
std::optional<QStringList> SyncTables(fw::Database &db);
// A table of exactly this name exists.
bool HasTable(fw::Database &db, const QString &table);

// Makes the sync table with its two bookkeeping rows, in one transaction, unless a table of
// that name exists (which stays untouched). Its ids only ever grow: an acknowledged entry's
// id is never handed out again. False, with the database's text, when it cannot be made.
bool CreateSyncTable(fw::Database &db, const QString &table, const QString &logname, const QString &station,
                     QString *error = nullptr);

// The bookkeeping rows of a sync table (empty texts for a missing row).
struct Partner {
    QString station, logname;
    bool hasStation = false, hasLogname = false;
};
std::optional<Partner> PartnerOf(fw::Database &db, const QString &table);

// One queued entry: "AddQSO", "DeleteQSO", "EditQSO" or "AddNote" (or anything else a log
// may hold) with its value.
struct Entry {
    std::int64_t id = 0;
    QString kind;
    QString value;
};

// Appends one entry to each table, in one transaction (a savepoint within an open one). A
// table whose insert fails is left out; its name goes to *failed and the database's text to
// *error. True when every table got the entry.
bool Enqueue(fw::Database &db, const QStringList &tables, const QString &kind, const QString &value,
             QStringList *failed = nullptr, QString *error = nullptr);
// Appends the values as entries of one kind to one table, in order, in one transaction.
bool EnqueueMany(fw::Database &db, const QString &table, const QString &kind, const QStringList &values,
                 QString *error = nullptr);
// The entries after the id (and at most upTo), oldest first, at most limit; nothing when the
// table cannot be read.
std::optional<std::vector<Entry>> EntriesAfter(fw::Database &db, const QString &table, std::int64_t afterId,
                                               int limit,
                                               std::int64_t upTo = std::numeric_limits<std::int64_t>::max());
// The highest id in the table (its bookkeeping rows count; 0 for none); nothing when the table
// cannot be read.
std::optional<std::int64_t> LastId(fw::Database &db, const QString &table);
// The entries queued so far to every partner of the log (the ids their queues gave, sent or
// not); 0 when none can be read.
std::int64_t EntriesQueued(fw::Database &db);
// The number of queued entries; -1 when the table cannot be read.
int PendingCount(fw::Database &db, const QString &table);
// Removes the entries (bookkeeping rows never), in one transaction.
bool DeleteEntries(fw::Database &db, const QString &table, const std::vector<std::int64_t> &ids,
                   QString *error = nullptr);
// Drops the table with every entry still in it, and the address kept for it.
bool DropSyncTable(fw::Database &db, const QString &table, QString *error = nullptr);

// The address the partner of a table was last paired from; empty when none is kept.
QString PartnerAddress(fw::Database &db, const QString &table);
bool SetPartnerAddress(fw::Database &db, const QString &table, const QString &address);
// The LAN format the partner of a table was last heard to speak, when it is not this build's
// (empty: this build's); dropped with the table.
QString PartnerFormat(fw::Database &db, const QString &table);
bool SetPartnerFormat(fw::Database &db, const QString &table, const QString &format);

// Every logbook row, oldest first.
std::optional<std::vector<tarvik::RowTexts>> AllQsos(fw::Database &db);
// Every logbook row in id order, handed over pieceRows at a time (each piece read by a statement of
// its own, which has ended when the piece is handed over); false from piece ends the reading. False
// when the log cannot be read or piece ended it.
bool EachQsoPiece(fw::Database &db, int pieceRows,
                  const std::function<bool(std::vector<tarvik::RowTexts> &&piece)> &piece);
// The logbook rows of these ids, in id order (an id without a row gives none).
std::optional<std::vector<tarvik::RowTexts>> QsosWithIds(fw::Database &db,
                                                         const std::vector<std::int64_t> &ids);
// The logbook rows logged by the station, oldest first (the send-all fill).
std::optional<std::vector<tarvik::RowTexts>> QsosOf(fw::Database &db, const QString &station);
// The ids of the logbook rows with this date-time, call and band, and mode when given, in id
// order; nothing when the log cannot be read.
std::optional<std::vector<std::int64_t>> QsoIds(fw::Database &db, const QString &datetime,
                                                const QString &call, const QString &band,
                                                const std::optional<QString> &mode);
// The ids of the logbook rows with this date-time, in id order.
std::optional<std::vector<std::int64_t>> QsoIdsAt(fw::Database &db, const QString &datetime);
// The ids of the logbook rows with this date-time, band, mode and logging station, whatever
// their call, in id order.
std::optional<std::vector<std::int64_t>> QsoIdsAlike(fw::Database &db, const QString &datetime,
                                                     const QString &band, const QString &mode,
                                                     const QString &station);
// The pairs of logbook rows that share their date-time, band, mode and logging station, each pair
// the only rows with them (lower id first); nothing when the log cannot be read.
std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> RowPairsAlike(fw::Database &db);
// A logbook row with this date-time, call, band, mode and logging station exists.
std::optional<bool> HasQso(fw::Database &db, const QString &datetime, const QString &call,
                           const QString &band, const QString &mode, const QString &station);

// Every logbook row as one text of its columns but the id ("name=value|..."), sorted: two logs
// that hold the same QSOs give the same list. Nothing when the log cannot be read.
std::optional<QStringList> ComparableRows(fw::Database &db);
// The database's own integrity check found nothing wrong.
bool IntegrityOk(fw::Database &db);
// A copy of the whole log in a new file, as a backup of it holds (for the test station).
bool CopyLog(fw::Database &db, const QString &path);
// Every commit reaches the disk before it returns (a station killed at any moment keeps it);
// false: commits are not synced (a test station that nothing kills).
bool SetDurable(fw::Database &db, bool durable = true);

} // namespace SyncQueries
