// The main window's digital modes against a recording modem stand-in and TNCs on a
// pseudo-terminal pair: start-ups, the poll, the routes, call pick-up, the menus.
#include "RigWindowSupport.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/digital/ModemBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/digital/Spectrum.h"
#include "tarvik/digital/SpectrumFft.h"
#include "tarvik/digital/TextRouting.h"
#include "tarvik/digital/Tnc.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"

#include <QFontMetrics>
#include <QMap>
#include <QTcpServer>
#include <cmath>

using namespace wintest;

namespace {

// Records every operation as "Name(args)"; answers from `answers` at once.
class FakeModem : public tarvik::digital::ModemBridge {
public:
    // Holds one entry per logged operation in call order, so a test can compare a whole list and
    // catch a wrong order or an extra call. Tests clear it after the start-up to judge one action
    // alone.
    QStringList calls;
    QMap<QString, QString> answers; // operation -> text result
    // Handed out unchanged at each GetSpectrum, unlike `received` and `echoes`, which are used up.
    QByteArray spectrum;
    QStringList received; // texts PollTextCocoa hands out, one per call
    // One per ReadEcho call, taken from the front; an empty queue gives an empty text.
    QStringList echoes;

    // Arguments are joined by a comma without a space, which fixes the spelling tests must expect:
    // SetTxTones(2125, 2295) is logged as "SetTxTones(2125,2295)".
    void Note(const QString &op, const QStringList &args = {}) { calls << op + "(" + args.join(",") + ")"; }
    void Answer(const QString &op, const tarvik::digital::TextDone &done) {
        if (done)
            done(answers.value(op));
    }
    static QString B(bool b) { return b ? "true" : "false"; }
    // QString::number drops trailing zeros, so whole frequencies appear in the log without a
    // decimal point: 1500.0 becomes "1500".
    static QString N(double d) { return QString::number(d); }

    void InitCocoaModem(const QString &m) override { Note("InitCocoaModem", {m}); }
    void GetScriptVersion(tarvik::digital::TextDone d) override {
        Note("GetScriptVersion");
        Answer("GetScriptVersion", d);
    }
    void GetcMVersion(tarvik::digital::TextDone d) override {
        Note("GetcMVersion");
        Answer("GetcMVersion", d);
    }
    // The poll is logged even when nothing is queued, and the callback still runs, then with an
    // empty text.
    void PollTextCocoa(const QString &m, tarvik::digital::TextDone d) override {
        Note("PollTextCocoa", {m});
        const QString t = received.isEmpty() ? QString() : received.takeFirst();
        if (d)
            d(t);
    }
    void ReadEcho(const QString &m, tarvik::digital::TextDone d) override {
        Note("ReadEcho", {m});
        const QString t = echoes.isEmpty() ? QString() : echoes.takeFirst();
        if (d)
            d(t);
    }
    void SendTextCocoa(const QString &m, const QString &t) override { Note("SendTextCocoa", {m, t}); }
    void SendTextCocoaWithoutTX(const QString &m, const QString &t) override {
        Note("SendTextCocoaWithoutTX", {m, t});
    }
    void FlushCocoa(const QString &m) override { Note("FlushCocoa", {m}); }
    void FlushRxBuffer(const QString &m) override { Note("FlushRxBuffer", {m}); }
    void TXCocoa(const QString &m) override { Note("TXCocoa", {m}); }
    void RXCocoa(const QString &m) override { Note("RXCocoa", {m}); }
    // The receive side is logged before the transmit side: "SetReversCocoa(WIDERTTY,true,false)"
    // is receive reversed, transmit normal.
    void SetReversCocoa(const QString &m, bool rx, bool tx) override {
        Note("SetReversCocoa", {m, B(rx), B(tx)});
    }
    void SetTonesCocoModem(const QString &p) override { Note("SetTonesCocoModem", {p}); }
    void SetRxTones(double a, double b) override { Note("SetRxTones", {N(a), N(b)}); }
    void SetTxTones(double a, double b) override { Note("SetTxTones", {N(a), N(b)}); }
    void SetBPSKRxTones(double f) override { Note("SetBPSKRxTones", {N(f)}); }
    void SetBPSKTxTones(double f) override { Note("SetBPSKTxTones", {N(f)}); }
    void SetPSKMode(const QString &s) override { Note("SetPSKMode", {s}); }
    void SetTxLock(bool on) override { Note("SetTxLock", {B(on)}); }
    // The four tone readers answer without a log entry, so exact comparisons of `calls` list the
    // setting of tones but not the reading of them.
    void ReadRxMark(tarvik::digital::TextDone d) override { Answer("ReadRxMark", d); }
    void ReadRxSpace(tarvik::digital::TextDone d) override { Answer("ReadRxSpace", d); }
    void ReadTxMark(tarvik::digital::TextDone d) override { Answer("ReadTxMark", d); }
    void ReadTxSpace(tarvik::digital::TextDone d) override { Answer("ReadTxSpace", d); }
    void GetSpectrum(const QString &m, tarvik::digital::LineDone d) override {
        Note("GetSpectrum", {m});
        if (d)
            d(spectrum);
    }
    // Not logged, and the answer is fixed, so polling for the next line leaves no trace in
    // `calls`.
    void GetNextSpectrum(const QString &, tarvik::digital::TextDone d) override {
        if (d)
            d("301");
    }
    void SetReplayTime(const QString &m, double s) override { Note("SetReplayTime", {m, N(s)}); }
    void ShowMainWindow(bool on) override { Note("ShowMainWindow", {B(on)}); }
    void ShowControlWindow(const QString &m, bool on) override { Note("ShowControlWindow", {m, B(on)}); }
    void ShowConfigPanel(const QString &m) override { Note("ShowConfigPanel", {m}); }
    void ShowSpectrum() override { Note("ShowSpectrum"); }
};

// Gives the text colour of the character at `pos`, counted from 0. charFormat() describes the
// character before the cursor, hence the selection of one character starting at `pos` instead of a
// bare cursor there. The area's selection is left changed.
QColor ColourAt(fw::TextArea *area, int pos) {
    area->SetSelStart(pos);
    area->SetSelLength(1);
    QTextCursor c = area->textCursor();
    return c.charFormat().foreground().color();
}

} // namespace

