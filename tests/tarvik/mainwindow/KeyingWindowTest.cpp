// Message keying in the main window: F-keys on each serial route against a
// stand-in on a pseudo-terminal, the tune key, auto-CQ, the voice keyer,
// keyboard mode and the exchange key.
#include "FakeSoundPlayer.h"
#include "RigWindowSupport.h"
#include "framework/core/SoundPlayer.h"
#include "framework/core/Speaker.h"
#include "tarvik/mainwindow/WinMain_KeyingSide.h"

#include <QApplication>

namespace {

using wintest::FakePlayer;
using wintest::RigWindowTest;

QByteArray Hex(const char *hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

fw::Key Press(int qtKey, const QString &text = {}) {
    return fw::Key{qtKey, text, Qt::NoModifier};
}

class RecordingSpeaker : public fw::Speaker {
public:
    explicit RecordingSpeaker(QStringList &said) : said_(said) {}
    void Say(const QString &text) override { said_ << text; }

private:
    QStringList &said_;
};

class KeyingWindow : public RigWindowTest {
protected:
    void SetUp() override {
        RigWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tarvik::MainState &s = w->State();
        s.own.MyCall = "DL1ABC";
        s.contest.ContestIdx = 6;
        w->Entry().PopMode->SetListIndex(0); // CW
        w->ShowCWSpeed(25);
        w->Entry().EditrstTX->SetText("599");
        w->Entry().EditNumTX->SetText("001");
        for (const char *item : {"CWAutoCQ", "RTTYAutoCQ", "VoiceAutoCQ", "ControlKeyboardMode",
                                 "LogSpeakcallcheckresult", "LogAllowDupes"})
            w->SetMenuMark(item, false);
    }
    // CW to a WinKeyer on the pseudo-terminal.
    void UseWinKeyer() {
        ASSERT_TRUE(w->Keyer->Open(pty->A()));
        w->State().keyer.CWInterface = 1;
    }
    // The CW feeder's ticks until the queue is out.
    void Feed() {
        for (int i = 0; i < 20 && w->TimerCW->Mode() != fw::Timer::ModeOff; ++i)
            w->TimerCW->Fire();
    }
    // The radio of that type on the pseudo-terminal as a second after the log opened: its
    // start-up sent (which empties the port's input) and every step of the window done, so that
    // neither lands in what a test keys next.
    void StartRadio(int type) {
        OpenRadio(type);
        w->TimerTXInit->SetMode(fw::Timer::ModeSingle);
        w->TimerTXInit->Fire();
        SettleSteps();
    }
    // The words the radio's keyer was given ("KY <text>;"), in order, without its polls.
    QByteArrayList Words() const { return far.Commands("KY "); }
    bool WaitForWords(qsizetype n) { return far.WaitForCommands("KY ", n); }
    // Echoes every byte the stand-in received from `from` on as a WinKeyer does.
    void EchoFrom(qsizetype from) {
        const QByteArray text = far.received.mid(from);
        for (char c : text)
            if (static_cast<quint8>(c) >= 0x20)
                far.Send(QByteArray(1, c));
    }
};

TEST_F(KeyingWindow, WinKeyerFKeySpeedChangeBufferedTextAndAbort) {
    UseWinKeyer();
    w->State().keyer.CWText[1] = "cq %SPEED+5 test %MYCALL";
    EXPECT_TRUE(w->Entry().EditCall_KeyDown(Press(Qt::Key_F1)));
    EXPECT_EQ(w->TimerCW->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w->TimerCW->Period(), 0);
    Feed();
    ASSERT_TRUE(far.WaitFor("DL1ABC"));
    EXPECT_EQ(far.received, QByteArray("CQ \x1C\x1ETEST DL1ABC"));
    EXPECT_EQ(w->StaticWPM->Text(), "30");
    EXPECT_EQ(w->TimerCW->Mode(), fw::Timer::ModeOff);

    // Escape with text queued: the clear-buffer byte at once, the queue empty.
    far.received.clear();
    w->State().keyer.CWText[2] = "5NN TU DE DL1ABC DL1ABC";
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F2));
    w->Event_KeyDown(Press(Qt::Key_Escape));
    ASSERT_TRUE(far.WaitFor(Hex("0A")));
    EXPECT_EQ(far.received, Hex("0A"));
    EXPECT_TRUE(w->State().keyer.CWtoSend.isEmpty());
    Feed();
    far.Settle();
    EXPECT_EQ(far.received, Hex("0A"));
}

