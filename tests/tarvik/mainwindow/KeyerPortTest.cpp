// The CW keyer port against a WinKeyer stand-in on a pseudo-terminal, the CW
// speed on the other interfaces, and the microHAM router port.
#include "RigWindowSupport.h"
#include "tarvik/rig/Router.h"
#include "tests/common/CaptionFit.h"

namespace {

using wintest::FarEnd;
using wintest::RigWindowTest;
using wintest::WritePrefs;

// Lets byte sequences be written spaced, so "02 14" becomes the two bytes 0x02 0x14. Going through
// hex also keeps zero bytes such as the one in "00 02", which would end a plain C string.
QByteArray Hex(const char *hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Answers like a WinKeyer: its version after the host-open command and the
// pot position when asked for it.
class WinKeyerStandIn {
public:
    explicit WinKeyerStandIn(FarEnd &end) : end_(end) {
        // Runs on arriving data and looks at all bytes received so far, not just the newest chunk.
        // The two flags therefore matter: without versionSent_, each later chunk would bring the
        // version again while the host-open bytes are still in the buffer.
        end_.onData = [this] {
            if (!versionSent_ && end_.received.contains(Hex("00 02"))) {
                versionSent_ = true;
                end_.Send(QByteArray(1, char(23)));
            }
            // The pot request has to be the last thing received. That holds because the window
            // sends its speed command only after this reply.
            if (!potSent_ && end_.received.endsWith(Hex("01 06 07"))) {
                potSent_ = true;
                // 0x8A is 0x80 plus 10. With MinPot 10 that makes 20 WPM, which the window sends
                // back as 02 14.
                end_.Send(Hex("8A")); // pot 10 above its minimum
            }
        };
    }

private:
    FarEnd &end_;
    bool versionSent_ = false;
    bool potSent_ = false;
};

class KeyerPort : public RigWindowTest {
protected:
    // Prepares preferences and state only; the port stays closed until a test calls InitCWPort,
    // which must come afterwards to pick these values up.
    void UseWinKeyer() {
        const QString device = pty->A();
        WritePrefs([&](plistDict &p) {
            p.SetInteger("CWInterface", 1);
            p.SetString("CWPortName", device);
        });
        tarvik::MainState &s = w->State();
        // These values reappear in the set-up bytes: 05 0A 1E is the minimum 10 and the range 40 -
        // 10 = 30, 03 32 is the weighting 50, and 0E 04 is the mode string 00000100 read as
        // binary.
        s.keyer.MinPot = 10;
        s.keyer.MaxPot = 40;
        s.keyer.Weighting = 50;
        s.keyer.Modestring = "00000100"; // serial echo
        s.own.MyCall = "DL1ABC";
    }
};

TEST_F(KeyerPort, WinKeyerSetUpRepliesAndSpeed) {
    UseWinKeyer();
    WinKeyerStandIn keyer(far);
    w->Entry().PopMode->SetListIndex(0); // CW
    w->InitCWPort();
    // The speed command is the last step of the exchange, so once it is here the whole stream can
    // be compared.
    ASSERT_TRUE(far.WaitFor(Hex("02 14")));
    EXPECT_EQ(far.received, Hex("13 13 13 13 00 02 0E 04 05 0A 1E FF 03 32 01 06 07 02 14"));
    EXPECT_EQ(w->State().keyer.CWInterface, 1);
    EXPECT_EQ(w->StaticCWEcho->Text(), "WinKeyer 2 detected, version: 23  ");
    EXPECT_EQ(w->StaticWPM->Text(), "20");
    EXPECT_TRUE(w->RoundBusy->Visible());

    // Busy, the echo of what it keys, idle again.
    w->State().keyer.LastCwId = -1;
    far.Send(Hex("C4") + "CQ DL1ABC");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->StaticCWEcho->Text().endsWith("DL1ABC"); }));
    EXPECT_EQ(w->RoundBusy->FillColor(), QColor(220, 0, 0));
    EXPECT_TRUE(w->State().keyer.WinKeyBusy);
    EXPECT_GE(w->State().keyer.LastCwId, 0); // the own call was keyed
    // The low bits of the status byte are separate flags: C4 is busy, C1 is idle with the buffer
    // full, C0 is neither. Going idle also adds a space to the echo line, which keeps the next
    // message apart.
    far.Send(Hex("C1"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->RoundBusy->FillColor() == QColor(0, 220, 0); }));
    EXPECT_TRUE(w->State().keyer.WinKeyBufferIsFull);
    EXPECT_TRUE(w->StaticCWEcho->Text().endsWith("DL1ABC "));

    // With the keyer's buffer full a speed command is left to the CW queue.
    far.received.clear();
    w->SetCWSpeed(22);
    // Gives a wrongly sent command time to arrive; without it the check for silence would pass too
    // early.
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty());
    far.Send(Hex("C0"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w->State().keyer.WinKeyBufferIsFull; }));
    w->SetCWSpeed(0);  // never sent
    w->SetCWSpeed(25); // behind the queued one, in order
    ASSERT_TRUE(far.WaitFor(Hex("02 19")));
    // 0x16 is the held-back 22 and 0x19 is 25. The exact match also shows that the 0 between them
    // left no bytes.
    EXPECT_EQ(far.received, Hex("02 16 02 19"));
    EXPECT_EQ(w->StaticWPM->Text(), "25");

    testsupport::ExpectCaptionsFit(*w, "WinMain-winkeyer");
}

