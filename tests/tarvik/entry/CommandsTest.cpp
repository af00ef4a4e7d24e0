// The call field as a command field, and the QSY to a typed frequency.
#include "EntryTestSupport.h"

#include "framework/core/Clock.h"
#include "tarvik/entry/Commands.h"
#include "tarvik/entry/EntryTexts.h"

namespace {

using namespace tarvik::entry;

// A pause needs a plain number, so "05", "5.0" and "+5" stay calls although each reads as 5; 98 is
// still a pause, while 99 to 999 are left as calls. From 1000 up the leading number is enough, so
// "14025abc" tunes to 14025.
TEST(CallCommands, WhatATextMeans) {
    using K = CallCommand;
    struct Case {
        const char *text;
        CallCommand::Kind kind;
        double number;
        const char *op;
    } cases[] = {
        {"5", K::Pause, 5, ""},
        {"1.5", K::Pause, 1.5, ""},
        {"0.5", K::Pause, 0.5, ""},
        {"98", K::Pause, 98, ""},
        {"99", K::Call, 0, ""},
        {"100", K::Call, 0, ""},
        {"999", K::Call, 0, ""},
        {"0", K::Call, 0, ""},
        {"05", K::Call, 0, ""},
        {"5.0", K::Call, 0, ""},
        {"+5", K::Call, 0, ""},
        {"5 ", K::Call, 0, ""},
        {"-5", K::Call, 0, ""},
        {"7025", K::Qsy, 7025, ""},
        {"14025.5", K::Qsy, 14025.5, ""},
        {"14025abc", K::Qsy, 14025, ""},
        {"1000", K::Qsy, 1000, ""},
        {"-", K::Split, 0, ""},
        {"--", K::Call, 0, ""},
        {"OP:DL1ABC", K::Operator, 0, "DL1ABC"},
        {"op:dl1abc", K::Operator, 0, "dl1abc"},
        {"OP: Hans", K::Operator, 0, " Hans"},
        {"OP:", K::Operator, 0, ""},
        {"DL1ABC", K::Call, 0, ""},
        {"", K::Empty, 0, ""},
        {"9A1A", K::Call, 0, ""},
        {"'; DROP TABLE logbook; --", K::Call, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const CallCommand cmd = ParseCallCommand(c.text);
        EXPECT_EQ(cmd.kind, c.kind);
        // The other kinds have 0 in the table only as a filler, so their number is not compared.
        if (c.kind == K::Pause || c.kind == K::Qsy) {
            EXPECT_DOUBLE_EQ(cmd.number, c.number);
        }
        // Compared for every kind, so only an operator command may carry a text; it keeps its case
        // and leading blank, as in " Hans".
        EXPECT_EQ(cmd.op, QString(c.op));
    }
}

TEST(CallCommands, PauseGoesToTheModesDelay) {
    struct Case {
        const char *mode;
        int cw, rtty, voice;
    } cases[] = {{"CW", 5000, 0, 0}, {"RTTY", 0, 5000, 0}, {"SSB", 0, 0, 5000},
                 {"FM", 0, 0, 5000}, {"BPSK", 0, 0, 0},    {"HELL", 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh state for each mode: the zeros in the other columns then show that the pause
        // reached no other delay. BPSK and HELL store it nowhere.
        tarvik::MainState st;
        StorePause(st, c.mode, PauseMs(5));
        EXPECT_EQ(st.keyer.AutoCQ_CW_Delay, c.cw);
        EXPECT_EQ(st.digital.AutoCQ_RTTY_Delay, c.rtty);
        EXPECT_EQ(st.keyer.AutoCQ_Voice_Delay, c.voice);
    }
    EXPECT_EQ(PauseMs(1.5), 1500);
    EXPECT_EQ(PauseMs(0.0004), 0); // the window keeps at least one millisecond
}

TEST(TextReadings, LeadingNumberAndPlainForm) {
    EXPECT_DOUBLE_EQ(LeadingNumber("14025abc"), 14025);
    EXPECT_DOUBLE_EQ(LeadingNumber("7012.5"), 7012.5);
    // A call can start with a number too, which is why the leading number alone cannot tell a
    // pause from a call.
    EXPECT_DOUBLE_EQ(LeadingNumber("9A1A"), 9);
    EXPECT_DOUBLE_EQ(LeadingNumber("DL1ABC"), 0);
    EXPECT_DOUBLE_EQ(LeadingNumber("5."), 5);
    EXPECT_TRUE(IsPlainNumber("0.5"));
    EXPECT_TRUE(IsPlainNumber("-0.5"));
    EXPECT_FALSE(IsPlainNumber("-0"));
    // "5." reads as 5 above, yet is not the form in which that number is written.
    EXPECT_FALSE(IsPlainNumber("5."));
    EXPECT_EQ(WithoutPortable("DL1ABC/p", true), "DL1ABC");
    // The flag decides about a bare slash at the end: with true it goes, with false it stays. "/P"
    // goes either way.
    EXPECT_EQ(WithoutPortable("DL1ABC/", true), "DL1ABC");
    EXPECT_EQ(WithoutPortable("DL1ABC/", false), "DL1ABC/");
    EXPECT_EQ(WithoutPortable("/P", false), "");
}

// The logger's UTC now: the system's own UTC, or the computer clock less the configured offset.
TEST(TextReadings, TheLoggersUtcNow) {
    tarvik::MainState s;
    for (const bool autoUtc : {true, false}) {
        SCOPED_TRACE(autoUtc);
        s.times.AutoUTC = autoUtc;
        // Set in both rounds, so the automatic one also shows that the offset is ignored there.
        s.times.utcOffset = 90;
        const QDateTime local = fw::Now();
        // Without AutoUTC the local clock reading is relabelled as UTC before the offset comes
        // off: 12:00 on the clock gives 10:30 UTC.
        const QDateTime want =
            autoUtc ? local.toUTC() : QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-90 * 60);
        const QDateTime got = UtcNow(s);
        // msecsTo compares instants and would accept the right moment in local time, so the time
        // spec is checked by itself.
        EXPECT_EQ(got.timeSpec(), Qt::UTC);
        EXPECT_LE(std::abs(want.msecsTo(got)), 2000);
        // With the time passed in, no clock runs between the two readings and the result must
        // match exactly.
        EXPECT_EQ(UtcNow(s, local), want);
    }
}

class Qsy : public ::testing::Test {
protected:
    // The environment is shared by the whole process; without this the VHF one would reach the
    // tests that follow.
    void TearDown() override { CountryEnv::SetEnvironment(nullptr); }
};

TEST_F(Qsy, BandAndModeOfAFrequency) {
    // PlanQsy is given no band limits, so the edges in the table hold only for the defaults. An
    // edge belongs to the segment above it: 7034.9 is mode 1, 7035 mode 2 and 7040 mode 3.
    DXCC::ResetQrgToDefaults();
    struct Case {
        double kHz;
        int band, mode;
    } cases[] = {{14025, 5, 1},  {14080, 5, 2}, {14200, 5, 3}, {7040, 3, 3},   {7035, 3, 2},
                 {7034.9, 3, 1}, {14000, 5, 1}, {14350, 5, 3}, {1834.9, 1, 1}, {1835, 1, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kHz);
        // The plan starts from mode 1 on band 1, so 1834.9 selects nothing, 14025 only the band
        // and 14200 both.
        const QsyPlan p = PlanQsy(c.kHz, 1, 1, 0, false, 1);
        EXPECT_FALSE(p.refused);
        EXPECT_EQ(p.band, c.band);
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.selectMode, c.mode != 1);
        EXPECT_EQ(p.selectBand, c.band != 1);
        EXPECT_FALSE(p.k3);
        EXPECT_FALSE(p.splitAgain);
    }
}

TEST_F(Qsy, OutOfBandChangesNothing) {
    DXCC::ResetQrgToDefaults();
    // Radio type 12 and a split outside a contest set flags for a frequency in a band, so a
    // refusal has to hold them back.
    const QsyPlan p = PlanQsy(1800, 1, 1, 12, true, 0);
    EXPECT_TRUE(p.refused);
    EXPECT_FALSE(p.selectBand || p.selectMode || p.k3 || p.splitAgain);
}

TEST_F(Qsy, RadioTypeSplitAndVhf) {
    DXCC::ResetQrgToDefaults();
    // The current mode comes before the current band: 1, 5 is CW on 20 m.
    EXPECT_TRUE(PlanQsy(14025, 1, 5, 12, false, 1).k3);
    EXPECT_FALSE(PlanQsy(14025, 1, 5, 12, false, 1).selectBand); // already on 20 m in CW
    EXPECT_TRUE(PlanQsy(14025, 1, 5, 1, true, 0).splitAgain);    // DX pedition with split
    EXPECT_FALSE(PlanQsy(14025, 1, 5, 1, true, 1).splitAgain);   // a contest: never
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->vhfContest = true;
    CountryEnv::SetEnvironment(env);
    const QsyPlan vhf = PlanQsy(144300, 3, 3, 0, false, 10);
    EXPECT_EQ(vhf.band, 1);
    // No mode is derived here; -1 differs from the current mode 3 but must not count as a change,
    // while band 1 against the current 3 does.
    EXPECT_EQ(vhf.mode, -1);
    EXPECT_FALSE(vhf.selectMode);
    EXPECT_TRUE(vhf.selectBand);
}

} // namespace