TEST_F(KeyingWindow, MacroButtonsAndMemoryMenu) {
    UseWinKeyer();
    w->State().keyer.CWText[3] = "TU";
    w->State().keyer.CWText[1] = "CQ";
    w->SetMenuMark("CWAutoCQ", true);
    w->_MemorySendF1_Action();
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff) << "the menu item does not arm the repeat";
    w->BevelSendMacro_Action(3);
    w->BevelSendMacro_Action(1);
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple);
    Feed();
    ASSERT_TRUE(far.WaitFor("CQ"));
    EXPECT_EQ(far.received, "CQTUCQ");

    const int height = w->Height();
    const bool shown = w->MenuMark("LogShowMacroButtons");
    w->_LogShowMacroButtons_Action();
    EXPECT_EQ(w->BevelSendMacro(1)->Visible(), !shown);
    EXPECT_EQ(w->Entry().BevelLogQSO->Visible(), !shown);
    EXPECT_EQ(w->Height(), height + (shown ? -30 : 30));
    w->_LogShowMacroButtons_Action();
    EXPECT_EQ(w->Height(), height);
    EXPECT_EQ(w->MenuMark("LogShowMacroButtons"), shown);
}

// The first word at once, each next one when the radio's buffer has room (its answer to the
// buffer poll, which also runs on its own timer meanwhile).
TEST_F(KeyingWindow, RadioKeyerKenwoodWordsOnBufferReplies) {
    w->State().keyer.CWInterface = 2;
    StartRadio(16);
    w->State().keyer.CWText[1] = "CQ TEST %MYCALL";
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F1));
    ASSERT_TRUE(WaitForWords(1)) << far.received.toStdString();
    EXPECT_EQ(Words(), QByteArrayList{"KY CQ                      ;"});
    EXPECT_EQ(w->TimerKenwoodCW->Mode(), fw::Timer::ModeMultiple);
    w->TimerKenwoodCW->Fire();
    ASSERT_TRUE(far.WaitForPart("KY;", 10000));
    far.Send("KY0;");
    ASSERT_TRUE(WaitForWords(2)) << far.received.toStdString();
    far.Send("KY0;");
    ASSERT_TRUE(WaitForWords(3)) << far.received.toStdString();
    EXPECT_EQ(Words(), (QByteArrayList{"KY CQ                      ;", "KY TEST                    ;",
                                       "KY DL1ABC                  ;"}));
    EXPECT_EQ(w->TimerKenwoodCW->Mode(), fw::Timer::ModeOff);
    EXPECT_TRUE(w->StaticCWEcho->Text().endsWith("CQ TEST DL1ABC"));

    // Escape ends the radio's keying.
    far.received.clear();
    w->Event_KeyDown(Press(Qt::Key_Escape));
    ASSERT_TRUE(far.WaitForPart("KY0;", 10000));
}

// The echo line is kept in the state: cleared masks start the next message on an empty line.
TEST_F(KeyingWindow, EchoLineStartsAgainAfterClearMasks) {
    w->State().keyer.CWInterface = 2;
    StartRadio(16);
    w->State().keyer.CWText[1] = "CQ TEST";
    const auto sendCq = [&] {
        far.received.clear();
        w->Entry().EditCall_KeyDown(Press(Qt::Key_F1));
        ASSERT_TRUE(WaitForWords(1)) << far.received.toStdString();
        w->TimerKenwoodCW->Fire();
        ASSERT_TRUE(far.WaitForPart("KY;", 10000));
        far.Send("KY0;");
        ASSERT_TRUE(WaitForWords(2)) << far.received.toStdString();
        EXPECT_EQ(Words(), (QByteArrayList{"KY CQ                      ;", "KY TEST                    ;"}));
    };
    sendCq();
    EXPECT_EQ(w->StaticCWEcho->Text().simplified(), "CQ TEST");
    w->_LogClearmasks_Action();
    EXPECT_EQ(w->StaticCWEcho->Text(), "");
    EXPECT_EQ(w->State().keyer.CWEcho, "");
    sendCq();
    EXPECT_EQ(w->StaticCWEcho->Text().simplified(), "CQ TEST");
    EXPECT_EQ(w->State().keyer.CWEcho, w->StaticCWEcho->Text());
}

