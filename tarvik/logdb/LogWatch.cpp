#include "tarvik/logdb/LogWatch.h"

#include "framework/core/Database.h"

namespace DBModul {

bool LogWatch::Use(fw::Database *db) {
    sqlite3 *handle = db ? db->Handle() : nullptr;
    if (db == db_ && handle == handle_)
        return false;
    db_ = db;
    handle_ = handle;
    seen_ = Version();
    return true;
}

std::int64_t LogWatch::Version() {
    if (!db_ || !handle_)
        return -1;
    // Prepared for each check, so that nothing holds the connection when the log is closed.
    fw::Statement st(*db_, QStringLiteral("PRAGMA data_version"));
    if (st.IsValid() && st.Step())
        return st.ColumnInt(0);
    db_->ClearError();
    return -1;
}

bool LogWatch::Changed() {
    if (db_ && db_->Handle() != handle_) { // the same connection object opened again
        handle_ = db_->Handle();
        seen_ = Version();
        return false;
    }
    const std::int64_t now = Version();
    if (now < 0)
        return false;
    const bool changed = seen_ >= 0 && now != seen_;
    seen_ = now;
    return changed;
}

std::optional<LogExtent> Extent(fw::Database &db) {
    fw::Statement st(db, QStringLiteral("SELECT count(*), coalesce(max(id), 0) FROM logbook"));
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    return LogExtent{st.ColumnInt(0), st.ColumnInt(1)};
}

std::optional<std::vector<std::int64_t>> IdsAbove(fw::Database &db, std::int64_t id) {
    fw::Statement st(db, QStringLiteral("SELECT id FROM logbook WHERE id > ?1 ORDER BY id"));
    if (!st.IsValid() || !st.Bind(1, static_cast<long long>(id)))
        return std::nullopt;
    std::vector<std::int64_t> ids;
    while (st.Step())
        ids.push_back(st.ColumnInt(0));
    if (st.Error())
        return std::nullopt;
    return ids;
}

} // namespace DBModul
