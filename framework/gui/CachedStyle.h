#pragma once
// The application's style with the drawings that repeat most copied from a cache: scroll bars,
// the panels of text fields, the frames of lists and text areas (as their edges), the sections
// of list headings and the windows' rounded rectangles and ovals. Each is drawn once into a pixmap
// for its size, state and palette (for a scroll bar also its range and position), and every later paint in
// that same state copies the pixmap. Lists and text areas repaint their scroll bars whenever they are shown
// or their contents change, and the entry line's fields repaint their panels with every key; the style's
// gradients and rounded frames made each of those paints cost more than the text in them. The cache is the
// style's own and holds at most kCacheBytes, the drawings used last: a list whose range grows with every QSO
// leaves a new state behind with each one. At a pixel ratio that is not whole (1.25, 1.5) the frame of a
// list or text area is drawn on the whole device pixels around its rows, heading and scroll bars, which
// would otherwise be painted over it. Alt pressed and let go alone leaves the keyboard where it is (a menu
// bar does not take it for its letters: what is typed next goes into the field); Alt with a menu's letter
// opens that menu. Everything else is the base style's.

#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QProxyStyle>

#include <array>
#include <functional>

class QStyleOptionFrame;

namespace fw {

class CachedStyle : public QProxyStyle {
    Q_OBJECT
public:
    // base: the style to draw with (owned); null: the platform's default style.
    explicit CachedStyle(QStyle *base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    // Makes it the application's style, over the style the application has, unless it is already.
    static void Install();

    static constexpr int kCacheBytes = 1024 * 1024; // a main window's drawings with room to spare

    // A cache key: the values, as bytes (hashed and compared whole, never read back).
    template <size_t N> static QByteArray Key(const std::array<qint64, N> &values) {
        return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(sizeof(qint64) * N));
    }

    // A copy of a drawing lies exactly where the drawing does only at a whole device pixel
    // ratio: at 1.25 or 1.5 a logical pixel may start inside a device pixel, where the drawing
    // is placed (and its text and antialiased edges are rendered) otherwise than a copy.
    static bool CopiesExactAt(qreal ratio) { return ratio == qreal(qRound(ratio)); }

    // Copies the drawing of key into rect, drawing it first (at the origin) when the cache
    // lacks it; false when the painter is not one a copy can stand in for. The key holds
    // everything the drawing reads.
    bool Copy(QByteArray key, const QRect &rect, QPainter *painter,
              const std::function<void(QPainter &, const QRect &)> &draw) const;

private:
    // As Copy, for a drawing that may be a frame around nothing: such a drawing is kept as its
    // edges and only they are copied; one with something inside is copied whole.
    bool CopyEdges(QByteArray key, const QRect &rect, QPainter *painter,
                   const std::function<void(QPainter &, const QRect &)> &draw) const;
    bool DrawFrameAroundChildren(const QStyleOptionFrame &frame, QPainter *painter,
                                 const QWidget *widget) const;
    static QByteArray WithRatio(QByteArray key, qreal ratio);
    // draw's drawing of rect's size, at the origin, for a device of pixel ratio.
    static QImage Drawing(const QRect &rect, qreal ratio, const QFont &font,
                          const std::function<void(QPainter &, const QRect &)> &draw);
    QPixmap Keep(const QByteArray &key, QImage image) const; // kept, and the pixmap kept
    const QByteArray &FontKey(const QFont &font) const;
    mutable QCache<QByteArray, QPixmap> drawn_{kCacheBytes}; // by everything the drawing reads
    mutable QFont keyFont_;
    mutable QByteArray fontKey_;
};

} // namespace fw
