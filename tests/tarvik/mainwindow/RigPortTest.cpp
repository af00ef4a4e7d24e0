// The main window's rig CAT port on a pseudo-terminal: set-up, the write path
// and the start-up delay, replies moving the popups and labels, the presence
// poll, band and mode changes, the radio keyer feed and wheel tuning.
#include "RigWindowSupport.h"
#include "tarvik/rig/protocol/TRCVR.h"

namespace {

using wintest::FarEnd;
using wintest::RigWindowTest;
using wintest::WritePrefs;

// A Kenwood "IF" reply: frequency, transmitting, mode digit, split.
QByteArray IfReply(qint64 hz, char tx, char mode, char split) {
    QByteArray r = "IF" + QByteArray::number(hz).rightJustified(11, '0') + "     +0000" + "00 00";
    r += tx;
    r += mode;
    r += '0';
    r += '0';
    r += split;
    r += "001 ;";
    return r;
}

class RigPort : public RigWindowTest {
protected:
    // A TS-590S started as after a log was set up, on 20 m CW.
    void StartRadio() {
        w->Entry().PopBand->SetListIndex(4);
        w->Entry().PopMode->SetListIndex(0);
        SettleSteps();
        OpenRadio(16);
        w->TimerTXInit->SetMode(fw::Timer::ModeSingle);
        w->TimerTXInit->Fire();
        ASSERT_TRUE(far.WaitFor("FR0;FT0;")) << far.received.toStdString();
        far.received.clear();
    }
};

TEST_F(RigPort, NothingConfiguredNothingOpened) {
    w->InitTXPort(); // no preferences file at all
    EXPECT_EQ(w->Rig().state.TRXType, 0);
    const QString device = pty->A();
    WritePrefs([&](plistDict &p) { p.SetString("TRCVRPortName", device); });
    w->InitTXPort();
    EXPECT_EQ(w->Rig().state.TRXType, 0);
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
}

TEST_F(RigPort, MissingDeviceIsReported) {
    WritePrefs([](plistDict &p) {
        p.SetString("TRCVRPortName", "ttyNOSUCH9");
        p.SetInteger("TRCVRType", 16);
    });
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    w->InitTXPort();
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't find port for TRCVR: ttyNOSUCH9");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(w->Rig().state.TRXType, 0);
}

TEST_F(RigPort, DeviceNameLetterCaseIgnored) {
    const QString shouted = pty->A().toUpper();
    WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", shouted);
        p.SetInteger("TRCVRType", 16);
    });
    w->InitTXPort();
    EXPECT_EQ(w->Rig().state.TRXType, 16);
    w->TxWrite("FA00014025000;");
    EXPECT_TRUE(far.WaitFor("FA00014025000;"));
}

// The start-up commands go out when the one-second timer fires; what comes
// before is discarded, not delayed.
TEST_F(RigPort, StartUpDelayThenStartUpCommands) {
    OpenRadio(16);
    w->TimerTXInit->SetMode(fw::Timer::ModeSingle);
    w->TimerTXInit->Reset();
    w->TxWrite("FA00007025000;");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->TimerTXInit->Mode() == fw::Timer::ModeOff; }, 3000));
    ASSERT_TRUE(far.WaitFor("FR0;FT0;"));
    EXPECT_EQ(far.received, "IF;AI2;FR0;FT0;");
    EXPECT_EQ(w->TimerKeepAlive->Mode(), fw::Timer::ModeMultiple);
    EXPECT_TRUE(w->Rig().state.living);
    EXPECT_EQ(w->Rig().state.BandQRG[3], 7007);
}

TEST_F(RigPort, ReportsMoveThePopupsAndSendNothingBack) {
    StartRadio();
    far.Send("FA00007025000;MD1;");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Entry().PopMode->Text() == "SSB"; }));
    EXPECT_EQ(w->Entry().PopBand->Text(), "40m");
    EXPECT_EQ(w->Rig().state.AVFOQRG, "7025.000");
    EXPECT_EQ(w->Rig().state.BandQRG[3], 7025);
    EXPECT_FALSE(w->Rig().state.BandChangefromTX);
    EXPECT_FALSE(w->Rig().state.ModeChangefromTX);
    EXPECT_EQ(w->Entry().EditrstRX->Text(), "59");
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty()) << far.received.toStdString();

    far.Send(IfReply(14025000, '1', '3', '0'));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Entry().PopMode->Text() == "CW"; }));
    EXPECT_EQ(w->Entry().PopBand->Text(), "20m");
    EXPECT_EQ(w->StaticSplit->Text(), "Split is Off");
    EXPECT_EQ(w->RoundBusy->FillColor(), QColor(220, 0, 0));
    far.Send(IfReply(14025000, '0', '3', '0'));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->RoundBusy->FillColor() == QColor(0, 220, 0); }));
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty()) << far.received.toStdString();
}

