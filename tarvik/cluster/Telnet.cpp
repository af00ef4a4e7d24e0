#include "tarvik/cluster/Telnet.h"

namespace tarvik::cluster {

namespace {
constexpr unsigned char kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kIac = 255;
} // namespace

TelnetDecoder::Result TelnetDecoder::Feed(const QByteArray &bytes) {
    Result r;
    r.text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (state_) {
        case State::Text:
            if (b == kIac)
                state_ = State::Command;
            else
                r.text += ch;
            break;
        case State::Command:
            if (b == kIac) {
                r.text += ch; // IAC IAC: the byte 255
                state_ = State::Text;
            } else if (b >= kWill) {
                verb_ = b;
                state_ = State::Option;
            } else if (b == kSb) {
                sub_ = 0;
                state_ = State::Sub;
            } else {
                state_ = State::Text; // a command without option (NOP, GA, ...): nothing to show
            }
            break;
        case State::Option:
            if (verb_ == kDo || verb_ == kWill) {
                const char refusal[] = {char(kIac), char(verb_ == kDo ? kWont : kDont), ch};
                r.reply.append(refusal, 3);
            }
            state_ = State::Text;
            break;
        case State::Sub:
            if (b == kIac)
                state_ = State::SubCommand;
            else if (++sub_ > kMaxSub)
                state_ = State::Text;
            break;
        case State::SubCommand:
            if (b == kIac) { // an escaped 255 inside the sub-negotiation
                state_ = ++sub_ > kMaxSub ? State::Text : State::Sub;
            } else if (b == kSe) {
                state_ = State::Text;
            } else {
                // No IAC SE: the sub-negotiation ends here, and this is the next command.
                state_ = State::Command;
                Result rest = Feed(QByteArray(1, ch));
                r.text += rest.text;
                r.reply += rest.reply;
            }
            break;
        }
    }
    return r;
}

void TelnetDecoder::Reset() {
    state_ = State::Text;
    verb_ = 0;
    sub_ = 0;
}

} // namespace tarvik::cluster
