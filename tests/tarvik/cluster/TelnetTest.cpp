// Telnet's option negotiation in a node's bytes: taken out of the text and refused, also when
// a read splits it anywhere.
#include "tarvik/cluster/Telnet.h"

#include <gtest/gtest.h>

using tarvik::cluster::TelnetDecoder;

namespace {

QByteArray Bytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes)
        out += char(b);
    return out;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, GA = 249, SE = 240,
              NOP = 241;
constexpr int ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31;

} // namespace

TEST(Telnet, NegotiationIsTakenOutOfTheTextAndEveryOptionRefused) {
    const struct {
        const char *what;
        QByteArray in;
        QByteArray text, reply;
    } cases[] = {
        {"plain text", "DX de W3LPL: 14025.0 DL1ABC\r\n", "DX de W3LPL: 14025.0 DL1ABC\r\n", ""},
        {"DO is refused with WONT", Bytes({IAC, DO, NAWS}) + "login: ", "login: ", Bytes({IAC, WONT, NAWS})},
        {"WILL is refused with DONT", Bytes({IAC, WILL, ECHO_}) + "x", "x", Bytes({IAC, DONT, ECHO_})},
        {"WONT and DONT need no answer", Bytes({IAC, WONT, ECHO_, IAC, DONT, SGA}) + "x", "x", ""},
        {"several in a row",
         Bytes({IAC, WILL, SGA, IAC, WILL, ECHO_, IAC, DO, TTYPE, IAC, DO, NAWS}) + "Call: ", "Call: ",
         Bytes({IAC, DONT, SGA, IAC, DONT, ECHO_, IAC, WONT, TTYPE, IAC, WONT, NAWS})},
        {"a sub-negotiation", "a" + Bytes({IAC, SB, TTYPE, 1, IAC, SE}) + "b\r\n", "ab\r\n", ""},
        {"a sub-negotiation holding 255 and SE as data",
         Bytes({IAC, SB, NAWS, 0, IAC, IAC, 0, SE, IAC, SE}) + "DX de\r\n", "DX de\r\n", ""},
        {"a sub-negotiation without its IAC SE before the next command",
         Bytes({IAC, SB, TTYPE, 1, IAC, DO, ECHO_}) + "text", "text", Bytes({IAC, WONT, ECHO_})},
        {"IAC IAC is the byte 255", "a" + Bytes({IAC, IAC}) + "b", "a" + Bytes({255}) + "b", ""},
        {"commands without an option", "a" + Bytes({IAC, GA, IAC, NOP}) + "b", "ab", ""},
        {"a sub-negotiation that never ends stops at its bound",
         Bytes({IAC, SB, TTYPE}) + QByteArray(TelnetDecoder::kMaxSub, 'x') + "DX de\r\n", "DX de\r\n", ""},
        {"an unended sub-negotiation hides its bytes up to the spot that follows",
         Bytes({IAC, SB, TTYPE}) + QByteArray(600, 'x') + "DX de W3LPL: 14025.0 OH2BH\r\n",
         "DX de W3LPL: 14025.0 OH2BH\r\n", ""},
        {"an unended sub-negotiation hides its bytes up to a line end",
         "a" + Bytes({IAC, SB, TTYPE}) + QByteArray(600, 'x') + "\r\nlogin: ", "a\r\nlogin: ", ""},
        {"an unended sub-negotiation hides its bytes up to the next command",
         Bytes({IAC, SB, TTYPE}) + QByteArray(600, 'x') + Bytes({IAC, DO, ECHO_}) + "text", "text",
         Bytes({IAC, WONT, ECHO_})},
        {"a spot start after escaped 255s past the bound",
         Bytes({IAC, SB, TTYPE}) + QByteArray(300, 'x') + Bytes({IAC, IAC}).repeated(300) + "dX dE x",
         "dX dE x", ""},
        {"an unended sub-negotiation's late IAC SE ends it",
         Bytes({IAC, SB, TTYPE}) + QByteArray(600, 'x') + Bytes({IAC, SE}) + "login: ", "login: ", ""},
        {"an option refused once is not refused again",
         Bytes({IAC, DO, ECHO_, IAC, WILL, SGA, IAC, DO, ECHO_, IAC, WILL, SGA, IAC, WILL, ECHO_}) + "x", "x",
         Bytes({IAC, WONT, ECHO_, IAC, DONT, SGA, IAC, DONT, ECHO_})},
        {"a request after the node's own WONT or DONT is not answered again either",
         Bytes({IAC, DO, NAWS, IAC, DONT, NAWS, IAC, DO, NAWS}), "", Bytes({IAC, WONT, NAWS})},
    };
    for (const auto &c : cases) {
        TelnetDecoder d;
        const TelnetDecoder::Result r = d.Feed(c.in);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.reply, c.reply) << c.what;
    }
}

