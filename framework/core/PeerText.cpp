#include "framework/core/PeerText.h"

#include <chrono>

namespace fw {

namespace {

bool Continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts at p (n bytes there): 0 when it is none,
// -1 when it is cut by the end of the bytes.
int SequenceLength(const unsigned char *p, qsizetype n) {
    const unsigned char b = p[0];
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0; // no overlong form
        else if (b == 0xED)
            hi = 0x9F; // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else
        return 0;
    for (int i = 1; i < len; ++i) {
        if (i >= n)
            return -1;
        const unsigned char c = p[i];
        if (i == 1 ? (c < lo || c > hi) : !Continuation(c))
            return 0;
    }
    return len;
}

} // namespace

qsizetype DecodePeerText(const char *bytes, qsizetype size, bool final, QString &out) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            out += QChar(p[i++]);
            continue;
        }
        const int len = SequenceLength(p + i, size - i);
        if (len < 0 && !final)
            break;
        if (len <= 0) {
            out += QChar(p[i++]); // Latin-1
            continue;
        }
        out += QString::fromUtf8(bytes + i, len);
        i += len;
    }
    return i;
}

PeerTextStream::PeerTextStream(std::function<qint64()> clock) : clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
        };
}

QString PeerTextStream::Take(const QByteArray &piece) {
    QString out;
    const qint64 now = clock_();
    if (!held_.isEmpty() && piece.isEmpty()) {
        if (now - heldAt_ >= kHeldMs) {
            DecodePeerText(held_.constData(), held_.size(), true, out);
            held_.clear();
        }
        return out;
    }
    const QByteArray bytes = held_ + piece;
    const bool cutBefore = !held_.isEmpty();
    const qsizetype read = DecodePeerText(bytes.constData(), bytes.size(), false, out);
    held_ = bytes.mid(read); // at most three bytes
    if (!held_.isEmpty() && (!cutBefore || read > 0))
        heldAt_ = now; // a sequence cut anew
    return out;
}

} // namespace fw
