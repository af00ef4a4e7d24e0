#pragma once
// One-line texts laid out once and drawn where QPainter::drawText puts them. A list paints the
// same few texts over and over, and laying a text out (shaping it) was most of what drawing it
// cost; the glyphs are drawn the same either way.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;

namespace fw {

struct LaidOut {
    QStaticText text;
    qreal width = 0;  // the line's advance, trailing spaces included
    qreal height = 0; // the font's ascent and descent
};

class LaidOutTexts {
public:
    // text, elided at the right to width (width < 0: whole), laid out in font. The reference
    // holds until the next call.
    const LaidOut &Get(const QString &text, const QFont &font, int width = -1);
    // As QFontMetrics(font).horizontalAdvance(text), kept.
    int Advance(const QString &text, const QFont &font);

    // Whether drawText draws text on one line as Draw does: no line break, tab or right-to-left
    // script.
    static bool Plain(const QString &text);
    // Draws t in r as drawText(r, flags, text) does: placed by the alignment in flags and
    // clipped to r when its line passes r. The painter's font and pen draw it. On a device of
    // another pixel ratio than 1 (where the text laid out is placed otherwise) drawText draws it.
    static void Draw(QPainter &painter, const QRect &r, int flags, const LaidOut &t);

    static constexpr qsizetype kMaxTexts = 4096; // then it starts anew

private:
    struct Key {
        QFont font;
        QString text;
        int width;
        bool operator==(const Key &o) const { return width == o.width && text == o.text && font == o.font; }
    };
    friend size_t qHash(const Key &k, size_t seed) { return qHashMulti(seed, k.text, k.width, k.font); }
    QHash<Key, LaidOut> texts_;
    QHash<Key, int> advances_;
};

} // namespace fw