TEST_F(KeyingWindow, RadioKeyerK3DrainsSixtyCharactersWithoutAutoCq) {
    w->State().keyer.CWInterface = 2;
    StartRadio(12);
    const QString text = "CQ CQ CONTEST DE DL1ABC DL1ABC ABCDEFGHIJKLMNOPQRSTUVWX TEST";
    ASSERT_EQ(text.size(), 60);
    w->State().keyer.CWText[1] = text;
    far.received.clear();
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F1));
    ASSERT_TRUE(WaitForWords(1)) << far.received.toStdString();
    EXPECT_EQ(Words(), QByteArrayList{"KY CQ ;"});
    EXPECT_EQ(w->TimerK3askPTT->Mode(), fw::Timer::ModeMultiple) << "the rest waits for the K3's buffer";
    // The transmit poll also runs on its own timer meanwhile: each room answer gives one word.
    for (int i = 0; i < 20 && !w->State().keyer.CWtoSend.isEmpty(); ++i) {
        far.received.clear();
        w->TimerK3askPTT->Fire();
        ASSERT_TRUE(far.WaitForPart("K22;KY;K20;", 10000)) << far.received.toStdString();
        far.received.clear();
        far.Send("KY0;");
        ASSERT_TRUE(WaitForWords(1)) << far.received.toStdString();
    }
    EXPECT_TRUE(w->State().keyer.CWtoSend.isEmpty());
    w->TimerK3askPTT->Fire();
    EXPECT_EQ(w->TimerK3askPTT->Mode(), fw::Timer::ModeOff) << "the poll ends with the queue";
    EXPECT_EQ(QString(w->StaticCWEcho->Text()).remove(' '), QString(text).remove(' '));
}

TEST_F(KeyingWindow, NoPathLeavesTheTuneKeyDown) {
    UseWinKeyer();
    const std::vector<std::pair<const char *, std::function<void()>>> paths = {
        {"second tune", [&] { w->_ControlTune_Action(); }},
        {"escape", [&] { w->Event_KeyDown(Press(Qt::Key_Escape)); }},
        {"function key", [&] { w->Entry().EditCall_KeyDown(Press(Qt::Key_F2)); }},
        {"band change", [&] { w->Entry().PopBand->SetListIndex((w->Entry().PopBand->ListIndex() + 1) % 3); }},
        {"mode change",
         [&] {
             w->Entry().PopMode->SetListIndex(2);
             w->Entry().PopMode->SetListIndex(0);
         }},
        {"time limit", [&] { w->Keying().tuneLimit.Fire(); }},
        {"quit", [&] { w->ClosePorts(); }},
    };
    for (const auto &[name, path] : paths) {
        if (!w->Keyer->IsOpen()) {
            ASSERT_TRUE(w->Keyer->Open(pty->A()));
        }
        far.received.clear();
        w->_ControlTune_Action();
        Feed();
        ASSERT_TRUE(far.WaitFor(Hex("0B 01"))) << name;
        EXPECT_TRUE(w->TuneKeyDown());
        EXPECT_EQ(w->Keying().tuneLimit.Mode(), fw::Timer::ModeSingle);
        path();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return far.received.contains(Hex("0B 00")); })) << name;
        EXPECT_FALSE(w->TuneKeyDown()) << name;
        EXPECT_EQ(w->Keying().tuneLimit.Mode(), fw::Timer::ModeOff) << name;
    }
    w->Entry().PopMode->SetListIndex(2); // SSB: Tune sends nothing
    w->_ControlTune_Action();
    EXPECT_FALSE(w->TuneKeyDown());
}

TEST_F(KeyingWindow, AutoCqRepeatsPausesAtEchoAndStopsOnAKey) {
    UseWinKeyer();
    w->State().keyer.CWText[1] = "CQ";
    w->State().keyer.AutoCQ_CW_Delay = 10000;
    w->TimerAutoCQ->SetPeriod(10000);
    w->SetMenuMark("CWAutoCQ", true);
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F1));
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w->StaticLogMode->Text(), "Auto CQing 10");
    EXPECT_EQ(w->TimerBlinker->Mode(), fw::Timer::ModeMultiple);
    Feed();
    ASSERT_TRUE(far.WaitFor("CQ"));

    // The echo of the last character restarts the pause.
    w->State().keyer.TimerAutoCQResetTicks = -100000;
    far.Send("Q");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->State().keyer.TimerAutoCQResetTicks >= 0; }));
    EXPECT_GT(w->TimerAutoCQ->RemainingMs(), 9000);

    // The blinker counts down.
    w->TimerBlinker_Action();
    EXPECT_FALSE(w->StaticLogMode->Visible());
    w->TimerBlinker_Action();
    EXPECT_TRUE(w->StaticLogMode->Visible());
    EXPECT_EQ(w->StaticLogMode->Text(), "Auto CQing 10");

    w->TimerAutoCQ->Fire();
    Feed();
    ASSERT_TRUE(far.WaitFor("CQCQ"));

    w->Entry().EditCall_KeyDown(Press(Qt::Key_D, "D"));
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w->StaticLogMode->Text(), "Logging Mode");
}

