#pragma once

#include "tarvik/logdb/PieceRead.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

// The entry line's queries on the open log: named statements, prepared once per
// connection, with the typed call, band and mode always bound. A call is found by its
// exact text or its upper-case form (calls are stored upper case).
namespace DBModul {

// Makes sure the entry line's look-ups by call are served by an index: `logbook` by
// `callsign` (the log's own index normally does) and `qtc` by `callsign`. Missing ones are
// added; a log that cannot be written keeps working without them. True when both exist.
bool EnsureEntryIndexes(fw::Database &db);

// A query of this layer and its bound values (a list's rows).
struct BoundQuery {
    BoundQuery() = default;
    BoundQuery(QString sql_, fw::SqlParams params_ = {}, std::optional<PieceQuery> pieces_ = std::nullopt)
        : sql(std::move(sql_)), params(std::move(params_)), pieces(std::move(pieces_)) {}
    QString sql;
    fw::SqlParams params;
    // Set on a query of whole-log size: the same rows in the same order, read in pieces.
    std::optional<PieceQuery> pieces;
};

// The recent-QSO list: every column of `logbook`, newest first by `datetime`, 151 rows
// from the row offset; all stations, or only the rows whose `trcvr` is station.
BoundQuery RecentQsos(bool allStations, const QString &station, int offset);

class EntryQueries {
public:
    EntryQueries() = default;
    EntryQueries(const EntryQueries &) = delete;
    EntryQueries &operator=(const EntryQueries &) = delete;

    // The connection the statements run on; they are prepared on first use and again
    // after a change of connection. nullptr: no log.
    void Use(fw::Database *db);
    fw::Database *Connection() const { return db_; }

    // QSOs of the call on the band, in the mode unless anyMode; -1 when the query failed.
    int CountQsos(const QString &call, const QString &band, const QString &mode, bool anyMode);
    // Every column (as text) of every QSO of the call, newest first; nullopt on failure.
    std::optional<std::vector<QStringList>> History(const QString &call);
    // QTC rows exchanged with the call; nullopt on failure (no qtc table).
    std::optional<int> QtcCount(const QString &call);
    // Each QSO's call, band and mode, by call (as the BINARY collation sorts them, the QSOs
    // without a call first), until each returns false; false on a read error. Read in pieces of
    // whole calls of a few hundred QSOs, each under a read lock of its own (a writer waits for one
    // piece at most): the QSOs of a call come from one piece.
    bool
    EachQso(const std::function<bool(const QString &call, const QString &band, const QString &mode)> &each);
    // The band and mode of every QSO of exactly that call (the empty call: also those without
    // one); nullopt on failure.
    std::optional<std::vector<std::pair<QString, QString>>> BandsAndModes(const QString &call);

    // The database's text of the last failure.
    QString LastError() const { return error_; }

private:
    bool Ready(fw::Statement &st, const char *sql);
    bool Fail(const fw::Statement &st);
    fw::Database *db_ = nullptr;
    sqlite3 *handle_ = nullptr;
    fw::Statement countMode_, countBand_, history_, qtc_, bandsAndModes_;
    QString error_;
};

} // namespace DBModul
