// CW keyed on the DTR or RTS line of the rig port, timed on a fake clock.

#include "tarvik/rig/LineKeyer.h"
#include "tarvik/rig/Clock.h"
#include "tarvik/rig/Port.h"

#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

// Keys Morse text on a fake port and a fake clock and judges it by the recorded line changes. Send
// queues a text and runs the clock until the keyer is done; Marks and Lengths then turn the
// changes into key-down stretches. Tests that interfere in the middle of a character do so from
// the clock's duringWait hook, which gets the length of the wait and so tells which element is
// being timed.
class LineKeying : public ::testing::Test {
protected:
    void SetUp() override {
        port.clock = &clock;
        // Both hooks read the fixture's fields at the moment of the call, so a test can switch the
        // interface or cancel while an element is being keyed.
        keyer.cwInterface = [this] { return iface; };
        keyer.cancelled = [this] { return cancel; };
        keyer.CWInit();
    }
    // Asserted stretches as (start, length) in ms.
    std::vector<std::pair<qint64, qint64>> Marks() const {
        std::vector<std::pair<qint64, qint64>> out;
        // Here -1 means that no stretch is open. A release without a preceding key-down is
        // skipped, and a line still down at the end gives no entry.
        qint64 down = -1;
        for (const auto &c : port.lineChanges) {
            if (c.on)
                down = c.atMs;
            else if (down >= 0) {
                out.emplace_back(down, c.atMs - down);
                down = -1;
            }
        }
        return out;
    }
    std::vector<qint64> Lengths() const {
        std::vector<qint64> out;
        for (const auto &[at, len] : Marks())
            out.push_back(len);
        return out;
    }
    // Queues the text and lets the clock run until the keyer is done.
    void Send(const QString &text) {
        keyer.SendInternalCW(text, port, clock);
        clock.RunAll();
    }

    FakePort port;
    FakeClock clock;
    LineKeyer keyer;
    // 3 keys the DTR line and 4 the RTS line; with 1 neither line is touched.
    qint32 iface = 3;
    bool cancel = false;
};

TEST_F(LineKeying, ElementTimingAt28Wpm) {
    // A dit is 1200 / 28 = 42.857 ms, a dah three dits and the pause seven. The waits are whole
    // milliseconds, hence 43, 129 and 300 below.
    EXPECT_NEAR(keyer.dit, 42.857, 0.001);
    EXPECT_NEAR(keyer.dah, 128.571, 0.001);
    EXPECT_NEAR(keyer.pause, 300.0, 0.001);
    Send("e");
    EXPECT_EQ(Marks(), (std::vector<std::pair<qint64, qint64>>{{0, 43}}));
    // 1 d after the element and 2.5 d more before the next character.
    EXPECT_EQ(clock.now, 43 + 43 + 107);
    EXPECT_FALSE(port.dtr);
    EXPECT_TRUE(port.lineChanges.front().line == 'D');
    // The marks hold absolute times, so the clock and the log start again before the second text.
    clock.now = 0;
    port.lineChanges.clear();
    iface = 4;
    Send("T");
    EXPECT_EQ(Lengths(), std::vector<qint64>({129}));
    EXPECT_EQ(port.lineChanges.front().line, 'R');
    EXPECT_FALSE(port.rts);
}

// The call queues and returns with the first element keyed; the rest follows
// from the clock's timers.
TEST_F(LineKeying, KeyingRunsOnTimers) {
    keyer.SendInternalCW("T", port, clock);
    EXPECT_TRUE(port.dtr);
    EXPECT_TRUE(keyer.Keying());
    clock.Advance(128);
    EXPECT_TRUE(port.dtr);
    clock.Advance(1);
    EXPECT_FALSE(port.dtr);
    clock.RunAll();
    EXPECT_FALSE(keyer.Keying());
}

TEST_F(LineKeying, WordSpaceIsTenAndAHalfDits) {
    Send("E E");
    const auto marks = Marks();
    ASSERT_EQ(marks.size(), 2u);
    const qint64 gap = marks[1].first - (marks[0].first + marks[0].second);
    EXPECT_EQ(gap, 43 + 107 + 300); // 1 + 2.5 + 7 dits
    // Set before CWInit, which works out the pause anew: 6 dits, about 257 ms, in place of 7.
    keyer.CTSpacing = true;
    keyer.CWInit();
    EXPECT_NEAR(keyer.pause, 6 * keyer.dit, 0.001);
}

TEST_F(LineKeying, TableAndIgnoredCharacters) {
    Send("/");
    EXPECT_EQ(Lengths(), std::vector<qint64>({129, 43, 43, 129, 43}));
    port.lineChanges.clear();
    clock.now = 0;
    Send(QString::fromUtf8("?.,=-\x01\x13é"));
    EXPECT_TRUE(port.lineChanges.empty());
    EXPECT_EQ(clock.now, 0);
    // Blanks are not merged: three of them give three waits of 300 ms and no line change.
    clock.waits.clear();
    Send("   ");
    EXPECT_TRUE(port.lineChanges.empty());
    EXPECT_EQ(clock.waits, std::vector<int>({300, 300, 300}));
}

