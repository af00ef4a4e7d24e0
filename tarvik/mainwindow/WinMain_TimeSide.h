// The statistics list's model and the operating-time parts of the main window: the contest
// statistics, the station's and the operator's on/off times and the own sun line.
#pragma once

#include "tarvik/geo/OwnSun.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/stats/ContestStatistics.h"
#include "tarvik/stats/OperatingTime.h"

namespace tarvik {

struct WinMain::TimeSide {
    explicit TimeSide(StatisticsTable &table) : statistics(table) {}
    stats::ContestStatistics statistics;
    stats::OperatingTimes onOff;
    geo::OwnSunLine sun;
    int waiting = 0; // the counts that wait for another program's lock
};

} // namespace tarvik
