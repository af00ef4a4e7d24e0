// The main window: the one instance, the frame, the control registry and the panel heights.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/gui/Keyboard.h"
#include "tarvik/mainwindow/WinMain_EntryHost.h"
#include "tarvik/mainwindow/WinMain_KeyingSide.h"
#include "tarvik/mainwindow/WinMain_TimeSide.h"

#include "common/country/CountryEnvironment.h"
#include "framework/core/SerialPort.h"
#include "framework/core/SoundPlayer.h"
#include "framework/core/UdpGroupSocket.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/AppState.h"
#include "tarvik/core/PanelLayout.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/settings/SettingsHost.h"
#include "tarvik/startup/CountryEditorLink.h"
#include "tarvik/startup/StartupPrefs.h"

#include <QWheelEvent>

namespace tarvik {

namespace {
constexpr int kWidth = 776;
constexpr int kMinHeight = 518;
constexpr int kMaxHeight = 32000;

QPointer<WinMain> &InstanceSlot() {
    static QPointer<WinMain> slot;
    return slot;
}

bool Quitting() {
    const fw::Application *app = fw::Application::Instance();
    return app && app->Quitting();
}
} // namespace

WinMain &WinMain::Instance(cluster::SpotFeed *feed) {
    QPointer<WinMain> &slot = InstanceSlot();
    const bool quitting = Quitting();
    if (slot && (quitting || !slot->IsClosed()))
        return *slot;
    if (slot)
        slot->deleteLater();
    slot = new WinMain(feed); // a top-level window: deleted when replaced or released
    // While quitting nothing is opened: no start-up, no ports.
    if (!quitting)
        slot->Show();
    return *slot;
}

WinMain *WinMain::InstanceIfOpen() {
    QPointer<WinMain> &slot = InstanceSlot();
    return slot && !slot->IsClosed() ? slot.data() : nullptr;
}

void WinMain::ReleaseInstance() {
    delete InstanceSlot().data();
}

WinMain::WinMain(cluster::SpotFeed *feed) : fw::Window(fw::Window::Frame::Document), feed_(feed) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    SetTitle("Tarvik");
    SetMainWindow(this);
    SetBackColor(QColor(0xF3, 0xFF, 0xE7));
    SetWindowHeight(526);
    entryHost_ = std::make_unique<EntryHost>(*this);
    entry_ = std::make_unique<EntryPanel>(state_, *entryHost_);
    CreateLogLists();
    CreateInfoBoxes();
    CreateEntryLine();
    CreateEditPanel();
    CreateDigitalPanel();
    CreateTuningNote();
    CreateDevices();
    CreateTimers();
    BindLogLists();
    BindInfoBoxes();
    BindEntryLine();
    BindEditPanel();
    BindDigitalPanel();
    KeepKeyboardOnClicks();
    InstallKeyboardRule();
    AddMenuHandlers();
    FollowLog();
    InstallSettingsHost();
    InstallBandMapHooks();
    InstallK3Hooks();
}

WinMain::~WinMain() {
    if (fw::keyboard::Rule() == keyboardRule_.get())
        fw::keyboard::SetRule(nullptr);
    // Closing the frame moves the focus; no handler may run on a half-destroyed window.
    for (fw::Control *c : Controls()) {
        c->GotFocus = nullptr;
        c->LostFocus = nullptr;
    }
    ClosePorts();
    RemoveBandMapHooks();
    RemoveK3Hooks();
    // The country library reads this window's state: not after it is gone.
    if (countryEnv_ && &CountryEnv::Env() == countryEnv_.get())
        CountryEnv::SetEnvironment(nullptr);
}

void WinMain::Register(const QString &name, Kind kind, fw::Control *control, int index) {
    inventory_.push_back({name, index, kind, control});
}

const WinMain::ControlEntry *WinMain::FindControl(const QString &name, int index) const {
    for (const ControlEntry &e : inventory_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0 && (index < 0 || e.index == index))
            return &e;
    return nullptr;
}

// The operator cannot resize the window; only code changes its height. With the macro-button
// row shown it is never so low that the row is cut.
void WinMain::SetWindowHeight(int height) {
    const int least = macroRow_ ? std::max(kMinHeight, MainPanelLayout(true, false).height) : kMinHeight;
    height = std::clamp(height, least, kMaxHeight);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(kWidth, height + ClientTop());
}

void WinMain::SetMacroRow(bool shown) {
    const PanelLayout p = MainPanelLayout(shown, false);
    for (fw::Control *c : std::initializer_list<fw::Control *>{EditRTTY, ListRTTYCall, CanSpectrum})
        c->SetTop(p.panelTop); // CanTones moves with CanSpectrum
    GroupLED->SetTop(p.ledTop);
    for (fw::BevelButton *b : BevelSendMacro.Members())
        b->SetVisible(shown);
    entry_->BevelLogQSO->SetVisible(shown);
    macroRow_ = shown;
    if (shown)
        SetWindowHeight(Height()); // a window too low for the row grows
}

void WinMain::SetPanelLayout(bool macroRow, bool receivePanel) {
    SetMacroRow(macroRow);
    SetWindowHeight(MainPanelLayout(macroRow, receivePanel).height);
    EditRTTY->SetVisible(receivePanel);
}

void WinMain::SetContestLayout(int contestIdx) {
    const ContestType &contest = ContestCaps(contestIdx);
    const bool dxPedition = contest.entryLine == EntryLine::Note;
    entry_->SetContestLayout(contest, state_.own.MyLocator);
    NameEditPage(contest);

    // Statistics buttons (DX pedition, unsupported contest) or the score line.
    const bool buttons = !contest.scoreLine;
    for (fw::BevelButton *b : BevelStat.Members())
        b->SetVisible(buttons);
    StaticTotal->SetVisible(!buttons);
    // WAEDC: a second status line in place of the own sun times.
    const bool waedc = contest.qtcs;
    entry_->RoundStatus->SetHeight(waedc ? 48 : 24);
    entry_->StaticStatus2->SetVisible(waedc);
    if (waedc)
        entry_->ShowStatus2({});
    entry_->LayOutStatus();
    StaticMySun->SetVisible(!waedc);
    if (waedc)
        StaticMySun->SetText({});
    // WAEDC counts the QSOs not yet sent in a QTC. In a DX pedition log the
    // same labels time the own identification in CW, which the mode decides.
    if (!dxPedition) {
        StaticQTCsavail->SetVisible(waedc);
        StaticQTC->SetVisible(waedc);
    }
    if (waedc) {
        StaticQTCsavail->SetText("QTCs avail.:");
        StaticQTC->SetText({});
    }
}

// A closed window stays until the accessor replaces it (not while quitting) or
// the program releases it.
void WinMain::Event_Close() {
    ClosePorts();
    AppState::Instance().WinMainIsOpen = false;
}

bool WinMain::Event_CancelClose(bool appQuitting) {
    if (appQuitting)
        RigShutDown();
    CloseEditorLink();
    return false;
}

void WinMain::wheelEvent(QWheelEvent *e) {
    const QPoint p = e->position().toPoint();
    const QPoint d = e->angleDelta() / 120;
    if (Event_MouseWheel(p.x(), p.y() - ClientTop(), -d.x(), -d.y()))
        e->accept();
    else
        fw::Window::wheelEvent(e);
}

} // namespace tarvik
