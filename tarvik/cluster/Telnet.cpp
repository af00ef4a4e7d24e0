#include "tarvik/cluster/Telnet.h"

namespace tarvik::cluster {

namespace {
constexpr unsigned char kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kIac = 255;
// Where a node's text goes on after an unended sub-negotiation: a spot line's start.
constexpr char kResume[] = "dx de";
constexpr qsizetype kResumeSize = sizeof kResume - 1;
} // namespace

TelnetDecoder::Result TelnetDecoder::Feed(const QByteArray &bytes) {
    Result r;
    r.text.reserve(bytes.size());
    for (const char ch : bytes)
        Byte(static_cast<unsigned char>(ch), r);
    return r;
}

void TelnetDecoder::Byte(unsigned char b, Result &r) {
    switch (state_) {
    case State::Text:
        if (b == kIac)
            state_ = State::Command;
        else
            r.text += char(b);
        break;
    case State::Command:
        if (b == kIac) {
            r.text += char(b); // IAC IAC: the byte 255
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
            std::bitset<256> &refused = verb_ == kDo ? refusedDo_ : refusedWill_;
            if (!refused.test(b)) {
                refused.set(b);
                const char refusal[] = {char(kIac), char(verb_ == kDo ? kWont : kDont), char(b)};
                r.reply.append(refusal, 3);
            }
        }
        state_ = State::Text;
        break;
    case State::Sub:
        if (b == kIac)
            state_ = State::SubCommand;
        else if (++sub_ > kMaxSub) {
            tail_.clear();
            state_ = State::Unended;
        }
        break;
    case State::SubCommand:
        if (b == kIac) { // an escaped 255 inside the sub-negotiation
            if (++sub_ > kMaxSub) {
                tail_.clear();
                state_ = State::Unended;
            } else {
                state_ = State::Sub;
            }
        } else if (b == kSe) {
            state_ = State::Text;
        } else {
            // No IAC SE: the sub-negotiation ends here, and this is the next command.
            state_ = State::Command;
            Byte(b, r);
        }
        break;
    case State::Unended:
        Unended(b, r);
        break;
    case State::UnendedCommand:
        if (b == kIac) {
            state_ = State::Unended; // an escaped 255 of the sub-negotiation
        } else if (b == kSe) {
            state_ = State::Text; // its end after all
        } else {
            state_ = State::Command;
            Byte(b, r);
        }
        break;
    }
}

// After an unended sub-negotiation: bytes are dropped until a line end (kept), a command, or
// the start of a spot line (kept with what follows).
void TelnetDecoder::Unended(unsigned char b, Result &r) {
    if (b == kIac) {
        state_ = State::UnendedCommand;
        return;
    }
    if (b == '\r' || b == '\n') {
        r.text += char(b);
        state_ = State::Text;
        return;
    }
    tail_ += char(b);
    if (tail_.size() > kResumeSize)
        tail_.remove(0, tail_.size() - kResumeSize);
    if (tail_.size() == kResumeSize && tail_.compare(kResume, Qt::CaseInsensitive) == 0) {
        r.text += tail_;
        state_ = State::Text;
    }
}

void TelnetDecoder::Reset() {
    state_ = State::Text;
    verb_ = 0;
    sub_ = 0;
    tail_.clear();
    refusedDo_.reset();
    refusedWill_.reset();
}

} // namespace tarvik::cluster
