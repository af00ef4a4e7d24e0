#include "tarvik/cluster/LineReceiver.h"

namespace tarvik::cluster {

LineReceiver::Arrival LineReceiver::Feed(const QByteArray &bytes) {
    Arrival a;
    a.display.reserve(bytes.size());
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
            line_ += QChar(13);
            a.display += QChar(13);
            if (!overlong_)
                a.lines << line_;
            line_.clear();
            overlong_ = false;
            continue;
        }
        if (b < 32)
            continue;
        if (line_.size() >= kMaxLine) {
            overlong_ = true;
            continue;
        }
        line_ += QChar(b);
        a.display += QChar(b);
    }
    return a;
}

bool LineReceiver::DropPending() {
    const bool had = !line_.isEmpty() || overlong_;
    line_.clear();
    overlong_ = false;
    afterLf_ = false;
    return had;
}

} // namespace tarvik::cluster
