// The WAEDC QTC commands of the Log and Window menus, the QTC points, and the main window as
// the QTC windows' host (its band, mode and interfaces, its senders, what Escape stops).
#include "tarvik/mainwindow/WinMain_Qtc.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/windows/WinQTCin.h"
#include "tarvik/windows/WinQTCout.h"
#include "tarvik/windows/WinQTCs.h"

#include "framework/core/SerialPort.h"

#include <QPointer>

namespace tarvik {

namespace {

void RunAbortStep(WinMain &w, const qtc::AbortStep &step) {
    MainState &st = w.State();
    using K = qtc::AbortStep::Kind;
    switch (step.kind) {
    case K::ClearLineQueue:
        w.Entry().Checks().Links().ClearRigCwQueue();
        break;
    case K::KeyerClear:
        w.SendCW(QString::fromLatin1(step.text));
        break;
    case K::RigCommand:
        w.TxWrite(step.text);
        break;
    case K::ClearRttyQueue:
        st.digital.RTTYtoSend.clear();
        break;
    case K::TncWrite:
        if (w.RTTY && w.RTTY->IsOpen())
            w.RTTY->Write(step.text);
        break;
    case K::FlushModem:
        w.Entry().Checks().Links().FlushCocoa(QString::fromLatin1(step.text));
        break;
    }
}

// The call a QTC window opens for: the entry line's, else the newest QSO's.
QString StationCall(WinMain &w) {
    if (!w.Entry().EditCall->Text().isEmpty())
        return w.Entry().EditCall->Text();
    return w.RecentRows().Cell(0, 2);
}

} // namespace

QtcHost QtcHostOf(WinMain &w) {
    QPointer<WinMain> main(&w);
    QtcHost h;
    h.main = [main] {
        QtcMainState m;
        if (!main)
            return m;
        const MainState &st = main->State();
        m.band = main->Entry().PopBand->Text();
        m.modeIndex = main->Entry().PopMode->ListIndex();
        m.mode = main->Entry().PopMode->Text();
        m.cwInterface = st.keyer.CWInterface;
        m.rttyInterface = st.digital.RTTYInterface;
        m.microHamCW = st.microHAM.UseCW;
        m.microHamRTTY = st.microHAM.UseRTTY;
        m.trxType = main->Rig().state.TRXType;
        m.myCall = st.own.MyCall;
        m.utcOffset = st.times.utcOffset;
        m.serverTimeOffset = st.times.ServerTimeOffset;
        return m;
    };
    h.sendCW = [main](const QString &t) {
        if (main)
            main->SendCW(t);
    };
    h.sendRTTY = [main](const QString &t) {
        if (main)
            main->SendRTTY(t);
    };
    h.abort = [main](const qtc::AbortStep &s) {
        if (main)
            RunAbortStep(*main, s);
    };
    h.qtcChanged = [main] {
        if (!main)
            return;
        main->MakeQTCPoints();
        main->TotalPoints();
    };
    h.events = [main]() -> LogEvents * { return main ? &main->Events() : nullptr; };
    return h;
}

void OpenQtcList(WinMain &w) {
    SetQtcHost(QtcHostOf(w));
    WinQTCs::Open();
}

bool WinMain::_LogRXQTC_Action() {
    SetQtcHost(QtcHostOf(*this));
    WinQTCin::Open(StationCall(*this)).ShowModal();
    return false;
}

bool WinMain::_LogTXQTC_Action() {
    SetQtcHost(QtcHostOf(*this));
    WinQTCout::Open(StationCall(*this)).ShowModal();
    return false;
}

bool WinMain::_WindowQTCs_Action() {
    OpenQtcList(*this);
    return false;
}

// The sum of the stored QTC lines' points and their number, in the statistics list's
// "Sum:" and "Total:" rows (column 2) and in the score's totals.
void WinMain::MakeQTCPoints() {
    if (!DBModul::DBfile.IsValid() || !DBModul::DBase)
        return;
    const QtcFigures f = LogScoring().MakeQTCPoints();
    if (!f.ok)
        return;
    state_.contest.QTCPoints = static_cast<int>(f.points);
    SetStatisticsCell(11, 2, QString::number(f.points));
    SetStatisticsCell(10, 2, QString::number(f.count));
}

} // namespace tarvik
