// Option toggles kept in check marks, the keys the modes share, and the key help.
#include "AppTestSupport.h"

#include "tarvik/core/KeyHelp.h"

#include <QAction>
#include <QKeySequence>

namespace {

using apptest::AppTest;

class Options : public AppTest {
protected:
    // CW with a WinKeyer, RTTY with a TNC and SSB with a voice keyer: each
    // mode's Auto CQ item can be enabled.
    void SetUp() override {
        AppTest::SetUp();
        w->State().keyer.CWInterface = 1;
        w->State().digital.RTTYInterface = 1;
        w->State().keyer.VoiceKeyerMode = 2;
        w->State().contest.ContestIdx = 1;
        SetMode("CW");
    }
    void SetMode(const QString &mode) {
        const QStringList modes{"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
        w->Entry().PopMode->SetListIndex(int(modes.indexOf(mode)));
        ASSERT_EQ(w->Entry().PopMode->Text(), mode);
    }
};

TEST_F(Options, EachToggleFlipsItsMarkAndTwiceRestoresIt) {
    const char *toggles[] = {"CWAutoCQ",
                             "LogShowprev",
                             "LogFullMultiCheck",
                             "LogShowSimilarly",
                             "LogSpeakcallcheckresult",
                             "LogAllowDupes",
                             "LogResetrstto599afterlogging",
                             "QSOAutoFillBandMap",
                             "QSOTakeOverBandMap"};
    for (const char *name : toggles) {
        const bool before = Checked(name);
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(name)) << name;
        EXPECT_EQ(Checked(name), !before) << name;
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(name)) << name;
        EXPECT_EQ(Checked(name), before) << name;
    }
    SetMode("RTTY");
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("RTTYAutoCQ"));
    EXPECT_TRUE(Checked("RTTYAutoCQ"));
    SetMode("SSB");
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("VoiceAutoCQ"));
    EXPECT_TRUE(Checked("VoiceAutoCQ"));
}

// Checking Auto CQ only arms it: nothing starts sending.
TEST_F(Options, AutoCqMarkStartsNothing) {
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("CWAutoCQ"));
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
}

TEST_F(Options, AutoCqKeyReachesTheItemOfTheCurrentMode) {
    const QKeySequence key = QKeySequence::fromString("Ctrl+Alt+A", QKeySequence::PortableText);
    fw::MenuBar &bar = fw::MenuBar::Instance();
    EXPECT_TRUE(bar.ChooseKey(key));
    EXPECT_TRUE(Checked("CWAutoCQ"));
    SetMode("RTTY");
    EXPECT_TRUE(bar.ChooseKey(key));
    EXPECT_TRUE(Checked("RTTYAutoCQ"));
    EXPECT_TRUE(Checked("CWAutoCQ"));
    SetMode("FM");
    EXPECT_TRUE(bar.ChooseKey(key));
    EXPECT_TRUE(Checked("VoiceAutoCQ"));
    SetMode("HELL"); // no Auto CQ there
    EXPECT_FALSE(bar.ChooseKey(key));
    // Full Multi Check is not offered in WPX: its mark stays.
    w->State().contest.ContestIdx = 6;
    EXPECT_FALSE(bar.Choose("LogFullMultiCheck"));
    EXPECT_FALSE(Checked("LogFullMultiCheck"));
}

// The drawn bar gives the shared key one action on the window, which finds the item.
TEST_F(Options, TheWindowsActionForASharedKeyReachesTheModesItem) {
    const QKeySequence key = QKeySequence::fromString("Ctrl+T", QKeySequence::PortableText);
    QAction *carrier = nullptr;
    for (QAction *a : w->actions())
        if (a->shortcut() == key) {
            EXPECT_EQ(carrier, nullptr) << "two actions on Ctrl+T";
            carrier = a;
        }
    ASSERT_NE(carrier, nullptr);
    std::vector<QString> chosen;
    w->AddMenuHandler("RTTYTransmit", [&] {
        chosen.push_back("RTTY");
        return true;
    });
    w->AddMenuHandler("BPSKTransmit", [&] {
        chosen.push_back("BPSK");
        return true;
    });
    w->State().digital.BPSKInterface = 1;
    // A mode change leaves keyboard mode, so the mark is set again after each one.
    for (const char *mode : {"BPSK", "RTTY", "CW"}) {
        SetMode(mode);
        Item("ControlKeyboardMode")->SetChecked(true);
        carrier->trigger();
    }
    EXPECT_EQ(chosen, (std::vector<QString>{"BPSK", "RTTY"}));
}

TEST_F(Options, KeyHelpSwitchesTheTagsOnAndOff) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    w->EditRTTY->SetVisible(false);
    ASSERT_TRUE(bar.Choose("HelpHelp"));
    EXPECT_TRUE(Checked("HelpHelp"));
    QStringList call = w->Entry().EditCall->HelpTag().split('\n');
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[3], "QRG           in KHz "); // the blanks as they stand
    EXPECT_EQ(call[4], "");
    EXPECT_EQ(w->EditRTTY->HelpTag(), tarvik::keyhelp::EditRTTY()); // tagged while hidden
    EXPECT_EQ(w->ListRTTYCall->HelpTag().split('\n').size(), 4);
    EXPECT_EQ(w->ListLog->HelpTag(), "Doubleclick to edit QSO");
    EXPECT_EQ(w->Entry().EditMaster->HelpTag(), tarvik::keyhelp::EditMaster());
    for (const char *key : {"PgUp/PgDn", "Ctrl+Home/Ctrl+End", "Ctrl+C", "Alt+P", "Escape"})
        EXPECT_TRUE(w->Entry().EditMaster->HelpTag().contains(key)) << key;
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(w->BevelStat(i)->HelpTag(), "Show the statistic for this mode in the list below") << i;
    EXPECT_EQ(w->BevelStat(6)->HelpTag(), "");
    // Keys by their Linux names.
    EXPECT_FALSE(w->ListRTTYCall->HelpTag().contains("Command"));
    EXPECT_TRUE(w->ListRTTYCall->HelpTag().contains("Ctrl Doubleclick"));

    // A mode change later leaves the tag as it was made.
    w->EditRTTY->SetVisible(true);
    EXPECT_EQ(w->Entry().EditCall->HelpTag().split('\n').size(), 8);

    ASSERT_TRUE(bar.Choose("HelpHelp"));
    EXPECT_FALSE(Checked("HelpHelp"));
    for (fw::Control *c :
         std::initializer_list<fw::Control *>{w->Entry().EditCall, w->Entry().EditMaster, w->EditRTTY,
                                              w->ListRTTYCall, w->ListLog, w->BevelStat(0), w->BevelStat(5)})
        EXPECT_EQ(c->HelpTag(), "") << c->Name().toStdString();

    ASSERT_TRUE(bar.Choose("HelpHelp"));
    call = w->Entry().EditCall->HelpTag().split('\n');
    ASSERT_EQ(call.size(), 10);
    EXPECT_EQ(call[8], "");
    EXPECT_EQ(call[9], "Up/Down   Select Call");
}

TEST_F(Options, HelpTagsNeedTheMainWindowInFront) {
    fw::Window other;
    other.Show();
    apptest::ClickInto(&other);
    EXPECT_FALSE(fw::MenuBar::Instance().Choose("HelpHelp"));
    EXPECT_FALSE(Checked("HelpHelp"));
    other.Close();
}

} // namespace
