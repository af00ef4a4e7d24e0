// Quit: the radio's reports off, the main window's clock and modem poll stopped,
// the LAN group left, the option states saved, then the program ends.
#include "tarvik/app/App.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/Timer.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/settings/OptionKeys.h"
#include "tarvik/windows/WinBandMap.h"

#include <QPointer>
#include <QTimer>

namespace tarvik {

namespace {

constexpr int kQuitPauseMs = 100;

// A key that holds a value of another kind is replaced, so that the window's
// place is saved even when the file was edited by hand.
void ReplaceMistyped(plistDict &d, const QString &key, const QString &type) {
    const QString have = d.GetType(key);
    if (!have.isEmpty() && have.compare(type, Qt::CaseInsensitive) != 0)
        d.Remove(key);
}

bool Checked(const QString &item) {
    const fw::MenuItem *it = App::MenuEntry(item);
    return it && it->Checked();
}

// The band map is hidden, not closed, when the operator closes it: its
// visibility is its open state. A band map that was never made is not shown;
// none is made just to be asked.
bool BandMapShowing() {
    const WinBandMap *map = WinBandMap::IfExists();
    return map && map->Visible();
}

} // namespace

// The events of a short pause (the LAN's last datagrams, the radio's last
// commands) run before the LAN socket closes and the program ends: the rest
// of the quit is the next step, on a timer.
bool App::_AblageBeenden_Action() {
    // QSOs that wait to be stored: the operator may stay until they are (after a last try).
    if (QPointer<WinMain> w = WinMain::InstanceIfOpen(); w && (w->StoreHeldQsos(), w->HeldQsos() > 0)) {
        const QString text =
            w->HeldQsosText() +
            QStringLiteral(
                "\n\nStay, and they are stored within seconds once the log takes them (free the disk, end "
                "the other program's hold on the log, or open the log again).\n\nQuit anyway?");
        // Over the window the operator quit from, at once: not in line behind a box up over the
        // main window.
        fw::MsgBoxAsync(
            text, fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault,
            [this, w](int answer) {
                if (answer == fw::AnswerYes)
                    QuitNow(w && w->HeldQsos() > 0);
            },
            {}, nullptr);
        return true;
    }
    QuitNow(false);
    return true;
}

void App::QuitNow(bool heldTold) {
    const QString problem = PrepareQuit(heldTold);
    auto finish = [this] {
        QTimer::singleShot(kQuitPauseMs, this, [this] {
            if (WinMain *w = WinMain::InstanceIfOpen(); w && w->AutoLAN)
                w->AutoLAN->Close();
            Quit();
        });
    };
    if (problem.isEmpty())
        finish();
    else
        fw::MsgBoxAsync(problem, fw::MsgBoxOK | fw::MsgBoxStop, [finish](int) { finish(); });
}

void App::Event_Signal() {
    // Ended by a signal, nobody is there to answer a box: what could not be saved is told on the
    // console.
    if (const QString problem = PrepareQuit(); !problem.isEmpty())
        qWarning("Tarvik: %s", qPrintable(problem));
    if (WinMain *w = WinMain::InstanceIfOpen(); w && w->AutoLAN)
        w->AutoLAN->Close();
}

QString App::PrepareQuit(bool heldTold) {
    QPointer<WinMain> w = WinMain::InstanceIfOpen();
    // The radio's automatic reports go off through the rig link's TxDeInit
    // sequence; without a radio link nothing is sent.
    if (w) {
        w->TimerClock->SetMode(fw::Timer::ModeOff);
        w->TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
        w->StopDigitalTransmit();
        if (w->AutoLAN)
            w->AutoLAN->Unregister(); // the group "Tarvik" it joined
    }
    QString problem;
    SaveOptionStates(&problem);
    // QSOs kept because the log could not take them: a last try, and what is still not stored is
    // named whole, so that the operator can log it again.
    if (w && (w->StoreHeldQsos(), w->HeldQsos() > 0) && !heldTold)
        problem = problem.isEmpty() ? w->HeldQsosText() : problem + "\n\n" + w->HeldQsosText();
    // The column widths go back into the definition file the open log loaded.
    if (w && w->State().contest.PluginContest)
        w->PluginSaveLayout();
    return problem;
}

bool App::SaveOptionStates(QString *problem) {
    plist prefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
    plistDict &root = *prefs.root;
    const AppState &app = AppState::Instance();
    WinMain *w = WinMain::InstanceIfOpen();

    // The main window's own values keep what the file had when it is closed.
    OptionStates options = OptionStates::Read(root);
    for (const OptionKey &k : OptionKeys())
        if (!k.menuItem.isEmpty())
            options.Set(k.key, Checked(k.menuItem));
    if (w) {
        options.Set(QStringLiteral("ESMmode"), w->State().entry.ESMCW);
        options.Set(QStringLiteral("FoneESMmode"), w->State().entry.ESMFone);
        options.Set(QStringLiteral("DigiESMmode"), w->State().entry.ESMDigi);
        options.Set(QStringLiteral("TxLock"), w->BevelTxLock->Value());
        options.Set(QStringLiteral("SpectrumDB"), w->PopDB->ListIndex());
        options.Set(QStringLiteral("TuningAidType"), w->PopSpectrum->ListIndex());
        options.Set(QStringLiteral("SpectrumWidth"), w->PopFilter->ListIndex());
    }
    options.Set(QStringLiteral("WinTermIsOpen"), app.WinTermIsOpen);
    options.Set(QStringLiteral("WinMapIsOpen"), app.WinMapIsOpen);
    options.Set(QStringLiteral("WinBandMapIsOpen"), BandMapShowing());
    options.Set(QStringLiteral("WinK3IsOpen"), app.WinK3IsOpen);
    options.WriteQuitKeys(root);
    if (w) {
        ReplaceMistyped(root, "WinMain", QStringLiteral("dict"));
        plistUI::SetWindow(root, "WinMain", *w);
    }

    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.Save();
    if (prefs.error && problem)
        *problem =
            QStringLiteral("Can't save the preferences in %1: %2").arg(prefs.SavePath(), prefs.errorMessage);
    return !prefs.error;
}

} // namespace tarvik