TEST_F(KeyingWindow, VoiceFilesAndRadioMemories) {
    auto player = std::make_unique<FakePlayer>();
    FakePlayer *p = player.get();
    player->Started = [this] { w->MovieVoiceKeyer_Play(); };
    player->Stopped = [this] { w->MovieVoiceKeyer_Stop(); };
    w->MovieVoiceKeyer = std::move(player);
    tarvik::MainState &s = w->State();
    w->Entry().PopMode->SetListIndex(2); // SSB
    s.keyer.VoiceKeyerMode = 2;
    s.keyer.Voicememory[1] = "/sounds/cq.wav";
    s.keyer.Voicememory[3] = "/sounds/tu.wav";
    s.keyer.AutoCQ_Voice_Delay = 7000;
    w->SetMenuMark("VoiceAutoCQ", true);
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F1));
    EXPECT_EQ(p->played, QStringList{"/sounds/cq.wav"});
    EXPECT_EQ(w->TimerAutoCQ->Period(), 600000) << "no CQ while the file plays";
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple);
    p->Stop();
    EXPECT_EQ(w->TimerAutoCQ->Period(), 7000);
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F2)); // no file for message 2
    w->BevelSendMacro_Action(3);
    EXPECT_EQ(p->played, (QStringList{"/sounds/cq.wav", "/sounds/tu.wav"}));

    OpenRadio(1);
    s.keyer.VoiceKeyerMode = 1;
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F2));
    // The radio's start-up polls may follow the message command.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return far.received.contains("PB2;"); }, 3000));
    far.received.clear();
    OpenRadio(12);
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F6));
    // The mode commands of the radio's start-up may come between them.
    const auto sent = [this](const QByteArray &what) {
        return testsupport::PumpUntil([&] { return far.received.contains(what); });
    };
    ASSERT_TRUE(sent("SWH37;SWT31;IC;")) << far.received.toStdString();
    far.received.clear();
    w->Entry().EditCall_KeyDown(Press(Qt::Key_F5));
    ASSERT_TRUE(sent("SWT21;IC;")) << far.received.toStdString();
    EXPECT_FALSE(far.received.contains("SWH37;")) << "bank 1 was chosen already";
}

TEST_F(KeyingWindow, KeyboardMode) {
    UseWinKeyer();
    w->_ControlKeyboardMode_Action();
    EXPECT_TRUE(w->MenuMark("ControlKeyboardMode"));
    EXPECT_EQ(w->StaticLogMode->Text(), "Keyboard Mode");
    EXPECT_TRUE(w->Entry().EditCall_KeyDown(Press(Qt::Key_T, "t")));
    EXPECT_TRUE(w->Entry().EditCall_KeyDown(Press(Qt::Key_Space, " ")));
    EXPECT_FALSE(w->Entry().EditCall_KeyDown(Press(Qt::Key_Escape))) << "Escape stays with the caller";
    Feed();
    ASSERT_TRUE(far.WaitFor("T "));
    w->_ControlKeyboardMode_Action();
    EXPECT_EQ(w->StaticLogMode->Text(), "Logging Mode");
    EXPECT_FALSE(w->Entry().EditCall_KeyDown(Press(Qt::Key_T, "t")));
    w->Entry().PopMode->SetListIndex(5); // HELL: no keyboard mode
    w->_ControlKeyboardMode_Action();
    EXPECT_FALSE(w->MenuMark("ControlKeyboardMode"));
}

