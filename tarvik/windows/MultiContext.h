#pragma once
// What the multiplier windows read of the main window: the open log's contest, the own
// station's German flag and continent, the band and mode chosen now, the definition's rules
// and the hub of the log's changes. The application installs the source; without one the
// windows see no contest and no log events.

#include "tarvik/contest/Plugin.h"
#include "tarvik/core/LogEvents.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarvik {

struct MultiContext {
    int contestIdx = -1;
    bool pluginContest = false;
    bool dl = false;
    QString myCnt;
    QString band, mode; // the main window's band and mode popups
    std::shared_ptr<const Plugin::Rules> rules;
    LogEvents *events = nullptr;
};

void SetMultiContextSource(std::function<MultiContext()> source);
MultiContext CurrentMultiContext();

} // namespace tarvik
