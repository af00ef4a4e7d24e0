#include "tarvik/cluster/LineReceiver.h"

namespace tarvik::cluster {

LineReceiver::Arrival LineReceiver::Feed(const QByteArray &bytes) {
    Arrival a;
    a.display.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 13) {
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

} // namespace tarvik::cluster
