#include "tarvik/cluster/LineReceiver.h"

#include "framework/core/PeerText.h"

namespace tarvik::cluster {

LineReceiver::Arrival LineReceiver::Feed(const QByteArray &bytes) {
    Arrival a;
    a.display.reserve(bytes.size());
    // The kept bytes not yet shown go to the display (a cut sequence waits unless final).
    const auto show = [&](bool final) {
        shown_ += fw::DecodePeerText(line_.constData() + shown_, line_.size() - shown_, final, a.display);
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
                // Handed on from its text: a bell or tab before it is no part of a spot.
                qsizetype from = 0;
                while (from < line_.size() && static_cast<unsigned char>(line_[from]) < 32)
                    ++from;
                QString line;
                fw::DecodePeerText(line_.constData() + from, line_.size() - from, true, line);
                a.lines << line + QChar(13);
            }
            line_.clear();
            shown_ = 0;
            overlong_ = damaged_ = text_ = false;
            continue;
        }
        if (b == 0 && line_.isEmpty())
            continue; // a NUL after a CR, as telnet pads
        // Any other control byte is kept for the display (which shows it escaped); inside the
        // text (a tab and the bell excepted) it keeps the line from being read as a spot.
        if (b < 32 && b != 9 && b != 7 && text_)
            damaged_ = true;
        text_ = text_ || b >= 32;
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
    fw::DecodePeerText(line_.constData(), line_.size(), true, text);
    return text;
}

bool LineReceiver::DropPending() {
    const bool had = !line_.isEmpty() || overlong_ || damaged_;
    line_.clear();
    shown_ = 0;
    overlong_ = damaged_ = text_ = false;
    afterLf_ = false;
    return had;
}

} // namespace tarvik::cluster
