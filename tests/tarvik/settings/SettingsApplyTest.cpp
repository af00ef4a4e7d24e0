// What a save hands to the running logger: the shared state after the apply
// step, page by page as the change flags allow, and what the main window is
// told to do besides.
#include "tarvik/settings/SettingsApply.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::settings;
using tarvik::MainState;
using tarvik::PrefGroup;

class ApplyTest : public testing::Test {
protected:
    void SetUp() override {
        in.myCall = "DL1ABC";
        in.locator = "JO62QM";
        in.prefs.Station = "TX2";
        in.prefs.Op = "DK2XY";
        ctx.modeIndex = 0;
        ctx.modeText = "CW";
        ctx.nextSerial = [] { return 42; };
    }
    void Changed(PrefGroup g) { in.changed[int(g)] = true; }
    ApplyEffects Apply() { return ApplySettings(in, ctx, s); }

    ApplyInput in;
    ApplyContext ctx;
    MainState s;
};

TEST_F(ApplyTest, StationValuesAndLabelsOnEverySave) {
    in.prefs.StartExchangeKey = ";";
    in.prefs.SunBelow = 1;
    in.prefs.DistancesIn = 2;
    in.prefs.UseMHCW = true;
    in.prefs.TuningStep = {"Off", "10Hz", "2500Hz", "Off", "25000Hz", "100Hz"};
    in.prefs.CWText[1] = "CQ TEST"; // CW page not changed: not applied
    in.prefs.LanPort = 9191;        // Network page not changed: not applied
    const ApplyEffects fx = Apply();
    EXPECT_EQ(s.own.MyCall, "DL1ABC");
    EXPECT_EQ(s.own.MyLocator, "JO62QM");
    EXPECT_EQ(s.own.station, "TX2");
    EXPECT_EQ(s.own.op, "DK2XY");
    EXPECT_EQ(s.entry.ExchangeKey, ";");
    EXPECT_EQ(s.times.TwilightHoehe, -12);
    EXPECT_EQ(s.times.DistancesIn, 2);
    EXPECT_TRUE(s.microHAM.UseCW);
    EXPECT_EQ(s.TRCVR.TuningStep, (std::array<int, 6>{0, 10, 2500, 0, 25000, 100}));
    EXPECT_EQ(fx.myCallLabel, "DL1ABC");
    EXPECT_EQ(fx.stationLabel, "TX: TX2");
    EXPECT_EQ(fx.opLabel, "op: DK2XY");
    EXPECT_TRUE(s.keyer.CWText[1].isEmpty());
    EXPECT_EQ(s.LAN.Port, 0);
    EXPECT_FALSE(fx.restartLan);
    EXPECT_FALSE(fx.autoCqPeriod);
}

TEST_F(ApplyTest, MessageTextsAndCaptionsOfTheChangedPages) {
    for (int n = 1; n <= 8; ++n) {
        in.prefs.CWText[n] = n == 1 ? "CQ TEST %MYCALL" : "";
        in.prefs.CWBevelText[n] = "  F" + QString::number(n) + " ";
        in.prefs.RTTYText[n] = " RTTY " + QString::number(n) + " ";
        in.prefs.RTTYBevelText[n] = " R" + QString::number(n);
        in.prefs.PhoneBevelText[n] = "P" + QString::number(n) + " ";
        in.voiceMemory[n] = "/voice/f" + QString::number(n) + ".mp3";
    }
    s.keyer.CWText[0] = "scratch";
    Changed(PrefGroup::Cw);
    Changed(PrefGroup::Rtty);
    Changed(PrefGroup::Phone);
    const ApplyEffects fx = Apply();
    EXPECT_EQ(s.keyer.CWText[1], "CQ TEST %MYCALL ");
    EXPECT_EQ(s.keyer.CWText[2], " ");
    EXPECT_EQ(s.keyer.CWText[0], "scratch");
    EXPECT_EQ(s.keyer.CWBevelText[3], "F3");
    EXPECT_EQ(s.digital.RTTYText[4], " RTTY 4 ");
    EXPECT_EQ(s.digital.RTTYBevelText[4], "R4");
    EXPECT_EQ(s.keyer.PhoneBevelText[8], "P8");
    EXPECT_EQ(s.keyer.Voicememory[2], "/voice/f2.mp3");
    ASSERT_TRUE(fx.macroCaptions);
    EXPECT_EQ((*fx.macroCaptions)[5], "F5") << "the captions of the mode shown";
}

