/*
 * Reads the logbook table for statistics and for watching the bands. Reads over the whole log go
 * through ReadInPieces with a stop function, handing rows to a callback or gathering them for
 * sorting; the band queries run as one select each and return a finished list. Both the statistics
 * rows and the band queries use a select list that tolerates missing columns, and readers then
 * rely on column positions.
 */
#include "tarvik/logdb/ContestStatsQueries.h"

#include "tarvik/logdb/PieceRead.h"

#include <sqlite3.h>

namespace DBModul {

namespace {

// The select list of the named columns: a column the table lacks becomes NULL. The names are
// the program's own constants.
QString SelectList(fw::Database &db, std::initializer_list<const char *> names) {
    // Column names are compared without case, as SQLite does. NULL takes the place of a missing
    // column so that the positions hold: in a log without "points", "qtc" is still column 9.
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList parts;
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        parts << (have.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("NULL"));
    }
    return parts.join(QStringLiteral(", "));
}

// Keeps the type SQLite stored, with NULL left as the default value. Text is a view into SQLite's
// own memory, which lasts only until the statement steps on or the column is converted again.
StatsValue ValueAt(sqlite3_stmt *st, int i) {
    StatsValue v;
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return v;
    case SQLITE_INTEGER:
        v.kind = StatsValue::Kind::Integer;
        v.number = sqlite3_column_int64(st, i);
        return v;
    default: {
        v.kind = StatsValue::Kind::Text;
        // Reals and blobs come here too and are read as text, so 2.5 becomes "2.5". The text is
        // fetched before its byte count, because the conversion can change the length.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        v.text = p ? std::string_view(p, size_t(sqlite3_column_bytes(st, i))) : std::string_view();
        return v;
    }
    }
}

void SetError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

std::optional<std::vector<BandWatchQso>> WatchRows(fw::Database &db, const QString &sql,
                                                   const fw::SqlParams &params) {
    // A query that fails gives nullopt, while one that finds nothing gives an empty list; callers
    // can tell the two apart. The five fields are taken by position, in the order of the callers'
    // select lists.
    fw::RecordSet rs = db.SQLSelect(sql, params);
    if (!rs.IsValid())
        return std::nullopt;
    std::vector<BandWatchQso> out;
    out.reserve(size_t(rs.RecordCount()));
    for (; !rs.AtEOF(); rs.MoveNext())
        out.push_back({rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                       rs.Field(3).StringValue(), rs.Field(4).StringValue()});
    return out;
}

} // namespace

bool EachContestStatsRow(fw::Database &db, const std::function<void(const ContestStatsRow &)> &each,
                         const std::function<bool()> &cancelled, QString *error) {
    if (!db.IsConnected()) {
        SetError(error, QStringLiteral("No log database!"));
        return false;
    }
    PieceQuery q(QStringLiteral("logbook"),
                 SelectList(db, {"id", "band", "mode", "doub", "dxcc", "cq", "m1", "m2", "points", "qtc"}));
    q.stop = cancelled;
    // One row object is refilled for every QSO, and its texts point into the current statement
    // row. A callback that needs a value later must copy it. The column numbers below follow the
    // select list above, so both change together.
    ContestStatsRow row;
    return ReadInPieces(
        db, q,
        [&](const fw::Statement &piece) {
            sqlite3_stmt *st = piece.Handle();
            row.id = sqlite3_column_int64(st, 0);
            row.band = ValueAt(st, 1);
            row.mode = ValueAt(st, 2);
            row.doub = ValueAt(st, 3);
            row.dxcc = ValueAt(st, 4);
            row.cq = ValueAt(st, 5);
            row.m1 = ValueAt(st, 6);
            row.m2 = ValueAt(st, 7);
            row.points = ValueAt(st, 8);
            row.qtc = ValueAt(st, 9);
            each(row);
        },
        {}, error);
}

std::optional<std::vector<TimedQso>> QsosInTimeOrder(fw::Database &db, const std::optional<QString> &op,
                                                     const std::function<bool()> &cancelled, QString *error) {
    if (!db.IsConnected()) {
        SetError(error, QStringLiteral("No log database!"));
        return std::nullopt;
    }
    // Read in pieces, then put in the order of ORDER BY datetime, id.
    PieceQuery q = op ? PieceQuery(QStringLiteral("logbook"), QString(), QStringLiteral("op = ?1"), {*op},
                                   QStringLiteral("datetime"))
                      : PieceQuery(QStringLiteral("logbook"), QString(), {}, {}, QStringLiteral("datetime"));
    q.stop = cancelled;
    // Three parallel lists: the same index means the same QSO. The sort works on indexes and
    // leaves the lists as they are. Ids 7, 3, 5 at 10:02, 10:00, 10:02 give the index order 1, 2,
    // 0 and so the QSOs 3, 5, 7.
    std::vector<SortValue> keys;
    std::vector<std::int64_t> ids;
    std::vector<QString> times;
    if (!ReadInPieces(
            db, q,
            [&](const fw::Statement &st) {
                keys.push_back(SortValue::Of(st, 0));
                ids.push_back(st.ColumnInt(1));
                times.push_back(st.ColumnText(0));
            },
            {}, error))
        return std::nullopt;
    std::vector<TimedQso> out;
    out.reserve(ids.size());
    // Moving the time out relies on each index coming up once.
    for (const std::uint32_t i : KeyOrder(keys, ids))
        out.push_back({ids[i], std::move(times[i])});
    return out;
}

std::optional<std::vector<BandWatchQso>> QsosSince(fw::Database &db, const QString &from,
                                                   const std::optional<QString> &station, bool newestFirst) {
    if (!db.IsConnected())
        return std::nullopt;
    // SQLite compares the start with the stored datetime, so it must be written in the same form;
    // a QSO exactly at the start is included. The order names only datetime, so QSOs of the same
    // time come in no set order.
    const QString columns = SelectList(db, {"datetime", "band", "mode", "m1", "m2"});
    const QString order =
        newestFirst ? QStringLiteral(" ORDER BY datetime DESC") : QStringLiteral(" ORDER BY datetime");
    if (station)
        return WatchRows(db,
                         "SELECT " + columns + " FROM logbook WHERE datetime >= ?1 AND trcvr = ?2" + order,
                         {from, *station});
    return WatchRows(db, "SELECT " + columns + " FROM logbook WHERE datetime >= ?1" + order, {from});
}

std::optional<std::vector<BandWatchQso>> NewestQsos(fw::Database &db, const std::optional<QString> &station) {
    if (!db.IsConnected())
        return std::nullopt;
    // The limit applies after the descending sort, so it is the older QSOs that drop out, and
    // after the station filter when one is given.
    const QString columns = SelectList(db, {"datetime", "band", "mode", "m1", "m2"});
    if (station)
        return WatchRows(
            db, "SELECT " + columns + " FROM logbook WHERE trcvr = ?1 ORDER BY datetime DESC LIMIT 151",
            {*station});
    return WatchRows(db, "SELECT " + columns + " FROM logbook ORDER BY datetime DESC LIMIT 151", {});
}

std::optional<QString> DatabaseLocalTime(fw::Database &db) {
    if (!db.IsConnected())
        return std::nullopt;
    // SQLite itself works out the local time and gives it as text, with a space between date and
    // time.
    fw::Statement st(db, QStringLiteral("SELECT datetime('now', 'localtime')"));
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    return st.ColumnText(0);
}

} // namespace DBModul
