// The start-up joined to the other parts: what the settings window saves is what the
// next start takes, and the settings window sees the definition the open log loaded.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/settings/SettingsRules.h"

using namespace tarvik;

namespace wintest {

TEST_F(StartupTest, WhatTheSettingsWindowSavesIsWhatTheNextStartTakes) {
    Seed();
    const QString log = MakeLog("s.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "EU"}});
    StartWith(log);
    Messages();
    {
        WinConfig &config = fw::Instance<WinConfig>();
        config.EditStation()->SetText("TX7");
        config.EditOp()->SetText("DK2XY");
        config.EditCW(2)->SetText("5NN %NR");
        config.PopTS(2)->SetListIndex(3);
        ASSERT_NE(config.PopTS(2)->Text(), "Off");
        const int step = settings::TuningStepHz(config.PopTS(2)->Text());
        config.PushSave()->Push();
        EXPECT_TRUE(Messages().isEmpty());
        WinMain::ReleaseInstance();
        DBModul::Close();

        WinMain &w = WinMain::Instance();
        const MainState &s = w.State();
        EXPECT_EQ(s.own.station, "TX7");
        EXPECT_EQ(s.own.op, "DK2XY");
        EXPECT_EQ(w.StaticStation->Text(), "TX: TX7");
        EXPECT_EQ(w.StaticOp->Text(), "op: DK2XY");
        EXPECT_EQ(s.keyer.CWText[2], "5NN %NR");
        EXPECT_EQ(s.TRCVR.TuningStep[2], step);
    }
    // The first start saved the band edges too: none is missing now.
    EXPECT_EQ(fw::InstanceIfOpen<WinConfig>(), nullptr);
    EXPECT_EQ(DXCC::qrg, DXCC::DefaultQrgTable());
}

TEST_F(StartupTest, TheSettingsWindowShowsTheExchangeOfTheLoadedDefinition) {
    Seed();
    // A definition whose sent exchange is a serial number and a fixed part.
    const QString file = fw::Paths::DataFile("Plugins/Fixed Part.plist");
    ASSERT_TRUE(QFile::copy(fw::Paths::DataFile("Plugins/DARC 10m Contest.plist"), file));
    {
        plist doc(file);
        doc.root->SetInteger("TXNumber", 2);
        doc.root->SetString("TxNumberName", "DOK");
        doc.Save();
    }
    const QString log = MakeLog("d.rsd", 99,
                                {{"MyInfo_1", "DL"},
                                 {"MyInfo_2", "EU"},
                                 {"ContestName", "Fixed Part"},
                                 {"PluginFilename", "Fixed Part.plist"},
                                 {"Fixed_Number", "B01"}});
    fw::DialogScript::Push("OK"); // the contest note
    StartWith(log);
    Messages();
    ASSERT_TRUE(Plugin::Loaded());
    ASSERT_EQ(Plugin::Model().TxNumberType, 2);

    WinConfig &config = fw::Instance<WinConfig>();
    EXPECT_TRUE(Messages().isEmpty()) << "the definition file is known";
    EXPECT_TRUE(config.StaticPluginName()->Visible());
    EXPECT_EQ(config.StaticPluginName()->Text(), "Plugin Filename: Fixed Part.plist");
    EXPECT_EQ(config.StaticInfo(2)->Text(), "DOK:");
    EXPECT_TRUE(config.EditInfo(2)->Visible());
    EXPECT_EQ(config.EditInfo(2)->Text(), "B01");

    // Saving a new fixed part puts the definition's next exchange into the entry line.
    config.EditInfo(2)->SetText("B07");
    config.PushSave()->Push();
    EXPECT_TRUE(Messages().isEmpty());
    WinMain &w = WinMain::Instance();
    EXPECT_EQ(w.State().own.MyNum, "B07");
    EXPECT_EQ(w.Entry().EditNumTX->Text(),
              Plugin::GetNextTxNumber(
                  Plugin::Model().TxNumberType, [] { return 1; }, QStringLiteral("B07")));
}

} // namespace wintest
