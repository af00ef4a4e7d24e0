// The automatic CQ repeat, keyboard mode and the exchange key.
#include "tarvik/keying/AutoCq.h"
#include "tarvik/keying/Exchange.h"
#include "tarvik/keying/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::keying;

// Checks the decisions behind the repeated CQ, typing from the keyboard and the exchange key, as
// returned values instead of device traffic. The repeat and the CW exchange keep state between
// calls, so their tests depend on call order; the other functions answer from their arguments,
// with TypeKey also collecting a word in a string the caller owns. The results say what to send,
// to which device and what to show, and the caller carries them out.
TEST(AutoCq, ArmsOnlyWithTheModesMark) {
    // The second mark belongs to RTTY, so with this set CW must not arm although a CQ went out.
    AutoCqMarks rttyOnly{false, true, false};
    EXPECT_FALSE(ArmAfterCq(ModeKind::CW, rttyOnly, 0, 1, 0, false).start);
    EXPECT_TRUE(ArmAfterCq(ModeKind::RTTY, rttyOnly, 0, 1, 0, false).start);
    AutoCqMarks all{true, true, true};
    // BPSK and HELL have no mark of their own and stay off even with every mark set.
    EXPECT_FALSE(ArmAfterCq(ModeKind::BPSK, all, 0, 1, 0, false).start);
    EXPECT_FALSE(ArmAfterCq(ModeKind::HELL, all, 0, 1, 0, false).start);
    // The poll needs radio type 12 and the radio's own keyer or voice memory as the source: CW
    // device 2, or voice setting 1 with the last argument false. Otherwise the repeat runs without
    // it.
    EXPECT_TRUE(ArmAfterCq(ModeKind::CW, all, 12, 2, 0, false).k3Poll);
    EXPECT_FALSE(ArmAfterCq(ModeKind::CW, all, 12, 1, 0, false).k3Poll);
    EXPECT_TRUE(ArmAfterCq(ModeKind::Voice, all, 12, 0, 1, false).k3Poll);
    EXPECT_FALSE(ArmAfterCq(ModeKind::Voice, all, 12, 0, 1, true).k3Poll);
    EXPECT_EQ(K3PollCommand(ModeKind::CW), "K22;KY;K20;");
    EXPECT_EQ(K3PollCommand(ModeKind::Voice), "TQ;");
    EXPECT_EQ(PauseFor(ModeKind::RTTY, 1, 2, 3), 2);
    EXPECT_FALSE(PauseFor(ModeKind::BPSK, 1, 2, 3));
}

// Start at 0 fires at 10000. The echoes move the start to 12000 and then 13500, so the next
// firings come at 23500 and 33500. The one due at 43500 is cancelled by the stop at 40000. Restart
// and Stop run before Poll in each step, so they take effect at that same moment.
TEST(AutoCq, RepeatsAtThePeriodCountedFromTheLastEcho) {
    AutoCqRepeat r;
    std::vector<qint64> fired;
    r.Start(0, 10000);
    for (qint64 now = 0; now <= 45000; now += 10) {
        if (now == 12000 || now == 13500) // the keyer echoes the CQ's last characters
            r.Restart(now);
        if (now == 40000)
            r.Stop(); // a key in the entry line
        if (r.Poll(now))
            fired.push_back(now);
    }
    EXPECT_EQ(fired, (std::vector<qint64>{10000, 23500, 33500}));
}

TEST(AutoCq, SoundFileHoldsTheRepeat) {
    AutoCqRepeat r;
    r.Start(0, 8000);
    EXPECT_TRUE(r.Poll(8000));
    // A playing file raises the period to 600000 ms so that the CQ does not repeat over it. When
    // it ends at 150000, the normal 8000 ms count anew from there: due at 158000, not before.
    r.SoundStarted();
    EXPECT_EQ(r.Period(), 600000);
    EXPECT_FALSE(r.Poll(100000));
    r.SoundStopped(150000, 8000);
    EXPECT_FALSE(r.Poll(157999));
    EXPECT_TRUE(r.Poll(158000));
    AutoCqRepeat off;
    off.SoundStarted();
    off.SoundStopped(10, 8000);
    EXPECT_EQ(off.Period(), 600000) << "without the repeat the period stays";
}

