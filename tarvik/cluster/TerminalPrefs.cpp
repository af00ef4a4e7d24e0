/*
 * Loads the same preferences file twice, through Preferences for the auto-connect setting, the
 * filters and the node list, and as a plist for the stored node index.
 */
#include "tarvik/cluster/TerminalPrefs.h"

#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/settings/Preferences.h"

#include "common/plist/plist.h"

namespace tarvik::cluster {

TerminalPrefs ReadTerminalPrefs(const QString &file) {
    const Preferences p = Preferences::Load(file);
    TerminalPrefs t;
    t.autoConnect = p.AutoConnect;
    t.filters = FiltersOf(p);
    t.nodes = NodeList(p.Cluster);
    plist prefs(file);
    t.clusterIndex = int(prefs.root->GetInteger(QStringLiteral("ClusterIndex"), 0));
    return t;
}

SpotFilters FiltersOf(const Preferences &p) {
    return SpotFilters::FromChecks(p.CheckBand, p.CheckMode, p.CheckDXCont, p.CheckCont);
}

// Changes the caller's filters in place, where FiltersOf builds a new object.
void ApplyFilters(const Preferences &p, SpotFilters &filters) {
    filters.ApplyChecks(p.CheckBand, p.CheckMode, p.CheckDXCont, p.CheckCont);
}

} // namespace tarvik::cluster