TEST_F(ApplyTest, KeyerValuesAndTheAutoCqPeriodOfTheModeShown) {
    in.prefs.CWInterface = 1;
    in.prefs.KeyerMode = 2;
    in.prefs.CWModeBit = {false, false, true, false, false, true};
    in.prefs.CWWeighting = 45;
    in.prefs.CWMin = 12;
    in.prefs.CWMax = 40;
    in.prefs.AutoCQ_CW_Delay = 2500;
    in.prefs.AutoCQ_RTTY_Delay = 3000;
    Changed(PrefGroup::Cw);
    ApplyEffects fx = Apply();
    EXPECT_EQ(s.keyer.Modestring, "00101001");
    EXPECT_TRUE(s.TRCVR.CTSpacing);
    EXPECT_EQ(s.keyer.CWInterface, 1);
    EXPECT_EQ(s.keyer.Weighting, 45);
    EXPECT_EQ(s.keyer.MinPot, 12);
    EXPECT_EQ(s.keyer.MaxPot, 40);
    EXPECT_EQ(s.keyer.AutoCQ_CW_Delay, 2500);
    EXPECT_EQ(fx.autoCqPeriod, 2500);

    // No CW interface, or another mode shown: the delay is kept, the timer left alone.
    in.prefs.CWInterface = 0;
    EXPECT_FALSE(Apply().autoCqPeriod);
    in.prefs.CWInterface = 1;
    ctx.modeIndex = 2;
    ctx.modeText = "SSB";
    fx = Apply();
    EXPECT_FALSE(fx.autoCqPeriod);
    EXPECT_EQ(s.keyer.AutoCQ_CW_Delay, 2500);
}

TEST_F(ApplyTest, DigitalModesStartOnlyInTheirMode) {
    in.prefs.RTTYInterface = 2;
    in.prefs.RTTYPortName = "ttyUSB1";
    in.prefs.RTTYFontSize = 4;
    in.prefs.RTTYRXRev = true;
    in.prefs.AutoCQ_RTTY_Delay = 4000;
    Changed(PrefGroup::Rtty);
    ApplyEffects fx = Apply(); // in CW
    EXPECT_EQ(s.digital.RTTYSavedInterface, 2);
    EXPECT_EQ(s.digital.RTTYSavedPort, "ttyUSB1");
    EXPECT_EQ(s.digital.RTTYFontSize, 14);
    EXPECT_TRUE(s.digital.RXRev);
    EXPECT_EQ(fx.rxReverseMark, true);
    EXPECT_FALSE(fx.rttyInit);
    EXPECT_FALSE(fx.receiveTextSize);
    EXPECT_FALSE(fx.closeRttyPort);

    ctx.modeIndex = 1;
    ctx.modeText = "RTTY";
    fx = Apply();
    EXPECT_TRUE(fx.rttyInit);
    EXPECT_EQ(fx.receiveTextSize, 14);
    EXPECT_EQ(fx.autoCqPeriod, 4000);

    in.prefs.RTTYPortName.clear();
    EXPECT_TRUE(Apply().closeRttyPort);

    in.changed = {};
    Changed(PrefGroup::Hell);
    in.prefs.HellFontSize = 3;
    ctx.modeIndex = 5;
    ctx.modeText = "HELL";
    fx = Apply();
    EXPECT_TRUE(fx.hellInit);
    EXPECT_EQ(fx.receiveTextSize, 13);
    EXPECT_FALSE(fx.rttyInit);

    in.changed = {};
    Changed(PrefGroup::Phone);
    in.prefs.AutoCQ_Delay_Delay = 1500;
    ctx.modeIndex = 4;
    ctx.modeText = "FM";
    EXPECT_EQ(Apply().autoCqPeriod, 1500);
}

TEST_F(ApplyTest, NetworkOffClearsEveryLanFlag) {
    in.prefs.MultiUser = 0;
    in.prefs.LanPort = 9191;
    in.prefs.SendDX = in.prefs.UseDX = in.prefs.RefreshLog = in.prefs.RefreshStat = true;
    Changed(PrefGroup::Network);
    ApplyEffects fx = Apply();
    EXPECT_TRUE(fx.restartLan);
    EXPECT_EQ(s.LAN.Port, 9191);
    EXPECT_FALSE(s.LAN.LANOn || s.LAN.SendDX || s.LAN.UseDX || s.LAN.RefreshLog || s.LAN.RefreshStat);
    in.prefs.MultiUser = 1;
    in.prefs.LanKey = "team key";
    Apply();
    EXPECT_TRUE(s.LAN.LANOn && s.LAN.SendDX && s.LAN.UseDX && s.LAN.RefreshLog && s.LAN.RefreshStat);
    EXPECT_EQ(s.LAN.Key, "team key");
}

