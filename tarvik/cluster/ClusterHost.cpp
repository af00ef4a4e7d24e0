#include "tarvik/cluster/ClusterHost.h"

namespace tarvik::cluster {

namespace {
template <class T> T *&Slot() {
    static T *slot = nullptr;
    return slot;
}
template <class T> T &Installed() {
    static T none;
    T *t = Slot<T>();
    return t ? *t : none;
}
} // namespace

Host &CurrentHost() {
    return Installed<Host>();
}
void SetHost(Host *host) {
    Slot<Host>() = host;
}
BandMapEntry &BandMap() {
    return Installed<BandMapEntry>();
}
void SetBandMap(BandMapEntry *entry) {
    Slot<BandMapEntry>() = entry;
}
LanRelay &Lan() {
    return Installed<LanRelay>();
}
void SetLan(LanRelay *relay) {
    Slot<LanRelay>() = relay;
}

} // namespace tarvik::cluster
