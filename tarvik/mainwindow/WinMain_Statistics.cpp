// The statistics list below the entry line shows the table the contest state keeps; every
// change goes through the table.
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

namespace tarvik {

void WinMain::SetStatisticsCell(int row, int column, const QString &text) {
    state_.contest.Statistics.SetCell(row, column, text);
    ListStatistc->SetCell(row, column, text);
}

void WinMain::SetStatisticsHeading(int column, const QString &text) {
    state_.contest.Statistics.SetHeading(column, text);
    ListStatistc->SetHeading(column, text);
}

namespace saveui {

void BumpStatistics(WinMain &w, const std::vector<logging::Cell> &cells, int by) {
    const StatisticsTable &t = w.State().contest.Statistics;
    for (const logging::Cell &c : cells)
        w.SetStatisticsCell(c.row, c.column, QString::number(t.Number(c.row, c.column) + by));
}

} // namespace saveui

} // namespace tarvik
