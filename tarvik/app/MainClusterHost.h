#pragma once
// The main window as the spot feed and the cluster windows see it (cluster::Host); the
// application hands it to its spot feed.

namespace tarvik::cluster {
class Host;
}

namespace tarvik {

cluster::Host &MainClusterHost();

} // namespace tarvik
