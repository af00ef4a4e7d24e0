#pragma once
// What a station refreshes once a partner reports that it holds nothing more for it (the end
// mark): the costly refreshes run once for the whole batch, as the LAN settings ask, while
// each received QSO only updates what follows the log's events.

#include "tarvik/core/MainState.h"

namespace tarvik::lan {

struct DrainRefresh {
    bool statistics = false; // the statistics counted anew, over every band
    bool realTime = false;   // the open real-time multiplier windows recalculated
    bool counter = false;    // the QSO count read from the log anew
    bool list = false;       // the recent-QSO list read anew
};

// listNewestOfAll: the recent-QSO list shows the newest QSOs of all stations (a list of this
// station's own QSOs has no place for a partner's); listSelected: a row of it is selected.
DrainRefresh RefreshOnDrain(const LanOptions &options, bool listNewestOfAll, bool listSelected);

} // namespace tarvik::lan