TEST_F(RigPort, ReplySplitAcrossChunks) {
    StartRadio();
    far.Send("FA000070");
    far.Settle(50);
    far.Send("25000;");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->Rig().state.AVFOQRG == "7025.000"; }));
}

TEST_F(RigPort, SilentRadioShowsNoRadio) {
    StartRadio();
    w->Rig().state.AVFOQRG = "14025.000";
    w->TimerKeepAlive->Fire();
    EXPECT_TRUE(far.WaitFor("IF;"));
    EXPECT_EQ(w->TimerKeepAlive->Period(), 20000);
    EXPECT_NE(w->StaticSplit->Text(), "No Radio");
    w->TimerKeepAlive->Fire();
    EXPECT_EQ(w->StaticSplit->Text(), "No Radio");
    EXPECT_TRUE(w->Rig().state.AVFOQRG.isEmpty());
    // The radio is back with its next report.
    far.Send("FA00014025000;");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Rig().state.AVFOQRG == "14025.000"; }));
    w->TimerKeepAlive->Fire();
    EXPECT_EQ(w->Rig().state.AVFOQRG, "14025.000");
}

TEST_F(RigPort, OperatorBandAndModeChangesCommandTheRadio) {
    StartRadio();
    w->Entry().PopBand->SetListIndex(2); // 40 m in CW: the band only
    ASSERT_TRUE(far.WaitFor("FA00007007000;"));
    EXPECT_EQ(far.received, "FR0;FT0;FA00007007000;");
    far.received.clear();
    w->Entry().PopMode->SetListIndex(2); // SSB on 40 m: lower sideband
    ASSERT_TRUE(far.WaitFor("MD1;FS0;"));
    EXPECT_EQ(w->Entry().EditrstTX->Text(), "59");
    EXPECT_FALSE(w->StaticWPM->Visible());
    far.received.clear();
    w->Entry().PopBand->SetListIndex(4); // 20 m in SSB: the sideband follows first
    ASSERT_TRUE(far.WaitFor("FA00014007000;"));
    EXPECT_EQ(far.received, "MD2;FS0;FR0;FT0;FA00014007000;");
    far.received.clear();
    w->Entry().PopBand->SetListIndex(9);
    w->_BandUp_Action(); // from 6 m round to 160 m
    EXPECT_EQ(w->Entry().PopBand->Text(), "160m");
    w->_BandDown_Action();
    EXPECT_EQ(w->Entry().PopBand->Text(), "6m");
    w->_CW_Action();
    EXPECT_EQ(w->Entry().EditrstTX->Text(), "599");
    EXPECT_TRUE(w->StaticWPM->Visible());
}

TEST_F(RigPort, RadioKeyerTakesOneWordPerReply) {
    StartRadio();
    w->State().keyer.CWInterface = 2;
    w->State().keyer.CWtoSend = "CQ TEST";
    w->TimerKenwoodCW->SetMode(fw::Timer::ModeMultiple); // its buffer polls come meanwhile
    far.Send("KY0;");
    ASSERT_TRUE(far.WaitForCommands("KY ", 1)) << far.received.toStdString();
    EXPECT_EQ(far.Commands("KY "), QByteArrayList{"KY CQ" + QByteArray(22, ' ') + ";"});
    EXPECT_EQ(w->State().keyer.CWtoSend, "TEST");
    far.received.clear();
    far.Send("KY0;");
    ASSERT_TRUE(far.WaitForCommands("KY ", 1)) << far.received.toStdString();
    EXPECT_EQ(far.Commands("KY "), QByteArrayList{"KY TEST" + QByteArray(20, ' ') + ";"});
    EXPECT_EQ(w->TimerKenwoodCW->Mode(), fw::Timer::ModeOff);
    EXPECT_TRUE(w->StaticCWEcho->Text().endsWith(" CQ TEST"));
    // The radio's speed report; then a queued speed change becomes a speed command.
    far.Send("KS028;");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->StaticWPM->Text() == "28"; }));
    far.received.clear();
    w->State().keyer.CWtoSend = "%SPEED+2 CQ";
    far.Send("KY0;");
    ASSERT_TRUE(far.WaitForPart("KS030;"));
    EXPECT_EQ(w->StaticWPM->Text(), "30");
    EXPECT_FALSE(w->StaticCWEcho->Text().contains("SPEED"));
}

