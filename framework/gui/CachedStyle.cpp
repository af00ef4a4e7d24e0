#include "framework/gui/CachedStyle.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>
#include <cstring>

namespace fw {

namespace {

constexpr int kBandLines = 90; // below the raster engine's threshold for its thread pool

bool Opaque(const QImage &image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// Nothing drawn inside the image's outermost pixels.
bool ClearInside(const QImage &image) {
    for (int y = 1; y < image.height() - 1; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 1; x < image.width() - 1; ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

// The device pixels per logical pixel of what the painter draws on.
qreal RatioOf(const QPainter *painter) {
    return painter->device() ? painter->device()->devicePixelRatio() : 1.0;
}

// Only plain raster painting at a whole pixel ratio is copied: a scaled or rotated painter,
// another engine or a ratio such as 1.5 draws for itself.
bool Copyable(const QPainter *painter, const QRect &rect) {
    return painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster &&
           painter->transform().type() <= QTransform::TxTranslate && !rect.isEmpty() &&
           CachedStyle::CopiesExactAt(RatioOf(painter));
}

// The device pixels Qt gives a widget at rect (logical, as the painter places it): its corners
// rounded to whole pixels, as the painting of a child widget is clipped.
QRect OnDevicePixels(const QTransform &device, const QRect &rect) {
    const QPoint from = device.map(QPointF(rect.topLeft())).toPoint();
    const QPoint to = device.map(QPointF(rect.topLeft() + QPoint(rect.width(), rect.height()))).toPoint();
    return QRect(from, to - QPoint(1, 1));
}

} // namespace

// At a ratio such as 1.5 a line a logical pixel wide on a logical pixel's edge lies across
// device pixels: a scroll area's frame then lies partly on the pixels its rows, heading and
// scroll bars cover (rounded to whole pixels) and is painted over, and partly outside the
// area, where it is cut. It is drawn instead as the style draws it at ratio 1, on the ring of
// whole device pixels around what the children cover.
bool CachedStyle::DrawFrameAroundChildren(const QStyleOptionFrame &frame, QPainter *painter,
                                          const QWidget *widget) const {
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget);
    if (!area || !painter || frame.rect != area->rect())
        return false;
    const QTransform device = painter->deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() < 1 ||
        CopiesExactAt(device.m11()))
        return false;
    const int width = area->frameWidth();
    const QRect outside = OnDevicePixels(device, frame.rect);
    const QRect inside = OnDevicePixels(device, frame.rect.adjusted(width, width, -width, -width));
    if (width <= 0 || inside.isEmpty())
        return false;
    QStyleOptionFrame o = frame;
    o.rect = inside.adjusted(-width, -width, width, width) & outside;
    painter->save();
    painter->setWorldTransform(device.inverted() * painter->worldTransform());
    QProxyStyle::drawPrimitive(PE_Frame, &o, painter, widget);
    painter->restore();
    return true;
}

CachedStyle::CachedStyle(QStyle *base) : QProxyStyle(base) {}

QByteArray CachedStyle::WithRatio(QByteArray key, qreal ratio) {
    key.append(reinterpret_cast<const char *>(&ratio), sizeof ratio);
    return key;
}

QImage CachedStyle::Drawing(const QRect &rect, qreal ratio, const QFont &font,
                            const std::function<void(QPainter &, const QRect &)> &draw) {
    // Qt's raster engine hands a fill of 96 lines or more to its thread pool and waits for the
    // pool's threads: on the main thread that is a round of thread wake-ups for each such fill,
    // which costs more than the fill. A tall drawing is made in bands, each a pixmap of fewer
    // lines that the drawing, moved up, is clipped to; the bands are put together unblended.
    const QRect whole(QPoint(0, 0), rect.size());
    const int band = std::max(1, int(kBandLines / ratio)); // in the device's lines
    const auto drawn = [&](int top, int height) {
        QPixmap part((QSizeF(rect.width(), height) * ratio).toSize());
        part.setDevicePixelRatio(ratio);
        part.fill(Qt::transparent);
        QPainter p(&part);
        p.setFont(font);
        p.translate(0, -top);
        draw(p, whole);
        return part;
    };
    if (rect.height() <= band)
        return drawn(0, rect.height()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent); // what the bands leave clear stays clear
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < rect.height(); top += band)
        p.drawPixmap(0, top, drawn(top, std::min(band, rect.height() - top)));
    return image;
}

QPixmap CachedStyle::Keep(const QByteArray &key, QImage image) const {
    // A drawing that covers its whole rectangle is kept without alpha: copied, not blended.
    if (Opaque(image))
        image = image.convertToFormat(QImage::Format_RGB32);
    const qint64 bytes = qint64(image.width()) * image.height() * 4;
    const QPixmap kept = QPixmap::fromImage(std::move(image));
    drawn_.insert(key, new QPixmap(kept), bytes);
    return kept;
}

bool CachedStyle::Copy(QByteArray key, const QRect &rect, QPainter *painter,
                       const std::function<void(QPainter &, const QRect &)> &draw) const {
    if (!Copyable(painter, rect))
        return false;
    const qreal ratio = RatioOf(painter);
    key = WithRatio(std::move(key), ratio);
    if (const QPixmap *cached = drawn_.object(key)) {
        painter->drawPixmap(rect.topLeft(), *cached);
        return true;
    }
    const QImage image = Drawing(rect, ratio, painter->font(), draw);
    painter->drawImage(rect.topLeft(), image);
    Keep(key, image);
    return true;
}

bool CachedStyle::CopyEdges(QByteArray key, const QRect &rect, QPainter *painter,
                            const std::function<void(QPainter &, const QRect &)> &draw) const {
    if (!Copyable(painter, rect))
        return false;
    // At another ratio than 1 the frame's lines, a logical pixel wide, reach half a pixel
    // outside its rectangle, where a copy of the rectangle cannot draw.
    const qreal ratio = RatioOf(painter);
    if (ratio != 1.0)
        return false;
    const int w = rect.width(), h = rect.height();
    if (w < 3 || h < 3 || drawn_.contains(WithRatio(key, ratio)))
        return Copy(std::move(key), rect, painter, draw);
    // Kept as its top and bottom lines (a pixmap of two lines) and its left and right columns (of
    // two columns), which are all a frame with nothing inside draws.
    const QByteArray rowsKey = key + "er", columnsKey = key + "ec";
    const QPixmap *keptRows = drawn_.object(rowsKey), *keptColumns = drawn_.object(columnsKey);
    QPixmap rows = keptRows ? *keptRows : QPixmap(), columns = keptColumns ? *keptColumns : QPixmap();
    if (rows.isNull() || columns.isNull()) {
        const QImage image = Drawing(rect, ratio, painter->font(), draw);
        if (!ClearInside(image)) { // kept whole
            painter->drawImage(rect.topLeft(), image);
            Keep(WithRatio(std::move(key), ratio), image);
            return true;
        }
        QImage r = image.copy(0, 0, w, 2), c(2, h, QImage::Format_ARGB32_Premultiplied);
        std::memcpy(r.scanLine(1), image.constScanLine(h - 1), size_t(w) * 4);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(c.scanLine(y));
            to[0] = line[0];
            to[1] = line[w - 1];
        }
        rows = Keep(rowsKey, std::move(r));
        columns = Keep(columnsKey, std::move(c));
    }
    const int x = rect.x(), y = rect.y();
    painter->drawPixmap(QPoint(x, y), rows, QRect(0, 0, w, 1));
    painter->drawPixmap(QPoint(x, y + h - 1), rows, QRect(0, 1, w, 1));
    painter->drawPixmap(QPoint(x, y + 1), columns, QRect(0, 1, 1, h - 2));
    painter->drawPixmap(QPoint(x + w - 1, y + 1), columns, QRect(1, 1, 1, h - 2));
    return true;
}

void CachedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const {
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // A style whose scroll bars fade in and out draws them itself.
    if (control != CC_ScrollBar || !bar || styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Everything the drawing reads of the option.
    const QByteArray key =
        Key<15>({'b', bar->rect.width(), bar->rect.height(), int(bar->orientation), bar->minimum,
                 bar->maximum, bar->sliderPosition, bar->sliderValue, bar->pageStep, bar->singleStep,
                 int(bar->upsideDown) | int(bar->direction) << 1, int(bar->state), int(bar->subControls),
                 int(bar->activeSubControls), bar->palette.cacheKey()});
    const bool copied = Copy(key, bar->rect, painter, [&](QPainter &p, const QRect &at) {
        QStyleOptionSlider moved = *bar;
        moved.rect = at;
        QProxyStyle::drawComplexControl(control, &moved, &p, widget);
    });
    if (!copied)
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void CachedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const {
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    const auto moved = [&](QPainter &p, const QRect &at) {
        QStyleOptionFrame o = *frame;
        o.rect = at;
        QProxyStyle::drawPrimitive(element, &o, &p, widget);
    };
    // Everything the drawing reads of the option.
    const auto key = [&](char kind) {
        return Key<10>({kind, frame->rect.width(), frame->rect.height(), int(frame->state),
                        int(frame->direction), frame->lineWidth, frame->midLineWidth, int(frame->features),
                        int(frame->frameShape), frame->palette.cacheKey()});
    };
    // The frame of a list or text area, drawn whole whenever the area is shown again or its
    // scroll bars come or go; a combo box's popup has a frame of its own.
    if (element == PE_Frame && frame && !(widget && widget->inherits("QComboBoxPrivateContainer"))) {
        if (!DrawFrameAroundChildren(*frame, painter, widget) &&
            !CopyEdges(key('e'), frame->rect, painter, moved))
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A field inside a combo or spin box has its panel drawn by its box.
    const QWidget *box = widget ? widget->parentWidget() : nullptr;
    if (element != PE_PanelLineEdit || !frame ||
        (box && (qobject_cast<const QComboBox *>(box) || qobject_cast<const QAbstractSpinBox *>(box)))) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (!Copy(key('f'), frame->rect, painter, moved))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A font as a cache key's bytes; the font asked last is kept, as spelling a font out costs more
// than copying a heading's section.
const QByteArray &CachedStyle::FontKey(const QFont &font) const {
    if (fontKey_.isEmpty() || !(font == keyFont_)) {
        keyFont_ = font;
        fontKey_ = font.key().toUtf8();
    }
    return fontKey_;
}

// A list's heading is painted whole whenever the list is shown again, section by section,
// each a gradient, lines and its text.
void CachedStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const {
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element != CE_Header || !header || !header->icon.isNull() || !painter) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto *v2 = qstyleoption_cast<const QStyleOptionHeaderV2 *>(option);
    // Everything the drawing reads of the option, its text and the painter's font.
    QByteArray key =
        Key<15>({'h', header->rect.width(), header->rect.height(), int(header->state), int(header->direction),
                 header->section, int(header->textAlignment), int(header->position),
                 int(header->selectedPosition), int(header->sortIndicator), int(header->orientation),
                 header->palette.cacheKey(), v2 ? int(v2->textElideMode) : -1,
                 v2 ? int(v2->isSectionDragTarget) : -1, qint64(header->text.size())});
    key.append(reinterpret_cast<const char *>(header->text.constData()), header->text.size() * 2);
    key.append(FontKey(painter->font()));
    const bool copied = Copy(key, header->rect, painter, [&](QPainter &p, const QRect &at) {
        if (v2) {
            QStyleOptionHeaderV2 moved = *v2;
            moved.rect = at;
            QProxyStyle::drawControl(element, &moved, &p, widget);
        } else {
            QStyleOptionHeader moved = *header;
            moved.rect = at;
            QProxyStyle::drawControl(element, &moved, &p, widget);
        }
    });
    if (!copied)
        QProxyStyle::drawControl(element, option, painter, widget);
}

int CachedStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void CachedStyle::Install() {
    if (!qobject_cast<CachedStyle *>(QApplication::style()))
        QApplication::setStyle(new CachedStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace fw
