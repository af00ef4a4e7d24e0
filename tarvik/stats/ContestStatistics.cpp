#include "tarvik/stats/ContestStatistics.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/stats/DefinitionStats.h"

#include "framework/core/Thread.h"

#include <map>

namespace tarvik::stats {

namespace {

bool Generic(int contestIdx) {
    return contestIdx == kDXpedition || contestIdx == kUnsupported;
}

} // namespace

struct ContestStatistics::Outcome {
    bool ok = false;
    QString error;
    TableCells table;
};

namespace {

using Outcome = ContestStatistics::Outcome;

// The worker's count: one walk over the log, then the table (or the band refresh) of it.
ContestStatistics::Outcome Count(fw::Database &db, const StatsSettings &s, const ContestStatistics::Want &w,
                                 const Cancelled &cancelled) {
    Outcome o;
    if (!db.IsConnected()) {
        o.error = db.ErrorMessage();
        return o;
    }
    if (s.pluginContest) {
        o.ok = true;
        if (s.definition)
            if (const std::optional<DefinitionGrid> grid = StatisticAllBands(db, *s.definition, cancelled))
                o.table = DefinitionCells(*grid, *s.definition);
        return o;
    }
    const bool hasTable =
        (s.contestIdx >= kWWDX && s.contestIdx <= kARRLWVESide) || s.contestIdx == kVHF ||
        (Generic(s.contestIdx) && s.statistic >= kViewTotal &&
         (s.statistic <= kViewFM || (s.statistic == kViewSum && s.contestIdx == kDXpedition)));
    if (!hasTable) {
        o.ok = true;
        return o;
    }
    LogTally tally(s.contestIdx == kVHF);
    if (!DBModul::EachContestStatsRow(
            db, [&tally](const DBModul::ContestStatsRow &row) { tally.Add(row); }, cancelled, &o.error))
        return o;
    o.table = w.full ? BuiltInTable(tally, s.contestIdx, s.statistic)
                     : BandRefresh(tally, s.contestIdx, s.statistic, w.bands);
    o.ok = true;
    return o;
}

} // namespace

void ContestStatistics::Want::Merge(const Want &o) {
    full = full || o.full;
    for (const QString &b : o.bands)
        if (!bands.contains(b))
            bands << b;
}

ContestStatistics::ContestStatistics(StatisticsTable &table) : table_(table) {}

ContestStatistics::~ContestStatistics() = default;

void ContestStatistics::Recount() {
    Request(true, QString());
}

void ContestStatistics::RecountBand(const QString &band) {
    Request(false, band);
}

void ContestStatistics::Request(bool full, const QString &band) {
    // The count under way no longer fits the log: it is dropped and counted again.
    if (job_.Busy()) {
        job_.Cancel();
        pending_.Merge(running_);
        running_ = {};
    }
    if (full || needsFull_) {
        pending_.full = true;
        needsFull_ = true;
    } else if (!pending_.bands.contains(band)) {
        pending_.bands << band;
    }
    Schedule();
    NotifyCounting();
}

void ContestStatistics::Follow(const LogEvent &e, const std::function<bool()> &othersLeft) {
    switch (e.kind) {
    case LogEvent::Kind::QsoLogged:
        QsoChange(e.qso, 1, [&e] { return !e.qso.doubble.isEmpty(); });
        return;
    case LogEvent::Kind::QsoDeleted:
        QsoChange(e.qso, -1, othersLeft);
        return;
    case LogEvent::Kind::NoteAdded:
        return;
    default:
        Recount();
        return;
    }
}

void ContestStatistics::QsoChange(const QSO &q, int by, const std::function<bool()> &dupe) {
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    if (s.pluginContest || !Generic(s.contestIdx)) {
        Recount();
        return;
    }
    // No view chosen (or the sum of modes of contest 9): there is no table to follow.
    if (s.statistic < kViewTotal || s.statistic > kViewSum ||
        (s.statistic == kViewSum && s.contestIdx == kUnsupported))
        return;
    if (!StatisticsAffected(s.statistic, ModeItemOf(q.Mode)))
        return;
    if (!needsFull_) {
        const std::vector<Cell> bumps =
            StatisticsBumps(s.contestIdx, s.statistic, BandIndexOf(q.Band, false), dupe && dupe());
        std::vector<CellText> cells;
        for (const Cell &c : bumps)
            cells.push_back({c.row, c.column, QString::number(table_.Number(c.row, c.column) + by)});
        Apply(cells);
    }
    RecountBand(q.Band);
}

void ContestStatistics::Cancel() {
    job_.Cancel();
    pending_ = {};
    running_ = {};
    needsFull_ = true;
    NotifyCounting();
}

bool ContestStatistics::Counting() const {
    return scheduled_ || job_.Busy();
}

void ContestStatistics::Schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    std::weak_ptr<char> alive = alive_;
    fw::Thread::PostToMain([this, alive] {
        if (alive.lock())
            Start();
    });
}

void ContestStatistics::Start() {
    scheduled_ = false;
    const QString path = LogPath ? LogPath() : QString();
    if (!pending_.Any() || path.isEmpty()) {
        pending_ = {}; // without a log nothing is counted and no cell changes
        NotifyCounting();
        return;
    }
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    running_ = pending_;
    pending_ = {};
    const Want want = running_;
    job_.Start<Outcome>(
        path, [s, want](fw::Database &db, const Cancelled &c) { return Count(db, s, want, c); },
        [this](Outcome o) { Deliver(std::move(o)); });
}

void ContestStatistics::Deliver(Outcome o) {
    const Want done = running_;
    running_ = {};
    if (!o.ok) {
        if (Failed)
            Failed(o.error);
        NotifyCounting();
        return;
    }
    Apply(o.table.cells);
    if (done.full)
        needsFull_ = false;
    if (o.table.qtcAvailable && QtcAvailable)
        QtcAvailable(*o.table.qtcAvailable);
    NotifyCounting();
    if (Counted)
        Counted();
}

void ContestStatistics::Apply(const std::vector<CellText> &cells) {
    // A cell written twice (a count, then its band weight) shows its last text once.
    std::map<std::pair<int, int>, size_t> last;
    for (size_t i = 0; i < cells.size(); ++i)
        last[{cells[i].row, cells[i].column}] = i;
    std::vector<CellText> changed;
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellText &c = cells[i];
        if (last[{c.row, c.column}] != i || table_.Cell(c.row, c.column) == c.text)
            continue;
        table_.SetCell(c.row, c.column, c.text);
        changed.push_back(c);
    }
    if (!changed.empty() && Shown)
        Shown(changed);
}

void ContestStatistics::NotifyCounting() {
    const bool now = Counting();
    if (now == counting_)
        return;
    counting_ = now;
    if (CountingChanged)
        CountingChanged();
}

} // namespace tarvik::stats