// A typed key as the entry line gets it.
fw::Key TypedKey(QChar c) {
    // Qt's codes for letters and digits equal their upper-case characters, so the offset from
    // Key_A serves both: 'c' gives Key_A + 2, and '5' gives Key_5. The text of the key keeps the
    // case it was given in.
    const int code = c == ' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.toUpper().unicode() - 'A');
    return fw::Key{code, QString(c), Qt::NoModifier};
}

// Puts a FakeModem and a clock set by hand into the main window, so a test drives timers and menu
// actions directly and reads the outcome from `modem->calls` and the widgets. Interface settings
// have to be in place before ChooseMode, since choosing the mode is what runs the start-up.
class DigitalWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        auto fake = std::make_unique<FakeModem>();
        modem = fake.get();
        w->SetModemBridge(std::move(fake));
        w->State().own.MyCall = "SM5ZZZ";
        // The lambda reads the member at each call, so adding to `now` in a test moves the
        // window's clock at once, with no waiting. The unit is milliseconds.
        w->Digital().now = [this] { return now; };
    }
    void ChooseMode(int mode) { w->SelectMode(mode); }
    FakeModem *modem = nullptr;
    qint64 now = 1000; // the transmit guard's clock
};

TEST_F(DigitalWindowTest, RttyOnTheModemStartsAndPolls) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    d.Tones = 1;
    d.RXRev = true;
    // GetcMVersion is given no answer, so its callback gets an empty text and the start-up has to
    // carry on regardless.
    modem->answers["GetScriptVersion"] = "3";
    w->SetMenuMark("RTTYShowcMWindow", true);
    ChooseMode(2); // RTTY
    EXPECT_EQ(d.RTTYInterface, 4);
    // The first nine calls are held to this order; later ones are left open. The tones 2125 and
    // 2295 come with Tones = 1, the reversal "true,false" from RXRev set and TXRev left alone, and
    // ShowMainWindow(true) from the menu mark set above.
    EXPECT_EQ(modem->calls.mid(0, 9),
              QStringList({"InitCocoaModem(WIDERTTY)", "GetScriptVersion()", "GetcMVersion()",
                           "SetTxTones(2125,2295)", "SetRxTones(2125,2295)", "SetTxLock(false)",
                           "SetReversCocoa(WIDERTTY,true,false)", "ShowMainWindow(true)",
                           "ShowControlWindow(WIDERTTY,false)"}));
    EXPECT_EQ(w->TimerCocoaPoll->Mode(), fw::Timer::ModeMultiple);

    // One tick: received text first, then the echo; the calls picked from it.
    modem->calls.clear();
    // The call stands twice in the text, yet the list below must hold a single row for it.
    modem->received << "CQ TEST DE F5QQQ F5QQQ K ";
    modem->echoes << "TU 599 ";
    w->TimerCocoaPoll_Action();
    EXPECT_EQ(modem->calls, QStringList({"PollTextCocoa(WIDERTTY)", "ReadEcho(WIDERTTY)"}));
    EXPECT_EQ(w->EditRTTY->Text(), "CQ TEST DE F5QQQ F5QQQ K TU 599 ");
    ASSERT_EQ(w->ListRTTYCall->ListCount(), 1);
    EXPECT_EQ(w->ListRTTYCall->Cell(0, 0), "F5QQQ");
    // The received text is 25 characters long, positions 0 to 24. Position 12 is the "5" of the
    // first F5QQQ, position 26 is the "U" of the echoed "TU", and position 1 is the "Q" of "CQ".
    EXPECT_EQ(ColourAt(w->EditRTTY, 12), QColor(128, 128, 128)); // after "DE": grey
    EXPECT_EQ(ColourAt(w->EditRTTY, 26), QColor(245, 245, 255)); // the echo
    EXPECT_EQ(ColourAt(w->EditRTTY, 1), QColor(230, 230, 40));   // received
}

