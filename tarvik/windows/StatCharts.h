#pragma once
// Drawing of the statistics windows' bar charts and grids. A chart is laid out in design
// pixels (the window's coordinates at its designed size) and drawn scaled to the canvas
// it is shown on, so it grows with its window. Texts keep a readable size and shrink only
// when they would not fit their boxes; every text drawn is kept, with its box and the room
// it took, for the tests that check nothing is cut or overlaps.

#include "framework/gui/Controls.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace tarvik::charts {

struct DrawnText {
    QString text;
    QRectF box;    // canvas pixels
    QSizeF needed; // what the text took, at the size it was drawn
    QRectF ink;    // where it was drawn
};

// The look of a bar: fill, and the light (top, left) and dark (bottom, right) border.
struct BarLook {
    QColor fill, light, dark;
    double border = 4; // design pixels
};

class ChartCanvas : public fw::Canvas {
public:
    // design: the part of the window's design coordinates the canvas shows.
    ChartCanvas(QWidget *parent, int left, int top, int width, int height, const QRectF &design);

    // Draws the chart (called from the paint event and from Render()).
    std::function<void(ChartCanvas &, QPainter &)> Draw;
    // A mouse press, in design coordinates; true claims it.
    std::function<bool(QPointF)> Press;

    // Design coordinates to canvas pixels.
    QRectF Map(const QRectF &design) const;
    QPointF Map(const QPointF &design) const;
    QPointF Unmap(const QPointF &canvas) const;
    double Scale() const; // the smaller of the two factors

    // The text centred (align Qt::AlignHCenter) or left-aligned in a design box, at 12 design
    // pixels scaled (at least 9 pixels); shrunk until it fits the box's width.
    void Text(QPainter &p, const QRectF &designBox, const QString &text,
              Qt::Alignment align = Qt::AlignHCenter, bool bold = false);
    // A bar with a bevelled border; nothing for an empty rectangle.
    void Bar(QPainter &p, const QRectF &designRect, const BarLook &look);
    // A plain filled rectangle with a one-pixel border.
    void Box(QPainter &p, const QRectF &designRect, const QColor &fill, const QColor &border,
             double corner = 0);
    void Line(QPainter &p, const QPointF &a, const QPointF &b, const QColor &color);

    // The texts of the last painting.
    const std::vector<DrawnText> &DrawnTexts() const { return drawn_; }

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    QRectF design_;
    std::vector<DrawnText> drawn_;
};

// Texts of one painting that do not fit their boxes, or overlap another text's box
// (one line each, empty when all is well).
QStringList TextProblems(const std::vector<DrawnText> &texts);

} // namespace tarvik::charts
