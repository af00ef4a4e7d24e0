#include "tarvik/cluster/LineReceiver.h"

namespace tarvik::cluster {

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

qsizetype DecodeNodeText(const char *bytes, qsizetype size, bool final, QString &out) {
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

LineReceiver::Arrival LineReceiver::Feed(const QByteArray &bytes) {
    Arrival a;
    a.display.reserve(bytes.size());
    // The kept bytes not yet shown go to the display (a cut sequence waits unless final).
    const auto show = [&](bool final) {
        shown_ += DecodeNodeText(line_.constData() + shown_, line_.size() - shown_, final, a.display);
    };
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // A CR ends a line, and so does an LF after text (bare-LF nodes); an LF on an empty
        // line and a CR right after an LF that ended one are the rest of a CR LF or LF CR.
        const bool afterLf = afterLf_;
        afterLf_ = false;
        if (b == 13 && afterLf)
            continue;
        if (b == 10 && line_.isEmpty())
            continue;
        if (b == 13 || b == 10) {
            afterLf_ = b == 10;
            show(true);
            a.display += QChar(13);
            if (!overlong_ && !damaged_) {
                QString line;
                DecodeNodeText(line_.constData(), line_.size(), true, line);
                a.lines << line + QChar(13);
            }
            line_.clear();
            shown_ = 0;
            overlong_ = damaged_ = false;
            continue;
        }
        if (b < 32) {
            // Before the text (a NUL after a CR, as telnet pads) it is harmless.
            if (b != 9 && b != 7 && !line_.isEmpty())
                damaged_ = true;
            continue;
        }
        if (line_.size() >= kMaxLine) {
            overlong_ = true;
            continue;
        }
        line_ += ch;
    }
    show(false);
    return a;
}

QString LineReceiver::Pending() const {
    QString text;
    DecodeNodeText(line_.constData(), line_.size(), true, text);
    return text;
}

bool LineReceiver::DropPending() {
    const bool had = !line_.isEmpty() || overlong_ || damaged_;
    line_.clear();
    shown_ = 0;
    overlong_ = damaged_ = false;
    afterLf_ = false;
    return had;
}

} // namespace tarvik::cluster
