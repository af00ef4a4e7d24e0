// The K3 panel, its macro editor and the memory pad as windows: what they show
// of the model, what their controls send, the macro editor's save into the
// panel and the preferences, the memory lists' file, and the pad's rows
// (add, remove by logging, delete, take-over, kept while closed).
#include "tests/common/CaptionFit.h"

#include "tarvik/core/AppState.h"
#include "tarvik/rig/K3Control.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/windows/RadioBevel.h"
#include "tarvik/windows/WinK3.h"
#include "tarvik/windows/WinK3Config.h"
#include "tarvik/windows/WinMemPad.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using tarvik::WinK3;
using tarvik::WinK3Config;
using tarvik::WinMemPad;

// Collects all that the panel sends in one byte string, in sending order, so a test can compare
// the exact command stream. The clock is a fake too: sends that are spread over time arrive when
// the test calls clock.RunAll().
class FakeHost : public TRCVR::K3Host {
public:
    bool k3 = true;
    QByteArray written;
    TRCVR::FakeClock clock;
    bool RadioIsK3() const override { return k3; }
    void Write(const QByteArray &text) override { written += text; }
    // Adding 0.5 before the cast to an integer rounds to the nearest hertz: 14195.5 kHz gives
    // 14195500. A plain cast could lose a hertz when kHz * 1000 lands just below a whole number.
    void SetVfo(bool vfoB, double kHz) override {
        written += *TRCVR::K3::SetFrequency(vfoB ? TRCVR::Kenwood::Vfo::B : TRCVR::Kenwood::Vfo::A,
                                            qint64(kHz * 1000 + 0.5));
    }
    // The same band rule as ctx.bandOf in Reply: 14000 to 14350 kHz, both ends included, is index
    // 5, anything else -1. Keep the two alike, or the band button lit by a reply and the band a
    // click works on would differ.
    qint32 BandOf(double kHz) const override { return kHz >= 14000 && kHz <= 14350 ? 5 : -1; }
    TRCVR::Clock &RigClock() override { return clock; }
};

QString PrefsPath() {
    return fw::Paths::PreferencesFile("TarvikOwn.plist");
}

// A reply as the main window hands it to the panel.
void Reply(WinK3 &w, TRCVR::RigState &s, const QByteArray &reply) {
    TRCVR::ReplyContext ctx;
    ctx.k3PanelOpen = true;
    ctx.bandOf = [](double kHz) { return kHz >= 14000 && kHz <= 14350 ? 5 : -1; };
    const auto r = TRCVR::K3::Parse(reply);
    // The assertion leaves this helper and not the calling test, and needs the helper to return
    // void. It also guards the dereference of r below.
    ASSERT_TRUE(r) << reply.toStdString();
    // ApplyReport works on the caller's state, so replies handed over one after another build on
    // each other; the panel gets the part of the result meant for it.
    w.ShowReply(TRCVR::ApplyReport(s, *r, ctx).panel);
}

class K3Windows : public ::testing::Test {
protected:
    // Files of an earlier test must go before a window opens, since the panel reads its macros and
    // memory lists from them. The host has to be in place by then as well, because opening already
    // sends queries.
    void SetUp() override {
        QFile::remove(PrefsPath());
        QFile::remove(fw::Paths::PreferencesFile(TRCVR::K3Memories::FileName()));
        TRCVR::SetK3Host(&host);
        fw::DialogScript::Clear();
        state.TRXType = 12;
    }
    // The order matters: the windows close while the host is still registered, and the pad puts
    // its rows into AppState::MemPad as it closes, so that list is cleared after the close.
    // Otherwise the next test would start with this one's rows.
    void TearDown() override {
        if (WinK3 *w = WinK3::IfOpen())
            w->Close();
        if (WinMemPad *p = WinMemPad::IfOpen())
            p->Close();
        TRCVR::SetK3Host(nullptr);
        tarvik::AppState::Instance().MemPad.clear();
        fw::DialogScript::Clear();
    }
    FakeHost host;
    TRCVR::RigState state;
};

