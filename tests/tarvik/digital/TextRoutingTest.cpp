/*
 * Checks the choice of mode names, the feeding of text to a K3 and the guard that ends an idle
 * transmission. The K3 functions work on one DigitalState: K3Queue fills it, each K3Reply takes a
 * buffer report and returns what to write and echo, and K3Cancel empties it. The reports must be
 * played in order, since each reply depends on what earlier ones handed over. TxGuard is given its
 * times by the caller, so no test has to wait.
 */
#include "tarvik/digital/TextRouting.h"

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::digital;

TEST(TextRouting, ModeNames) {
    EXPECT_EQ(PollModeName("RTTY", 4), "WIDERTTY");
    EXPECT_EQ(PollModeName("RTTY", 5), "WIDERTTY");
    EXPECT_EQ(PollModeName("RTTY", 3), "RTTY");
    EXPECT_EQ(PollModeName("BPSK", 4), "BPSK");
    // The two functions part at 5: PollModeName still gives WIDERTTY there, RttyModemName an empty
    // name.
    EXPECT_EQ(RttyModemName(3), "RTTY");
    EXPECT_EQ(RttyModemName(4), "WIDERTTY");
    EXPECT_EQ(RttyModemName(5), "");
}

TEST(TextRouting, K3FeedsFiveAtATimeAndEchoesWhatWasSent) {
    DigitalState d;
    K3Queue(d, "CQ TEST DL1ABC");
    K3Step s = K3Reply(d, "TB000;", kK3PollMs, false);
    ASSERT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.writes[0], "KY CQ TE;");
    s = K3Reply(d, "TB500;", kK3PollMs, false); // buffer full: nothing handed over
    EXPECT_TRUE(s.writes.empty());
    // Two of the five characters handed over are still unsent, so 5 - 2 = 3 are echoed. The "TE"
    // left over joins "ST DL" and comes out in the next echo as "TEST DL".
    s = K3Reply(d, "TB200;", kK3PollMs, false);
    EXPECT_EQ(s.echo, "CQ "); // two of the five still wait in the radio
    EXPECT_EQ(s.writes[0], "KY ST DL;");
    s = K3Reply(d, "TB000;", kK3PollMs, false);
    EXPECT_EQ(s.echo, "TEST DL");
    EXPECT_EQ(s.writes[0], "KY 1ABC;");
    s = K3Reply(d, "TB000;", kK3PollMs, false);
    EXPECT_EQ(s.echo, "1ABC");
    EXPECT_EQ(s.period, kK3EndMs); // the first empty report: wait for the end
    EXPECT_FALSE(s.end);
    s = K3Reply(d, "TB000;", kK3EndMs, false);
    EXPECT_TRUE(s.end);
    EXPECT_EQ(s.writes, std::vector<QByteArray>{"RX;"});
    EXPECT_FALSE(d.PTTshouldBeOn);
}

TEST(TextRouting, K3EmptyTextQueuesAFullStop) {
    DigitalState d;
    K3Queue(d, "");
    EXPECT_EQ(d.RTTYtoSend, ".");
    EXPECT_TRUE(d.PTTshouldBeOn);
}

TEST(TextRouting, K3KeyboardIdleFillsAfterThreeSeconds) {
    DigitalState d;
    d.PTTshouldBeOn = true;
    int reports = 0;
    K3Step s;
    do {
        s = K3Reply(d, "TB000;", kK3PollMs, true);
        ++reports;
    } while (s.writes.empty() && reports < 100);
    // The last argument, true, keeps the transmission open on empty reports, where false ends it
    // at the second. The cap of 100 stops the loop if no filler comes.
    EXPECT_EQ(reports, 21);
    EXPECT_EQ(s.writes[0], "KY .;");
    EXPECT_EQ(d.IdleTime, 0);
}

TEST(TextRouting, K3CancelClearsEverything) {
    DigitalState d;
    K3Queue(d, "TEST");
    K3Reply(d, "TB000;", kK3PollMs, false);
    const K3Step s = K3Cancel(d);
    EXPECT_TRUE(s.end);
    EXPECT_EQ(s.writes, std::vector<QByteArray>{"RX;"});
    EXPECT_TRUE(d.RTTYtoSend.isEmpty());
    EXPECT_TRUE(d.SentText2K3.isEmpty());
    EXPECT_EQ(d.SentxText2K3, 0);
    EXPECT_FALSE(d.PTTshouldBeOn);
}

// A keyed route ends only once it has had nothing to send for the limit; text every
// minute keeps it on however long it runs.
TEST(TextRouting, TransmissionEndsOnlyWhenIdle) {
    TxGuard g;
    EXPECT_FALSE(g.Expired(1'000'000));
    g.Keyed(0);
    EXPECT_FALSE(g.Expired(TxGuard::kIdleLimitMs - 1));
    EXPECT_TRUE(g.Expired(TxGuard::kIdleLimitMs));
    const qint64 hour = 3'600'000;
    // The last pass has t equal to hour, so the checks after the loop count the limit from there.
    for (qint64 t = 0; t <= hour; t += 60000) {
        g.Activity(t);
        EXPECT_FALSE(g.Expired(t + 59000)) << t;
    }
    EXPECT_FALSE(g.Expired(hour + TxGuard::kIdleLimitMs - 1));
    EXPECT_TRUE(g.Expired(hour + TxGuard::kIdleLimitMs));
    g.Released();
    EXPECT_FALSE(g.Expired(hour * 2));
    // Keyed again: counted from then.
    g.Keyed(hour * 2);
    EXPECT_FALSE(g.Expired(hour * 2 + 1000));
}

// Only text other than the K3's idle filler counts as something sent.
TEST(TextRouting, K3FedTextIsActivityTheFillerIsNot) {
    DigitalState d;
    d.PTTshouldBeOn = true;
    K3Step s;
    for (int i = 0; i < 21; ++i)
        s = K3Reply(d, "TB000;", kK3PollMs, true);
    ASSERT_EQ(s.writes, std::vector<QByteArray>{"KY .;"});
    EXPECT_FALSE(s.fed);
    d.RTTYtoSend += "QRZ";
    s = K3Reply(d, "TB000;", kK3PollMs, true);
    ASSERT_EQ(s.writes, std::vector<QByteArray>{"KY QRZ;"});
    EXPECT_TRUE(s.fed);
    s = K3Reply(d, "TB000;", kK3PollMs, true);
    EXPECT_FALSE(s.fed);
}