// A "KY0;" the radio sends by itself, with no CW queued and its keyer not the
// CW route, is not answered.
TEST_F(RigPort, StrayKeyerReplyGetsNothing) {
    StartRadio();
    w->State().keyer.CWInterface = 1; // the WinKeyer keys CW
    w->State().keyer.CWtoSend.clear();
    far.Send("KY0;");
    far.Settle(300);
    EXPECT_TRUE(far.received.isEmpty()) << far.received.toStdString();
    w->State().keyer.CWInterface = 0;
    far.Send("KY0;");
    far.Settle(300);
    EXPECT_TRUE(far.received.isEmpty()) << far.received.toStdString();
}

TEST_F(RigPort, WheelTunesVfoA) {
    StartRadio();
    w->State().TRCVR.TuningStep = {50, 0, 0, 0, 0, 0};
    w->Rig().state.AVFOQRG = "14025.500";
    fw::SimulateWheel(w->ListLog->viewport(), 10, 10, 3);
    ASSERT_TRUE(far.WaitFor("FA00014025650;"));
    EXPECT_EQ(w->Rig().state.AVFOQRG, "14025.650");
    // Over the window itself, one notch away from the operator.
    fw::SimulateWheel(w, 300, 100, -1);
    ASSERT_TRUE(far.WaitFor("FA00014025600;"));
    w->Entry().PopMode->SetListIndex(1); // RTTY: step off
    far.Settle();
    far.received.clear();
    fw::SimulateWheel(w->ListLog->viewport(), 10, 10, 3);
    far.Settle();
    EXPECT_TRUE(far.received.isEmpty());
}

TEST_F(RigPort, QuitSwitchesTheReportsOff) {
    StartRadio();
    {
        fw::Application program; // the application object that quits
        ASSERT_TRUE(program.Quit());
    }
    EXPECT_FALSE(w->TX->IsOpen());
    EXPECT_TRUE(far.WaitFor("AI0;"));
    EXPECT_EQ(far.received, "AI0;");
}

TEST_F(RigPort, ResetReopensAndStartsTheRadio) {
    OpenRadio(16);
    w->_TRCVRResetTRCVR_Action();
    EXPECT_TRUE(far.WaitFor("IF;AI2;FR0;FT0;"));
}

} // namespace

namespace {

// A mode report moves the mode popup; a band report 0.14 s later must still be
// read at once, not left waiting for the next byte.
TEST_F(RigPort, BandReportSoonAfterAModeReportIsTaken) {
    StartRadio();
    w->Entry().PopBand->SetListIndex(2); // 40 m
    w->Entry().PopMode->SetListIndex(0); // CW
    far.Settle();
    // The pauses at their full length: the band report comes within them.
    w->Rig().SetClock(std::make_unique<TRCVR::EventLoopClock>());
    far.Send("MD2;");
    QTimer::singleShot(140, [this] { far.Send("FA00021300000;"); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Entry().PopMode->Text() == "SSB"; }, 2000));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->Entry().PopBand->Text() == "15m"; }, 5000))
        << w->Entry().PopBand->Text().toStdString();
    EXPECT_EQ(w->Rig().state.AVFOQRG, "21300.000");
}

} // namespace

namespace {

// The radio's adapter is pulled and plugged in again: the port is closed, the
// operator told once in the status line, and the radio started again once it
// is back.
TEST_F(RigPort, LostRadioIsToldOnceAndStartedAgain) {
    StartRadio();
    const QString port = w->TX->PortName();
    pty->Stop();
    const QString told = "TRCVR port lost: " + port + ": device hung up";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Entry().StaticStatus->Text() == told; }, 3000))
        << w->Entry().StaticStatus->Text().toStdString();
    EXPECT_FALSE(w->TX->IsOpen());
    w->TxWrite("FA00014025000;"); // goes nowhere
    // Retried meanwhile (every 300 ms here), but told only once.
    w->Entry().StaticStatus->SetText({});
    far.Settle(700);
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "");

    ASSERT_TRUE(pty->Start());
    ASSERT_TRUE(far.Open(pty->B()));
    far.received.clear();
    ASSERT_TRUE(far.WaitFor("FR0;FT0;", 5000)) << far.received.toStdString();
    EXPECT_EQ(far.received, "IF;AI2;FR0;FT0;");
    EXPECT_TRUE(w->TX->IsOpen());
    EXPECT_EQ(w->Rig().state.TRXType, 16);
    EXPECT_EQ(w->State().entry.status, ""); // the report is taken back
}

