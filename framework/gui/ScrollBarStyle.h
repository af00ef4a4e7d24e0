#pragma once
// The application's style with scroll bars drawn from a cache: a scroll bar is drawn once
// into a pixmap for its size, range, position, state and palette, and every later paint in
// that same state copies the pixmap. Lists and text areas repaint their scroll bars whenever
// they are shown or their contents change, and the style's gradients made each of those
// paints cost as much as the list's rows. Everything else is the base style's.

#include <QProxyStyle>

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

private:
    int serial_; // this style's pixmaps in the shared cache
};

} // namespace fw
