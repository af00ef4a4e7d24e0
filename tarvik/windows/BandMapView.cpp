/*
 * Paints a vertical band map on a canvas and finds the spot under the mouse. Positions are kept as
 * scale rows, and top_ is the canvas y of row 0, so painting shifts by top_ while hit testing
 * subtracts it. Painting and hit testing both take their labels from Layout(), so the mouse finds
 * labels by the same placement that is drawn. While the scale is not valid, only the background is
 * painted and no spot is found.
 */
#include "tarvik/windows/BandMapView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tarvik {

using namespace bandmap;

namespace {

const QColor kBackground(243, 255, 231);
const QColor kRed(255, 0, 0);
constexpr int kAxis = 60;

QFont MapFont(int px) {
    QFont f = QApplication::font();
    f.setPixelSize(px);
    return f;
}

// Rows are 64-bit while the painter takes int, so far-off line ends are cut before narrowing:
// 5000000 becomes 1000000.
int Clip(qint64 v) {
    return int(std::clamp<qint64>(v, -1000000, 1000000));
}

} // namespace

BandMapView::BandMapView(fw::Canvas &canvas, StoreSource store, bool radioLayer)
    : canvas_(canvas), store_(std::move(store)), radioLayer_(radioLayer) {
    // Without tracking, Qt reports mouse moves only while a button is held down.
    canvas_.setMouseTracking(true);
}

// Keeps the current ppk and leaves top_ alone; no repaint is asked for here.
void BandMapView::SetBand(int band) {
    band_ = band;
    scale_ = MakeScale(band, scale_.ppk);
}

void BandMapView::SetPpk(int ppk) {
    scale_ = MakeScale(band_, ppk);
}

// Places the labels again only when an input of the placement differs from the last call. The
// store's address is compared as well as its revision, since another store may carry the same
// revision number. The reference is to the member, so a later call may change what it refers to.
const LabelLayout &BandMapView::Layout() {
    const int width = canvas_.Width();
    const SpotStore &store = store_();
    if (layoutStore_ != &store || layoutRevision_ != store.Revision() || layoutBand_ != scale_.band ||
        layoutPpk_ != scale_.ppk || layoutWidth_ != width || layoutOrigin_ != scale_.origin) {
        layout_ =
            scale_.Valid() ? PlaceLabels(BandLabelSpots(store, scale_.band), scale_, width) : LabelLayout{};
        layoutStore_ = &store;
        layoutRevision_ = store.Revision();
        layoutBand_ = scale_.band;
        layoutPpk_ = scale_.ppk;
        layoutWidth_ = width;
        layoutOrigin_ = scale_.origin;
    }
    return layout_;
}

std::optional<SpotId> BandMapView::SpotAt(int x, int y) {
    if (!scale_.Valid())
        return std::nullopt;
    // With top_ at -300, a mouse y of 40 is scale row 340.
    return HitTest(Layout(), x, double(y - top_));
}

void BandMapView::Paint(fw::Graphics &g) {
    QPainter &p = g.Painter();
    p.fillRect(0, 0, canvas_.Width(), canvas_.Height(), kBackground);
    if (!scale_.Valid())
        return;
    // The scale rows the canvas shows.
    const qint64 from = -qint64(top_);
    // With top_ at -300 and a canvas 500 high, rows 300 to 800 are painted.
    const qint64 to = from + canvas_.Height();
    p.save();
    p.translate(0, top_);
    PaintScale(p, from, to);
    PaintSpots(p, from, to);
    if (radioLayer_)
        PaintMarker(p);
    p.restore();
}

