/*
 * Draws charts laid out in design coordinates on a canvas of whatever size the window gives it. A
 * paint hands the painter to the Draw callback, which can use Text, Bar, Box and Line; these
 * convert design positions with Map before drawing. Mouse presses travel the other way, through
 * Unmap to the Press callback. Text records what it drew, and TextProblems examines such a record
 * for texts that are too wide or collide.
 */
#include "tarvik/windows/StatCharts.h"

#include "framework/gui/Graphics.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvik::charts {

namespace {

constexpr double kTextPx = 12;   // design text size
constexpr double kMinTextPx = 9; // smallest size a text is scaled or shrunk to

} // namespace

ChartCanvas::ChartCanvas(QWidget *parent, int left, int top, int width, int height, const QRectF &design)
    : fw::Canvas(parent, left, top, width, height), design_(design) {
    Paint = [this](fw::Graphics &g) {
        // Emptied first, so that the list describes one painting and does not grow with every
        // repaint.
        drawn_.clear();
        QPainter &p = g.Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        if (Draw)
            Draw(*this, p);
        p.restore();
    };
}

// The axes scale independently: a 400 by 200 design with its origin at 0,0 on an 800 by 300 canvas
// puts 100,100 at 200,150. Scale gives 1.5 there, the smaller factor, for texts, borders and
// corners.
QPointF ChartCanvas::Map(const QPointF &d) const {
    return {(d.x() - design_.left()) * width() / design_.width(),
            (d.y() - design_.top()) * height() / design_.height()};
}

QRectF ChartCanvas::Map(const QRectF &d) const {
    return QRectF(Map(d.topLeft()), Map(d.bottomRight()));
}

// The inverse of Map; the divisor is at least 1, so a canvas without width or height causes no
// division by zero.
QPointF ChartCanvas::Unmap(const QPointF &c) const {
    return {c.x() * design_.width() / std::max(1, width()) + design_.left(),
            c.y() * design_.height() / std::max(1, height()) + design_.top()};
}

double ChartCanvas::Scale() const {
    return std::min(width() / design_.width(), height() / design_.height());
}

void ChartCanvas::Text(QPainter &p, const QRectF &designBox, const QString &text, Qt::Alignment align,
                       bool bold) {
    if (text.isEmpty())
        return;
    const QRectF box = Map(designBox);
    QFont font = p.font();
    font.setBold(bold);
    double px = std::max(kMinTextPx, kTextPx * Scale());
    font.setPixelSize(static_cast<int>(px));
    QFontMetricsF fm(font);
    while (fm.horizontalAdvance(text) > box.width() && px > kMinTextPx) {
        px -= 1;
        font.setPixelSize(static_cast<int>(px));
        fm = QFontMetricsF(font);
    }
    const QSizeF needed(fm.horizontalAdvance(text), fm.height());
    const double x =
        (align & Qt::AlignHCenter) ? box.left() + (box.width() - needed.width()) / 2 : box.left();
    const double y = box.top() + (box.height() - needed.height()) / 2;
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(x, y + fm.ascent()), text);
    drawn_.push_back({text, box, needed, QRectF(QPointF(x, y), needed)});
}

void ChartCanvas::Bar(QPainter &p, const QRectF &designRect, const BarLook &look) {
    const QRectF r = Map(designRect);
    if (r.width() < 0.5 || r.height() < 0.5)
        return;
    // Capped at half of either side so that the bevel's edges cannot cross: a bar 6 pixels wide
    // with a 4 pixel border gets 3.
    const double b = std::min({look.border * Scale(), r.width() / 2, r.height() / 2});
    p.setPen(Qt::NoPen);
    p.fillRect(r, look.fill);
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    QPolygonF light{{x, y}, {x + w, y}, {x + w - b, y + b}, {x + b, y + b}, {x + b, y + h - b}, {x, y + h}};
    QPolygonF dark{{x + w, y},         {x + w, y + h},         {x, y + h},
                   {x + b, y + h - b}, {x + w - b, y + h - b}, {x + w - b, y + b}};
    p.setBrush(look.light);
    p.drawPolygon(light);
    p.setBrush(look.dark);
    p.drawPolygon(dark);
    p.setBrush(Qt::NoBrush);
}

void ChartCanvas::Box(QPainter &p, const QRectF &designRect, const QColor &fill, const QColor &border,
                      double corner) {
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle gives up one to stay inside its area.
    const QRectF r = Map(designRect).adjusted(0, 0, -1, -1);
    if (r.width() < 0 || r.height() < 0)
        return;
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    if (corner > 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        const double c = corner * Scale() / 2;
        p.drawRoundedRect(r, c, c);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.drawRect(r);
    }
    p.setBrush(Qt::NoBrush);
}

void ChartCanvas::Line(QPainter &p, const QPointF &a, const QPointF &b, const QColor &color) {
    p.setPen(QPen(color, 1));
    p.drawLine(Map(a), Map(b));
}

void ChartCanvas::mousePressEvent(QMouseEvent *e) {
    if (Press && Press(Unmap(e->position()))) {
        e->accept();
        return;
    }
    fw::Canvas::mousePressEvent(e);
}

QStringList TextProblems(const std::vector<DrawnText> &texts) {
    QStringList out;
    for (size_t i = 0; i < texts.size(); ++i) {
        const DrawnText &t = texts[i];
        // Half a pixel of excess is let pass as rounding.
        if (t.needed.width() > t.box.width() + 0.5)
            out << QStringLiteral("\"%1\" needs %2 px, has %3")
                       .arg(t.text)
                       .arg(t.needed.width())
                       .arg(t.box.width());
        // Starting at i + 1 reports a colliding pair once and keeps a text from being compared
        // with itself.
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (t.ink.intersects(texts[j].ink))
                out << QStringLiteral("\"%1\" overlaps \"%2\"").arg(t.text, texts[j].text);
    }
    return out;
}

} // namespace tarvik::charts
