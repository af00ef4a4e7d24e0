// Byte-preserving decoding and encoding of property-list text.
#include "common/plist/plistBytes.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // a stray byte b >= 0x80 becomes U+DC00 + b

// Decoding valid UTF-8 gives a unit in this range only as the second half of a surrogate pair,
// because validSequence refuses encoded surrogates. U+1F480, for example, is D83D DC80, so a hit
// here means a stray byte only when no high surrogate stands before it.
bool isEscapedByte(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Length of the valid UTF-8 sequence at p (0 when none starts there) and its code point.
int validSequence(const unsigned char *p, qsizetype left, char32_t &cp) {
    const unsigned char b = p[0];
    int len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // C0 and C1 are left out of the two-byte leads because they could only encode values below
        // 0x80. The variable min holds the smallest value that needs this length.
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer is refused here, before the loop could read past
    // it.
    if (left < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses what the lead byte alone cannot rule out: E0 80 80 gives 0, below the minimum 0x800;
    // ED A0 80 gives the surrogate D800; F4 90 80 80 gives 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void appendUtf8(QByteArray &out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

QString plistBytes::Decode(QByteArrayView bytes) {
    QString out;
    if (bytes.isEmpty())
        return out;
    // The byte count is an upper bound for the units: even a four-byte sequence gives only two.
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of plain ASCII are the common case.
        qsizetype j = i;
        while (j < n && p[j] < 0x80)
            ++j;
        if (j > i) {
            out += QLatin1StringView(bytes.constData() + i, j - i);
            i = j;
            continue;
        }
        char32_t cp = 0;
        const int len = validSequence(p + i, n - i, cp);
        if (len == 0) {
            // Only the one byte is consumed, so decoding resumes at the very next one: E2 41
            // becomes U+DCE2 followed by a normal A.
            out += QChar(char16_t(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

QByteArray plistBytes::Encode(const QString &text) {
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    bool plain = true;
    for (qsizetype i = 0; i < n && plain; ++i)
        plain = !isEscapedByte(s[i]);
    if (plain)
        return text.toUtf8();

    QByteArray out;
    out.reserve(n + n / 2);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // Pairs must be tested before stray bytes. Otherwise the low half of D83D DC80 would be
        // written as the single byte 80.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            appendUtf8(out, QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else if (isEscapedByte(c)) {
            out += char(c - kEscapeBase);
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, 0xFFFD); // an unpaired surrogate has no UTF-8 form
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}