TEST_F(DigitalWindowTest, SendingAndEveryTransmissionEnds) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 3;
    ChooseMode(2);
    modem->calls.clear();
    w->SendRTTY("CQ TEST SM5ZZZ");
    EXPECT_EQ(modem->calls, QStringList({"SendTextCocoa(RTTY,CQ TEST SM5ZZZ)"}));
    // A message ends by itself; a transmission keyed by the menu ends with a band change.
    modem->calls.clear();
    // No call may reach the modem here: stopping acts on a transmission keyed by hand, and a
    // message sent with SendTextCocoa does not count as one.
    w->StopDigitalTransmit();
    EXPECT_TRUE(modem->calls.isEmpty());
    w->_RTTYTransmit_Action();
    modem->calls.clear();
    // Picks band 4 when the entry is on band 5 and band 5 otherwise, so the selection is a real
    // change whatever band the window starts on.
    w->SelectBand(w->EntryBand() == 5 ? 4 : 5);
    EXPECT_TRUE(modem->calls.contains("FlushCocoa(RTTY)"));
    EXPECT_TRUE(modem->calls.contains("RXCocoa(RTTY)"));
    // Nothing keyed: nothing more to stop.
    modem->calls.clear();
    // The band change has already cleared the keyed state, so a second stop must not flush or
    // switch to receive again.
    w->StopDigitalTransmit();
    EXPECT_TRUE(modem->calls.isEmpty());
}

TEST_F(DigitalWindowTest, PskAndHellStartUps) {
    auto &d = w->State().digital;
    d.BPSKInterface = 1;
    d.HellInterface = 1;
    // The mark has to be set before the mode is chosen, as the start-up lays out the window by it.
    w->SetMenuMark("BPSKShowSpectrum", true);
    ChooseMode(4); // BPSK
    EXPECT_TRUE(modem->calls.contains("InitCocoaModem(BPSK)"));
    EXPECT_TRUE(modem->calls.contains("SetPSKMode(BPSK31)"));
    EXPECT_TRUE(modem->calls.contains("SetBPSKRxTones(1000)"));
    // The text field is narrowed to make room for the spectrum; with the tuning aid hidden it is
    // 706 wide, as the tuning test checks.
    EXPECT_EQ(w->EditRTTY->Width(), 516);
    EXPECT_TRUE(w->PopPSKMode->Visible());
    EXPECT_FALSE(w->BevelRestore->Visible());
    w->SendBPSK("TU");
    EXPECT_EQ(modem->calls.last(), "SendTextCocoa(BPSK,TU)");
    modem->calls.clear();
    ChooseMode(6); // HELL
    // Checking the first entry after the clear also shows that leaving BPSK sends the modem
    // nothing ahead of the new start-up.
    EXPECT_EQ(modem->calls.first(), "InitCocoaModem(HELL)");
    w->SendHell("CQ");
    EXPECT_EQ(modem->calls.last(), "SendTextCocoa(HELL,CQ)");
}

TEST_F(DigitalWindowTest, ReceivedTextStaysBounded) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 3;
    ChooseMode(2);
    // 999 letters and a line end make 1000 characters, so 60 rounds bring in 60000 characters.
    const QString block = QString(999, 'R') + "\n";
    for (int i = 0; i < 60; ++i) {
        modem->received << block;
        w->TimerCocoaPoll_Action();
    }
    EXPECT_LE(w->EditRTTY->Text().size(), tarvik::digital::kMaxReceivedChars);
    // The second run has no received text, so the limit must also hold on the path that appends
    // the echo.
    for (int i = 0; i < 60; ++i) {
        modem->echoes << block; // the echo alone also stays bounded
        w->TimerCocoaPoll_Action();
    }
    EXPECT_LE(w->EditRTTY->Text().size(), tarvik::digital::kMaxReceivedChars);
    // Nothing of what was cut back is kept for undoing.
    EXPECT_EQ(w->EditRTTY->document()->availableUndoSteps(), 0);
}

TEST_F(DigitalWindowTest, SpectrumAndTuning) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    // Without this mark the panel stays hidden after the start-up and the poll has no tuning aid
    // to feed.
    w->SetMenuMark("RTTYShowSpectrum", true);
    ChooseMode(2);
    EXPECT_TRUE(w->CanSpectrum->Visible());
    EXPECT_TRUE(w->BevelRestore->Visible());
    // A 1000 Hz line makes a trace; a click at x = 93 tunes to 1500 Hz and asks the replay.
    std::vector<float> s(tarvik::digital::kFftSize);
    // Fills one transform's worth of samples with a 1000 Hz sine at half amplitude; Line() turns
    // them into the byte form the modem would deliver.
    for (int i = 0; i < tarvik::digital::kFftSize; ++i)
        s[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / tarvik::digital::kSampleRate));
    tarvik::digital::SpectrumFft fft;
    modem->spectrum = fft.Line(s.data());
    modem->calls.clear();
    w->TimerCocoaPoll_Action();
    EXPECT_TRUE(modem->calls.contains("GetSpectrum(WIDERTTY)"));
    modem->calls.clear();
    // A click sets the mark tone and keeps the shift of 170 Hz: mark 1500 gives space 1500 + 170 =
    // 1670. The transmit tones follow because Tx Lock is off.
    w->CanSpectrum_MouseDown(93, 27);
    EXPECT_DOUBLE_EQ(d.MarkToneRX, 1500);
    EXPECT_DOUBLE_EQ(d.SpaceToneRX, 1670);
    EXPECT_EQ(modem->calls,
              QStringList({"SetRxTones(1500,1670)", "SetTxTones(1500,1670)", "SetReplayTime(WIDERTTY,10)"}));
    // "Show Tuning Aid" hides the panel again.
    w->DigitalViewCommand("RTTYShowSpectrum");
    EXPECT_FALSE(w->CanSpectrum->Visible());
    EXPECT_EQ(w->EditRTTY->Width(), 706);
}

