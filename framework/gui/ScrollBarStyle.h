#pragma once
// The application's style with scroll bars drawn from a cache: a scroll bar is drawn once
// into a pixmap for its size, range, position, state and palette, and every later paint in
// that same state copies the pixmap. Lists and text areas repaint their scroll bars whenever
// they are shown or their contents change, and the style's gradients made each of those
// paints cost as much as the list's rows. The cache is the style's own and holds at most
// kCacheBytes, the drawings used last: a list whose range grows with every QSO leaves a new
// state behind with each one. Everything else is the base style's.

#include <QCache>
#include <QPixmap>
#include <QProxyStyle>
#include <QString>

namespace fw {

class ScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // base: the style to draw with (owned); null: the platform's default style.
    explicit ScrollBarStyle(QStyle *base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // Makes it the application's style, over the style the application has, unless it is already.
    static void Install();

    static constexpr int kCacheBytes = 256 * 1024;

private:
    mutable QCache<QString, QPixmap> drawn_{kCacheBytes}; // by everything the drawing reads
};

} // namespace fw
