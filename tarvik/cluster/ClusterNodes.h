// The cluster list of the terminal: the built-in public node first, then the operator's
// entries from the settings ("name#address#port", in stored order).
#pragma once

#include "common/country/Records.h"

#include <QStringList>

#include <vector>

namespace tarvik::cluster {

// The built-in entry: a public DX-cluster node on TCP port 8000.
Cluster BuiltInNode();

// One stored entry: fields cut at "#"; a missing field is empty, fields after the third are
// ignored; the port is the whole number the third field begins with (0 when none).
Cluster ParseNode(const QString &item);

// The built-in entry followed by one entry per stored item.
std::vector<Cluster> NodeList(const QStringList &items);

// The row to select for a stored "ClusterIndex": the row itself when the list has it,
// otherwise the built-in entry (0).
int NodeToSelect(int stored, int count);

// The row of fresh to choose when the list changes under the chosen row of old: the built-in
// entry stays itself; otherwise the same entry, else the entry of the same name (its address
// or port edited), else the one with the same address and port (renamed); a node the list
// no longer holds gives the built-in entry.
int NodeToKeep(const std::vector<Cluster> &old, int chosen, const std::vector<Cluster> &fresh);

} // namespace tarvik::cluster
