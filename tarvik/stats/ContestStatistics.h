#pragma once
// The statistics list's model: the table below the entry line (StatisticsTable), worked out
// from counts of the open log and written here, on the main thread, as data. The list only
// shows what Shown reports; whoever needs a number reads the table.
//
// The counts (LogTally) come from one walk over the log on a worker with its own read-only
// connection; a newer request cancels the walk under way, and only the newest result is
// taken. After that, a logged, edited, rescored or deleted QSO changes the counts by its own
// row: nothing on that path walks the log, and the table always equals a full recount. A
// change that arrives while a walk is under way is kept and taken again on the walk's counts
// (the walk may have read the log before or after it; taking a row or dropping an id twice
// changes nothing), so a stream of QSOs never starves the walk. A view change only shows the
// counts held in another table. A contest from a definition file keeps the counts of its grid
// the same way (DefinitionTally) and shows the grid its rules give.
//
//   stats::ContestStatistics model(state.contest.Statistics);
//   model.LogPath = [] { return path; };
//   model.Settings = [&] { return stats::StatsSettings{kWWDX}; };
//   model.Shown = [&](const std::vector<stats::CellText> &cells) { /* show them */ };
//   model.Recount();

#include "tarvik/core/LogEvents.h"
#include "tarvik/core/StatisticsTable.h"
#include "tarvik/stats/ContestTables.h"
#include "tarvik/stats/StatsJob.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Plugin {
struct Rules;
}

namespace tarvik::stats {

class DefinitionTally;

// What decides the table, asked when a table is worked out.
struct StatsSettings {
    int contestIdx = -1;                             // the open log's contest (0 .. 10)
    bool pluginContest = false;                      // a contest from a definition file
    int statistic = kViewNone;                       // the view of contests 0 and 9
    std::shared_ptr<const Plugin::Rules> definition; // the definition file's rules
};

class ContestStatistics {
public:
    explicit ContestStatistics(StatisticsTable &table);
    ~ContestStatistics();
    ContestStatistics(const ContestStatistics &) = delete;
    ContestStatistics &operator=(const ContestStatistics &) = delete;

    // Asked when a walk starts: the open log's file (empty: no log, nothing is counted) and
    // the settings.
    std::function<QString()> LogPath;
    std::function<StatsSettings()> Settings;
    // Told on the main thread: the cells whose text changed (already in the table), in the
    // order written; the WAEDC count of QSOs not yet sent in a QTC; a table that was written;
    // a walk that could not read the log; the start and end of counting (Counting()).
    std::function<void(const std::vector<CellText> &)> Shown;
    std::function<void(const QString &)> QtcAvailable;
    std::function<void()> Counted;
    std::function<void(const QString &)> Failed;
    std::function<void()> CountingChanged;
    // A walk waits for the log that another program holds locked (true), and no longer (false).
    std::function<void(bool)> Waiting;

    // Walks the whole log anew.
    void Recount();
    // Shows the table of the present settings (another view) from the counts held; walks the
    // log when none are held.
    void Show();
    // Follows a change of the log.
    void Follow(const LogEvent &e);
    // No log any more: the walk under way is dropped and the counts go.
    void Cancel();
    // A walk is asked for or under way.
    bool Counting() const;
    // The counts of the log are held (a walk finished since the last Recount or Cancel).
    bool HasCounts() const { return tally_ != nullptr || definition_ != nullptr; }

    const StatisticsTable &Table() const { return table_; }

    struct Outcome;

private:
    void Schedule();
    void Start();
    void Deliver(Outcome o);
    void Take(const LogEvent &e);
    void Render();
    void Apply(const std::vector<CellText> &cells);
    void NotifyCounting();

    StatisticsTable &table_;
    StatsJob job_;
    std::unique_ptr<LogTally> tally_;
    std::unique_ptr<DefinitionTally> definition_; // a definition-file contest's counts
    bool pending_ = false;
    bool scheduled_ = false;
    bool counting_ = false;        // as last told
    bool walking_ = false;         // a walk over the log is under way (or asked for again)
    std::vector<LogEvent> queued_; // changes heard while the walk runs
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// A stored row of the log (as a log event carries it) in the form the counts read: a NULL
// column stays NULL, a whole number in the integer columns (cq, points) is an integer.
// Texts point into *keep, which must outlive the row's use.
DBModul::ContestStatsRow StatsRowOf(const RowTexts &row, std::vector<QByteArray> *keep);

} // namespace tarvik::stats