TEST(AutoCq, LabelCountsDown) {
    EXPECT_EQ(RepeatLabel(10000).text, "Auto CQing 10");
    AutoCqRepeat r;
    r.Start(1000, 10000);
    // 3000 of the 10000 ms have passed since the start at 1000, which leaves 7 seconds.
    EXPECT_EQ(r.SecondsLeft(4000), 7);
    // Each blink turns the visibility round. On the way to visible the number in the label is
    // renewed, 10 becoming 7; a label without the countdown, such as Keyboard Mode, gets no new
    // text.
    BlinkStep b = Blink(false, "Auto CQing 10", r.SecondsLeft(4000));
    EXPECT_TRUE(b.show);
    EXPECT_EQ(b.text.value_or(""), "Auto CQing 7");
    EXPECT_FALSE(Blink(true, "Auto CQing 7", 6).show);
    EXPECT_FALSE(Blink(false, "Keyboard Mode", 6).text);
    EXPECT_EQ(IdleLabel(true).text, "Keyboard Mode");
    EXPECT_FALSE(IdleLabel(false).red);
}

// With CW device 2 letters gather in word until a blank sends them, so a backspace can still
// correct: CQX, backspace, Q gives CQQ. The echo line keeps the raw keys, backspace included.
// Device 1 sends each key at once, even a lone blank, but not a carriage return.
TEST(Keyboard, RadioKeyerSendsWholeWords) {
    QString word, echo;
    std::vector<QString> sent;
    for (QChar c : QString("CQX\bQ TEST ")) {
        const Typed t = TypeKey(ModeKind::CW, c, echo, word, 2, false, 0, 0);
        echo = t.echoLine;
        if (t.cw)
            sent.push_back(*t.cw);
    }
    EXPECT_EQ(sent, (std::vector<QString>{"CQQ", "TEST"}));
    EXPECT_EQ(echo, QString("CQX\bQ TEST "));
    const Typed direct = TypeKey(ModeKind::CW, ' ', {}, word, 1, false, 0, 0);
    EXPECT_EQ(direct.cw.value_or("-"), " ");
    EXPECT_FALSE(TypeKey(ModeKind::CW, '\r', {}, word, 1, false, 0, 0).cw);
}

TEST(Keyboard, DigitalRoutesAndEcho) {
    QString word;
    const QString long50(50, 'A');
    Typed t = TypeKey(ModeKind::RTTY, 'B', long50, word, 0, false, 1, 0);
    EXPECT_EQ(t.tnc, "B");
    // The 50 characters plus B make 51, past the limit of the echo line, which is cut to 41.
    EXPECT_EQ(t.echoLine.size(), 41);
    // Character 3 is a control key: on device 2 it goes out as an escape byte and must not appear
    // in the echo.
    t = TypeKey(ModeKind::RTTY, QChar(3), {}, word, 0, false, 2, 0);
    EXPECT_EQ(t.tnc, "\x1b");
    EXPECT_FALSE(t.echoChanged);
    EXPECT_EQ(TypeKey(ModeKind::RTTY, 'x', {}, word, 0, false, 5, 0).rttyQueue, "x");
    // With the flag set, the key goes to the RTTY queue even though device 1 would otherwise get
    // it directly.
    EXPECT_EQ(TypeKey(ModeKind::RTTY, 'x', {}, word, 0, true, 1, 0).rttyQueue, "x");
    EXPECT_EQ(TypeKey(ModeKind::RTTY, 'x', {}, word, 0, false, 4, 0).modem, "WIDERTTY");
    EXPECT_EQ(TypeKey(ModeKind::BPSK, '\r', "AB", word, 0, false, 0, 1).echoLine, "AB");
    EXPECT_EQ(EnterKeyboard(ModeKind::RTTY, 1).tnc, QByteArray("\x08\x03K\r"));
    EXPECT_FALSE(EnterKeyboard(ModeKind::HELL, 1).allowed);
    EXPECT_FALSE(EnterKeyboard(ModeKind::Voice, 0).allowed);
    EXPECT_EQ(LeaveKeyboard(ModeKind::RTTY, false, 2, 0).tnc, QByteArray("\x04"));
    EXPECT_TRUE(LeaveKeyboard(ModeKind::RTTY, true, 2, 0).microHamRxToGo);
    EXPECT_EQ(LeaveKeyboard(ModeKind::BPSK, false, 0, 1).modemReceive, "BPSK");
    EXPECT_EQ(FunctionKeyMessage(Qt::Key_F3), 3);
    // 0 means that the key has no message.
    EXPECT_EQ(FunctionKeyMessage(Qt::Key_F9), 0);
}