TEST_F(K3Windows, PanelOpensPollsAndShowsReplies) {
    WinK3 &w = WinK3::Open();
    EXPECT_TRUE(tarvik::AppState::Instance().WinK3IsOpen);
    EXPECT_EQ(w.Width(), 881);
    EXPECT_EQ(w.Height(), 462); // below the menu bar
    EXPECT_EQ(w.BevelTXMcr[12]->Caption(), "Mcr 12");
    // The opening queries are paced by the clock, so they are complete after RunAll. A menu
    // parameter takes three commands: MN with the item's number, the read with MP, and MN255 to
    // leave the menu.
    host.clock.RunAll();
    EXPECT_TRUE(host.written.startsWith("MN032;MP;MN255;OM;FB;"));
    EXPECT_TRUE(host.written.endsWith("MN058;MP;MN255;KS;"));
    host.written.clear();
    // The string was emptied before, so this is the timer's poll alone. It is compared whole: a
    // query added, dropped or moved breaks the test.
    w.TimerK3->Fire();
    host.clock.RunAll();
    EXPECT_EQ(host.written, "IF;MD$;LK;LK$;FW$;FW;IS;IC;ML;RT;XT;RO;");

    // One reply for each kind of display checked below. FA carries hertz, so 14025000 shows as
    // 14025.000 and lights band 5; FW counts in tens of hertz, so 0050 becomes 500 Hz.
    for (const char *r : {"FA00014025000;", "MD3;", "FW0050;", "LK1;", "SB1;", "RVM04.67;", "PC050;"})
        Reply(w, state, r);
    EXPECT_EQ(w.StaticVFOA->Text(), "14025.000");
    EXPECT_EQ(w.StaticModeA->Text(), "CW");
    EXPECT_EQ(w.StaticFilterwidthA->Text(), "500 Hz");
    EXPECT_TRUE(w.BevelLockA->Value());
    EXPECT_FALSE(w.BevelUnlockA->Value());
    EXPECT_TRUE(w.BevelBand[5]->Value());
    EXPECT_FALSE(w.BevelBand[3]->Value());
    EXPECT_TRUE(w.GroupSubRX->Visible());
    EXPECT_TRUE(w.BevelPreB->Visible());
    EXPECT_EQ(w.Title(), "K3 Control  MCU: 04.67");
    EXPECT_EQ(w.StaticPower->Text(), "50 W");
    w.ShowSpeed(28);
    EXPECT_EQ(w.StaticSpeed->Text(), "28 wpm");

    // A click asks the radio; the button keeps the look the radio reported.
    host.written.clear();
    w.BevelPre->Push();
    EXPECT_EQ(host.written, "PA1;");
    EXPECT_FALSE(w.BevelPre->Value());
    // The expected string below is cumulative from the PA1 of the click above: the short band
    // press adds FA00014000000;MD3; the long SSB press MD$1; and the held memory button SWH35;IC;
    w.BevelBand[5]->PressFor(10); // the band VFO A is on: its CW spot
    w.BevelModeSSB->PressFor(40); // long: VFO B
    w.BevelMem[3]->PressFor(31);
    // The popup serves as a command list: choosing an entry sends its command, and the popup then
    // springs back to entry 0.
    w.PopSound->SetListIndex(5);
    EXPECT_EQ(w.PopSound->ListIndex(), 0);
    EXPECT_EQ(host.written, "PA1;FA00014000000;MD3;MD$1;SWH35;IC;!bed8;");
    EXPECT_TRUE(w.BevelBand[5]->Value()); // still the band VFO A is on

    // The menu parameters: a click opens the item and shows "Exit Menu".
    host.written.clear();
    w.StaticText1(8)->MouseDown(1, 1);
    EXPECT_TRUE(w.BevelExit->Visible());
    w.BevelExit->Push();
    EXPECT_FALSE(w.BevelExit->Visible());
    EXPECT_EQ(host.written, "MN058;MP;MN255;");

    // Window > Hide keeps it open and polling.
    w.Hide();
    EXPECT_EQ(WinK3::IfOpen(), &w);
    w.Close();
    EXPECT_FALSE(tarvik::AppState::Instance().WinK3IsOpen);
    // The file is loaded after Close, which is when the window's entry is written.
    plist prefs(PrefsPath());
    EXPECT_TRUE(prefs.root->Exists("WinK3"));
}

