// The band map's frequency scale as numbers: the rows of a band at a zoom (pixels per kHz),
// the ticks and frequency texts between two rows, the segment bars, the radio marker and the
// scrolling rules. Everything is worked out for the rows asked for, so a window draws only
// what it shows, whatever the band's height at the zoom.
//
// Geometry: the scale starts at the band's low edge cut to whole kHz and lowered to a
// multiple of 10 (origin L) and ends at the high edge raised to the next multiple of 10 (E);
// frequency f lies on row (f - L) * ppk + 10; the scale is (E - L) * ppk + 20 rows high.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik::bandmap {

// The zoom items ("2 ppk" ... "40 ppk") and the ageing items ("Never", "2 min" ... "120 min").
const QStringList &ZoomItems();
const QStringList &AgeItems();
constexpr int kDefaultZoomItem = 2; // "8 ppk"
constexpr int kDefaultAgeItem = 2;  // "15 min"
// The pixels per kHz of a zoom item; an index outside the items gives the default item's.
int ZoomOfItem(int index);
// A stored item index that names an item, else the default.
int ValidZoomItem(int index);
int ValidAgeItem(int index);
// The age limit of an ageing item in minutes; 0 for "Never" (and an unknown index).
int AgeMinutesOfItem(int index);

// Band edges in kHz. The HF bands come from the band-edge table in force; in a VHF contest a
// band's edges are its own range, without segments.
struct Edges {
    double low = 0, cwEnd = 0, digiEnd = 0, high = 0;
    bool segments = false; // CW, digital and phone bars are drawn
};
Edges BandEdges(int band);

struct Scale {
    int band = 0; // 0: no band
    int ppk = 8;  // pixels per kHz, above 0
    qint64 origin = 0, end = 0;

    bool Valid() const { return band > 0 && end > origin; }
    // Rows of the whole scale (span * ppk + 20).
    qint64 Height() const { return (end - origin) * ppk + 20; }
    double Row(double kHz) const { return (kHz - double(origin)) * ppk + 10; }
    double KHzAt(double row) const { return double(origin) + (row - 10) / ppk; }
};
// The scale of a band at a zoom; a zoom of 0 or less is taken as the default zoom.
Scale MakeScale(int band, int ppk);

// One 5-kHz tick: long with its frequency text every 10 kHz; the 5-kHz ticks carry their text
// only from 15 ppk up.
struct Tick {
    qint64 row = 0;
    bool isLong = false;
    QString label; // empty: no text
};
// The ticks whose rows lie in [fromRow, toRow] (rows of the scale).
std::vector<Tick> TicksBetween(const Scale &s, qint64 fromRow, qint64 toRow);

struct Bar {
    qint64 fromRow = 0, toRow = 0;
    QColor colour;
};
// The CW, digital and phone bars (none on 6 m and in a VHF contest).
std::vector<Bar> SegmentBars(const Scale &s);

// The radio marker: a long marker with its text ("5.5": the last kHz digit and the tenth) at
// the radio frequency, a short one without text when no radio reports (0); the row is held
// inside the scale (row 1 to the last row).
struct Marker {
    double row = 1; // the real row, for the scrolling
    bool radio = false;
    QString label;
};
Marker RadioMarker(const Scale &s, double radioKHz);
// The top offset that keeps a marker row in view: at least 15 rows below the canvas top and
// 15 above its bottom; a marker in between leaves the offset as it is.
int ScrollToMarker(double markerRow, int top, int canvasHeight);
// The top offset after a wheel turn (5 px per unit, a positive delta shows higher frequencies),
// at most 0, and at least so that the scale's bottom stays 130 px above the window's bottom.
int WheelTop(int top, int delta, int windowHeight, qint64 scaleHeight);

} // namespace tarvik::bandmap
