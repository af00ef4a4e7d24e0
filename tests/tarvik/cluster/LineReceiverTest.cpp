// Received bytes cut into lines: line ends, dropped control bytes, packets that split a line,
// and the bound on a line that never ends.
#include "tarvik/cluster/LineReceiver.h"

#include <gtest/gtest.h>

using tarvik::cluster::LineReceiver;

TEST(LineReceiver, EachKindOfLineEndEndsOneLineAndOtherControlBytesAreDropped) {
    const struct {
        QByteArray in;
        QStringList lines;
    } cases[] = {
        {"a\tb\x07\x1b\r", {"ab\r"}},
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

TEST(LineReceiver, HighBytesReadAsLatin1) {
    LineReceiver r;
    EXPECT_EQ(r.Feed("\xe9t\xe9\r").lines, QStringList{QStringLiteral("\u00e9t\u00e9\r")});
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
