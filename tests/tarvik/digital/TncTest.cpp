/*
 * Checks the exact bytes built for two kinds of TNC, PK232 and PTCplus, and the parsing of what
 * they send back. The command functions return byte arrays for the chosen interface, some as a
 * list of separate writes, and the tests fix both the content and the split. ParseBlock goes the
 * other way, turning a received block into coloured text, a mode and a count of echoed characters.
 */
#include "tarvik/digital/Tnc.h"

#include <gtest/gtest.h>

using namespace tarvik::digital;

namespace {
// The bar after each element, the last included, makes the split into writes part of the
// comparison.
QByteArray Joined(const std::vector<QByteArray> &v) {
    QByteArray out;
    for (const QByteArray &b : v)
        out += b + "|";
    return out;
}
} // namespace

TEST(Tnc, Pk232Startup) {
    EXPECT_EQ(Joined(tnc::StartupCommands(tnc::PK232, {"DL1ABC", 0, true, false})),
              "\x03"
              "Echo off\r|Bau\r|USOS on\r|EAS on\r|RXREV on\r|TXREV off\r|");
}

TEST(Tnc, PtcPlusStartup) {
    // Some literals are split because a hex escape takes every hex digit after it: "\x1b" directly
    // followed by "baud" would swallow the "ba". With an empty call, MyCall is still sent, its
    // blank kept.
    EXPECT_EQ(Joined(tnc::StartupCommands(tnc::PTCplus, {"", 1, false, true})),
              "\x1bq\r|\x1bterm 3\r|\x1bMyCall \r|\x1bUSOS 1\r|\x1blf 0\r|\x1bsq 45\r|\x1bTo 1\r|\x1b"
              "baud 45\r|\x1bTR 2\r|");
    // Receive reverse counts 1 and transmit reverse 2, so the number is their sum.
    for (auto [rx, tx, n] :
         {std::tuple{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}})
        EXPECT_EQ(tnc::ReverseNumber(rx, tx), n);
}

TEST(Tnc, SendTransmitReceiveReverse) {
    EXPECT_EQ(Joined(tnc::SendText(tnc::PK232, "CQ")), "\x08|\x03|X\r|CQ|\x04|");
    EXPECT_EQ(Joined(tnc::SendText(tnc::PTCplus, "CQ")), "\x19"
                                                         "CQ\x04|");
    EXPECT_EQ(tnc::Transmit(tnc::PK232), "\x03X\r");
    EXPECT_EQ(tnc::Receive(tnc::PK232), "\x03R\rK\r");
    EXPECT_EQ(tnc::Transmit(tnc::PTCplus), "\x19");
    EXPECT_EQ(tnc::Receive(tnc::PTCplus), "\x04");
    EXPECT_EQ(tnc::Reverse(tnc::PK232, true, false, true), "\x03TXREV on\r");
    EXPECT_EQ(tnc::Reverse(tnc::PTCplus, true, true, true), "\x1bTR 3\r");
    EXPECT_EQ(tnc::Reverse(tnc::PTCplus, true, true, false), "\x1bTR 1\r");
    EXPECT_TRUE(tnc::SendText(0, "x").empty());
}

// What the TNC sends, real-looking and garbled.
TEST(Tnc, ReceiveParser) {
    const QColor black(0, 0, 0), grey(90, 90, 90), yellow(230, 230, 40), white(245, 245, 255);
    struct Case {
        int iface;
        int modeBefore;
        QByteArray bytes;
        std::vector<std::pair<QString, QColor>> pieces;
        int modeAfter;
        int echo;
    } cases[] = {
        {tnc::PK232, 0, "cmd:CQ TEST DL1ABC\r\n", {{"CQ TEST DL1ABC\r\n", yellow}}, 0, 0},
        {tnc::PK232, 0, "CMD:Cmd:", {}, 0, 0},
        {tnc::PK232, 0, QByteArray("R\x00Y\x07Y\xff", 6), {{QString("RYY") + QChar(0xff), yellow}}, 0, 0},
        {tnc::PTCplus, 0, "DL1ABC", {{"DL1ABC", black}}, 0, 0},
        {tnc::PTCplus,
         0,
         "\x02"
         "CQ\n\x03"
         "TU",
         {{"CQ", yellow}, {"TU", white}},
         3,
         2},
        {tnc::PTCplus, 3, "5NN", {{"5NN", white}}, 3, 3},
        {tnc::PTCplus, 1, "\x01\x02\x03", {}, 3, 0},
        {tnc::PTCplus,
         2,
         QByteArray("A\x00"
                    "B",
                    3),
         {{"A", yellow}, {"B", yellow}},
         0,
         0},
        {tnc::PTCplus, 0, "\x01status\x1b\x7f", {{QString("status") + QChar(0x7f), grey}}, 1, 0},
    };
    for (const Case &c : cases) {
        // The mode goes in as the block before left it and comes back updated, because text may
        // arrive in a later block than its control byte: "5NN" begun in mode 3 is white and counts
        // 3 echoed characters.
        int mode = c.modeBefore;
        const tnc::Parsed p = tnc::ParseBlock(c.bytes, c.iface, mode);
        std::vector<std::pair<QString, QColor>> got;
        QString joined;
        for (const tnc::Piece &piece : p.pieces)
            got.emplace_back(piece.text, piece.color);
        // Neighbouring pieces of one colour may be merged.
        std::vector<std::pair<QString, QColor>> want;
        // Only the expected list is joined here: "A" and "B", both yellow, become "AB", so the
        // parser must return them as one piece.
        for (const auto &w : c.pieces)
            if (!want.empty() && want.back().second == w.second)
                want.back().first += w.first;
            else
                want.push_back(w);
        EXPECT_EQ(got, want) << c.bytes.toHex().toStdString();
        EXPECT_EQ(mode, c.modeAfter) << c.bytes.toHex().toStdString();
        EXPECT_EQ(p.echoChars, c.echo) << c.bytes.toHex().toStdString();
    }
}