// A node repeating its requests gets at most one answer per option and direction, however
// long it goes on; a new link answers afresh.
TEST(Telnet, RepeatedRequestsAreAnsweredOnce) {
    TelnetDecoder d;
    QByteArray flood;
    for (int option = 0; option < 256; ++option)
        flood += Bytes({IAC, DO, option, IAC, WILL, option});
    QByteArray reply;
    for (int round = 0; round < 50; ++round)
        reply += d.Feed(flood).reply;
    EXPECT_EQ(reply.size(), 2 * 256 * 3);
    d.Reset();
    EXPECT_EQ(d.Feed(Bytes({IAC, DO, ECHO_})).reply, Bytes({IAC, WONT, ECHO_}));
}

// The end of an unended sub-negotiation is found whatever the reads: split at any byte, the
// text is what it is whole.
TEST(Telnet, AnUnendedSubNegotiationSplitAcrossReadsEndsAlike) {
    const QByteArray stream =
        "a\r\n" + Bytes({IAC, SB, TTYPE}) + QByteArray(520, 'x') + Bytes({IAC, IAC}) + "DX dDX de OH2BH\r\n";
    TelnetDecoder whole;
    const QByteArray text = whole.Feed(stream).text;
    EXPECT_EQ(text, "a\r\nDX de OH2BH\r\n");
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        TelnetDecoder d;
        const QByteArray first = d.Feed(stream.left(cut)).text;
        EXPECT_EQ(first + d.Feed(stream.mid(cut)).text, text) << cut;
    }
}

// A negotiation split at any byte by the reads gives what it gives whole.
TEST(Telnet, ANegotiationSplitAcrossReadsIsCarriedOver) {
    const QByteArray stream = Bytes({IAC, WILL, ECHO_, IAC, DO, NAWS}) +
                              "login: " + Bytes({IAC, SB, NAWS, 0, IAC, IAC, 0, 24, IAC, SE}) +
                              "DX de W3LPL: 14025.0 DL1ABC\r\n" + Bytes({IAC, IAC});
    TelnetDecoder whole;
    const TelnetDecoder::Result all = whole.Feed(stream);
    EXPECT_EQ(all.text, "login: DX de W3LPL: 14025.0 DL1ABC\r\n" + Bytes({255}));
    EXPECT_EQ(all.reply, Bytes({IAC, DONT, ECHO_, IAC, WONT, NAWS}));
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        for (qsizetype cut2 = cut; cut2 < stream.size(); cut2 += 3) {
            TelnetDecoder d;
            TelnetDecoder::Result r = d.Feed(stream.left(cut));
            const TelnetDecoder::Result r2 = d.Feed(stream.mid(cut, cut2 - cut));
            const TelnetDecoder::Result r3 = d.Feed(stream.mid(cut2));
            EXPECT_EQ(r.text + r2.text + r3.text, all.text) << cut << "," << cut2;
            EXPECT_EQ(r.reply + r2.reply + r3.reply, all.reply) << cut << "," << cut2;
        }
    }
    // A new link starts afresh: a command left open by the last one is forgotten.
    TelnetDecoder d;
    d.Feed(Bytes({IAC, SB, TTYPE}));
    d.Reset();
    EXPECT_EQ(d.Feed("text").text, "text");
}
