// What the spot feed starts from (when the application starts, or a terminal opens on a
// stopped feed), read from the logger's preferences file: the auto-connect setting, the spot
// filters, the cluster list and the node chosen last time.
#pragma once

#include "tarvik/cluster/SpotFilters.h"

#include "common/country/Records.h"

#include <QString>

#include <vector>

namespace tarvik {
struct Preferences;
}

namespace tarvik::cluster {

struct TerminalPrefs {
    bool autoConnect = false;
    SpotFilters filters;
    std::vector<Cluster> nodes; // the built-in node first
    int clusterIndex = 0;       // as stored ("ClusterIndex")
};

// A missing file or key gives its default: auto-connect off, every filter open, only the
// built-in node, index 0.
TerminalPrefs ReadTerminalPrefs(const QString &file);

// The filters the settings hold (for a terminal that is open when they are saved).
SpotFilters FiltersOf(const Preferences &p);
void ApplyFilters(const Preferences &p, SpotFilters &filters);

} // namespace tarvik::cluster
