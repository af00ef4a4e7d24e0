#include "tarvik/lan/Drain.h"

namespace tarvik::lan {

DrainRefresh RefreshOnDrain(const LanOptions &options, bool listNewestOfAll, bool listSelected) {
    DrainRefresh r;
    r.statistics = r.realTime = options.RefreshStat;
    r.counter = options.RefreshLog;
    r.list = options.RefreshLog && listNewestOfAll && !listSelected && options.LanMode == 1;
    return r;
}

} // namespace tarvik::lan
