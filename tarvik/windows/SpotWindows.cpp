/*
 * Subscribes the spot list, the multiplier notice and the band map to one feed, in member
 * declaration order.
 */
#include "tarvik/windows/SpotWindows.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinDXList.h"

namespace tarvik {

SpotWindows::SpotWindows(cluster::SpotFeed &feed)
    : list_(WinDXList::Follow(feed)), notice_(cluster::PostNewMultiplierNotices(feed)),
      bandMap_(WinBandMap::Follow(feed)) {}

} // namespace tarvik
