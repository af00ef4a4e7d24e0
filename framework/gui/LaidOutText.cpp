/*
 * Lays out one-line texts as QStaticText and paints them at the place drawText would choose. Get
 * and Advance answer from two separate hashes, each emptied whole once it holds 4096 entries, so a
 * miss can drop what earlier calls returned. A caller asks Plain first, passes the result of Get
 * to Draw, and sets the painter to the font it gave Get.
 */
#include "framework/gui/LaidOutText.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw {

const LaidOut &LaidOutTexts::Get(const QString &text, const QFont &font, int width) {
    Key key{font, text, width};
    auto it = texts_.constFind(key);
    if (it != texts_.constEnd())
        return *it;
    // Cleared before the insert, so the entry handed back below outlives the clearing while older
    // references do not.
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    LaidOut lo;
    lo.text.setTextFormat(Qt::PlainText);
    const QString shown = width < 0 ? text : QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    lo.text.setText(shown);
    lo.text.prepare(QTransform(), font);
    const QFontMetricsF fm(font);
    // Measured on the elided text, since Draw aligns and clips by what is shown.
    lo.width = fm.horizontalAdvance(shown);
    lo.height = fm.ascent() + fm.descent();
    return *texts_.insert(std::move(key), std::move(lo));
}

int LaidOutTexts::Advance(const QString &text, const QFont &font) {
    Key key{font, text, -1};
    auto it = advances_.constFind(key);
    if (it != advances_.constEnd())
        return *it;
    if (advances_.size() >= kMaxTexts)
        advances_.clear();
    return *advances_.insert(std::move(key), QFontMetrics(font).horizontalAdvance(text));
}

bool LaidOutTexts::Plain(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool rightToLeft = (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) ||
                                 (u >= 0xFE70 && u <= 0xFEFF) || c.isSurrogate() ||
                                 (u >= 0x200E && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
                                 (u >= 0x2066 && u <= 0x2069);
        if (u == '\n' || u == '\r' || u == '\t' || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator || rightToLeft)
            return false;
    }
    return true;
}

void LaidOutTexts::Draw(QPainter &painter, const QRect &r, int flags, const LaidOut &t) {
    // Laid out for one device pixel per pixel: on another device drawText places the glyphs.
    if (painter.device() && painter.device()->devicePixelRatio() != 1.0) {
        painter.drawText(r, flags, t.text.text());
        return;
    }
    // With r at x 10 and 100 wide, a text 40 wide starts at 70 when right-aligned and at 40 when
    // centred. A text wider than r gets a negative shift when so aligned and starts left of it,
    // which the clip below catches.
    qreal x = r.x(), y = r.y();
    if (flags & Qt::AlignRight)
        x += r.width() - t.width;
    else if (flags & Qt::AlignHCenter)
        x += (r.width() - t.width) / 2;
    if (flags & Qt::AlignBottom)
        y += r.height() - t.height;
    else if (flags & Qt::AlignVCenter)
        y += (r.height() - t.height) / 2;
    // Clipping costs more than the drawing: only a text that passes the rectangle is clipped.
    const bool clip =
        x < r.x() || y < r.y() || x + t.width > r.x() + r.width() || y + t.height > r.y() + r.height();
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(x, y), t.text);
    if (clip)
        painter.restore();
}

} // namespace fw
