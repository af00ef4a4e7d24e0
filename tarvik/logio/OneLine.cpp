/*
 * Replaces characters that would break a line by blanks, once for UTF-16 text and once for raw
 * UTF-8 bytes. Both routines first look for such a character and hand the input back when there is
 * none. Their two tests have to accept the same set, or one value would come out differently in
 * the two.
 */
#include "tarvik/logio/OneLine.h"

namespace tarvik::logio {

namespace {

bool Breaks(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

// The length in bytes of such a character at s[i] (C0, DEL: 1; C1: 2; U+2028, U+2029: 3), 0
// when there is none.
qsizetype BreakAt(QByteArrayView s, qsizetype i) {
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x20 || c == 0x7f)
        return 1;
    // The bounds test runs before the look ahead, so a sequence cut off at the end counts as no
    // break.
    if (c == 0xc2 && i + 1 < s.size() && b(i + 1) >= 0x80 && b(i + 1) <= 0x9f)
        return 2;
    if (c == 0xe2 && i + 2 < s.size() && b(i + 1) == 0x80 && (b(i + 2) == 0xa8 || b(i + 2) == 0xa9))
        return 3;
    return 0;
}

} // namespace

QString OneLine(const QString &value) {
    qsizetype i = 0;
    while (i < value.size() && !Breaks(value[i]))
        ++i;
    if (i == value.size())
        return value;
    QString out = value;
    for (; i < out.size(); ++i)
        if (Breaks(out[i]))
            out[i] = QLatin1Char(' ');
    return out;
}

QByteArrayView OneLineUtf8(QByteArrayView value, QByteArray &buffer) {
    qsizetype i = 0;
    while (i < value.size() && BreakAt(value, i) == 0)
        ++i;
    if (i == value.size())
        return value;
    buffer.clear();
    buffer.append(value.data(), i);
    while (i < value.size()) {
        // Steps over the whole sequence for one blank: the three bytes E2 80 A8 shrink to one.
        if (const qsizetype n = BreakAt(value, i)) {
            buffer.append(' ');
            i += n;
        } else {
            buffer.append(value[i++]);
        }
    }
    return buffer;
}

} // namespace tarvik::logio
