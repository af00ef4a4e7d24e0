#pragma once
// What follows the application's spot feed among the windows, whether or not the terminal is
// open, in the order each spot reaches them: the spot list (a spot opens it), the
// new-multiplier notice and the band map (made hidden by the first spot on a band). The
// application holds one for its feed.

#include "tarvik/cluster/Topic.h"

namespace tarvik::cluster {
class SpotFeed;
}

namespace tarvik {

class SpotWindows {
public:
    explicit SpotWindows(cluster::SpotFeed &feed);

private:
    cluster::Subscription list_, notice_, bandMap_;
};

} // namespace tarvik
