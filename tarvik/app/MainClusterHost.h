#pragma once
// The cluster windows' view of the main window (cluster::Host), which the application installs.

namespace tarvik::cluster {
class Host;
}

namespace tarvik {

cluster::Host &MainClusterHost();

} // namespace tarvik
