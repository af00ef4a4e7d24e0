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

} // namespace tarvik::cluster
