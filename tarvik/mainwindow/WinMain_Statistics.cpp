// The statistics list below the entry line shows the table the contest state keeps; every
// change goes through the table. The numbers come from the statistics model, which counts the
// open log on a worker and then follows the log's events.
#include "tarvik/logdb/DBModul.h"
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/mainwindow/WinMain_TimeSide.h"

#include <algorithm>

#include "tarvik/contest/ContestContext.h"

namespace tarvik {

namespace {

bool GenericContest(int contestIdx) {
    return !ContestCaps(contestIdx).scoreLine;
}

} // namespace

void WinMain::SetStatisticsCell(int row, int column, const QString &text) {
    state_.contest.Statistics.SetCell(row, column, text);
    ListStatistc->SetCell(row, column, text);
}

void WinMain::SetStatisticsHeading(int column, const QString &text) {
    state_.contest.Statistics.SetHeading(column, text);
    ListStatistc->SetHeading(column, text);
}

// The score line: the log's score as the scoring adds it up, where the contest shows one.
void WinMain::TotalPoints() {
    const ScoreLine line = LogScoring().TotalPoints();
    if (!line.shown)
        return;
    StaticTotal->SetText(line.text);
    state_.contest.TotalPoints = static_cast<int>(line.score);
}

WinMain::TimeSide &WinMain::Times() {
    if (times_)
        return *times_;
    times_ = std::make_unique<TimeSide>(state_.contest.Statistics);
    stats::ContestStatistics &s = times_->statistics;
    s.LogPath = [] {
        return saveui::LogOpen() && DBModul::DBfile.IsValid() ? DBModul::DBfile.Path() : QString();
    };
    s.Settings = [this] {
        stats::StatsSettings set;
        set.contestIdx = state_.contest.ContestIdx;
        set.pluginContest = state_.contest.PluginContest;
        set.statistic = state_.contest.statistic;
        if (state_.contest.PluginContest && Plugin::Loaded()) // the definition's band statistics
            set.definition = std::make_shared<const Plugin::Rules>(Plugin::Model());
        return set;
    };
    s.Shown = [this](const std::vector<stats::CellText> &cells) {
        for (const stats::CellText &c : cells)
            if (c.row < ListStatistc->ListCount())
                ListStatistc->SetCell(c.row, c.column, c.text);
    };
    s.QtcAvailable = [this](const QString &n) {
        if (state_.contest.Caps().qtcs)
            StaticQTC->SetText(n);
    };
    // While a view of the DX pedition or the unsupported contest is counted, its buttons wait.
    s.CountingChanged = [this] {
        const bool counting = times_->statistics.Counting() && GenericContest(state_.contest.ContestIdx);
        for (int i = 0; i <= 5; ++i)
            if (fw::BevelButton *b = BevelStat(i))
                b->SetEnabled(!counting);
    };
    stats::OperatingTimes &t = times_->onOff;
    t.LogPath = s.LogPath;
    t.Operator = [this] { return state_.own.op; };
    t.Changed = [this] { ShowOnOff(); };
    // A count that meets another program's lock says so in the status line until it is in.
    s.Waiting = t.Waiting = [this](bool on) {
        const bool before = times_->waiting > 0;
        times_->waiting = std::max(0, times_->waiting + (on ? 1 : -1));
        if (before == (times_->waiting > 0))
            return;
        if (times_->waiting > 0)
            entry_->AddStandingStatus(entry::kCountsWaitForLock, entry::kRed);
        else
            entry_->WithdrawStandingStatus(entry::kCountsWaitForLock);
    };
    return *times_;
}

void WinMain::RestartStatistics() {
    Times().statistics.Recount();
}

// Another view (or its headings) of the counts held.
void WinMain::ShowStatistics() {
    Times().statistics.Show();
}

void WinMain::StatisticsFollow(const LogEvent &e) {
    Times().statistics.Follow(e);
}

void WinMain::ListStatistc_DoubleClick() {
    RestartStatistics();
}

void WinMain::ListStatistc_Change() {
    if (ListStatistc->ListIndex() >= 0)
        ListStatistc->SetListIndex(-1);
}

bool WinMain::ListStatistc_KeyDown(const fw::Key &key) {
    return CheckFKey(key) || PassTypingToCall(key);
}

bool WinMain::ListStatistc_SortColumn(int) {
    return true; // a heading click never sorts
}

bool WinMain::ListStatistc_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    QColor c = row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185);
    const bool marked = row == EntryBand() - 1;
    if (marked)
        c = QColor(156, 224, 62); // the row of the current band
    if (row >= 0 && row < 64)
        statisticsMarked_ = marked ? statisticsMarked_ | (1ull << row) : statisticsMarked_ & ~(1ull << row);
    g.SetForeColor(c);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinMain::ListStatistc_Open() {
    for (int c = 0; c <= 5; ++c)
        ListStatistc->SetColumnAlignment(c, fw::AlignRight);
}

void WinMain::BevelStat_Action(int index) {
    if (!DBModul::DBfile.IsValid())
        return;
    state_.contest.statistic = index;
    for (fw::BevelButton *b : BevelStat.Members())
        b->SetValue(false);
    const QStringList headings = index == stats::kViewSum ? QStringList{"CW", "RTTY", "SSB", "PSK"}
                                                          : QStringList{"DXCC", "CQ", "QSO", "Dupes"};
    for (int c = 0; c < headings.size(); ++c)
        SetStatisticsHeading(c + 1, headings[c]);
    if (index == stats::kViewSum) {
        SetStatisticsCell(10, 5, {});
    } else {
        SetStatisticsCell(10, 3, {});
        SetStatisticsCell(10, 4, {});
    }
    if (fw::BevelButton *b = BevelStat(index))
        b->SetValue(true);
    ShowStatistics();
}

} // namespace tarvik