using K = ExchangeAction::Kind;
using Actions = std::vector<ExchangeAction>;

// With the last argument true each call stands for one keyer echo and releases one letter, so the
// call can still be changed while it is being sent. The first step also clears the keyer. The step
// after the sixth letter adds the blank, message 2 and the check, and ends the exchange.
TEST(Exchange, SixCharacterCallOneCharacterPerEcho) {
    CwExchangeState s;
    Actions all;
    Actions step = CwExchangeStep(s, "DL1ABC", std::nullopt, true);
    EXPECT_EQ(step, (Actions{{K::KeyerClear, {}, 0}, {K::SendCW, "D", 0}}));
    QString sent = "D";
    while (s.active) {
        step = CwExchangeStep(s, "DL1ABC", std::nullopt, true);
        // An empty step would leave the exchange active and this loop endless.
        ASSERT_FALSE(step.empty());
        if (step.size() == 1)
            sent += step[0].text;
        else
            all = step;
    }
    EXPECT_EQ(sent, "DL1ABC");
    EXPECT_EQ(
        all, (Actions{{K::SendCW, " ", 0}, {K::Message, {}, 2}, {K::FeedNow, {}, 0}, {K::PostCheck, {}, 0}}));
    EXPECT_EQ(s.sentHisCall, "DL1ABC");
}

TEST(Exchange, CorrectionAndLogAfterTheExchange) {
    CwExchangeState s;
    CwExchangeStep(s, "DL1ABC", std::nullopt, false);
    CwExchangeStep(s, "DL1ABC", std::nullopt, false); // "L" out
    // D and L are already out when the field changes, so the step takes the third character of the
    // new call. sentHisCall records what was really sent, DL1, and not what the field now shows.
    Actions step = CwExchangeStep(s, "DX1ABC", std::nullopt, false);
    EXPECT_EQ(step, (Actions{{K::SendCW, "1", 0}}));
    EXPECT_EQ(s.sentHisCall, "DL1");
    // Requests made during the exchange wait for its last step, which puts message 3 after message
    // 2 and logs last. They are then cleared together with sentHisCall, or the next exchange would
    // inherit them.
    s.saveToGo = true;
    s.f3ToGo = true;
    step = CwExchangeStep(s, "DX1ABC", std::nullopt, false);
    EXPECT_EQ(step,
              (Actions{{K::SendCW, "ABC ", 0}, {K::Message, {}, 2}, {K::Message, {}, 3}, {K::Log, {}, 0}}));
    EXPECT_FALSE(s.active || s.saveToGo || s.f3ToGo);
    EXPECT_TRUE(s.sentHisCall.isEmpty());
    // A second exchange works.
    EXPECT_EQ(CwExchangeStep(s, "OK1AA", std::nullopt, false).front().kind, K::KeyerClear);
}

