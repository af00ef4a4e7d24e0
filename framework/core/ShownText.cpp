/*
 * Makes text from outside visible as plain characters by replacing control and direction
 * characters with C-style escapes. ShownText() and ShownMessage() both go through Escape(),
 * differing in whether line breaks and tabs survive. ShownName() works piece by piece so that it
 * can cut the result without splitting an escape or a surrogate pair.
 */
#include "framework/core/ShownText.h"

#include <algorithm>
#include <vector>

namespace fw {

namespace {

bool Escaped(char16_t c, bool ownLines) {
    // A carriage return is not exempt: in a message, "\r\n" shows as a literal "\r" followed by a
    // real line break.
    if (ownLines && (c == u'\n' || c == u'\t'))
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// "\x1B" up to U+00FF, "\u202E" above.
QString Hex(char16_t u) {
    static const char digits[] = "0123456789ABCDEF";
    QString out = u <= 0xFF ? QStringLiteral("\\x") : QStringLiteral("\\u");
    // Starts at the highest hex digit: 0x1B takes shifts 4 and 0 and gives "1B"; 0x202E takes 12,
    // 8, 4 and 0.
    for (int shift = u <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(u >> shift) & 0xF]);
    return out;
}

QString Escape(const QString &text, bool ownLines) {
    const auto escaped = [ownLines](QChar c) { return Escaped(c.unicode(), ownLines); };
    if (std::none_of(text.begin(), text.end(), escaped))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!Escaped(u, ownLines))
            out += c;
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else
            out += Hex(u);
    }
    return out;
}

} // namespace

QString ShownText(const QString &outside) {
    return Escape(outside, false);
}

QString ShownMessage(const QString &message) {
    return Escape(message, true);
}

QString ShownName(const QString &outside, qsizetype limit) {
    // The pieces as they show: a character, both halves of a pair, or an escape.
    std::vector<QString> pieces;
    qsizetype size = 0;
    // Stops as soon as the shown size passes the limit, so a very long name is not walked to its
    // end; size <= limit afterwards therefore means the whole name was taken.
    for (qsizetype i = 0; i < outside.size() && size <= limit; ++i) {
        const QChar c = outside.at(i);
        if (Escaped(c.unicode(), false)) {
            pieces.push_back(Escape(QString(c), false));
        } else if (c.isHighSurrogate() && i + 1 < outside.size() && outside.at(i + 1).isLowSurrogate()) {
            pieces.push_back(outside.mid(i, 2));
            ++i;
        } else {
            pieces.push_back(QString(c));
        }
        size += pieces.back().size();
    }
    if (size <= limit) {
        QString out;
        for (const QString &p : pieces)
            out += p;
        return out;
    }
    // Whole pieces up to the limit, the mark included.
    QString out;
    for (const QString &p : pieces) {
        // The 1 keeps room for the mark. With limit 5, "ab" fits, but a following "\x1B" would
        // need 2 + 4 + 1 = 7, so the result is "ab…".
        if (out.size() + p.size() + 1 > limit)
            break;
        out += p;
    }
    return out + QChar(0x2026);
}

} // namespace fw