TEST_F(K3Windows, TypedFrequencyIsSentOrRefusedWithAMessage) {
    WinK3 &w = WinK3::Open();
    // Drains the opening queries and drops them, so that the comparisons below see what the typed
    // frequency sends and nothing else.
    host.clock.RunAll();
    host.written.clear();
    w.StaticVFOA->MouseDown(5, 5);
    ASSERT_TRUE(w.TextVFOA->Visible());
    // A decimal comma is accepted like a point. The entry is in kHz: 14195,5 becomes 14195500 Hz,
    // padded to the eleven digits of the FA command.
    w.TextVFOA->TypeText("14195,5");
    w.TextVFOA->SimulateKey(Qt::Key_Return);
    EXPECT_FALSE(w.TextVFOA->Visible());
    EXPECT_EQ(host.written, "FA00014195500;");

    host.written.clear();
    w.StaticVFOB->MouseDown(5, 5);
    // Read as kHz like any other entry, so this is 7025 Hz and not 7.025 MHz; it is refused with a
    // message and nothing is sent.
    w.TextVFOB->TypeText("7.025");
    // Answers are queued before the action that raises the dialog, because the dialog runs inside
    // that call.
    fw::DialogScript::Push("OK");
    w.TextVFOB->SimulateKey(Qt::Key_Return);
    EXPECT_EQ(host.written, "");
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("outside"))
        << fw::DialogScript::Last().text.toStdString();

    w.StaticVFOA->MouseDown(5, 5);
    // A frequency that Return would have accepted, so the empty string below shows that Escape
    // drops the entry.
    w.TextVFOA->TypeText("14000");
    w.TextVFOA->SimulateKey(Qt::Key_Escape);
    EXPECT_FALSE(w.TextVFOA->Visible());
    EXPECT_EQ(host.written, "");
}

TEST_F(K3Windows, NothingIsSentToAnotherRadio) {
    // Set before Open, and the string is never emptied here, so the check at the end covers the
    // opening queries and the timer's poll as well as the buttons.
    host.k3 = false;
    WinK3 &w = WinK3::Open();
    w.TimerK3->Fire();
    host.clock.RunAll();
    w.BevelSplit->Push();
    w.BevelMem[1]->PressFor(1);
    w.BevelTXMcr[1]->Push();
    EXPECT_EQ(host.written, "");
}

TEST_F(K3Windows, MacroEditorSavesIntoThePanelAndThePreferences) {
    WinK3 &w = WinK3::Open();
    host.clock.RunAll();
    // The editor runs modally inside PushEditMacro->Push(), so its script is queued first and has
    // to end with Save or Cancel for that call to return.
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &ed = dynamic_cast<WinK3Config &>(win);
        EXPECT_EQ(ed.TextBevelText[3]->Text(), "Mcr 3");
        EXPECT_EQ(ed.PopQualifier[3]->ListIndex(), 0);
        // Lower case on purpose: the command is stored as SWT11; in capitals. The caption below is
        // trimmed in the same way, from two leading blanks and one trailing to A/B.
        ed.TextMacro[3]->TypeText("swt11;");
        ed.TextBevelText[3]->SetText("  A/B ");
        ed.PopQualifier[3]->SetListIndex(1);
        ed.TextShortCut[3]->TypeText("m");
        ed.PushSave->Push();
    });
    w.PushEditMacro->Push();
    EXPECT_EQ(w.BevelTXMcr[3]->Caption(), "A/B");
    // Buttons, editor fields and preference keys count macros from 1, the macros array from 0:
    // button 3 is macros[2] and K3CmdMcr_3.
    EXPECT_EQ(w.Control().macros[2].command, "SWT11;");
    // 1109 is 1000 times the qualifier index 1, plus 109, the character code of a small m. The
    // second opening of the editor splits it back into both fields.
    EXPECT_EQ(w.Control().macros[2].shortcut, 1109);
    plist prefs(PrefsPath());
    EXPECT_EQ(prefs.root->GetString("K3CmdMcr_3", ""), "SWT11;");
    EXPECT_EQ(prefs.root->GetString("K3CmdMcrTxt_3", ""), "A/B");
    EXPECT_EQ(prefs.root->GetInteger("K3CmdSC_3", 0), 1109);

    host.written.clear();
    fw::Key ctrlM;
    ctrlM.code = Qt::Key_M;
    // With Control held, the M key delivers character 13, the same as Return, and not the letter.
    // The shortcut therefore has to be recognised by key code and modifier.
    ctrlM.text = QString(QChar(13));
    ctrlM.modifiers = Qt::ControlModifier;
    // The macro is sent although the handler returns false; F2 below sends its command and returns
    // true. In the final string the first SWT11; is this key, the second the button, and SWT31;IC;
    // is F2.
    EXPECT_FALSE(w.Event_KeyDown(ctrlM));
    w.BevelTXMcr[3]->Push();
    fw::Key f2;
    f2.code = Qt::Key_F2;
    EXPECT_TRUE(w.Event_KeyDown(f2));
    EXPECT_EQ(host.written, "SWT11;SWT11;SWT31;IC;");

    // Cancel changes nothing.
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &ed = dynamic_cast<WinK3Config &>(win);
        EXPECT_EQ(ed.TextShortCut[3]->Text(), "m");
        EXPECT_EQ(ed.PopQualifier[3]->ListIndex(), 1);
        ed.TextMacro[3]->SetText("XX;");
        ed.PushCancel->Push();
    });
    w.PushEditMacro->Push();
    EXPECT_EQ(w.Control().macros[2].command, "SWT11;");
}

