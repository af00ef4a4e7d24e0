#include "tarvik/logdb/LogWatch.h"

#include "framework/core/Database.h"

namespace DBModul {

void LogWatch::Use(fw::Database *db) {
    sqlite3 *handle = db ? db->Handle() : nullptr;
    if (db == db_ && handle == handle_)
        return;
    db_ = db;
    handle_ = handle;
    seen_ = Version();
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

} // namespace DBModul