TEST_F(KeyerPort, WinKeyerPortMissing) {
    WritePrefs([](plistDict &p) {
        p.SetInteger("CWInterface", 1);
        p.SetString("CWPortName", "ttyKEYER9");
    });
    // The answer must be queued before InitCWPort, which raises the message box during the call.
    fw::DialogScript::Push("OK");
    w->InitCWPort();
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't find port for CW: ttyKEYER9");
    EXPECT_EQ(w->State().keyer.CWInterface, 0);
    EXPECT_FALSE(w->RoundBusy->Visible());
}

TEST_F(KeyerPort, LineKeyingSpeed) {
    WritePrefs([](plistDict &p) { p.SetInteger("CWInterface", 3); });
    w->ShowCWSpeed(35);
    w->InitCWPort();
    EXPECT_EQ(w->State().keyer.CWInterface, 3);
    EXPECT_EQ(w->StaticWPM->Text(), "28");
    w->_CWCWSpeedPlus_Action();
    EXPECT_EQ(w->StaticWPM->Text(), "30");
    // A dit lasts 1200 / WPM milliseconds, so 30 WPM gives 40. The refused speeds below must leave
    // this value alone.
    EXPECT_DOUBLE_EQ(w->Rig().keyer.dit, 40);
    w->SetCWSpeed(0);
    w->ShowCWSpeed(0);
    w->_CWCWSpeedMinus_Action(); // -2 from no speed: refused
    EXPECT_DOUBLE_EQ(w->Rig().keyer.dit, 40);
    EXPECT_EQ(w->StaticWPM->Text(), "");
    EXPECT_EQ(w->CWSpeed(), 0);
}

TEST_F(KeyerPort, RadioKeyerSpeedPollOnlyForTheTs570) {
    OpenRadio(1);
    WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", pty->A());
        p.SetInteger("TRCVRType", 1);
        p.SetInteger("CWInterface", 2);
    });
    w->InitCWPort();
    EXPECT_EQ(w->TimerKenwood->Mode(), fw::Timer::ModeMultiple);
    // Fires the poll by hand, so the test need not wait for the timer's period.
    w->TimerKenwood->Fire();
    EXPECT_TRUE(far.WaitFor("KS;"));
    w->SetCWSpeed(7);
    EXPECT_TRUE(far.WaitFor("KS007;"));
    // Only the state changes here; the preferences still hold type 1. The second InitCWPort must
    // stop the poll that the first one started.
    w->Rig().state.TRXType = 16;
    w->InitCWPort();
    EXPECT_EQ(w->TimerKenwood->Mode(), fw::Timer::ModeOff);
}