TEST_F(DigitalWindowTest, MenuCommandsOnTheModem) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    ChooseMode(2);
    modem->calls.clear();
    // Order matters for the expected list: the receive reversal is switched on first, so the
    // transmit reversal after it reports both sides as true.
    w->_RTTYTransmit_Action();
    w->_RTTYReceive_Action();
    w->_RTTYRXReverse_Action();
    w->_RTTYTXReverse_Action();
    EXPECT_EQ(modem->calls,
              QStringList({"TXCocoa(WIDERTTY)", "RXCocoa(WIDERTTY)", "SetReversCocoa(WideRTTY,true,false)",
                           "SetReversCocoa(WIDERTTY,true,true)"}));
    EXPECT_TRUE(d.RXRev);
    EXPECT_TRUE(w->MenuMark("RTTYTXReverse"));
    modem->calls.clear();
    // The interface is changed directly, without a new start-up, so the view commands must look at
    // its current value. Three commands then give two calls, the config panel adding none.
    d.RTTYInterface = 3;
    w->DigitalViewCommand("RTTYShowcMConfigpanel"); // nothing on interface 3
    w->DigitalViewCommand("RTTYShowcMControls");
    w->DigitalViewCommand("RTTYShowcMSpectrum");
    EXPECT_EQ(modem->calls, QStringList({"ShowControlWindow(WIDERTTY,true)", "ShowSpectrum()"}));
}

TEST_F(DigitalWindowTest, ListKeysTakeTheCall) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 3;
    ChooseMode(2);
    modem->received << "CQ DE OK1XYZ OK1XYZ K ";
    w->TimerCocoaPoll_Action();
    ASSERT_EQ(w->ListRTTYCall->ListCount(), 1);
    // The keys act on the selected row, so one must be selected first.
    w->ListRTTYCall->SetListIndex(0);
    // True tells the caller the key was used up and should not be handled further.
    EXPECT_TRUE(w->ListRTTYCall_KeyDown(fw::Key::FromText(" ")));
    EXPECT_EQ(w->Entry().EditCall->Text(), "OK1XYZ");
    fw::Key bs;
    bs.code = Qt::Key_Backspace;
    // Backspace removes the selected row from the list of calls.
    EXPECT_TRUE(w->ListRTTYCall_KeyDown(bs));
    EXPECT_EQ(w->ListRTTYCall->ListCount(), 0);
}

// TNCs on a pseudo-terminal pair: the start-up's exact bytes and the received text.
class TncWindowTest : public RigWindowTest {};

// Bytes go through a real serial path here: the window opens side A of the pair and `far` plays
// the TNC on the other end. Replies and received text arrive through the event loop, so waits are
// needed before checking.
TEST_F(TncWindowTest, Pk232StartupAndReceive) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 1;
    d.RTTYSavedPort = pty->A();
    d.RTTYBaud = 8;
    d.RXRev = true;
    w->State().own.MyCall = "SM5ZZZ";
    w->SelectMode(2);
    EXPECT_EQ(d.RTTYInterface, 1);
    // Waiting for the last command of the start-up makes sure the whole sequence has arrived
    // before it is compared.
    ASSERT_TRUE(far.WaitFor("TXREV off\r"));
    // The literal is split after \x03 because "E" is a hex digit: in one piece the compiler would
    // read \x03E as a single escape. RXREV on and TXREV off mirror RXRev set and TXRev left alone.
    EXPECT_EQ(far.received, QByteArray("\x03"
                                       "Echo off\rBau\rUSOS on\rEAS on\rRXREV on\rTXREV off\r"));
    // The prompt "cmd:" must be removed from the shown text, and the call after "DE" still be
    // picked up.
    far.Send("cmd:CQ CQ DE F5QQQ F5QQQ K \r\n");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->ListRTTYCall->ListCount() == 1; }));
    EXPECT_EQ(w->ListRTTYCall->Cell(0, 0), "F5QQQ");
    EXPECT_FALSE(w->EditRTTY->Text().contains("cmd:"));
    // Drops the start-up bytes so that the comparison below covers the sent message alone.
    far.received.clear();
    w->SendRTTY("TEST");
    ASSERT_TRUE(far.WaitFor("\x04"));
    EXPECT_EQ(far.received, QByteArray("\x08\x03X\rTEST\x04"));
}

