// Telnet's option negotiation in what a cluster node sends (IAC WILL/WONT/DO/DONT x,
// IAC SB ... IAC SE, the other IAC commands): taken out of the text, and every option refused
// as a plain client does (DO x answered with WONT x, WILL x with DONT x; WONT and DONT need no
// answer). IAC IAC is a 255 byte of the text. Pure: bytes in, text and answer out; a
// negotiation split across reads is carried over to the next one.
#pragma once

#include <QByteArray>

namespace tarvik::cluster {

class TelnetDecoder {
public:
    // A sub-negotiation longer than this ends by itself: one without its IAC SE cannot
    // swallow the rest of the link.
    static constexpr int kMaxSub = 512;

    struct Result {
        QByteArray text;  // the bytes of the text, negotiation taken out
        QByteArray reply; // what to send the node back
    };
    Result Feed(const QByteArray &bytes);
    // A new link: nothing carried over.
    void Reset();

private:
    enum class State { Text, Command, Option, Sub, SubCommand };
    State state_ = State::Text;
    unsigned char verb_ = 0; // WILL, WONT, DO or DONT awaiting its option
    int sub_ = 0;            // bytes of the sub-negotiation so far
};

} // namespace tarvik::cluster