// The contest exchange by contest: what reaches the state and the sent-exchange field.
TEST_F(ApplyTest, ContestExchangeByContest) {
    in.info = {"DL", "14", "EU"};
    in.multiText = "5";
    struct Case {
        int contest;
        std::function<void(const MainState &, const ApplyEffects &)> check;
    };
    const Case cases[] = {
        {0,
         [](auto &st, auto &fx) {
             EXPECT_TRUE(st.own.MyDXCC.isEmpty());
             EXPECT_FALSE(fx.numTXText);
         }},
        {1,
         [](auto &st, auto &fx) {
             EXPECT_EQ(st.own.MyDXCC, "DL");
             EXPECT_EQ(st.own.MyCQ, 14);
             EXPECT_EQ(st.own.MyCnt, "EU");
             EXPECT_EQ(fx.numTXText, "14");
         }},
        {2,
         [](auto &st, auto &fx) {
             EXPECT_EQ(st.own.FDMulti, 5);
             EXPECT_EQ(st.own.MyNum, "14");
             EXPECT_EQ(fx.numTXText, "14");
         }},
        {3,
         [](auto &st, auto &) {
             EXPECT_EQ(st.own.MyNum, "DL");
             EXPECT_EQ(st.own.MyITU, 14);
             EXPECT_EQ(st.own.MyCnt, "EU");
         }},
        {5, [](auto &st, auto &) { EXPECT_EQ(st.own.MyCnt, "DL"); }},
        {6,
         [](auto &st, auto &) {
             EXPECT_EQ(st.own.MyDXCC, "DL");
             EXPECT_EQ(st.own.MyCnt, "14");
         }},
        {8,
         [](auto &st, auto &fx) {
             EXPECT_EQ(st.own.MyNum, "DL");
             EXPECT_EQ(fx.numTXText, "DL");
         }},
        {9, [](auto &st, auto &) { EXPECT_TRUE(st.own.AutoInc); }},
        {10,
         [](auto &st, auto &fx) {
             EXPECT_EQ(fx.myLocatorLabel, "JO62QM");
             EXPECT_TRUE(st.own.MyNum.isEmpty());
         }},
        {99,
         [](auto &st, auto &fx) {
             EXPECT_EQ(st.own.MyDXCC, "DL");
             EXPECT_EQ(st.own.MyCnt, "14");
             EXPECT_EQ(st.own.MyNum, "EU");
             EXPECT_EQ(fx.numTXText, "001 EU");
         }},
    };
    ctx.definitionTx = [] { return QString("001 EU"); };
    in.incChecked = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contest);
        s = MainState();
        s.contest.ContestIdx = c.contest;
        const ApplyEffects fx = Apply();
        c.check(s, fx);
    }
}

// CQ WW from the USA: the own state stays after the zone, and the sent field shows what goes on
// the air in the mode shown (the state in RTTY only).
TEST_F(ApplyTest, CqWwKeepsTheOwnStateAndShowsItInRttyOnly) {
    in.info = {"W", "5", "NA"};
    for (const auto &[mode, shown] :
         std::vector<std::pair<QString, QString>>{{"CW", "5"}, {"RTTY", "5 MA"}}) {
        SCOPED_TRACE(mode.toStdString());
        s = MainState();
        s.contest.ContestIdx = 1;
        s.own.MyNum = "5 MA";
        ctx.modeText = mode;
        const ApplyEffects fx = Apply();
        EXPECT_EQ(s.own.MyNum, "5 MA");
        EXPECT_EQ(fx.numTXText, shown);
    }
}

TEST_F(ApplyTest, WorkAllGermanyFollowsTheShownNumberField) {
    s.contest.ContestIdx = 4;
    s.own.MyNum = "B36";
    in.info[0] = "F12";
    in.info0Shown = true;
    ApplyEffects fx = Apply();
    EXPECT_TRUE(s.own.DL);
    EXPECT_EQ(s.own.MyNum, "F12");
    EXPECT_EQ(fx.numTXText, "F12");
    EXPECT_EQ(fx.numTXMask, ">&&&&&&&");
    EXPECT_EQ(fx.numRXMask, tarvik::contests::kReceived); // room for a report before the DOK
    EXPECT_EQ(fx.numTXReadOnly, true);

    in.info0Shown = false;
    fx = Apply();
    EXPECT_FALSE(s.own.DL);
    EXPECT_EQ(s.own.MyNum, "F12") << "kept";
    EXPECT_EQ(fx.numTXText, "042");
    EXPECT_EQ(fx.numTXMask, "9999");
    EXPECT_EQ(fx.numRXMask, tarvik::contests::kReceived);
    EXPECT_EQ(fx.numTXReadOnly, false);
}

TEST_F(ApplyTest, MacroCaptionsFollowTheModeIndex) {
    s.keyer.PhoneBevelText[1] = "CQ";
    s.digital.BPSKBevelText[1] = "PSK";
    const struct {
        int index;
        const char *caption;
    } cases[] = {{2, "CQ"}, {4, "CQ"}, {3, "PSK"}};
    for (const auto &c : cases) {
        ctx.modeIndex = c.index;
        const ApplyEffects fx = Apply();
        ASSERT_TRUE(fx.macroCaptions);
        EXPECT_EQ((*fx.macroCaptions)[1], c.caption);
    }
    ctx.modeIndex = -1;
    EXPECT_FALSE(Apply().macroCaptions);
}

} // namespace

namespace {

TEST_F(ApplyTest, BandEdgesTakeEffectWithTheFrequenciesPage) {
    DXCC::ResetQrgToDefaults();
    for (int n = 1; n <= 40; ++n)
        in.prefs.QRG[n] = DXCC::DefaultQrg((n - 1) / 4 + 1, (n - 1) % 4 + 1);
    in.prefs.QRG[5] = 3510;
    Apply();
    EXPECT_EQ(DXCC::qrg[2][1], 3500) << "page not changed";
    Changed(PrefGroup::Frequencies);
    Apply();
    EXPECT_EQ(DXCC::qrg[2][1], 3510);
    EXPECT_EQ(DXCC::qrg[10][4], 51000);
    DXCC::ResetQrgToDefaults();
}

} // namespace