TEST_F(TncWindowTest, PtcPlusStartupAndGarbage) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 2;
    d.RTTYSavedPort = pty->A();
    d.RTTYBaud = 8;
    d.Tones = 1;
    d.TXRev = true;
    w->State().own.MyCall = "SM5ZZZ";
    w->SelectMode(2);
    // The reversal is sent last, as one number: 2 stands here for transmit reversed alone, and the
    // echo test below gets 0 with neither side reversed.
    ASSERT_TRUE(far.WaitFor("TR 2\r"));
    // "\x1b" stands apart from "baud" because "b" and "a" are hex digits and would be drawn into
    // the escape.
    EXPECT_EQ(far.received,
              QByteArray("\x1bq\r\x1bterm 3\r\x1bMyCall SM5ZZZ\r\x1bUSOS 1\r\x1blf 0\r\x1bsq 45\r\x1bTo 1\r"
                         "\x1b"
                         "baud 45\r\x1bTR 2\r"));
    // The length is given because of the zero byte inside: without it the array would end after
    // three bytes. Seven control or non-text bytes and the four letters make 11.
    far.Send(QByteArray("\x02\xff\xfe\x00\x1b\x7f\x03RYRY", 11));
    // On failure the text is printed as hex, since stray control bytes would not show in plain
    // output.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->EditRTTY->Text().endsWith("RYRY"); }))
        << w->EditRTTY->Text().toUtf8().toHex().toStdString();
    EXPECT_EQ(d.TermMode, 3);
}

// A PK-232 keyed in keyboard mode: typed keys keep it transmitting; once nothing is
// typed for the watchdog's time it is sent back to receive.
TEST_F(TncWindowTest, Pk232TypingKeepsItTransmitting) {
    qint64 now = 1000;
    // This fixture keeps no clock of its own, so the test supplies one; the watchdog then sees
    // minutes pass without any waiting.
    w->Digital().now = [&] { return now; };
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 1;
    d.RTTYSavedPort = pty->A();
    d.RTTYBaud = 8;
    w->State().own.MyCall = "SM5ZZZ";
    w->SelectMode(2);
    ASSERT_TRUE(far.WaitFor("TXREV off\r"));
    w->_ControlKeyboardMode_Action();
    w->_RTTYTransmit_Action();
    // Lets the bytes of keying the transmitter arrive before the clear; late ones would otherwise
    // mix with the typed letters.
    far.Settle();
    far.received.clear();
    const qint64 start = now;
    // Four minutes in steps of 30 s make eight rounds, hence the letters A to H expected below. A
    // command to receive sent in between would show up among them.
    for (int i = 0; now - start < 4 * 60'000; ++i, now += 30'000) {
        w->Entry().EditCall_KeyDown(TypedKey(QChar('A' + i)));
        tarvik::DigitalWatch(*w);
    }
    ASSERT_TRUE(far.WaitFor("H"));
    EXPECT_EQ(far.received, "ABCDEFGH");
    // With no key typed since, this puts the clock beyond the idle limit, and one call of the
    // watchdog must end the transmission.
    now += tarvik::digital::TxGuard::kIdleLimitMs;
    tarvik::DigitalWatch(*w);
    EXPECT_TRUE(far.WaitFor(tarvik::digital::tnc::Receive(1)));
}

// A PTCplus echoes what it sends: the echo keeps the transmission on.
TEST_F(TncWindowTest, PtcPlusEchoKeepsItTransmitting) {
    qint64 now = 1000;
    w->Digital().now = [&] { return now; };
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 2;
    d.RTTYSavedPort = pty->A();
    d.RTTYBaud = 8;
    w->State().own.MyCall = "SM5ZZZ";
    w->SelectMode(2);
    ASSERT_TRUE(far.WaitFor("TR 0\r"));
    w->_RTTYTransmit_Action();
    far.Settle();
    far.received.clear();
    const qint64 start = now;
    // Four rounds of a minute each, "CQ 0 " to "CQ 3 ". No key is typed, so the echo alone has to
    // restart the idle time.
    for (int i = 0; now - start < 4 * 60'000; ++i, now += 60'000) {
        const QString sent = QString("CQ %1 ").arg(i);
        far.Send("\x03" + sent.toLatin1());
        // The echo must have reached the window before the watchdog runs, or the watchdog would
        // judge the time without it.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->EditRTTY->Text().endsWith(sent); }));
        tarvik::DigitalWatch(*w);
    }
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty()) << "sent back to receive while it still sends";
    now += tarvik::digital::TxGuard::kIdleLimitMs;
    tarvik::DigitalWatch(*w);
    EXPECT_TRUE(far.WaitFor(QByteArray(1, '\x04')));
}

TEST_F(TncWindowTest, MissingPortIsSaid) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 1;
    d.RTTYSavedPort = "/dev/nothing-here";
    // The answer is queued before the mode is chosen, because the box opens inside SelectMode and
    // needs it there.
    fw::DialogScript::Push("OK");
    w->SelectMode(2);
    // A failed start leaves interface 0 in use, while the saved choice is a separate field.
    EXPECT_EQ(d.RTTYInterface, 0);
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't find port for RTTY: /dev/nothing-here");
    // A short wait gives any stray bytes time to arrive, so that the empty result means something.
    far.Settle(100);
    EXPECT_TRUE(far.received.isEmpty());
}