void BandMapView::PaintScale(QPainter &p, qint64 from, qint64 to) {
    p.setFont(MapFont(12));
    p.setPen(Qt::black);
    // Frequency texts stand on their tick's row + 2 and reach about 12 rows above it.
    for (const Tick &t : TicksBetween(scale_, from - 4, to + 14)) {
        const int r = int(t.row);
        p.drawLine(kAxis, r, t.isLong ? 70 : 65, r);
        if (!t.label.isEmpty())
            p.drawText(5, r + 2, t.label);
    }
    // The axis leaves 10 rows free at both ends of the scale and is cut to one row beyond the
    // visible range.
    const qint64 axisEnd = scale_.Height() - 10;
    if (axisEnd >= from && 10 <= to)
        p.drawLine(kAxis, Clip(std::max<qint64>(10, from - 1)), kAxis, Clip(std::min(axisEnd, to + 1)));
    for (const Bar &b : SegmentBars(scale_)) {
        if (b.toRow < from || b.fromRow > to)
            continue;
        p.setPen(b.colour);
        // With rows 300 to 800 visible, a bar from 100 to 500 is drawn from 299 to 500.
        const int y1 = Clip(std::max(b.fromRow, from - 1)), y2 = Clip(std::min(b.toRow, to + 1));
        p.drawLine(kAxis, y1, kAxis, y2);
        p.drawLine(kAxis - 1, y1, kAxis - 1, y2);
    }
}

void BandMapView::PaintSpots(QPainter &p, qint64 from, qint64 to) {
    const LabelLayout &layout = Layout();
    const int width = layout.width;
    const QFont font = MapFont(11);
    const QFontMetrics fm(font);
    p.setFont(font);
    const SpotStore &store = store_();
    const auto [first, last] = layout.Visible(from, to);
    for (size_t i = first; i < last; ++i) {
        const PlacedLabel &l = layout.labels[i];
        // The layout holds ids, not spots, so each is looked up again and skipped when the store
        // has none.
        const StoredSpot *s = store.Find(l.id);
        if (!s)
            continue;
        const QColor colour = s->spot.spotcolor;
        p.setPen(colour);
        p.drawLine(kTickLeft, int(l.tickRow), kTickRight, int(l.tickRow));
        // A label that is not shown still gets its tick, with a red mark at the right edge in
        // place of the callsign.
        if (!l.shown) {
            p.setPen(kRed);
            p.drawText(width - 9, int(l.markBaseline), QStringLiteral(">"));
            continue;
        }
        const bool near = radioLayer_ && NearRadio(s->spot.qrg, radio_);
        p.setPen(LabelColour(colour, near));
        p.drawText(l.x, int(l.baseline), fm.elidedText(s->spot.callsign, Qt::ElideRight, kLabelWidth));
    }
    if (layout.overflow) {
        p.setPen(kRed);
        const int y1 = Clip(std::max<qint64>(0, from - 1));
        const int y2 = Clip(std::min<qint64>(scale_.Height() - 1, to + 1));
        p.drawLine(width - 1, y1, width - 1, y2);
        p.drawLine(width - 2, y1, width - 2, y2);
    }
}

void BandMapView::PaintMarker(QPainter &p) {
    // An unset marker is passed as 0; a result without radio gets the shorter line and no text.
    const Marker m = RadioMarker(scale_, marker_.value_or(0));
    const int y = int(m.row);
    p.setPen(kRed);
    p.drawLine(m.radio ? 42 : 53, y, 77, y);
    if (!m.radio)
        return;
    const QFont font = MapFont(11);
    p.setFont(font);
    const int w = QFontMetrics(font).horizontalAdvance(m.label);
    // Right-aligns the text against the axis: a width of 40 starts it at x 19.
    p.drawText(kAxis - w - 1, int(m.row - 3), m.label);
}

// Without a valid scale top_ stays as it is, but the canvas is still repainted.
bool BandMapView::Wheel(int delta, int windowHeight) {
    if (scale_.Valid())
        top_ = WheelTop(top_, delta, windowHeight, scale_.Height());
    canvas_.update();
    return false;
}

void BandMapView::Hover(int x, int y) {
    const std::optional<SpotId> id = SpotAt(x, y);
    // An id the store no longer finds is treated like empty space, which clears the help tag and
    // restores the arrow.
    const StoredSpot *s = id ? store_().Find(*id) : nullptr;
    if (!s) {
        canvas_.SetHelpTag(QString());
        canvas_.setCursor(Qt::ArrowCursor);
        return;
    }
    canvas_.SetHelpTag(s->spot.rxnum.isEmpty() ? s->spot.fullspot : "Given number: " + s->spot.rxnum);
    canvas_.setCursor(Qt::PointingHandCursor);
}

} // namespace tarvik
