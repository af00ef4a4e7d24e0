// The WinKeyer: set-up bytes, what it sends back, and the speed commands.

#include "tarvik/rig/WinKeyer.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;
using namespace TRCVR::WinKeyer;
using rigtest::Bytes;

namespace {

// Drops the waits and the host-open flag and keeps the plain byte stream, so a test of the bytes
// does not depend on how they are split into steps.
QByteArray Joined(const std::vector<SetupStep> &steps) {
    QByteArray all;
    for (const SetupStep &s : steps)
        all += s.bytes;
    return all;
}

TEST(WinKeyerSetup, DefaultSettings) {
    const auto steps = SetupSteps(KeyerSetup{});
    EXPECT_EQ(Joined(steps), Bytes("13 13 13 13 00 02 0E 00 05 00 3C FF 03 32 01 06 07"));
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[3].waitMs, 100);
    EXPECT_TRUE(steps[4].hostOpen);
    EXPECT_EQ(steps[4].bytes, Bytes("00 02"));
    EXPECT_EQ(steps[4].waitMs, 400);
    // The fixed waits of a start add up: the two constants, then 100 ms before the host-open step
    // and 400 ms after it.
    EXPECT_EQ(kOpenSettleMs + kBeforeSetupMs + 100 + 400, 3100);
}

TEST(WinKeyerSetup, ModeSidetoneAndPot) {
    const bool bits[6] = {false, true, false, true, false, false};
    // The eight characters are bits[0], bits[1], the keyer mode as two binary digits, then bits[2]
    // to bits[5]. Here that is 0, 1, 01, 0, 1, 0, 0, which is 0x54 behind the 0E below.
    EXPECT_EQ(ModeString(bits, 1), "01010100");
    KeyerSetup s;
    s.modeString = ModeString(bits, 1);
    s.paddleToneOnly = true;
    s.minPot = 10;
    s.maxPot = 40;
    const QByteArray all = Joined(SetupSteps(s));
    EXPECT_TRUE(all.contains(Bytes("0E 54")));
    EXPECT_TRUE(all.contains(Bytes("01 86")));
    // The pot goes out as minimum and range, not minimum and maximum: 10 is 0A, and 40 - 10 = 30
    // is 1E.
    EXPECT_TRUE(all.contains(Bytes("05 0A 1E FF")));
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(SidetoneByte(i, false), 10 - i);
        EXPECT_EQ(SidetoneByte(i, true), 0x80 + 10 - i);
    }
}

TEST(WinKeyerSetup, Bin2x) {
    // Any character other than '1' counts as a 0 digit, so "1x1" reads as 101 = 5. An empty text
    // gives 0.
    const std::pair<const char *, qint32> cases[] = {{"1", 1}, {"10", 2},  {"1x1", 5},
                                                     {"", 0},  {"110", 6}, {"01010100", 0x54}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(bin2x(text), value) << text;
}

TEST(WinKeyerReplies, VersionFirstThenByTopBits) {
    Status st;
    st.justReset = true;
    st.minPoti = 10;
    // After a reset the first byte is the version, whatever its top bits. C4 then sets busy, C0
    // clears it, and C1 reports a full buffer. 8A is a pot reading of 10 on top of minPoti 10, so
    // 20. 43 is the echoed 'C'.
    const auto ev = Decode(Bytes("0A C4 C0 C1 8A 43"), st);
    using K = Event::Kind;
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].kind, K::Version);
    EXPECT_EQ(ev[0].value, 10);
    EXPECT_EQ(ev[1].kind, K::Busy);
    EXPECT_EQ(ev[2].kind, K::Idle);
    EXPECT_EQ(ev[3].kind, K::BufferFull);
    EXPECT_EQ(ev[4].kind, K::Pot);
    EXPECT_EQ(ev[4].value, 20);
    EXPECT_EQ(ev[5].kind, K::Echo);
    EXPECT_EQ(ev[5].value, 'C');
    EXPECT_TRUE(st.bufferFull);
    EXPECT_FALSE(st.justReset);
    EXPECT_FALSE(st.busy);
    // Room again; then a clear busy bit while idle changes nothing.
    const auto room = Decode(Bytes("C0"), st);
    // The status is carried over from the call above: the event comes from the change of
    // bufferFull, so the same byte a second time yields nothing.
    ASSERT_EQ(room.size(), 1u);
    EXPECT_EQ(room[0].kind, K::BufferFree);
    EXPECT_TRUE(Decode(Bytes("C0"), st).empty());
}

TEST(WinKeyerReplies, Texts) {
    EXPECT_EQ(VersionLine(10), "WinKeyer 1 detected, version: 10  ");
    EXPECT_EQ(VersionLine(20), "WinKeyer 2 detected, version: 20  ");
    EXPECT_EQ(VersionLine(23), "WinKeyer 2 detected, version: 23  ");
    // The line is cut to 90 characters before the new one is appended, so it never grows past 91
    // here.
    EXPECT_EQ(EchoLine(QString(100, 'x'), 'A'), QString(90, 'x') + 'A');
    // Spaces and case are ignored in the comparison. An empty call gives false, although any text
    // ends with an empty one.
    EXPECT_TRUE(EndsWithCall("CQ DL1 ABC", "dl1abc"));
    EXPECT_FALSE(EndsWithCall("CQ DL1ABCD", "DL1ABC"));
    EXPECT_FALSE(EndsWithCall("CQ", ""));
}

struct SpeedCase {
    const char *name;
    qint32 wpm;
    bool buffered;
    qint32 iface;
    bool router;
    qint32 type;
    SpeedPlan::Kind kind;
    QByteArray bytes;
};

TEST(CwSpeed, PerInterface) {
    using K = SpeedPlan::Kind;
    // 25 WPM is 19 hex behind 02, or behind 1C when buffered; a radio gets three digits, so 7
    // becomes KS007;. Line keying has no buffered form, and a speed of 0 or below plans nothing on
    // the interfaces tried.
    const SpeedCase cases[] = {
        {"WinKeyer", 25, false, 1, false, 0, K::Keyer, Bytes("02 19")},
        {"WinKeyer buffered", 25, true, 1, false, 0, K::Keyer, Bytes("1C 19")},
        {"router keyer", 20, false, 0, true, 0, K::Keyer, Bytes("02 14")},
        {"K3 keyer", 7, false, 2, false, 12, K::Radio, "KS007;"},
        {"TS-590S keyer", 25, true, 2, false, 16, K::Radio, "KS025;"},
        {"IC-7000 keyer: nothing", 25, false, 2, false, 4, K::Nothing, ""},
        {"line keying", 30, false, 3, false, 0, K::Line, ""},
        {"line keying buffered", 30, true, 4, false, 0, K::Nothing, ""},
        {"no interface", 30, false, 0, false, 0, K::Nothing, ""},
        {"speed 0", 0, false, 1, false, 0, K::Nothing, ""},
        {"negative speed", -2, false, 2, false, 16, K::Nothing, ""},
        {"line keying at 0", 0, false, 3, false, 0, K::Nothing, ""},
    };
    for (const SpeedCase &c : cases) {
        const SpeedPlan p = PlanSpeed(c.wpm, c.buffered, c.iface, c.router, c.type);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.bytes, c.bytes) << c.name;
    }
}

} // namespace