// The radio switched to RTTY by its own knob: no key of the operator, so the missing TNC port is
// told lost in the status line (and tried again), never in a box that would take the keys.
TEST_F(TncWindowTest, MissingPortOnAModeTheRadioReportedIsToldWithoutABox) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 1;
    d.RTTYSavedPort = "/dev/nothing-here";
    // Boxes shown earlier are forgotten, so an empty list below speaks for this mode change alone.
    fw::DialogScript::ClearShown();
    // The second argument marks the change as reported by the radio, which turns the message box
    // of the previous test into a status line text.
    w->SelectMode(2, true);
    EXPECT_EQ(d.RTTYInterface, 0);
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << fw::DialogScript::Last().text.toStdString();
    EXPECT_TRUE(w->Entry().StaticStatus->Text().contains("/dev/nothing-here"))
        << w->Entry().StaticStatus->Text().toStdString();
}

TEST_F(DigitalWindowTest, K3SendsFromItsBufferAndReturnsToReceive) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 5;
    d.Tones = 0;
    ChooseMode(2);
    EXPECT_FALSE(w->BevelTxLock->Enabled());
    modem->calls.clear();
    w->SendRTTY("TEST");
    // Tones = 0 gives the pair 1275 and 1445, again 170 Hz apart. The text itself does not pass
    // through the modem.
    EXPECT_EQ(modem->calls, QStringList({"SetRxTones(1275,1445)"}));
    // Receiving pauses while the K3 sends: the poll timer stops and the K3 timer takes over until
    // the buffer is empty.
    EXPECT_EQ(w->TimerCocoaPoll->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w->TimerK3RTTY->Mode(), fw::Timer::ModeMultiple);
    // The replies are fed in by hand, and each moves the sending on: the first hands over the
    // text, the second shows it and slows the timer to 500 ms, the third ends the transmission and
    // restarts the receive poll.
    w->TB("TB000;");
    EXPECT_EQ(d.SentText2K3, "TEST");
    w->TB("TB000;"); // all sent: shown, the end awaited
    EXPECT_TRUE(w->EditRTTY->Text().endsWith("TEST"));
    EXPECT_EQ(w->TimerK3RTTY->Period(), 500);
    w->TB("TB000;");
    EXPECT_EQ(w->TimerK3RTTY->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w->TimerCocoaPoll->Mode(), fw::Timer::ModeMultiple);
    EXPECT_FALSE(d.PTTshouldBeOn);
    // Escape's cancel while nothing is sent still leaves receive running.
    w->TB("Cancel");
    EXPECT_EQ(w->TimerCocoaPoll->Mode(), fw::Timer::ModeMultiple);
}

TEST_F(DigitalWindowTest, EscapeFlushesTheModem) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 3;
    ChooseMode(2);
    w->SendRTTY("CQ TEST");
    // Cleared after the send, so a flush found below can come from nothing but Escape.
    modem->calls.clear();
    fw::Key esc;
    esc.code = Qt::Key_Escape;
    w->Event_KeyDown(esc);
    EXPECT_TRUE(modem->calls.contains("FlushCocoa(RTTY)"));
}

// The waterfall scrolls up one row per line; the new row takes the colour table's entry.
TEST_F(DigitalWindowTest, WaterfallRows) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    w->SetMenuMark("RTTYShowSpectrum", true);
    ChooseMode(2);
    // The range and the second list are set before any line is drawn, as the expected colours hold
    // for these settings.
    w->PopDB->SetListIndex(2); // "60 db"
    w->PopSpectrum->SetListIndex(1);
    EXPECT_TRUE(w->PopDB->Visible());
    // Two lines with different levels, 64 and then 0, so that their rows can be told apart after
    // the scroll.
    w->MakeSpectrum(QByteArray(tarvik::digital::kSpectrumBins, char(64)));
    w->MakeSpectrum(QByteArray(tarvik::digital::kSpectrumBins, '\0'));
    const QImage img = w->CanSpectrum->Render().Image();
    ASSERT_GE(img.height(), 54);
    // The newest line, all zeros, is in row 53; the line of 64s has moved up to row 52. Row 0 has
    // been reached by neither and shows what was there before.
    EXPECT_EQ(QColor(img.pixel(10, 53)), QColor(0, 0, 76));
    EXPECT_EQ(QColor(img.pixel(10, 52)), QColor(208, 106, 0));
    EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(22, 13, 130));
}

// Keyboard mode on fldigi: a keyed transmission goes on for as long as the operator types
// (five minutes here, one key every 20 s) and ends once nothing has come for the
// watchdog's time.
TEST_F(DigitalWindowTest, TypingKeepsAKeyedTransmissionOn) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 3;
    ChooseMode(2);
    w->_ControlKeyboardMode_Action();
    w->_RTTYTransmit_Action();
    modem->calls.clear();
    const QString text = "CQ TEST DE SM5ZZZ ";
    const qint64 start = now;
    qint64 lastKey = now;
    // Five minutes in steps of 20 s make 15 keys, fewer than the 18 characters of the text. Both
    // the watchdog and the poll run after each key, since either could end the transmission.
    for (int i = 0; now - start < 5 * 60'000; ++i, now += 20'000) {
        EXPECT_TRUE(w->Entry().EditCall_KeyDown(TypedKey(text.at(i % text.size()))));
        // Kept apart from `now`, which the loop moves on another 20 s after the last key; the
        // limit counts from the key.
        lastKey = now;
        tarvik::DigitalWatch(*w);
        w->TimerCocoaPoll_Action();
    }
    // Typed letters go out one by one by the call that does not key the transmitter, as it is
    // keyed already.
    EXPECT_TRUE(modem->calls.contains("SendTextCocoaWithoutTX(RTTY,C)"));
    EXPECT_FALSE(modem->calls.contains("RXCocoa(RTTY)")) << "cut off while typing";
    EXPECT_TRUE(w->Digital().guard.On());
    // One second short of the limit the transmission must still be on; the next step reaches the
    // limit exactly, and that is enough to end it.
    now = lastKey + tarvik::digital::TxGuard::kIdleLimitMs - 1000;
    tarvik::DigitalWatch(*w);
    EXPECT_FALSE(modem->calls.contains("RXCocoa(RTTY)"));
    now += 1000;
    tarvik::DigitalWatch(*w);
    EXPECT_TRUE(modem->calls.contains("FlushCocoa(RTTY)"));
    EXPECT_TRUE(modem->calls.contains("RXCocoa(RTTY)"));
    EXPECT_FALSE(w->Digital().guard.On());
}

