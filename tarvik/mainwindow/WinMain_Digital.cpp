// Digital modes: the start-ups of RTTY, PSK and Hellschreiber, the text routes (TNC,
// modem program, K3 text buffer, microHAM FSK), the 200 ms modem poll and the TNC's
// received text.
#include "framework/core/SerialPort.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/core/AppState.h"
#include "tarvik/digital/AudioSpectrum.h"
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/digital/Tnc.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/windows/WinK3.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/ShownText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace tarvik {

namespace dg = digital;

void WinMain::DigitalSideDeleter::operator()(DigitalSide *side) const {
    delete side;
}

WinMain::DigitalSide &WinMain::Digital() {
    if (!digital_)
        digital_.reset(new DigitalSide);
    return *digital_;
}

// fldigi on the host and port of the preferences ("FldigiHost", "FldigiPort").
dg::ModemBridge &WinMain::Modem() {
    DigitalSide &d = Digital();
    if (!d.modem) {
        plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        const QString host = prefs.root->GetString("FldigiHost", "127.0.0.1");
        const int port = prefs.root->GetInteger("FldigiPort", 7362);
        auto bridge = std::make_unique<dg::FldigiBridge>(host, port);
        bridge->Status = [this](const QString &text) {
            Digital().modemStatus = text;
            entry_->ShowStatus(text);
        };
        auto audio = std::make_unique<dg::AudioSpectrum>();
        bridge->SetSpectrumSource(audio.get());
        d.spectrum = std::move(audio);
        d.modem = std::move(bridge);
    }
    return *d.modem;
}

void WinMain::SetModemBridge(std::unique_ptr<dg::ModemBridge> bridge) {
    Digital().modem = std::move(bridge);
}

namespace {
const QColor kPanelBlue(22, 13, 130);
bool ModeIs(const WinMain &w, const char *mode) {
    return w.EntryModeText().compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}
} // namespace

// Received text, echo and line breaks: appended at the end in their colour, each line end
// of the modem's or TNC's as one, every other control character and each that turns the
// direction of the text written out (fw::ShownMessage); the area stays bounded whoever writes,
// in all and line by line.
static void AppendDigital(WinMain &w, const QString &text, std::optional<QColor> colour = {}) {
    const QString kept = fw::ShownMessage(
        dg::BoundLines(w.EditRTTY->document()->lastBlock().text(), w.Digital().lineEnds.Take(text)));
    if (kept.isEmpty())
        return;
    const QColor c = colour ? *colour : dg::tnc::ReceivedColour();
    w.EditRTTY->AppendStyled(kept, c);
    const QString all = w.EditRTTY->Text();
    const int cut = dg::CutBack(all);
    if (cut > 0) {
        w.EditRTTY->SetSelStart(0);
        w.EditRTTY->SetSelLength(cut);
        w.EditRTTY->SetSelText(QString());
        w.State().digital.RTTYWords = dg::FieldCount(w.EditRTTY->Text());
    }
    w.EditRTTY->ScrollToEnd();
}

// A line end of the view's own: one, whatever the text before it ended with.
static void LineBreak(WinMain &w, std::optional<QColor> colour = {}) {
    w.Digital().lineEnds.Reset();
    AppendDigital(w, QStringLiteral("\n"), colour);
}

static void RestartAutoCqPause(WinMain &w) {
    if (w.TimerAutoCQ->Mode() == fw::Timer::ModeMultiple) {
        w.TimerAutoCQ->Reset();
        w.State().keyer.TimerAutoCQResetTicks = static_cast<int>(fw::Ticks());
    }
}

// Start-ups ------------------------------------------------------------------------

static void ClearReceiveView(WinMain &w) {
    w.EditRTTY->SetText(QString());
    w.Digital().lineEnds.Reset();
    w.State().digital.RTTYWords = 0;
    w.ListRTTYCall->DeleteAllRows();
}

static void NewPictures(WinMain &w, bool fill) {
    WinMain::DigitalSide &d = w.Digital();
    d.pic = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
    d.pic.fill(fill ? kPanelBlue : QColor(Qt::transparent));
    d.tones = QImage(dg::kColumns, dg::kRows, QImage::Format_ARGB32);
    d.tones.fill(Qt::transparent);
    w.CanSpectrum->Refresh();
    w.CanTones->Refresh();
}

// The tuning aid's panel shown or hidden; `psk` shows the submode instead of "Restore".
static void LayTuningAid(WinMain &w, bool shown, bool psk) {
    w.EditRTTY->SetWidth(shown ? 516 : 706);
    w.CanSpectrum->SetVisible(shown);
    w.CanTones->SetVisible(shown);
    w.BevelRestore->SetVisible(shown && !psk);
    w.BevelTxLock->SetVisible(shown);
    w.PopSpectrum->SetVisible(shown);
    w.PopPSKMode->SetVisible(shown && psk);
    w.GroupLED->SetVisible(shown);
    w.PopDB->SetVisible(shown && w.PopSpectrum->ListIndex() == 1);
}

// The modem's script and program versions; the second only asked from version 3 on.
static void ReadVersions(WinMain &w) {
    w.Modem().GetScriptVersion([&w](const QString &text) {
        w.State().digital.CMScriptVersion = static_cast<int>(dg::LeadingNumber(text));
        if (w.State().digital.CMScriptVersion > 2)
            w.Modem().GetcMVersion([](const QString &) {});
    });
}

static void TncSetup(WinMain &w) {
    DigitalState &d = w.State().digital;
    w.RTTY->Flush();
    w.RTTY->Close();
    const int index = w.CheckForPort(d.RTTYSavedPort);
    // At start, or as the port's device starts again by itself, a port that is not there is
    // tried by its name, told lost and tried again: no box.
    if (index < 0 && !w.PortsUnbidden()) {
        fw::Beep();
        fw::MsgBoxAsync("Can't find port for RTTY: " + d.RTTYSavedPort, &w);
        d.RTTYInterface = 0;
        return;
    }
    w.RTTY->SetRateIndex(d.RTTYBaud);
    if (!w.RTTY->Open(index < 0 ? d.RTTYSavedPort : TRCVR::SerialDevices().value(index))) {
        fw::Beep();
        if (!w.LostAtStart(w.RTTY))
            fw::MsgBoxAsync("Can't open RTTY Port !", &w);
        d.RTTYInterface = 0;
        return;
    }
    d.RTTYInterface = d.RTTYSavedInterface;
    w.SetMenuMark("RTTYShowSpectrum", false);
    const dg::tnc::Setup s{w.State().own.MyCall, d.Tones, d.RXRev, d.TXRev};
    for (const QByteArray &line : dg::tnc::StartupCommands(d.RTTYInterface, s))
        w.RTTY->Write(line);
}

static void ModemRttyStart(WinMain &w) {
    DigitalState &d = w.State().digital;
    if (w.State().microHAM.UseAFSK)
        microHAM::InitAFSK();
    d.RTTYInterface = d.RTTYSavedInterface;
    if (d.RTTYInterface == 5) {
        w.BevelTxLock->SetValue(true);
        w.BevelTxLock->SetEnabled(false);
        d.RTTYtoSend.clear();
        d.SentText2K3.clear();
        d.SentxText2K3 = 0;
        d.RXtoGo = false;
        d.PTTshouldBeOn = false;
    }
    const QString name = d.RTTYInterface == 3 ? QStringLiteral("RTTY") : QStringLiteral("WIDERTTY");
    dg::ModemBridge &m = w.Modem();
    m.InitCocoaModem(name);
    ReadVersions(w);
    const double mark = dg::SetMark(d.Tones), space = dg::SetSpace(d.Tones);
    if (!d.UseCocoaTones) {
        if (d.RTTYInterface == 3)
            m.SetTonesCocoModem(d.Tones == 0 ? "low" : "high");
        d.MarkToneRX = d.MarkToneTX = mark;
        d.SpaceToneRX = d.SpaceToneTX = space;
        if (d.RTTYInterface != 3) {
            m.SetTxTones(d.MarkToneTX, d.SpaceToneTX);
            m.SetRxTones(d.MarkToneRX, d.SpaceToneRX);
        }
    } else if (d.RTTYInterface != 3) {
        auto into = [&w](double DigitalState::*tone) {
            return [&w, tone](const QString &t) {
                w.State().digital.*tone = dg::LeadingNumber(t);
                w.DrawTones();
            };
        };
        m.ReadRxMark(into(&DigitalState::MarkToneRX));
        m.ReadRxSpace(into(&DigitalState::SpaceToneRX));
        if (d.RTTYInterface == 4) {
            m.ReadTxMark(into(&DigitalState::MarkToneTX));
            m.ReadTxSpace(into(&DigitalState::SpaceToneTX));
        }
    }
    w.DrawTones();
    m.SetTxLock(w.BevelTxLock->Value());
    m.SetReversCocoa(name, d.RXRev, d.TXRev);
    w.TimerCocoaPoll->SetMode(fw::Timer::ModeMultiple);
}

void WinMain::RTTYInit() {
    DigitalState &d = state_.digital;
    ClearReceiveView(*this);
    NewPictures(*this, true);
    if (state_.microHAM.UseRTTY)
        microHAM::InitFSK();
    BevelTxLock->SetEnabled(true);
    if (d.RTTYSavedInterface == 1 || d.RTTYSavedInterface == 2)
        TncSetup(*this);
    else if (d.RTTYSavedInterface >= 3 && d.RTTYSavedInterface <= 5)
        ModemRttyStart(*this);
    if (d.RTTYInterface >= 3 && d.RTTYInterface <= 5)
        Modem().ShowMainWindow(MenuMark("RTTYShowcMWindow"));
    if (d.RTTYInterface == 4 || d.RTTYInterface == 5)
        Modem().ShowControlWindow("WIDERTTY", false);
    LayTuningAid(*this, MenuMark("RTTYShowSpectrum"), false);
}

void WinMain::BPSKInit() {
    DigitalState &d = state_.digital;
    ClearReceiveView(*this);
    if (d.BPSKInterface != 1)
        return;
    dg::ModemBridge &m = Modem();
    m.InitCocoaModem("BPSK");
    ReadVersions(*this);
    TimerCocoaPoll->SetMode(fw::Timer::ModeMultiple);
    m.SetPSKMode(PopPSKMode->Text());
    NewPictures(*this, true);
    m.ShowMainWindow(MenuMark("BPSKShowcMMainWindow"));
    const bool shown = MenuMark("BPSKShowSpectrum");
    LayTuningAid(*this, shown, true);
    if (shown) {
        d.ToneRX = d.ToneTX = 1000.0;
        m.SetBPSKRxTones(1000);
        m.SetBPSKTxTones(1000);
        DrawTones();
    }
    m.SetTxLock(BevelTxLock->Value());
}

void WinMain::HellInit() {
    ClearReceiveView(*this);
    if (state_.digital.HellInterface != 1)
        return;
    Modem().InitCocoaModem("HELL");
    ReadVersions(*this);
    TimerCocoaPoll->SetMode(fw::Timer::ModeMultiple);
}

// The K3 panel's own poll rests while the K3 sends from its text buffer.
void K3PanelPoll(bool on) {
    if (WinK3 *k3 = WinK3::IfOpen())
        k3->TimerK3->SetMode(on ? fw::Timer::ModeMultiple : fw::Timer::ModeOff);
}

void DigitalKeyed(WinMain &w) {
    WinMain::DigitalSide &side = w.Digital();
    side.guard.Keyed(side.Now());
    if (!side.watchdog) {
        side.watchdog = std::make_unique<QTimer>();
        side.watchdog->setInterval(1000);
        QObject::connect(side.watchdog.get(), &QTimer::timeout, &w, [&w] { DigitalWatch(w); });
    }
    side.watchdog->start();
}

void DigitalActivity(WinMain &w) {
    WinMain::DigitalSide &side = w.Digital();
    side.guard.Activity(side.Now());
}

void DigitalWatch(WinMain &w) {
    WinMain::DigitalSide &side = w.Digital();
    if (!side.guard.On()) {
        if (side.watchdog)
            side.watchdog->stop();
    } else if (side.guard.Expired(side.Now())) {
        w.StopDigitalTransmit();
    }
}

// Sending ----------------------------------------------------------------------------

// The TNC and fldigi return to receive by themselves after the text (EOT, "^r"); the K3
// and the microHAM routes are watched by the guard.
void WinMain::SendRTTY(const QString &text) {
    DigitalState &d = state_.digital;
    if (state_.microHAM.UseRTTY) {
        SendMHRTTY(text);
        return;
    }
    DigitalActivity(*this);
    switch (d.RTTYInterface) {
    case 1:
    case 2:
        if (RTTY->IsOpen())
            for (const QByteArray &b : dg::tnc::SendText(d.RTTYInterface, text))
                RTTY->Write(b);
        break;
    case 3:
    case 4:
        LineBreak(*this);
        Modem().SendTextCocoa(dg::RttyModemName(d.RTTYInterface), text);
        break;
    case 5:
        if (TimerK3RTTY->Mode() == fw::Timer::ModeOff)
            LineBreak(*this);
        DigitalKeyed(*this);
        K3PanelPoll(false);
        dg::K3Queue(d, text);
        Modem().SetRxTones(dg::SetMark(d.Tones), dg::SetSpace(d.Tones));
        TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
        TimerK3RTTY->SetPeriod(dg::kK3FirstMs);
        TimerK3RTTY->SetMode(fw::Timer::ModeMultiple);
        break;
    default:
        break;
    }
}

void WinMain::SendBPSK(const QString &text) {
    if (state_.digital.BPSKInterface != 1)
        return;
    DigitalActivity(*this);
    LineBreak(*this);
    Modem().SendTextCocoa("BPSK", text);
}

void WinMain::SendHell(const QString &text) {
    if (state_.digital.HellInterface != 1)
        return;
    DigitalActivity(*this);
    LineBreak(*this);
    Modem().SendTextCocoa("HELL", text);
}

// microHAM FSK: the keyer driver keeps the queue and paces it; the text is shown as handed over.
void WinMain::SendMHRTTY(const QString &text) {
    if (!microHAM::FSKKeyed())
        LineBreak(*this, dg::tnc::SentColour());
    AppendDigital(*this, text.toUpper(), dg::tnc::SentColour());
    DigitalKeyed(*this);
    DigitalActivity(*this);
    microHAM::SendFSK(text.toLatin1());
}

// The driver paces FSK itself; this timer is not started.
void WinMain::TimerMHRTTY_Action() {
    TimerMHRTTY->SetMode(fw::Timer::ModeOff);
}

// K3 text buffer: "TB;" every 150 ms, the modem's received text dropped meanwhile.
void WinMain::TimerK3RTTY_Action() {
    if (TimerK3RTTY->Period() == dg::kK3FirstMs)
        TimerK3RTTY->SetPeriod(dg::kK3PollMs);
    TxWrite("TB;");
    Modem().PollTextCocoa("WIDERTTY", nullptr);
    DigitalSide &side = Digital();
    if (side.guard.Expired(side.Now()))
        TB(QStringLiteral("Cancel"));
}

static void K3Apply(WinMain &w, const dg::K3Step &s) {
    DigitalState &d = w.State().digital;
    for (const QByteArray &b : s.writes)
        w.TxWrite(b);
    if (!s.echo.isEmpty())
        AppendDigital(w, s.echo, QColor(255, 255, 255));
    if (s.fed)
        DigitalActivity(w);
    if (s.period)
        w.TimerK3RTTY->SetPeriod(s.period);
    if (s.end) {
        w.Modem().SetRxTones(d.MarkToneRX, d.SpaceToneRX);
        LineBreak(w);
        w.TimerK3RTTY->SetMode(fw::Timer::ModeOff);
        w.Modem().FlushRxBuffer("WIDERTTY");
        w.FlushSpectrum("WIDERTTY");
        w.TimerCocoaPoll->SetMode(fw::Timer::ModeMultiple);
        K3PanelPoll(true);
        w.Digital().guard.Released();
    }
}

void WinMain::TB(const QString &reply) {
    if (reply == QLatin1String("Cancel")) {
        K3Apply(*this, dg::K3Cancel(state_.digital));
        return;
    }
    K3Apply(*this,
            dg::K3Reply(state_.digital, reply, TimerK3RTTY->Period(), MenuMark("ControlKeyboardMode")));
}

// Every keyed route back to receive.
void WinMain::StopDigitalTransmit() {
    DigitalState &d = state_.digital;
    DigitalSide &side = Digital();
    if (d.PTTshouldBeOn || TimerK3RTTY->Mode() != fw::Timer::ModeOff)
        TB(QStringLiteral("Cancel"));
    if (state_.microHAM.UseRTTY && microHAM::FSKKeyed())
        microHAM::PTToff();
    if (RTTY && RTTY->IsOpen() && (d.RTTYInterface == 1 || d.RTTYInterface == 2) && side.guard.On())
        RTTY->Write(dg::tnc::Receive(d.RTTYInterface));
    if (side.modem && side.guard.On()) {
        side.modem->FlushCocoa(dg::PollModeName(EntryModeText(), d.RTTYInterface));
        side.modem->RXCocoa(dg::PollModeName(EntryModeText(), d.RTTYInterface));
    }
    side.guard.Released();
}

// The poll ----------------------------------------------------------------------------

void WinMain::TimerCocoaPoll_Action() {
    DigitalSide &side = Digital();
    if (side.guard.Expired(side.Now()))
        StopDigitalTransmit();
    dg::ModemBridge &m = Modem();
    if (m.Pending() > 6)
        return; // the modem lags: no new questions until it has answered
    const DigitalState &d = state_.digital;
    const QString mode = dg::PollModeName(EntryModeText(), d.RTTYInterface);
    const bool hold = fw::Keyboard::AsyncKeyDown(Qt::Key_Meta) && d.MouseIsInSpectrum;
    if (!hold)
        m.PollTextCocoa(mode, [this](const QString &text) {
            AppendDigital(*this, text, dg::tnc::ReceivedColour());
            CheckForRTTYCall();
        });
    m.ReadEcho(mode, [this](const QString &text) {
        if (text.isEmpty())
            return;
        AppendDigital(*this, text, dg::tnc::SentColour());
        RestartAutoCqPause(*this);
        DigitalActivity(*this);
    });
    const bool rttyAid = MenuMark("RTTYShowSpectrum") && (d.RTTYInterface == 4 || d.RTTYInterface == 5) &&
                         ModeIs(*this, "RTTY");
    const bool pskAid = ModeIs(*this, "BPSK") && MenuMark("BPSKShowSpectrum");
    if (side.spectrum) {
        if (rttyAid || pskAid)
            side.spectrum->Start();
        else
            side.spectrum->Stop();
    }
    if (rttyAid || pskAid)
        m.GetSpectrum(mode, [this](const QByteArray &line) {
            if (line.size() == dg::kSpectrumBins)
                MakeSpectrum(line);
        });
}

// The TNC ------------------------------------------------------------------------------

void WinMain::RTTY_DataAvailable() {
    DigitalState &d = state_.digital;
    const dg::tnc::Parsed p = dg::tnc::ParseBlock(RTTY->ReadAll(), d.RTTYInterface, d.TermMode);
    for (const dg::tnc::Piece &piece : p.pieces)
        AppendDigital(*this, piece.text, piece.color);
    if (p.echoChars > 0) {
        RestartAutoCqPause(*this);
        DigitalActivity(*this);
    }
    CheckForRTTYCall();
}

void WinMain::FlushSpectrum(const QString &mode) {
    // The lines buffered while sending are dropped; at most 100.
    DigitalSide &side = Digital();
    if (!side.modem)
        return;
    for (int i = 0; i < 100; ++i) {
        bool more = false;
        side.modem->GetNextSpectrum(mode, [&more](const QString &t) { more = dg::LeadingNumber(t) <= 300; });
        if (!more)
            break;
        side.modem->GetSpectrum(mode, nullptr);
    }
}

} // namespace tarvik
