// The map of one band on a canvas, shared by the band map and the additional band maps: the
// scale, the spot ticks and labels and (in the band map) the radio marker, drawn for the rows
// the canvas shows; the wheel scrolls, a click tunes or takes a spot over, a Ctrl-click
// deletes a spot, hovering shows a spot's details. The labels' places are worked out again
// whenever the spots, the band, the zoom or the width changed.
#pragma once

#include "tarvik/bandmap/Labels.h"
#include "tarvik/bandmap/Scale.h"
#include "tarvik/bandmap/SpotStore.h"

#include "framework/gui/Controls.h"

#include <functional>
#include <optional>

namespace tarvik {

class BandMapView {
public:
    // The store the spots come from, reached anew at each use.
    using StoreSource = std::function<const bandmap::SpotStore &()>;
    // radioLayer: the radio marker is drawn and spots near the radio are highlighted.
    BandMapView(fw::Canvas &canvas, StoreSource store, bool radioLayer);

    // What is shown: the band (0 none), the zoom and the scroll offset (rows: canvas row =
    // scale row + top).
    void SetBand(int band);
    int Band() const { return scale_.band > 0 ? scale_.band : band_; }
    void SetPpk(int ppk);
    int Ppk() const { return scale_.ppk; }
    int Top() const { return top_; }
    void SetTop(int top) { top_ = top; }
    const bandmap::Scale &Scale() const { return scale_; }
    // The radio marker's frequency (the band map sets it when it draws the marker).
    void SetMarker(std::optional<double> kHz) { marker_ = kHz; }
    // The radio frequency the labels are highlighted against (0: none).
    void SetRadio(double kHz) { radio_ = kHz; }

    // The labels as they stand now in the canvas's width.
    const bandmap::LabelLayout &Layout();
    // The spot whose label lies under a canvas point.
    std::optional<bandmap::SpotId> SpotAt(int x, int y);
    // The frequency of a canvas height.
    double KHzAt(int y) const { return scale_.KHzAt(double(y - top_)); }

    void Paint(fw::Graphics &g);
    // The wheel: returns false (the event goes on).
    bool Wheel(int delta, int windowHeight);
    // Hovering: the help tag and the cursor of the point.
    void Hover(int x, int y);

private:
    void PaintScale(QPainter &p, qint64 from, qint64 to);
    void PaintSpots(QPainter &p, qint64 from, qint64 to);
    void PaintMarker(QPainter &p);

    fw::Canvas &canvas_;
    StoreSource store_;
    bool radioLayer_;
    int band_ = 0;
    bandmap::Scale scale_;
    int top_ = 0;
    std::optional<double> marker_;
    double radio_ = 0;
    bandmap::LabelLayout layout_;
    const bandmap::SpotStore *layoutStore_ = nullptr;
    quint64 layoutRevision_ = 0;
    int layoutBand_ = -1, layoutPpk_ = -1, layoutWidth_ = -1;
    qint64 layoutOrigin_ = 0;
};

} // namespace tarvik
