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

int NodeToKeep(const std::vector<Cluster> &old, int chosen, const std::vector<Cluster> &fresh) {
    if (chosen <= 0 || chosen >= int(old.size()))
        return 0;
    const Cluster &was = old[size_t(chosen)];
    // Pass 0: the same entry; 1: the same name; 2: the same address and port.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 1; i < fresh.size(); ++i) {
            const Cluster &c = fresh[i];
            const bool sameName = c.name == was.name,
                       samePlace = c.address == was.address && c.port == was.port;
            if ((pass == 0 && sameName && samePlace) || (pass == 1 && sameName) || (pass == 2 && samePlace))
                return int(i);
        }
    return 0;
}

} // namespace tarvik::cluster
