/*
 * Turns a band's spots into placed labels and finds which are in view and which one lies under a
 * point. BandLabelSpots gathers the spots, PlaceLabels gives them columns and rows, Visible
 * narrows a layout to a row range by binary search, and HitTest looks only through that range. The
 * search needs tick rows that never descend, so the spots must stay in ascending order from the
 * store onward.
 */
#include "tarvik/bandmap/Labels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvik::bandmap {

namespace {

constexpr int kFirstColumnLeft = 20;
constexpr int kColumnStep = 60;

// Rows far outside the scale are held where the arithmetic stays exact.
qint64 WholeRow(double row) {
    // 1e15 lies below 2^53, where a double still holds every whole number; the cast cuts towards
    // zero, 12.7 giving 12.
    return qint64(std::clamp(row, -1e15, 1e15));
}

} // namespace

LabelLayout PlaceLabels(const std::vector<LabelSpot> &spots, const Scale &s, int width) {
    LabelLayout out;
    out.width = width;
    out.labels.reserve(spots.size());
    std::array<double, kColumns + 1> last{};
    std::array<bool, kColumns + 1> used{};
    for (const LabelSpot &spot : spots) {
        int column = kColumns + 1;
        for (int c = 1; c <= kColumns; ++c) {
            // With ppk 10, spots at 14000, 14000.5 and 14001.5 get columns 1, 2 and 1: the second
            // is 5 rows from the first, the third 15.
            if (!used[size_t(c)] || std::fabs(spot.kHz - last[size_t(c)]) * s.ppk >= kColumnGap) {
                column = c;
                break;
            }
        }
        const double row = s.Row(spot.kHz);
        PlacedLabel l;
        l.id = spot.id;
        l.kHz = spot.kHz;
        l.tickRow = WholeRow(row);
        l.column = column;
        const int left = kFirstColumnLeft + kColumnStep * column;
        // The whole label stands left of the ">" marks and the edge bar, so none is cut.
        l.shown = column <= kColumns && left + kLabelWidth <= width - kEdgeRoom;
        if (l.shown) {
            l.x = left;
            l.baseline = WholeRow(row + 5);
        } else {
            out.overflow = true;
        }
        l.markBaseline = WholeRow(row + 4);
        // A label without room still claims its column, so column numbers do not depend on the
        // width; 101 would lie past the arrays' end.
        if (column <= kColumns) {
            last[size_t(column)] = spot.kHz;
            used[size_t(column)] = true;
        }
        out.labels.push_back(l);
    }
    return out;
}

std::pair<size_t, size_t> LabelLayout::Visible(qint64 fromRow, qint64 toRow) const {
    // Rows ascend with the labels; a label reaches 11 rows above its tick row + 5 and its
    // tick and ">" lie within a few rows of it.
    const auto first = std::lower_bound(labels.begin(), labels.end(), fromRow - kLabelHeight - 6,
                                        [](const PlacedLabel &l, qint64 row) { return l.tickRow < row; });
    const auto last = std::upper_bound(first, labels.end(), toRow + kLabelHeight + 6,
                                       [](qint64 row, const PlacedLabel &l) { return row < l.tickRow; });
    return {size_t(first - labels.begin()), size_t(last - labels.begin())};
}

std::vector<LabelSpot> BandLabelSpots(const SpotStore &store, int band) {
    std::vector<LabelSpot> spots;
    spots.reserve(size_t(store.CountOnBand(band)));
    store.ForEachOnBand(band, [&](const StoredSpot &s) { spots.push_back({s.id, s.spot.qrg}); });
    return spots;
}

std::optional<SpotId> HitTest(const LabelLayout &layout, int x, double row) {
    // Rounded outwards so that the range covers a fractional row.
    const auto [first, last] = layout.Visible(qint64(std::floor(row)), qint64(std::ceil(row)));
    for (size_t i = first; i < last; ++i) {
        const PlacedLabel &l = layout.labels[i];
        if (l.shown && l.x < x && x < l.x + kLabelWidth && row < double(l.baseline) &&
            double(l.baseline - kLabelHeight) < row)
            return l.id;
    }
    return std::nullopt;
}

QColor LabelColour(const QColor &spotColour, bool nearRadio) {
    if (!nearRadio)
        return spotColour;
    return spotColour == ColourWorked() ? QColor(0, 0, 255) : QColor(255, 0, 255);
}

} // namespace tarvik::bandmap