TEST_F(LineKeying, TextSentWhileKeyingIsKeyedAfterIt) {
    int calls = 0;
    // The counter lets only the first wait queue the T; queuing one in each wait would never come
    // to an end.
    clock.duringWait = [&](int) {
        if (calls++ == 0)
            keyer.SendInternalCW("T", port, clock); // only queues
        EXPECT_TRUE(keyer.Keying());
    };
    Send("E");
    EXPECT_EQ(Lengths(), std::vector<qint64>({43, 129}));
    EXPECT_FALSE(keyer.Keying());
    EXPECT_TRUE(keyer.CWtoSend.isEmpty());
}

TEST_F(LineKeying, EscapeFinishesTheCharacterAndKeysNothingAfter) {
    clock.duringWait = [&](int ms) {
        // K is dah dit dah, so 129 ms is waited twice. One recorded change means the first dah; by
        // the last one there are five.
        if (ms == 129 && port.lineChanges.size() == 1)
            keyer.Abort(); // during the first dah of K
    };
    Send("KTEST");
    EXPECT_EQ(Lengths(), std::vector<qint64>({129, 43, 129}));
    EXPECT_FALSE(port.dtr);
    EXPECT_FALSE(keyer.Keying());
}

TEST_F(LineKeying, TextAfterAnAbortWaitsForTheCharacterBeingKeyed) {
    clock.duringWait = [&](int ms) {
        if (ms == 129 && port.lineChanges.size() == 1) {
            keyer.Abort();
            keyer.SendInternalCW("E", port, clock);
        }
    };
    Send("KTEST");
    // Never two stretches at once: K, then E.
    EXPECT_EQ(Lengths(), std::vector<qint64>({129, 43, 129, 43}));
}

TEST_F(LineKeying, CancelBeforeTheNextCharacterReleasesTheLine) {
    clock.duringWait = [&](int ms) {
        if (ms == 107) // the tail of the first character
            cancel = true;
    };
    Send("EEE");
    EXPECT_EQ(Lengths(), std::vector<qint64>({43}));
    EXPECT_TRUE(keyer.CWtoSend.isEmpty());
    EXPECT_FALSE(port.dtr);
}

TEST_F(LineKeying, InterfaceChangedDuringAnElementReleasesTheLineItKeyed) {
    // By the time the element ends the interface says RTS, so the keyer has to remember that it
    // keyed DTR and release that line.
    clock.duringWait = [&](int) { iface = 4; };
    Send("E");
    EXPECT_FALSE(port.dtr);
    EXPECT_FALSE(port.rts);
    EXPECT_EQ(port.lineChanges.back().line, 'D');
}

TEST_F(LineKeying, RefusedLineChangeStopsKeyingWithTheLineDown) {
    // The key-down has already been accepted when the first wait begins; what the port refuses is
    // the release after it.
    clock.duringWait = [&](int) { port.refuseLines = true; };
    Send("EEE");
    EXPECT_TRUE(keyer.CWtoSend.isEmpty());
    EXPECT_FALSE(keyer.Keying());
    port.refuseLines = false;
    // The next text keys normally.
    clock.duringWait = nullptr;
    port.lineChanges.clear();
    Send("E");
    EXPECT_EQ(Lengths(), std::vector<qint64>({43}));
}

TEST_F(LineKeying, SpeedOutsideTheRangeKeepsTheTiming) {
    // Each of these is refused and leaves the timing as it was; for 0 the formula 1200 / wpm has
    // no result.
    for (qint32 wpm : {0, -5, 100}) {
        EXPECT_FALSE(keyer.SetSpeed(wpm)) << wpm;
        EXPECT_NEAR(keyer.dit, 42.857, 0.001) << wpm;
    }
    EXPECT_TRUE(keyer.SetSpeed(30));
    EXPECT_DOUBLE_EQ(keyer.dit, 40);
    EXPECT_DOUBLE_EQ(keyer.dah, 120);
    EXPECT_DOUBLE_EQ(keyer.pause, 280);
    keyer.CWInit(); // back to 28 wpm
    EXPECT_NEAR(keyer.dit, 42.857, 0.001);
}

TEST_F(LineKeying, NoLineWithoutLineKeyingAndNothingBeforeTheTable) {
    // Without a line the timing still runs in full: 43 + 43 + 107 ms for the E.
    iface = 1;
    Send("E");
    EXPECT_TRUE(port.lineChanges.empty());
    EXPECT_EQ(clock.now, 43 + 43 + 107);
    LineKeyer fresh; // no table yet: nothing is keyed
    fresh.SendInternalCW("E", port, clock);
    clock.RunAll();
    EXPECT_TRUE(port.lineChanges.empty());
}

TEST(LineKeyerEnd, EndingTheKeyerReleasesAHeldLine) {
    FakePort port;
    FakeClock clock;
    {
        // The inner block ends the keyer while the port and the clock it was given still exist.
        LineKeyer keyer;
        keyer.CWInit();
        keyer.cwInterface = [] { return 3; };
        clock.duringWait = [&](int) {
            if (port.dtr)
                keyer.Release();
        };
        keyer.SendInternalCW("T", port, clock);
        clock.RunAll();
        EXPECT_FALSE(port.dtr);
    }
    EXPECT_FALSE(port.dtr);
}

} // namespace