TEST_F(K3Windows, MemoryListsAreKeptInTheirFile) {
    {
        // The block ends the use of this reference with the closed window; the lists checked after
        // it come from a new window that has read the file.
        WinK3 &w = WinK3::Open();
        Reply(w, state, "FA00014025000;");
        Reply(w, state, "MD3;");
        // The two buttons fill different lists: PushAdd the one with the frequency in column 0,
        // PushAdd2 the fixed one, which has an editable text there and the frequency in column 1.
        w.PushAdd->Push();
        w.PushAdd2->Push();
        ASSERT_EQ(w.ListMem->ListCount(), 1);
        EXPECT_EQ(w.ListMem->Cell(0, 0), "14025.0");
        EXPECT_EQ(w.ListMemFixed->Cell(0, 1), "14025.0");
        w.ListMemFixed->EditCellText(0, 0, "CW spot");
        w.ListMem->SetListIndex(0);
        EXPECT_TRUE(w.PushDelete->Enabled());
        host.written.clear();
        w.ListMem->DoubleClick();
        // A recall sets the frequency first, then the mode, then the lock. Commands after these
        // are left open by startsWith.
        EXPECT_TRUE(host.written.startsWith("FA00014025000;MD3;LK0;"));
        w.Close();
    }
    WinK3 &again = WinK3::Open();
    ASSERT_EQ(again.ListMemFixed->ListCount(), 1);
    EXPECT_EQ(again.ListMemFixed->Cell(0, 0), "CW spot");
    EXPECT_EQ(again.ListMem->ListCount(), 1);
    again.ListMem->SetListIndex(0);
    again.PushDelete->Push();
    EXPECT_EQ(again.ListMem->ListCount(), 0);
}

TEST_F(K3Windows, DamagedMemoryFileIsReported) {
    const QString path = fw::Paths::PreferencesFile(TRCVR::K3Memories::FileName());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a property list\n");
    // Closing flushes the text to disk, so the panel finds the damaged content when it opens.
    f.close();
    fw::DialogScript::Push("OK");
    WinK3 &w = WinK3::Open();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("cannot be read"));
    // Closing raises a second message, which names the .damaged file, so it needs an answer of its
    // own.
    fw::DialogScript::Push("OK");
    w.Close();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains(".damaged"));
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
}

// Keeps each take-over in a list instead of tuning a radio, so the test can look at the frequency
// and mode that were asked for.
class RecordingPadHost : public tarvik::bandmap::MemPadHost {
public:
    std::vector<tarvik::bandmap::MemPadRecall> recalls;
    void Recall(const tarvik::bandmap::MemPadRecall &r) override { recalls.push_back(r); }
};

