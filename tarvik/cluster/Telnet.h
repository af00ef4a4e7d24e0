// Telnet's option negotiation in what a cluster node sends (IAC WILL/WONT/DO/DONT x,
// IAC SB ... IAC SE, the other IAC commands): taken out of the text, and every option refused
// as a plain client does (DO x answered with WONT x, WILL x with DONT x; WONT and DONT need no
// answer). An option is refused once a link: a request for an option refused before is not
// answered again, so a node that repeats its requests gets at most one answer per option and
// direction. IAC IAC is a 255 byte of the text. Pure: bytes in, text and answer out; a
// negotiation split across reads is carried over to the next one.
#pragma once

#include <QByteArray>

#include <bitset>

namespace tarvik::cluster {

class TelnetDecoder {
public:
    // A sub-negotiation longer than this has lost its IAC SE: what follows is dropped up to
    // its late IAC SE, the next line end, the next command or the start of a spot line
    // ("DX de"), where the text goes on. So an unended one neither swallows the rest of the link nor shows
    // its bytes.
    static constexpr int kMaxSub = 512;

    struct Result {
        QByteArray text;  // the bytes of the text, negotiation taken out
        QByteArray reply; // what to send the node back
    };
    Result Feed(const QByteArray &bytes);
    // A new link: nothing carried over, no option refused yet.
    void Reset();

private:
    enum class State { Text, Command, Option, Sub, SubCommand, Unended, UnendedCommand };
    void Byte(unsigned char b, Result &r);
    void Unended(unsigned char b, Result &r);

    State state_ = State::Text;
    unsigned char verb_ = 0; // WILL, WONT, DO or DONT awaiting its option
    int sub_ = 0;            // bytes of the sub-negotiation so far
    QByteArray tail_;        // the last bytes dropped after an unended sub-negotiation
    std::bitset<256> refusedDo_, refusedWill_;
};

} // namespace tarvik::cluster