// The status line of a one-line status box shows a lost port's message whole where it
// counts: the port's name and the reason, with the middle of the path left out, and the whole
// text in its tip; a box with a free second line wraps it instead.
TEST_F(RigPort, ALongMessageKeepsThePortAndTheReasonInView) {
    w->Show();
    for (const int contest : {6, 5}) { // WPX: one line; WAEDC: a second line, empty
        w->SetContestLayout(contest);
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        ASSERT_TRUE(w->TX->Open(pair.A()));
        pair.Stop();
        const QString told = "TRCVR port lost: " + pair.A() + ": device hung up";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->State().entry.status == told; }, 3000));
        const QString shown = w->Entry().StaticStatus->Text();
        const QFontMetrics fm = w->Entry().StaticStatus->fontMetrics();
        if (contest == 6) {
            EXPECT_TRUE(shown.startsWith("TRCVR port lost: /")) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith("/ttyA: device hung up")) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QChar(0x2026)));
            EXPECT_LE(fm.horizontalAdvance(shown), w->Entry().StaticStatus->Width());
            EXPECT_EQ(w->Entry().StaticStatus->HelpTag(), told);
        } else {
            EXPECT_EQ(shown, told);
            EXPECT_GE(w->Entry().StaticStatus->Height(), 2 * fm.lineSpacing());
            EXPECT_EQ(w->Entry().StaticStatus->HelpTag(), "");
        }
        w->ClosePorts();
    }
}

// Every serial port of the logger notices its device going away and says so
// with the device's word.
TEST_F(RigPort, EveryPortTellsItsLoss) {
    struct Case {
        fw::SerialPort *tarvik::WinMain::*port;
        const char *word;
    };
    const Case cases[] = {{&tarvik::WinMain::TX, "TRCVR"},
                          {&tarvik::WinMain::Keyer, "WinKey"},
                          {&tarvik::WinMain::microKeyer, "microHAM"},
                          {&tarvik::WinMain::RTTY, "TNC"}};
    for (const Case &c : cases) {
        PtyPair pair;
        ASSERT_TRUE(pair.Ready());
        fw::SerialPort *port = w->*c.port;
        ASSERT_TRUE(port->Open(pair.A())) << c.word;
        pair.Stop();
        const QString told = QString(c.word) + " port lost: " + pair.A() + ": device hung up";
        EXPECT_TRUE(testsupport::PumpUntil([&] { return w->Entry().StaticStatus->Text() == told; }, 3000))
            << w->Entry().StaticStatus->Text().toStdString();
        EXPECT_FALSE(port->IsOpen()) << c.word;
    }
}

} // namespace

namespace {

// A port that does not open is named with the reason: here another program
// holds its lock.
TEST_F(RigPort, PortThatDoesNotOpenIsNamedWithTheReason) {
    fw::SerialPort holder;
    ASSERT_TRUE(holder.Open(pty->A()));
    const QString device = pty->A();
    WritePrefs([&](plistDict &p) {
        p.SetString("TRCVRPortName", device);
        p.SetInteger("TRCVRType", 16);
    });
    fw::DialogScript::Push("OK");
    w->InitTXPort();
    const QString text = fw::DialogScript::Last().text;
    EXPECT_TRUE(text.startsWith("Can't open TRCVR Control Port " + device + ": in use by another program ("))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString("process %1").arg(QCoreApplication::applicationPid())))
        << text.toStdString();
    EXPECT_EQ(w->Rig().state.TRXType, 0);
}

// A frequency typed into the call field tunes the radio (a mode change with it goes out
// once, as the RTTY mode of the segment), and "-" turns the radio's split on.
TEST_F(RigPort, TypedFrequencyAndSplitReachTheRadio) {
    StartRadio();
    w->Entry().EditCall->SetText("14080");
    EXPECT_FALSE(w->Entry().CheckCall(w->Entry().EditCall->Text()));
    ASSERT_TRUE(far.WaitFor("FA00014080000;")) << far.received.toStdString();
    SettleSteps();
    far.Settle();
    EXPECT_EQ(far.received, "MD6;FS1;FA00014080000;");
    far.received.clear();
    EXPECT_FALSE(w->Entry().CheckCall("-"));
    SettleSteps();
    far.Settle();
    EXPECT_TRUE(far.received.endsWith("FR0;FT1;FB;")) << far.received.toStdString();
}

} // namespace
