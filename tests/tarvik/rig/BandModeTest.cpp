// Band and mode changes: radio commands, band steps, the mode's layout plan,
// and typed frequencies.

#include "tarvik/rig/BandMode.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;

namespace {

// Bands run from 1 to 10 and form a ring: up from 10 gives 1, down from 1 gives 10. Index 0 stands
// for no band, and a step up from there lands on the first one.
TEST(BandSteps, WrapAtBothEnds) {
    EXPECT_EQ(StepBand(10, true), 1);
    EXPECT_EQ(StepBand(1, false), 10);
    EXPECT_EQ(StepBand(5, true), 6);
    EXPECT_EQ(StepBand(5, false), 4);
    EXPECT_EQ(StepBand(0, true), 1); // nothing selected
}

// A type 16 radio whose band frequencies are filled in, as the command builders need them. The
// builders return sequences; AllWrites joins the bytes these would send, so no port is involved.
class RadioCommands : public ::testing::Test {
protected:
    // TXInit runs on a copy and only BandQRG is taken over from it. Whatever else the start-up
    // steps change in the state stays in the copy, so the tests begin with default flags.
    void SetUp() override {
        state.TRXType = 16;
        RigState tmp = state;
        rigtest::RunStateSteps(TXInit(tmp, RigContext{}), tmp);
        state.BandQRG = tmp.BandQRG;
        ctx.popBand = 3;
    }
    RigState state;
    RigContext ctx;
};

// The band change selects the VFO first (FR0, FT0) and then sets the band's frequency, 7007 kHz
// for band 3 and 14007 kHz for band 5. Only SSB puts a mode command in front, because its sideband
// depends on the band; FM and CW go without one.
TEST_F(RadioCommands, BandChangeByTheOperator) {
    ctx.popMode = Mode::SSB;
    EXPECT_EQ(AllWrites(BandChangeCommands(state, 3, ctx)), "MD1;FS0;FR0;FT0;FA00007007000;");
    ctx.popMode = Mode::FM;
    EXPECT_EQ(AllWrites(BandChangeCommands(state, 3, ctx)), "FR0;FT0;FA00007007000;");
    ctx.popMode = Mode::CW;
    EXPECT_EQ(AllWrites(BandChangeCommands(state, 5, ctx)), "FR0;FT0;FA00014007000;");
}

// A change that came from the radio must not be sent back to it. The flag works once: the first
// call returns an empty sequence and clears it, the next call with the same arguments sends again.
// Band and mode each have their own flag.
TEST_F(RadioCommands, ChangeReportedByTheRadioSendsNothingOnce) {
    state.BandChangefromTX = true;
    EXPECT_TRUE(BandChangeCommands(state, 3, ctx).empty());
    EXPECT_FALSE(state.BandChangefromTX);
    EXPECT_FALSE(BandChangeCommands(state, 3, ctx).empty());
    state.ModeChangefromTX = true;
    EXPECT_TRUE(ModeChangeCommands(state, Mode::CW, 3, ctx).empty());
    EXPECT_FALSE(state.ModeChangefromTX);
}

// Without split only the mode command goes out. With split on, the same call adds the split set-up
// after it, ending the plain MD3;FS1; case. The test pins the beginning and the presence of FT1,
// not the bytes between them.
TEST_F(RadioCommands, ModeChangeSetsSplitUpAgain) {
    ctx.popMode = Mode::CW;
    EXPECT_EQ(AllWrites(ModeChangeCommands(state, Mode::CW, 3, ctx)), "MD3;FS1;");
    state.spliton = true;
    state.AVFOQRG = "7025.000";
    const QByteArray all = AllWrites(ModeChangeCommands(state, Mode::CW, 3, ctx));
    EXPECT_TRUE(all.startsWith("MD3;FS1;")) << all.toStdString();
    EXPECT_TRUE(all.contains("FT1;")) << all.toStdString();
    // A mode the radio has no command for sends nothing at all.
    state.spliton = false;
    // Split is off again here, so any byte found would have to come from the mode command.
    EXPECT_TRUE(AllWrites(ModeChangeCommands(state, Mode::HELL, 3, ctx)).isEmpty());
}

// One row of inputs and the plan expected for them. In the optional fields an empty value is a
// result of its own: the plan gives no instruction there, which the comparison keeps apart from
// false or 0.
struct LayoutCase {
    const char *name;
    qint32 mode;
    ModeInputs in;
    ModeLayout::Captions captions;
    bool cwLabels;
    std::optional<bool> busyLamp;
    std::optional<qint32> autoCQ;
    std::optional<bool> panel;
    ModeLayout::Modem modem;
    bool closeTNC;
    QString rst;
    std::optional<qint32> statistic;
};

// The three auto-CQ delays differ on purpose: 1100, 2200 or 3300 in a plan shows which of them was
// picked. The contest index and the interface settings are the values the cases vary.
ModeInputs Inputs(qint32 contest, qint32 cwIface, qint32 rtty, qint32 bpsk, qint32 statistic) {
    ModeInputs in;
    in.contestIdx = contest;
    in.cwInterface = cwIface;
    in.rttySavedInterface = rtty;
    in.bpskInterface = bpsk;
    in.statistic = statistic;
    in.autoCQCwDelay = 1100;
    in.autoCQRttyDelay = 2200;
    in.autoCQVoiceDelay = 3300;
    in.rttyFontSize = 12;
    in.bpskFontSize = 14;
    return in;
}

// Runs each row through PlanModeLayout and compares field by field; the row's name is printed with
// a failure, and the remaining rows still run.
TEST(ModeLayoutPlan, PerMode) {
    using C = ModeLayout::Captions;
    using M = ModeLayout::Modem;
    // The interface numbers decide the details. CW with interface 1 lights the busy lamp, with 2
    // the lamp gets no instruction. RTTY opens its modem and panel only with a saved interface,
    // yet leaves the TNC open in both rows. BPSK and HELL set no auto-CQ period. With contest 0
    // and statistic 3, CW switches the view to 1 and HELL to 0, while statistic 0 is left alone.
    const LayoutCase cases[] = {
        {"CW with WinKeyer", Mode::CW, Inputs(1, 1, 0, 0, 0), C::CW, true, true, 1100, false, M::None, true,
         "599", std::nullopt},
        {"CW without WinKeyer", Mode::CW, Inputs(1, 2, 0, 0, 0), C::CW, true, std::nullopt, 1100, false,
         M::None, true, "599", std::nullopt},
        {"RTTY with a TNC", Mode::RTTY, Inputs(1, 1, 1, 0, 0), C::RTTY, false, false, 2200, true, M::RTTY,
         false, "599", std::nullopt},
        {"RTTY without one", Mode::RTTY, Inputs(1, 1, 0, 0, 0), C::RTTY, false, false, 2200, std::nullopt,
         M::None, false, "599", std::nullopt},
        {"SSB", Mode::SSB, Inputs(1, 1, 1, 0, 0), C::Phone, false, false, 3300, false, M::None, true, "59",
         std::nullopt},
        {"BPSK with the modem", Mode::BPSK, Inputs(1, 1, 0, 1, 0), C::BPSK, false, false, std::nullopt, true,
         M::BPSK, true, "599", std::nullopt},
        {"BPSK without", Mode::BPSK, Inputs(1, 1, 0, 0, 0), C::BPSK, false, false, std::nullopt, false,
         M::None, true, "599", std::nullopt},
        {"FM", Mode::FM, Inputs(1, 1, 0, 0, 0), C::Phone, false, false, 3300, false, M::None, true, "59",
         std::nullopt},
        {"DX pedition statistics follow", Mode::CW, Inputs(0, 2, 0, 0, 3), C::CW, true, std::nullopt, 1100,
         false, M::None, true, "599", 1},
        {"DX pedition HELL shows the total", Mode::HELL, Inputs(0, 2, 0, 0, 3), C::Hell, false, false,
         std::nullopt, false, M::None, true, "599", 0},
        {"total view stays", Mode::SSB, Inputs(0, 2, 0, 0, 0), C::Phone, false, false, 3300, false, M::None,
         true, "59", std::nullopt},
    };
    for (const LayoutCase &c : cases) {
        const ModeLayout p = PlanModeLayout(c.mode, c.in);
        EXPECT_EQ(p.captions, c.captions) << c.name;
        EXPECT_EQ(p.cwLabels, c.cwLabels) << c.name;
        EXPECT_EQ(p.busyLamp, c.busyLamp) << c.name;
        EXPECT_EQ(p.autoCQPeriod, c.autoCQ) << c.name;
        EXPECT_EQ(p.receivePanel, c.panel) << c.name;
        EXPECT_EQ(p.modem, c.modem) << c.name;
        EXPECT_EQ(p.closeTNC, c.closeTNC) << c.name;
        EXPECT_EQ(p.rst, c.rst) << c.name;
        EXPECT_EQ(p.statisticView, c.statistic) << c.name;
    }
}

// The QTC label has several uses. With contest 0 it shows the last id in CW and is hidden in SSB.
// With contest 5 it counts the QTCs available, and in CW it depends on myCnt: hidden for EU, shown
// for NA.
TEST(ModeLayoutPlan, QtcLabels) {
    ModeInputs dx = Inputs(0, 1, 0, 0, 0);
    const ModeLayout cw = PlanModeLayout(Mode::CW, dx);
    EXPECT_EQ(cw.qtcCaption, QString("Last id:"));
    EXPECT_TRUE(cw.markCwId);
    EXPECT_TRUE(PlanModeLayout(Mode::SSB, dx).hideQtc);
    ModeInputs waedc = Inputs(5, 1, 0, 0, 0);
    EXPECT_EQ(PlanModeLayout(Mode::RTTY, waedc).qtcCaption, QString("QTCs avail.:"));
    waedc.myCnt = "EU";
    EXPECT_TRUE(PlanModeLayout(Mode::CW, waedc).hideQtc);
    waedc.myCnt = "NA";
    EXPECT_FALSE(PlanModeLayout(Mode::CW, waedc).hideQtc);
}

// With a radio the order is the mode shown, the last QSO's mode, then the band segment's default;
// without one the last QSO's mode comes before the mode shown. Values such as 0, -1 and 7 are no
// known mode and are passed over. Segment 1 gives CW, 2 RTTY, 3 SSB, and -1 falls back to CW.
TEST(StartModes, AlwaysAModeTheLoggerKnows) {
    struct Case {
        const char *name;
        bool radio;
        // The candidates in the order of StartMode's arguments, then the mode it must return.
        qint32 shown, last, segment, expected;
    };
    const Case cases[] = {
        {"no radio: the last QSO's mode", false, Mode::CW, Mode::SSB, 1, Mode::SSB},
        {"no radio, unknown mode in the log: the mode shown", false, Mode::RTTY, -1, 1, Mode::RTTY},
        {"no radio, empty log, nothing shown: the band's default", false, 0, 0, 1, Mode::CW},
        {"a radio's last report comes first", true, Mode::FM, Mode::SSB, 1, Mode::FM},
        {"a radio that never answered: the last QSO's mode", true, 0, Mode::HELL, 1, Mode::HELL},
        {"a silent radio and an empty log: the band's default", true, 0, 0, 1, Mode::CW},
        {"phone segment", true, 0, -1, 3, Mode::SSB},
        {"digital segment", false, 0, 7, 2, Mode::RTTY},
        {"in no segment", false, -1, 0, -1, Mode::CW},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartMode(c.radio, c.shown, c.last, c.segment), c.expected) << c.name;
}

TEST(TypedFrequencies, RangeCheckedForTheRadio) {
    EXPECT_EQ(TypedFrequency(14025.5, 16), 14025500);
    EXPECT_EQ(TypedFrequency(7000.01, 16), 7000010);
    EXPECT_FALSE(TypedFrequency(0, 16));
    EXPECT_FALSE(TypedFrequency(-14025, 16));
    EXPECT_FALSE(TypedFrequency(std::numeric_limits<double>::quiet_NaN(), 16));
    EXPECT_FALSE(TypedFrequency(1e12, 16));
    // The FT-2000 field holds eight digits of Hz: 99.99 MHz at most.
    EXPECT_TRUE(TypedFrequency(50110, 13));
    // 144300 kHz is 144300000 Hz, nine digits and so one too many.
    EXPECT_FALSE(TypedFrequency(144300, 13));
    // Above 2.1 GHz there is no overflow.
    EXPECT_EQ(TypedFrequency(2400000, 16), 2400000000LL);
}

} // namespace
