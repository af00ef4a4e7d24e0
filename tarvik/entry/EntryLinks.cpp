/*
 * Answers the map calls by asking for the open map anew each time, so no pointer is kept after a
 * map closes; without one, drawing does nothing.
 */
#include "tarvik/entry/EntryLinks.h"

#include "tarvik/geo/MapLink.h"

namespace tarvik::entry {

EntryLinks &NoLinks() {
    static EntryLinks none;
    return none;
}

bool EntryLinks::WinMapIsOpen() const {
    return geo::OpenMap() != nullptr;
}

void EntryLinks::DrawStation(const QString &locator) {
    if (geo::MapDrawing *map = geo::OpenMap())
        map->DrawStation(locator);
}

void EntryLinks::DrawPath(const QString &from, const QString &to) {
    if (geo::MapDrawing *map = geo::OpenMap())
        map->DrawPath(from, to);
}

} // namespace tarvik::entry