// An empty call field falls back to the last QSO's call. Without one, the stepwise form does
// nothing, while the direct form still sends a blank and message 2.
TEST(Exchange, EmptyCallRepeatsForTheLastQso) {
    CwExchangeState s;
    EXPECT_EQ(CwExchangeStep(s, "", QString("K1XX"), false),
              (Actions{{K::SendCW, "K1XX ", 0}, {K::Message, {}, 2}}));
    EXPECT_TRUE(CwExchangeStep(s, "", std::nullopt, false).empty());
    EXPECT_EQ(CwExchangeDirect(s, "", std::nullopt), (Actions{{K::SendCW, " ", 0}, {K::Message, {}, 2}}));
    CwExchangeDirect(s, "", QString("K1XX"));
    EXPECT_EQ(s.sentHisCall, "K1XX");
}

TEST(Exchange, DigitalExchangeText) {
    MacroInputs in;
    in.mode = ModeKind::RTTY;
    in.text = "%RST %TXNUM %UTC";
    in.rstField = "599";
    // The number field may itself hold a macro: %TXNUM gives %UTC, which becomes 0905 for 09:05.
    // The expanded value comes back in numField, so the field can show what was sent.
    in.numField = "%UTC";
    in.utc = QDateTime(QDate(2026, 1, 1), QTime(9, 5), Qt::UTC);
    in.callField = "OK1AA";
    in.contestIdx = 6;
    MacroResult r = DigitalExchange(in);
    EXPECT_EQ(r.text, "\rOK1AA  599 0905 0905");
    EXPECT_EQ(r.numField.value_or("-"), "0905");
    EXPECT_EQ(r.sentHisCall, "OK1AA");
    in.mode = ModeKind::HELL;
    // HELL gets neither the leading carriage return nor the time; %UTC stays as text.
    EXPECT_EQ(DigitalExchange(in).text, "OK1AA  599 %UTC %UTC");
    in.mode = ModeKind::BPSK;
    // With no call in the field, call, report and number all come from the last QSO, so 123 is
    // sent and not the field's %UTC. %RUN is taken out of the text and reported as runToGo.
    in.callField.clear();
    in.last = LastQso{"K1XX", "599", "123"};
    in.text = "%RST %TXNUM %UTC%RUN";
    in.esm = true;
    r = DigitalExchange(in);
    EXPECT_EQ(r.text, "K1XX  599 123 %UTC");
    EXPECT_TRUE(r.runToGo);
}

// A double in the status line stops the exchange unless the third argument is true or there is no
// call. After the exchange, a dupe is announced as such, and an empty status counts as a needed
// call. A status that already says needed call is not spoken again.
TEST(Exchange, WorkedBeforeAndPostCheck) {
    EXPECT_TRUE(WorkedBeforeStops("DL1ABC", "*** DL1ABC double ***", false));
    EXPECT_FALSE(WorkedBeforeStops("DL1ABC", "*** DL1ABC double ***", true));
    EXPECT_FALSE(WorkedBeforeStops("", "*** DL1ABC double ***", false));
    PostCheckResult p = PostExchangeCheck(false, "", "DL1ABC");
    EXPECT_EQ(p.status.value_or(""), "*** DL1ABC needed call  ***");
    EXPECT_EQ(p.color, QColor(0, 190, 0));
    EXPECT_EQ(p.speak, "Needed callsign");
    p = PostExchangeCheck(true, "", "DL1ABC");
    EXPECT_EQ(p.status.value_or(""), "*** DL1ABC double ***");
    EXPECT_EQ(p.speak, "Dupe q.s.o.");
    EXPECT_EQ(PostExchangeCheck(false, "New DXCC", "DL1ABC").speak, "New Multiplier");
    EXPECT_EQ(PostExchangeCheck(false, "QSO not allowed", "DL1ABC").speak, "Q.S.O. is not allowed.");
    EXPECT_TRUE(PostExchangeCheck(false, "needed call", "DL1ABC").speak.isEmpty());
}

} // namespace
