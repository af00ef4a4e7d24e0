#pragma once
// Notices that another program (another logger on the same file) committed a change to the
// open log. It asks SQLite for the data version of the log's connection, which moves only
// when another connection commits: the logger's own writes do not count. One cheap pragma per
// check, so a timer may ask every second.

#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace fw {
class Database;
}

namespace DBModul {

class LogWatch {
public:
    // Watches the log on db (nullptr: none); db must stay alive while it is watched, so give
    // Use the log's connection before each check when it may have been replaced. Another
    // connection than the one watched before starts anew (true): what was committed before
    // it counts as seen.
    bool Use(fw::Database *db);
    // True once when another connection committed a change since the last check (or since
    // Use); false without a log and when the version cannot be read.
    bool Changed();

private:
    std::int64_t Version();
    fw::Database *db_ = nullptr;
    sqlite3 *handle_ = nullptr;
    std::int64_t seen_ = -1;
};

// How far the log reaches: its number of QSOs and its highest id. After a change made
// elsewhere, rows above the highest id known here that account for the whole change in the
// number are QSOs added there; anything else (a deletion, an edit) needs a full re-read.
struct LogExtent {
    std::int64_t count = 0;
    std::int64_t maxId = 0;
};
// Nothing when the log cannot be read.
std::optional<LogExtent> Extent(fw::Database &db);
// The ids above id, ascending (served by the key); nothing when the log cannot be read.
std::optional<std::vector<std::int64_t>> IdsAbove(fw::Database &db, std::int64_t id);

} // namespace DBModul