// fldigi's echo of what it sends keeps a transmission on, past any overall time.
TEST_F(DigitalWindowTest, ModemEchoKeepsALongTransmissionOn) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    ChooseMode(2);
    w->_RTTYTransmit_Action();
    modem->calls.clear();
    const qint64 start = now;
    // Fifteen polls a minute apart, each with an echo waiting. DigitalWatch is not called here:
    // the poll checks the guard itself.
    for (; now - start < 15 * 60'000; now += 60'000) {
        modem->echoes << "RYRYRY ";
        w->TimerCocoaPoll_Action();
    }
    EXPECT_FALSE(modem->calls.contains("RXCocoa(WIDERTTY)"));
    // The queue of echoes is empty by now, so the next poll finds nothing that would restart the
    // idle time.
    now += tarvik::digital::TxGuard::kIdleLimitMs;
    w->TimerCocoaPoll_Action();
    EXPECT_TRUE(modem->calls.contains("RXCocoa(WIDERTTY)"));
}

// The K3 sends from its buffer: typed text fed to it keeps the transmission on; its own
// idle filler does not.
TEST_F(DigitalWindowTest, K3KeyboardTypingKeepsItOnTheFillerDoesNot) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 5;
    ChooseMode(2);
    w->_ControlKeyboardMode_Action();
    w->_RTTYTransmit_Action();
    w->TB("TB000;");
    const qint64 start = now;
    // Ten rounds of 30 s, keys A to J. The K3 timer's action is run after each reply because that
    // is where the guard is checked for this interface.
    for (int i = 0; now - start < 5 * 60'000; ++i, now += 30'000) {
        w->Entry().EditCall_KeyDown(TypedKey(QChar('A' + i % 26)));
        w->TB("TB000;");
        w->TimerK3RTTY_Action();
    }
    EXPECT_TRUE(d.PTTshouldBeOn) << "cut off while typing";
    EXPECT_EQ(w->TimerK3RTTY->Mode(), fw::Timer::ModeMultiple);
    // Nothing typed any more: the filler goes out every 3 s, and the guard ends it.
    for (int i = 0; i < 60; ++i)
        w->TB("TB000;");
    // Sixty replies have passed with no key typed. If filler counted as activity, the guard would
    // have been restarted at the loop's last clock value and nothing here would tell; what ends it
    // is the full idle limit without a key.
    now += tarvik::digital::TxGuard::kIdleLimitMs;
    w->TimerK3RTTY_Action();
    EXPECT_FALSE(d.PTTshouldBeOn);
    EXPECT_EQ(w->TimerK3RTTY->Mode(), fw::Timer::ModeOff);
}

// The router's FSK: typed text goes straight to the keyer driver; it still counts.
TEST_F(DigitalWindowTest, RouterFskTypingCounts) {
    w->State().microHAM.UseRTTY = true;
    // With no interface chosen, neither modem nor TNC takes the text, so the guard must learn of
    // the typing from the key handler.
    w->State().digital.RTTYSavedInterface = 0;
    ChooseMode(2);
    w->_ControlKeyboardMode_Action();
    w->_RTTYTransmit_Action();
    // Asserted and not just expected: without a running guard the rest would prove nothing.
    ASSERT_TRUE(w->Digital().guard.On());
    const qint64 start = now;
    for (; now - start < 4 * 60'000; now += 30'000) {
        w->Entry().EditCall_KeyDown(TypedKey('E'));
        tarvik::DigitalWatch(*w);
    }
    EXPECT_TRUE(w->Digital().guard.On());
    now += tarvik::digital::TxGuard::kIdleLimitMs;
    tarvik::DigitalWatch(*w);
    EXPECT_FALSE(w->Digital().guard.On());
}

