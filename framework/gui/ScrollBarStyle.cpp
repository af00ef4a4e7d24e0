/*
 * Paints scroll bars through a cache of finished drawings and leaves other controls to the base
 * style. A paint takes one of three ways: straight to the base style when a copy would not fit the
 * painter, a copy of the pixmap stored under the option's key, or a fresh pixmap that is drawn,
 * copied to the painter and then stored. The cache is mutable because painting is a const
 * operation that fills it.
 */
#include "framework/gui/ScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace fw {

namespace {

// Reads the pixels as QRgb, so the image must be in a 32-bit format with alpha. An image without
// pixels counts as opaque.
bool Opaque(const QImage &image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

ScrollBarStyle::ScrollBarStyle(QStyle *base) : QProxyStyle(base) {}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const {
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // Only plain raster painting is copied: a scaled or rotated painter or another engine
    // draws the scroll bar itself, and so does a style whose scroll bars fade in and out.
    if (control != CC_ScrollBar || !bar || !painter || !painter->paintEngine() ||
        painter->paintEngine()->type() != QPaintEngine::Raster ||
        painter->transform().type() > QTransform::TxTranslate || bar->rect.isEmpty() ||
        styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Everything the drawing reads of the option.
    const QString key = QStringLiteral("%1x%2-%3-%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15")
                            .arg(bar->rect.width())
                            .arg(bar->rect.height())
                            .arg(ratio)
                            .arg(int(bar->orientation))
                            .arg(bar->minimum)
                            .arg(bar->maximum)
                            .arg(bar->sliderPosition)
                            .arg(bar->sliderValue)
                            .arg(bar->pageStep)
                            .arg(bar->singleStep)
                            .arg(int(bar->upsideDown) | int(bar->direction) << 1)
                            .arg(int(bar->state))
                            .arg(int(bar->subControls))
                            .arg(int(bar->activeSubControls))
                            .arg(bar->palette.cacheKey());
    if (const QPixmap *cached = drawn_.object(key)) {
        painter->drawPixmap(bar->rect.topLeft(), *cached);
        return;
    }
    // Sized in device pixels: a bar of 17 by 200 at a ratio of 1.5 gets a pixmap of 26 by 300.
    QPixmap pixmap((QSizeF(bar->rect.size()) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, and whatever the style leaves unpainted must let the
    // background through.
    pixmap.fill(Qt::transparent);
    QStyleOptionSlider at = *bar;
    // The bar's position is not in the key, so the drawing starts at the origin and serves a bar
    // of the same state anywhere.
    at.rect.moveTo(0, 0);
    QPainter p(&pixmap);
    p.setFont(painter->font());
    QProxyStyle::drawComplexControl(control, &at, &p, widget);
    p.end();
    // A scroll bar that covers its whole rectangle is kept without alpha: copied, not blended.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Opaque(image))
        pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
    // Painted before the insert, which takes the pixmap's contents and may delete an entry at once
    // if it costs more than the whole cache.
    painter->drawPixmap(bar->rect.topLeft(), pixmap);
    // Four bytes a pixel: a bar of 17 by 200 at ratio 1 costs 13600, so 19 of them fit.
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * 4;
    drawn_.insert(key, new QPixmap(std::move(pixmap)), bytes);
}

void ScrollBarStyle::Install() {
    if (!qobject_cast<ScrollBarStyle *>(QApplication::style()))
        QApplication::setStyle(new ScrollBarStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace fw
