/*
 * Keeps one process-wide host pointer, looked up at each call.
 */
#include "tarvik/logdb/LogHost.h"

namespace DBModul {

namespace {
LogHost g_idle;
LogHost *g_host = nullptr;
} // namespace

LogHost &Host() {
    return g_host ? *g_host : g_idle;
}

void SetHost(LogHost *host) {
    // The previous host is not deleted.
    g_host = host;
}

} // namespace DBModul