TEST_F(K3Windows, MemoryPadAddRemoveAndTakeOver) {
    RecordingPadHost padHost;
    tarvik::bandmap::SetMemPadHost(&padHost);
    WinMemPad::InstallSink();
    // "Add to Memory Pad" makes the pad when there is none.
    ASSERT_EQ(WinMemPad::IfOpen(), nullptr);
    tarvik::bandmap::MemPad().AddNote({"DL1ABC", "20m", "SSB", "14250.000", "1200z"});
    WinMemPad *pad = WinMemPad::IfOpen();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(tarvik::AppState::Instance().WinMemPadIsOpen);
    // The call in small letters checks that removal ignores case: RemoveCall takes this row and
    // the first one, leaving the CW row at 0 and K1XX at 1.
    tarvik::bandmap::MemPad().AddNote({"dl1abc", "20m", "SSB", "14251.000", "1201z"});
    tarvik::bandmap::MemPad().AddNote({"DL1ABC", "20m", "CW", "14025.000", "1202z"});
    tarvik::bandmap::MemPad().AddNote({"K1XX", "40m", "SSB", "", "1203z"});
    ASSERT_EQ(pad->ListMemPad->ListCount(), 4);

    // Logging DL1ABC on 20 m SSB takes both of its SSB rows.
    pad->RemoveCall("DL1ABC", "20m", "SSB");
    ASSERT_EQ(pad->ListMemPad->ListCount(), 2);
    EXPECT_EQ(pad->ListMemPad->Cell(0, 2), "CW");

    // Use: one row chosen; the take-over tunes and sets the mode.
    EXPECT_FALSE(pad->PushUse->Enabled());
    pad->ListMemPad->SetListIndex(0);
    EXPECT_TRUE(pad->PushUse->Enabled());
    pad->PushUse->Push();
    ASSERT_EQ(padHost.recalls.size(), 1u);
    EXPECT_EQ(padHost.recalls[0].call, "DL1ABC");
    ASSERT_TRUE(padHost.recalls[0].kHz);
    EXPECT_DOUBLE_EQ(*padHost.recalls[0].kHz, 14025.0);
    EXPECT_EQ(padHost.recalls[0].mode, 1);
    EXPECT_EQ(pad->ListMemPad->ListCount(), 2); // the row stays
    pad->ListMemPad->SetListIndex(1);
    pad->PushUse->Push();
    // A row without a frequency text gives an empty optional, not 0 kHz.
    EXPECT_FALSE(padHost.recalls[1].kHz); // no frequency: only the mode

    // The ages, then the rows kept while the pad is closed.
    pad->Timer1->Fire();
    EXPECT_TRUE(pad->ListMemPad->Cell(0, 5).endsWith("h"));
    pad->Close();
    EXPECT_EQ(tarvik::AppState::Instance().MemPad.size(), 2);
    EXPECT_FALSE(tarvik::AppState::Instance().WinMemPadIsOpen);
    WinMemPad &back = WinMemPad::Open();
    ASSERT_EQ(back.ListMemPad->ListCount(), 2);
    EXPECT_EQ(back.ListMemPad->Cell(1, 0), "K1XX");
    back.ListMemPad->SetSelected(0, true);
    back.ListMemPad->SetSelected(1, true);
    // Use needs exactly one chosen row and is disabled for two, while Delete takes all chosen rows
    // at once.
    EXPECT_FALSE(back.PushUse->Enabled());
    back.PushDelete->Push();
    EXPECT_EQ(back.ListMemPad->ListCount(), 0);
    // padHost is local to this test, so its registration must end before the test returns.
    tarvik::bandmap::SetMemPadHost(nullptr);
    tarvik::bandmap::SetMemPad(nullptr);
}

TEST_F(K3Windows, CaptionsFit) {
    WinK3 &w = WinK3::Open();
    testsupport::ExpectCaptionsFit(w, "WinK3");
    fw::DialogScript::PushAction([](fw::Window &win) {
        testsupport::ExpectCaptionsFit(win, "WinK3Config");
        // The editor has to be cancelled once it is measured, or the Push that opened it would not
        // return.
        dynamic_cast<WinK3Config &>(win).PushCancel->Push();
    });
    w.PushEditMacro->Push();
    WinMemPad &pad = WinMemPad::Open();
    pad.AddNote({"DL1ABC", "20m", "SSB", "14250.000", "1200z"});
    testsupport::ExpectCaptionsFit(pad, "WinMemPad");
}

} // namespace
