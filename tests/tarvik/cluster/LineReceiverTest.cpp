// Received bytes cut into lines: line ends, control bytes, packets that split a line, and the
// bound on a line that never ends.
#include "tarvik/cluster/LineReceiver.h"

#include <gtest/gtest.h>

using tarvik::cluster::LineReceiver;

// Each line end ends one line; the other control bytes stay, for the terminal to show them
// escaped, but for telnet's padding (a NUL after a CR).
TEST(LineReceiver, EachKindOfLineEndEndsOneLineAndOtherControlBytesStay) {
    const struct {
        QByteArray in;
        QStringList lines;
    } cases[] = {
        {"a\tb\x07\r", {"a\tb\x07\r"}},
        {"a\x7f b\r", {"a\x7f b\r"}},
        {QByteArrayLiteral("\0one\r\0two\r"), {"one\r", "two\r"}}, // telnet's CR NUL
        {"one\r\ntwo\r\n", {"one\r", "two\r"}},
        {"one\ntwo\n", {"one\r", "two\r"}}, // nodes that send bare line feeds
        {"one\n\rtwo\n\r", {"one\r", "two\r"}},
        {"one\r\r\n", {"one\r", "\r"}}, // an empty line stays a line
        {"one\n\n", {"one\r"}},         // a line feed on an empty line is dropped
    };
    for (const auto &c : cases) {
        LineReceiver r;
        const auto a = r.Feed(c.in);
        EXPECT_EQ(a.lines, c.lines) << c.in.toStdString();
        EXPECT_EQ(a.display, c.lines.join(QString())) << c.in.toStdString();
    }
    LineReceiver split; // CR and LF in different packets still end one line
    EXPECT_EQ(split.Feed("one\r").lines, QStringList{"one\r"});
    EXPECT_TRUE(split.Feed("\ntwo").lines.isEmpty());
}

TEST(LineReceiver, ALineSplitAcrossPacketsIsCompletedByTheNext) {
    LineReceiver r;
    EXPECT_TRUE(r.Feed("DX de W3LPL:   140").lines.isEmpty());
    EXPECT_EQ(r.Pending(), "DX de W3LPL:   140");
    const auto a = r.Feed("25.0  DL1ABC  cq  1234Z\r\nnext");
    EXPECT_EQ(a.lines, QStringList{"DX de W3LPL:   14025.0  DL1ABC  cq  1234Z\r"});
    EXPECT_EQ(a.display, "25.0  DL1ABC  cq  1234Z\rnext");
}

// A control byte inside a line (a tab and the bell excepted) would split a call or, dropped,
// join its parts ("QQ2B\0B" as QQ2BB): the line is shown with it, but never handed on as a spot.
TEST(LineReceiver, AControlByteInsideALineKeepsItFromTheSpots) {
    const QByteArray cases[] = {
        QByteArrayLiteral("DX de W3LPL: 14025.0 QQ2B\0B cq 1234Z\r"),
        "DX de W3LPL: 14025.0 QQ2B\x01"
        "B cq 1234Z\r",
        "DX de W3LPL: 14025.0 QQ2B\x1b[0mB\r",
        "DX de W3LPL: 14025.0 QQ2B\x08"
        "B cq 1234Z\r",
    };
    for (const QByteArray &in : cases) {
        LineReceiver r;
        const auto a = r.Feed(in);
        EXPECT_TRUE(a.lines.isEmpty()) << in.toStdString();
        EXPECT_EQ(a.display, QString::fromLatin1(in));
        // The next line is read again.
        EXPECT_EQ(r.Feed("next\r").lines, QStringList{"next\r"});
    }
    // Before the text a control byte is shown, and the line handed on from its text.
    LineReceiver r;
    const auto a = r.Feed("\x07\x1b\tDX de W3LPL: 14025.0 QQ2B cq 1234Z\x07\r");
    EXPECT_EQ(a.lines, QStringList{"DX de W3LPL: 14025.0 QQ2B cq 1234Z\x07\r"});
    EXPECT_EQ(a.display, "\x07\x1b\tDX de W3LPL: 14025.0 QQ2B cq 1234Z\x07\r");
}

TEST(LineReceiver, TextIsReadAsUtf8WhereItIsValidElseAsLatin1) {
    const struct {
        QByteArray in;
        QString line;
    } cases[] = {
        {"J\xc3\xbcrgen\r", QStringLiteral("J\u00fcrgen\r")}, // UTF-8
        {"J\xfcrgen\r", QStringLiteral("J\u00fcrgen\r")},     // Latin-1
        {"\xe9t\xe9\r", QStringLiteral("\u00e9t\u00e9\r")},   // Latin-1
        {"73 \xe2\x82\xac \xf0\x9f\x93\xbb\r", QStringLiteral("73 \u20ac \U0001f4fb\r")},
        {"\xc3\r", QStringLiteral("\u00c3\r")},                     // a cut sequence
        {"\xc0\xaf\r", QStringLiteral("\u00c0\u00af\r")},           // an overlong form
        {"\xed\xa0\x80\r", QStringLiteral("\u00ed\u00a0\u0080\r")}, // a surrogate
    };
    for (const auto &c : cases) {
        LineReceiver r;
        const auto a = r.Feed(c.in);
        EXPECT_EQ(a.lines, QStringList{c.line}) << c.in.toHex().toStdString();
        EXPECT_EQ(a.display, c.line) << c.in.toHex().toStdString();
    }
    // A character split between two packets is shown whole, once.
    LineReceiver split;
    const auto first = split.Feed("J\xc3");
    EXPECT_EQ(first.display, "J");
    const auto second = split.Feed("\xbcrgen\r");
    EXPECT_EQ(second.display, QStringLiteral("\u00fcrgen\r"));
    EXPECT_EQ(second.lines, QStringList{QStringLiteral("J\u00fcrgen\r")});
}

TEST(LineReceiver, AnEndlessLineIsCutAndNeverHandedOnAsASpot) {
    LineReceiver r;
    const QByteArray chunk(64 * 1024, 'x');
    qsizetype shown = 0;
    for (int i = 0; i < 64; ++i) // 4 MiB without a line end
        shown += r.Feed("DX de " + chunk).display.size();
    EXPECT_EQ(r.Pending().size(), LineReceiver::kMaxLine);
    EXPECT_EQ(shown, LineReceiver::kMaxLine);
    const auto end = r.Feed("\rDX de W3LPL: 14025.0 DL1ABC 1234Z\r");
    EXPECT_EQ(end.lines, QStringList{"DX de W3LPL: 14025.0 DL1ABC 1234Z\r"});
    EXPECT_TRUE(r.Pending().isEmpty());
}