TEST_F(KeyerPort, RouterNoneOrMissing) {
    w->InitMicoHamPort();
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    WritePrefs([](plistDict &p) {
        p.SetString("microHAMport", "ttyMK9");
        p.SetBoolean("UseMHCW", true);
    });
    // The beep counter runs on across calls, so only the difference counts.
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    w->InitMicoHamPort();
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't find port for microHAM: ttyMK9");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    // The routing flag stays off although the preference asks for it, because the port did not
    // open.
    EXPECT_FALSE(w->State().microHAM.UseCW);
}

TEST_F(KeyerPort, RouterAsksForTheProductAndKeepsTheLinkAlive) {
    const QString device = pty->A();
    WritePrefs([&](plistDict &p) { p.SetString("microHAMport", device); });
    w->InitMicoHamPort();
    ASSERT_TRUE(far.WaitFor(Hex("00 80 80 80 41 80 80 85")));
    EXPECT_EQ(far.received, Hex("00 80 80 80 40 80 80 85 00 80 80 80 41 80 80 85"));
    // The channels are set up after a pause, on a timer.
    SettleSteps();
    EXPECT_FALSE(w->microKeyer->IsOpen()); // no routing flag: closed again

    WritePrefs([&](plistDict &p) { p.SetBoolean("UseMHPSK", true); });
    // Without clearing, the frames of the first start would satisfy the wait below at once.
    far.received.clear();
    w->InitMicoHamPort();
    ASSERT_TRUE(far.WaitFor(Hex("41 80 80 85")));
    EXPECT_TRUE(w->State().microHAM.UsePSK);
    SettleSteps();
    EXPECT_TRUE(w->microKeyer->IsOpen());
    far.received.clear();
    w->TimerMicroHam->Fire();
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty()); // PSK alone needs no keep-alive

    WritePrefs([&](plistDict &p) { p.SetBoolean("UseMHCW", true); });
    w->InitMicoHamPort();
    ASSERT_TRUE(far.WaitFor(Hex("41 80 80 85")));
    SettleSteps();
    far.received.clear();
    w->TimerMicroHam->Fire();
    // The same two frames as at the start, 40 and 41, but ending in FE instead of 85.
    EXPECT_TRUE(far.WaitFor(Hex("00 80 80 80 40 80 80 FE 00 80 80 80 41 80 80 FE")));
}

} // namespace

namespace {

// A WinKeyer that goes away and comes back is set up again.
TEST_F(KeyerPort, LostWinKeyerIsSetUpAgain) {
    UseWinKeyer();
    w->Entry().PopMode->SetListIndex(0); // CW
    w->InitCWPort();
    ASSERT_TRUE(far.WaitFor(Hex("01 06 07")));
    // Noted while the port is open, for the status text expected after the loss.
    const QString port = w->Keyer->PortName();
    pty->Stop();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return w->Entry().StaticStatus->Text() == "WinKey port lost: " + port + ": device hung up"; },
        3000))
        << w->Entry().StaticStatus->Text().toStdString();
    EXPECT_FALSE(w->Keyer->IsOpen());
    ASSERT_TRUE(pty->Start());
    ASSERT_TRUE(far.Open(pty->B()));
    far.received.clear();
    // InitCWPort is not called again: the window has to find the returned port and repeat the full
    // set-up by itself, hence the longer wait.
    ASSERT_TRUE(far.WaitFor(Hex("01 06 07"), 5000));
    EXPECT_EQ(far.received, Hex("13 13 13 13 00 02 0E 04 05 0A 1E FF 03 32 01 06 07"));
    EXPECT_EQ(w->State().keyer.CWInterface, 1);
}

} // namespace