TEST_F(KeyingWindow, ExchangeOneCharacterPerEchoThenASecondOne) {
    UseWinKeyer();
    QStringList said;
    w->SetSpeaker(std::make_unique<RecordingSpeaker>(said));
    w->State().entry.ExchangeKey = "+";
    w->State().entry.ESM = true;
    w->SetMenuMark("LogSpeakcallcheckresult", true);
    w->State().keyer.CWText[2] = "5NN %TXNUM";
    w->Entry().EditCall->SetText("OK1AA");
    w->Entry().EditCall_KeyDown(Press(Qt::Key_Plus, "+"));
    EXPECT_TRUE(w->State().keyer.CWExchangeActive);
    Feed();
    ASSERT_TRUE(far.WaitFor("O"));
    EXPECT_EQ(far.received, Hex("0A") + "O") << "the keyer's buffer cleared, then the first character";
    for (int i = 0; i < 8 && w->State().keyer.CWExchangeActive; ++i) {
        const qsizetype before = far.received.size();
        far.Send(far.received.right(1)); // the keyer echoes the character
        testsupport::PumpUntil(
            [&] { return w->TimerCW->Mode() != fw::Timer::ModeOff || !w->State().keyer.CWExchangeActive; },
            1000);
        Feed();
        testsupport::PumpUntil([&] { return far.received.size() > before; }, 1000);
    }
    EXPECT_FALSE(w->State().keyer.CWExchangeActive);
    EXPECT_EQ(w->State().keyer.SentHisCall, "OK1AA");
    Feed();
    ASSERT_TRUE(far.WaitFor("5NN 001"));
    EXPECT_EQ(far.received, Hex("0A") + "OK1AA 5NN 001");
    EXPECT_EQ(w->State().entry.status, "*** OK1AA needed call  ***");
    EXPECT_EQ(said, QStringList{"Needed callsign"});

    // A dupe with dupes not allowed: message 7 only, and a later exchange starts afresh.
    far.received.clear();
    w->State().keyer.CWText[7] = "QSO B4";
    w->State().entry.status = "*** OK1AA double ***";
    w->Entry().EditCall->SetText("OK1AA");
    w->State().keyer.CWExchangeActive = true; // the call became a dupe while it went out
    w->Entry().EditCall_KeyDown(Press(Qt::Key_Plus, "+"));
    EXPECT_TRUE(w->Entry().EditCall->Text().isEmpty());
    EXPECT_FALSE(w->State().keyer.CWExchangeActive);
    Feed();
    ASSERT_TRUE(far.WaitFor("QSO B4"));
    w->State().entry.status.clear();
    w->Entry().EditCall->SetText("DL2XX");
    w->Entry().EditCall_KeyDown(Press(Qt::Key_Plus, "+"));
    EXPECT_TRUE(w->State().keyer.CWExchangeActive);
    EXPECT_EQ(w->State().keyer.SentHisCall, "D");
}

// Voice auto-CQ on a K3 that plays its own memories: F1 asks the radio whether it still
// transmits; Return on the empty call field with Enter-sends-messages calls CQ the same way
// but starts no such poll.
TEST_F(KeyingWindow, VoiceAutoCqOnAK3PollsAfterF1ButNotAfterReturn) {
    OpenRadio(12);
    SettleSteps();
    tarvik::MainState &s = w->State();
    s.keyer.VoiceKeyerMode = 1;
    s.keyer.AutoCQ_Voice_Delay = 8000;
    s.entry.ESMFone = true;
    w->SetMenuMark("VoiceAutoCQ", true);
    w->Show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->Entry().PopMode->SetListIndex(2); // SSB, where Enter sends messages
    ASSERT_TRUE(s.entry.ESM);
    w->Entry().EditCall->SetFocus();
    ASSERT_TRUE(w->Entry().EditCall->HasFocus());

    const auto sent = [this](const QByteArray &what) {
        return testsupport::PumpUntil([&] { return far.received.contains(what); });
    };
    far.received.clear();
    w->Entry().EditCall->SimulateKey(Qt::Key_Return, "\r");
    ASSERT_TRUE(sent("SWT21;")) << "message 1 from the radio's memory: " << far.received.toStdString();
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w->TimerK3askPTT->Mode(), fw::Timer::ModeOff) << "Return starts no transmit poll";

    w->Entry().EditCall->SimulateKey(Qt::Key_Escape);
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
    far.received.clear();
    w->Entry().EditCall->SimulateKey(Qt::Key_F1);
    ASSERT_TRUE(sent("SWT21;")) << far.received.toStdString();
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w->TimerK3askPTT->Mode(), fw::Timer::ModeMultiple) << "F1 polls the transmitter";
}

// Voice messages from sound files where the system has no sound output: F1 says so once in the
// status line; nothing waits to be played.
TEST_F(KeyingWindow, NoSoundOutputIsToldOnce) {
    w->MovieVoiceKeyer = std::make_unique<fw::SilentSoundPlayer>();
    tarvik::MainState &s = w->State();
    w->Entry().PopMode->SetListIndex(2); // SSB
    s.keyer.VoiceKeyerMode = 2;
    s.keyer.Voicememory[1] = "/sounds/cq.wav";
    w->Show();
    w->Entry().EditCall->SetFocus();
    w->Entry().EditCall->SimulateKey(Qt::Key_F1);
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "No sound output available");
    EXPECT_EQ(s.entry.status, "No sound output available");
    w->Entry().EditCall->TypeText("DL1ABC");
    w->Entry().EditCall->SetText({});
    const QString after = s.entry.status;
    w->Entry().EditCall->SimulateKey(Qt::Key_F1);
    EXPECT_EQ(s.entry.status, after) << "told once";
}

} // namespace
