#pragma once
// The statistics list's model: the table below the entry line (StatisticsTable), counted
// from the open log on a worker with its own read-only connection and written here, on the
// main thread, as data. The list only shows what Shown reports.
//
// A count starts on the next turn of the event loop, so that the requests of one handler
// make one count; a newer request cancels the count under way, and only the newest result is
// written. A count of the whole table (Recount) covers every request made before it. In a DX
// pedition or unsupported-contest log a logged or deleted QSO raises or lowers the plain
// counts at once and has the worker recount only the distinct counts of its band; while no
// complete count of the table stands (a newer view, a cancelled count) it recounts the whole
// table instead, so that the table always equals a full recount once the worker is done.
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
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Plugin {
struct Rules;
}

namespace tarvik::stats {

// What decides the table, taken when a count starts.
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

    // Asked when a count starts: the open log's file (empty: no log, nothing is counted) and
    // the settings.
    std::function<QString()> LogPath;
    std::function<StatsSettings()> Settings;
    // Told on the main thread: the cells whose text changed (already in the table), in the
    // order written; the WAEDC count of QSOs not yet sent in a QTC; a count that was written;
    // a count that could not read the log; the start and end of counting (Counting()).
    std::function<void(const std::vector<CellText> &)> Shown;
    std::function<void(const QString &)> QtcAvailable;
    std::function<void()> Counted;
    std::function<void(const QString &)> Failed;
    std::function<void()> CountingChanged;

    // The whole table anew.
    void Recount();
    // What a QSO on band changed (contests 0 and 9; the whole table elsewhere).
    void RecountBand(const QString &band);
    // Follows a change of the log: a logged or deleted QSO by the steps above, a note not at
    // all, any other change with a whole recount. othersLeft is asked when a deleted QSO was
    // counted at once: whether another QSO with its call, band and mode is still in the log.
    void Follow(const LogEvent &e, const std::function<bool()> &othersLeft);
    // No log any more: the count under way and those asked for are dropped.
    void Cancel();
    // A count is asked for or under way.
    bool Counting() const;

    const StatisticsTable &Table() const { return table_; }

    // What a count asks for: the whole table, or the distinct counts of some bands.
    struct Want {
        bool full = false;
        QStringList bands;
        bool Any() const { return full || !bands.isEmpty(); }
        void Merge(const Want &o);
    };
    // What a count hands back.
    struct Outcome;

private:
    void Request(bool full, const QString &band);
    void QsoChange(const QSO &q, int by, const std::function<bool()> &dupe);
    void Schedule();
    void Start();
    void Deliver(Outcome o);
    void Apply(const std::vector<CellText> &cells);
    void NotifyCounting();

    StatisticsTable &table_;
    StatsJob job_;
    Want pending_, running_;
    bool scheduled_ = false;
    bool needsFull_ = true; // no complete count of the table stands
    bool counting_ = false; // as last told
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tarvik::stats
