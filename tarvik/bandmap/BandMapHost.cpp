/*
 * Keeps a borrowed pointer to the installed host and answers with a shared base object while it is
 * null.
 */
#include "tarvik/bandmap/BandMapHost.h"

namespace tarvik::bandmap {

namespace {
Host *&Slot() {
    static Host *slot = nullptr;
    return slot;
}
} // namespace

Host &CurrentHost() {
    static Host none;
    Host *h = Slot();
    return h ? *h : none;
}

void SetHost(Host *host) {
    Slot() = host;
}

} // namespace tarvik::bandmap