// Tx Lock reaches the modem with the transmit tones it holds; read from the modem first
// when its tones are used.
TEST_F(DigitalWindowTest, TxLockTellsTheModem) {
    auto &d = w->State().digital;
    d.RTTYSavedInterface = 4;
    d.Tones = 1;
    w->SetMenuMark("RTTYShowSpectrum", true);
    ChooseMode(2);
    w->CanSpectrum_MouseDown(93, 27); // receive to 1500/1670
    modem->calls.clear();
    w->BevelTxLock->Push();
    // Locking brings back the pair that belongs to Tones = 1, although the click has just moved
    // both sides to 1500 and 1670. The tones are sent before the lock.
    EXPECT_EQ(modem->calls, QStringList({"SetTxTones(2125,2295)", "SetTxLock(true)"}));
    modem->calls.clear();
    w->BevelTxLock->Push();
    // Unlocking makes the transmit tones follow the receive tones again, which the click left at
    // 1500 and 1670.
    EXPECT_EQ(modem->calls, QStringList({"SetTxTones(1500,1670)", "SetTxLock(false)"}));

    // From here the lock takes its tones from the modem's answers. 1915 and 2085 differ from both
    // earlier pairs, so a stale value would show.
    d.UseCocoaTones = true;
    modem->answers["ReadTxMark"] = "1915";
    modem->answers["ReadTxSpace"] = "2085";
    modem->calls.clear();
    w->BevelTxLock->Push();
    EXPECT_EQ(modem->calls, QStringList({"SetTxTones(1915,2085)", "SetTxLock(true)"}));
    EXPECT_DOUBLE_EQ(d.MarkToneTX, 1915);

    // PSK start-up tells the lock too.
    d.BPSKInterface = 1;
    modem->calls.clear();
    ChooseMode(4);
    // The lock was left on by the last push, and a new mode's start-up has to pass that state on.
    EXPECT_TRUE(modem->calls.contains("SetTxLock(true)"));
}

// fldigi is looked for where the preferences say; what the status line says of it fits
// the line, and it is said once when fldigi is missing.
class ModemStatusTest : public MainWindowTest {
protected:
    // Removes the preferences this test wrote, so that its host and port do not reach a later
    // test.
    void TearDown() override {
        MainWindowTest::TearDown();
        RemovePrefs();
    }
};

TEST_F(ModemStatusTest, MissingFldigiIsSaidOnceOnTheStatusLine) {
    int port = 0;
    {
        // Listening on port 0 makes the system pick a free port. The number is read while the
        // server lives; at the end of the block the port is closed again and nobody answers there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    WritePrefs([&](plistDict &p) {
        p.SetString("FldigiHost", "127.0.0.1");
        p.SetInteger("FldigiPort", port);
    });
    w->State().digital.RTTYSavedInterface = 3;
    w->SelectMode(2);
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return w->Entry().StaticStatus->Text().contains("does not answer"); }));
    const QString said = w->Entry().StaticStatus->Text();
    EXPECT_TRUE(said.contains(QString::number(port))) << said.toStdString();
    // Measured in the line's own font, so a longer wording or a wide port number that would be cut
    // off fails here.
    const QFontMetrics fm(w->Entry().StaticStatus->font());
    for (const QString &text : {said, QString("The modem program answers again")})
        EXPECT_LE(fm.horizontalAdvance(text), w->Entry().StaticStatus->Width()) << text.toStdString();
    // The poll goes on against nobody: nothing more is said.
    w->Entry().StaticStatus->SetText({});
    for (int i = 0; i < 5; ++i)
        w->TimerCocoaPoll_Action();
    // The condition is never true, so this simply runs the event loop for the full 300 ms and
    // gives a late message its chance.
    testsupport::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "");
}

// A sound input that gives no lines, and says why.
class SilentInput : public tarvik::digital::SpectrumSource {
public:
    explicit SilentInput(QString why) : why_(std::move(why)) {}
    void Start() override { started = true; }
    void Stop() override { started = false; }
    QByteArray TakeLine() override { return {}; }
    int Waiting() const override { return 0; }
    // The reason is given only between Start and Stop, so a note in the window also shows that the
    // window started this input.
    QString Problem() const override { return started ? why_ : QString(); }
    bool started = false;

private:
    QString why_;
};

// The tuning aid stays empty without a usable sound input: its place says why, for as long as
// the aid is shown.
TEST_F(DigitalWindowTest, TheTuningAidSaysWhyItStaysEmpty) {
    for (const QString why : {"no sound input", "the sound input cannot do 11025 samples per second"}) {
        // Replaced before the mode is chosen, so the start-up meets this input and not the one of
        // the round before.
        w->Digital().spectrum = std::make_unique<SilentInput>(why);
        auto &d = w->State().digital;
        d.RTTYSavedInterface = 4;
        w->SetMenuMark("RTTYShowSpectrum", true);
        ChooseMode(2); // RTTY
        ASSERT_TRUE(w->CanSpectrum->Visible());
        // The poll puts the note up, so the timer is fired by hand rather than waited for.
        w->TimerCocoaPoll->Fire();
        EXPECT_TRUE(w->StaticTuningNote->Visible());
        EXPECT_EQ(w->StaticTuningNote->Text(), why);
        EXPECT_TRUE(w->StaticTuningNote->geometry() == w->CanSpectrum->rect()) << "in the aid's place";
        w->DigitalViewCommand("RTTYShowSpectrum"); // the aid hidden: the input is let go
        w->TimerCocoaPoll->Fire();
        EXPECT_FALSE(w->StaticTuningNote->Visible());
        // Leaves RTTY, so that choosing it in the next round is a change of mode and runs the
        // start-up again.
        ChooseMode(1);
    }
}
