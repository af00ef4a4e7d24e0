#include "tarvik/logdb/ContestStatsQueries.h"

#include <sqlite3.h>

namespace DBModul {

namespace {

// The select list of the named columns: a column the table lacks becomes NULL. The names are
// the program's own constants.
QString SelectList(fw::Database &db, std::initializer_list<const char *> names) {
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList parts;
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        parts << (have.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("NULL"));
    }
    return parts.join(QStringLiteral(", "));
}

int Progress(void *self) {
    const auto *cancelled = static_cast<const std::function<bool()> *>(self);
    return (*cancelled)() ? 1 : 0;
}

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
    const QString sql =
        "SELECT " +
        SelectList(db, {"id", "band", "mode", "doub", "dxcc", "cq", "m1", "m2", "points", "qtc"}) +
        " FROM logbook";
    sqlite3 *h = db.Handle();
    sqlite3_exec(h, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        SetError(error, QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_finalize(st);
        return false;
    }
    if (cancelled)
        sqlite3_progress_handler(h, 2000, &Progress, const_cast<std::function<bool()> *>(&cancelled));
    ContestStatsRow row;
    int rc = SQLITE_ROW;
    for (int n = 1;; ++n) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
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
        if (cancelled && n % 1024 == 0 && cancelled()) {
            rc = SQLITE_INTERRUPT;
            break;
        }
    }
    if (cancelled)
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        SetError(error, rc == SQLITE_INTERRUPT ? QStringLiteral("interrupted")
                                               : QString::fromUtf8(sqlite3_errmsg(h)));
    sqlite3_finalize(st);
    return ok;
}

std::optional<std::vector<TimedQso>> QsosInTimeOrder(fw::Database &db, const std::optional<QString> &op,
                                                     const std::function<bool()> &cancelled, QString *error) {
    if (!db.IsConnected()) {
        SetError(error, QStringLiteral("No log database!"));
        return std::nullopt;
    }
    fw::Statement st(db,
                     op ? QStringLiteral("SELECT id, datetime FROM logbook WHERE op = ?1 ORDER BY datetime")
                        : QStringLiteral("SELECT id, datetime FROM logbook ORDER BY datetime"));
    if (!st.IsValid()) {
        SetError(error, st.ErrorMessage());
        return std::nullopt;
    }
    if (op)
        st.Bind(1, *op);
    std::vector<TimedQso> out;
    for (int n = 1; st.Step(); ++n) {
        out.push_back({st.ColumnInt(0), st.ColumnText(1)});
        if (cancelled && n % 1024 == 0 && cancelled()) {
            SetError(error, QStringLiteral("interrupted"));
            return std::nullopt;
        }
    }
    if (st.Error()) {
        SetError(error, st.ErrorMessage());
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<BandWatchQso>> QsosSince(fw::Database &db, const QString &from,
                                                   const std::optional<QString> &station, bool newestFirst) {
    if (!db.IsConnected())
        return std::nullopt;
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
    fw::Statement st(db, QStringLiteral("SELECT datetime('now', 'localtime')"));
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    return st.ColumnText(0);
}

} // namespace DBModul
