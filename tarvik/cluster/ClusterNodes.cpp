#include "tarvik/cluster/ClusterNodes.h"

#include "framework/core/Format.h"

#include <limits>

namespace tarvik::cluster {

Cluster BuiltInNode() {
    Cluster c;
    c.name = QStringLiteral("DB0SUE-7");
    c.address = QStringLiteral("dxc.db0sue.de");
    c.port = 8000;
    return c;
}

Cluster ParseNode(const QString &item) {
    const QStringList f = item.split(QLatin1Char('#'));
    Cluster c;
    c.name = f.value(0);
    c.address = f.value(1);
    // A fraction is cut off; a number beyond the port range gives 0.
    const double port = fw::Val(f.value(2));
    c.port = port >= 0 && port <= std::numeric_limits<qint32>::max() ? qint32(port) : 0;
    return c;
}

std::vector<Cluster> NodeList(const QStringList &items) {
    std::vector<Cluster> nodes{BuiltInNode()};
    for (const QString &item : items)
        nodes.push_back(ParseNode(item));
    return nodes;
}

int NodeToSelect(int stored, int count) {
    return stored >= 0 && stored < count ? stored : 0;
}

} // namespace tarvik::cluster
