// Where the call labels of a band's spots stand beside the scale. Spots are taken in
// ascending frequency; each label goes into the leftmost of up to 100 columns (left edges
// 80, 140, 200, ...) whose last label lies at least 12 pixels above it; a label whose column
// has no room before the right edge (the label would reach into the last 10 pixels, where
// the ">" marks and the edge bar stand), or that finds no column, gets a red ">" at the edge
// instead. So two drawn labels never cover each other: labels of
// one column are at least 12 rows apart and columns are 60 pixels apart for 57-pixel labels.
#pragma once

#include "tarvik/bandmap/Scale.h"
#include "tarvik/bandmap/SpotStore.h"

#include <optional>
#include <vector>

namespace tarvik::bandmap {

constexpr int kLabelWidth = 57;  // the longest label; longer calls end in an ellipsis
constexpr int kLabelHeight = 11; // the label's rows above its baseline
constexpr int kColumnGap = 12;   // rows between two labels of one column
constexpr int kColumns = 100;
constexpr int kEdgeRoom = 10; // the ">" marks (from width - 9) and the edge bar
constexpr int kTickLeft = 72, kTickRight = 77;

struct LabelSpot {
    SpotId id = 0;
    double kHz = 0;
};

struct PlacedLabel {
    SpotId id = 0;
    double kHz = 0;
    qint64 tickRow = 0;
    int column = 0;     // 1..100; 101 when no column took it
    bool shown = false; // false: the ">" at the right edge stands for it
    int x = 0;          // left edge of the label
    qint64 baseline = 0;
    qint64 markBaseline = 0; // of the ">"
};

struct LabelLayout {
    std::vector<PlacedLabel> labels; // in the order of the spots given (ascending rows)
    bool overflow = false;           // some label has no room: the red edge bar is drawn
    int width = 0;
    // The labels whose rows lie in [fromRow, toRow] (with the label's height around them):
    // the index range [first, last).
    std::pair<size_t, size_t> Visible(qint64 fromRow, qint64 toRow) const;
};

// The labels of spots (ascending frequency) on a scale in a window width wide.
LabelLayout PlaceLabels(const std::vector<LabelSpot> &spots, const Scale &s, int width);
// The spots of a band in the store, as PlaceLabels takes them.
std::vector<LabelSpot> BandLabelSpots(const SpotStore &store, int band);

// The label under a point of the scale's rows (x, row): the first shown label whose open box
// x < X < x + 57, baseline - 11 < row < baseline holds it.
std::optional<SpotId> HitTest(const LabelLayout &layout, int x, double row);

// The colour a label is drawn in: near the radio blue for a worked spot, magenta for any
// other; else the spot's own colour.
QColor LabelColour(const QColor &spotColour, bool nearRadio);

} // namespace tarvik::bandmap
