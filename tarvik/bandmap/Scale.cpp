/*
 * Converts between band frequencies and pixel rows and works out what a window has to draw.
 * BandEdges supplies the limits, MakeScale rounds them into a Scale, and the ticks, bars and radio
 * marker are all computed from that Scale, so they line up at any zoom. The scrolling functions
 * work on the window's top offset, which is 0 or negative once the scale has been scrolled.
 */
#include "tarvik/bandmap/Scale.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarvik::bandmap {

namespace {

// Both tables are indexed by item number and must keep the length and order of the texts in
// ZoomItems and AgeItems.
constexpr int kZoom[] = {2, 5, 8, 10, 15, 25, 40};
constexpr int kAgeMinutes[] = {0, 2, 15, 30, 45, 60, 90, 120};

// Whole kHz, the fraction dropped; frequencies far outside any band are held to a range
// where the row arithmetic stays exact.
qint64 WholeKHz(double kHz) {
    // Converting a NaN or an infinity to an integer is undefined, so these become 0.
    if (!std::isfinite(kHz))
        return 0;
    return qint64(std::clamp(kHz, -1e12, 1e12));
}

// Rounds towards minus infinity, where C++ division drops the fraction: -1 by 40 gives -1 here,
// not 0. TicksBetween needs this for rows above the first tick.
qint64 FloorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

const QStringList &ZoomItems() {
    static const QStringList items{"2 ppk", "5 ppk", "8 ppk", "10 ppk", "15 ppk", "25 ppk", "40 ppk"};
    return items;
}

const QStringList &AgeItems() {
    static const QStringList items{"Never",  "2 min",  "15 min", "30 min",
                                   "45 min", "60 min", "90 min", "120 min"};
    return items;
}

int ValidZoomItem(int index) {
    return index >= 0 && index < int(std::size(kZoom)) ? index : kDefaultZoomItem;
}

int ValidAgeItem(int index) {
    return index >= 0 && index < int(std::size(kAgeMinutes)) ? index : kDefaultAgeItem;
}

int ZoomOfItem(int index) {
    return kZoom[ValidZoomItem(index)];
}

int AgeMinutesOfItem(int index) {
    return index >= 0 && index < int(std::size(kAgeMinutes)) ? kAgeMinutes[index] : 0;
}

Edges BandEdges(int band) {
    Edges e;
    if (band < 1 || band > 10)
        return e;
    if (CountryEnv::Env().VHFContest()) {
        const auto [low, high] = DXCC::VhfRangeKHz(band);
        // The three lower edges coincide, and segments stays false, so SegmentBars draws nothing.
        e.low = e.cwEnd = e.digiEnd = low;
        e.high = high;
        return e;
    }
    e.low = DXCC::qrg[size_t(band)][1];
    e.cwEnd = DXCC::qrg[size_t(band)][2];
    e.digiEnd = DXCC::qrg[size_t(band)][3];
    e.high = DXCC::qrg[size_t(band)][4];
    e.segments = band < 10;
    return e;
}

Scale MakeScale(int band, int ppk) {
    Scale s;
    s.ppk = ppk > 0 ? ppk : ZoomOfItem(kDefaultZoomItem);
    const Edges e = BandEdges(band);
    if (band < 1 || band > 10 || e.high <= 0)
        return s;
    s.band = band;
    const qint64 l = WholeKHz(e.low);
    // Edges of 1815 and 1843 kHz give a scale from 1810 to 1850; an edge already on a multiple of
    // 10 stays.
    s.origin = l - l % 10;
    const qint64 h = WholeKHz(e.high);
    s.end = h % 10 == 0 ? h : h - h % 10 + 10;
    if (s.end <= s.origin) // edges out of order: one 10-kHz step, so the scale has a height
        s.end = s.origin + 10;
    return s;
}

std::vector<Tick> TicksBetween(const Scale &s, qint64 fromRow, qint64 toRow) {
    std::vector<Tick> ticks;
    if (!s.Valid() || toRow < fromRow)
        return ticks;
    const qint64 step = 5 * qint64(s.ppk);
    const qint64 last = (s.end - s.origin) * s.ppk; // row of E less 10
    // Rounds up to the first tick on or below fromRow. At 8 ppk the step is 40 rows: for fromRow
    // 55, (55 - 10 + 39) / 40 gives 2, so y is 80 and the tick lies on row 90; the one on row 50
    // is left out.
    qint64 first = std::max<qint64>(0, FloorDiv(fromRow - 10 + step - 1, step) * step);
    const qint64 stop = std::min(last, toRow - 10);
    for (qint64 y = first; y <= stop; y += step) {
        // Exact, since y is a multiple of 5 * ppk.
        const qint64 k = y / s.ppk;
        Tick t;
        t.row = y + 10;
        t.isLong = k % 10 == 0;
        if (t.isLong || s.ppk >= 15)
            t.label = QString::number(s.origin + k);
        ticks.push_back(std::move(t));
    }
    return ticks;
}

std::vector<Bar> SegmentBars(const Scale &s) {
    const Edges e = BandEdges(s.band);
    if (!s.Valid() || !e.segments)
        return {};
    const auto row = [&](double kHz) { return qint64(s.Row(kHz)); };
    return {{row(e.low), row(e.cwEnd), QColor(0, 150, 100)},
            {row(e.cwEnd), row(e.digiEnd), QColor(200, 130, 0)},
            {row(e.digiEnd), row(e.high), QColor(0, 0, 255)}};
}

Marker RadioMarker(const Scale &s, double radioKHz) {
    Marker m;
    const double height = double(s.Height());
    // A frequency that is not finite is placed as 0 kHz, which lies above a band's scale and so
    // ends on row 1.
    double y = s.Row(std::isfinite(radioKHz) ? radioKHz : 0);
    if (y >= height)
        y = height - 1;
    if (y <= 0)
        y = 1;
    m.row = y;
    m.radio = radioKHz > 0 && std::isfinite(radioKHz);
    if (m.radio) {
        m.label = fw::Format(radioKHz, QStringLiteral("#.0")).right(3);
    }
    return m;
}

int ScrollToMarker(double markerRow, int top, int canvasHeight) {
    // Held to half the int range, because converting a larger double would be undefined and later
    // sums need room.
    const auto clampInt = [](double v) {
        return int(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
    };
    if (markerRow + top <= 15)
        top = clampInt(15 - markerRow);
    // Tested last, so the bottom margin wins on a canvas too low for both. Marker row 500, top 0
    // and canvas 400 give a top of -115, which shows the marker at 385.
    if (markerRow + top > canvasHeight - 15)
        top = clampInt(canvasHeight - markerRow - 15);
    return top;
}

int WheelTop(int top, int delta, int windowHeight, qint64 scaleHeight) {
    // Worked out in 64 bits so that a large delta cannot overflow. From top 0 a delta of 120 gives
    // -600; with a window of 800 and a scale of 2820 rows the limit is 800 - 2820 - 130 = -2150.
    qint64 t = qint64(top) - 5 * qint64(delta);
    t = std::min<qint64>(t, 0);
    t = std::max<qint64>(qint64(windowHeight) - scaleHeight - 130, t);
    return int(std::clamp<qint64>(t, INT_MIN / 2, INT_MAX / 2));
}

} // namespace tarvik::bandmap
