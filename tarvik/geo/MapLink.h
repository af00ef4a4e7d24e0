#pragma once
// How the main window's entry line reaches the world map while it is open: the map window
// registers itself here when it opens and leaves when it closes.

#include <QString>

namespace tarvik::geo {

class MapDrawing {
public:
    virtual ~MapDrawing() = default;
    virtual void DrawStation(const QString &locator) = 0;
    virtual void DrawPath(const QString &from, const QString &to) = 0;
};

// The open map, or null.
MapDrawing *OpenMap();
void SetOpenMap(MapDrawing *map);

} // namespace tarvik::geo
