/*
 * Holds one non-owning pointer to the open map, null until registered.
 */
#include "tarvik/geo/MapLink.h"

namespace tarvik::geo {

namespace {
MapDrawing *g_map = nullptr;
} // namespace

MapDrawing *OpenMap() {
    return g_map;
}

void SetOpenMap(MapDrawing *map) {
    g_map = map;
}

} // namespace tarvik::geo
