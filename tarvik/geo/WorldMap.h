#pragma once
// The world map's geometry and drawing rules, free of any window: the Mercator projection of
// the map picture at a scale, the day-and-night shading of a picture for a moment, the sun's
// places, the great-circle paths as dots, and where pins and labels go.
//
// The map picture at full size puts longitude 0 in column 1541 and the equator in row 1244,
// with 9.089855072463768 columns per degree of longitude (column 0 at 169.53 W, row 0 at
// 79.51 N); longitudes west of 169 W are drawn at the right-hand end, beyond 180 E.

#include "common/country/Records.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <atomic>
#include <optional>
#include <vector>

namespace tarvik::geo {

// Size of the full map picture.
constexpr int kMapWidth = 3272;
constexpr int kMapHeight = 2142;

struct MapGeometry {
    int centerFromLeft = 0;                   // column of longitude 0
    int centerFromTop = 0;                    // row of the equator
    double pixelProGrad = 0;                  // columns per degree of longitude
    double radiusInPx = 0;                    // earth radius in rows of the projection
    static MapGeometry AtScale(double scale); // map-picture pixels per displayed pixel
    // Writes the geometry into the country library's map globals.
    void Publish() const;
};

// Pixel of a position (row and column rounded), nothing for a latitude at or beyond a pole or
// a pixel too far off the picture to draw.
std::optional<QPoint> ToPixel(const MapGeometry &g, double latitude, double longitude);
// Position of a pixel (any pixel; latitude strictly inside +-90).
Coordinates ToCoordinates(const MapGeometry &g, int x, int y);

// Darkening factor of a pixel whose sun elevation is h degrees (1 in daylight).
double ShadeFactor(double elevation);
// The picture darkened by the sun's elevation at each pixel at the moment (UTC day of the year,
// hour and minute). Stops and gives nothing when `cancel` becomes true.
std::optional<QImage> ShadeMap(const QImage &base, const MapGeometry &g, int dayOfYear, int hour, int minute,
                               const std::atomic<bool> *cancel = nullptr);
// Where the sun symbol's centre goes: the subsolar pixel, and once more one map width to the
// right or left when it lies within 8 pixels of the left edge or of `width`.
std::vector<QPoint> SunSpots(const MapGeometry &g, int width, int dayOfYear, int hour, int minute);

// The great-circle path between two positions as dots: the short path, and beyond 8000 km the
// long path the other way round, each in path order. Points are halved until neighbours lie
// less than 11 km apart; the end points themselves get no dot. Antipodes take the path over
// the north pole.
struct PathDots {
    std::vector<Coordinates> shortPath, longPath;
};
PathDots GreatCirclePath(const Coordinates &from, const Coordinates &to);

// A pin stands on the whole degrees of its locator (cut toward zero).
Coordinates PinPosition(const QString &locator);
// Whether a pin at column x with heading h is drawn mirrored (right of its point).
bool PinMirrored(int x, int heading, int windowWidth);

// The box of a label of textWidth at a click (x, y), kept inside the window.
QRect ClickLabelBox(int x, int y, int textWidth, int windowWidth, int windowHeight);
// The box of a pin's label; e is the left of the pin picture.
QRect PinLabelBox(int e, int y, int textWidth, int windowWidth, int windowHeight);

// Window sizes: the largest map that fits the free screen area, and the height (flat
// picture) or width (tall) that keeps the map's proportions, with the 25-pixel strip.
QSize MaximumMapSize(QSize picture, QSize freeArea);
QSize ProportionalSize(QSize picture, QSize window, QSize freeArea);

} // namespace tarvik::geo
