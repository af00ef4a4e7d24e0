#include "tarvik/windows/StatWindow.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"

namespace tarvik {

namespace {

constexpr int kRefreshPauseMs = 700;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

StatWindow::StatWindow(const QString &name) : fw::Window(Frame::Document), name_(name), refresh_(this) {
    refresh_.SetPeriod(kRefreshPauseMs);
    refresh_.Action = [this] { Refresh(); };
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void StatWindow::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, name_, *this);
    WinName = name_;
    AppState::Instance().AppendToOpenWindows(WinName);
    Opened();
}

void StatWindow::Event_Close() {
    refresh_.SetMode(fw::Timer::ModeOff);
    job_.Cancel();
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, name_, *this);
    prefs.Save();
    AppState::Instance().RemoveFromOpenWindow(WinName);
}

bool StatWindow::_WindowClose_Action() {
    Close();
    return true;
}

bool StatWindow::_WindowHide_Action() {
    Hide();
    return true;
}

bool StatWindow::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

void StatWindow::Follow(LogEvents &events) {
    if (events_ == &events)
        return;
    events_ = &events;
    following_ = events.Subscribe([this](const LogEvent &e) {
        using K = LogEvent::Kind;
        if (e.kind == K::QsoLogged || e.kind == K::QsoEdited || e.kind == K::QsoDeleted ||
            e.kind == K::QsoRescored || e.kind == K::LogReloaded)
            LogChanged();
    });
}

void StatWindow::LogChanged() {
    if (IsClosed())
        return;
    refresh_.SetMode(fw::Timer::ModeSingle);
    refresh_.Reset();
}

QString StatWindow::LogPath() {
    if (!DBModul::DBfile.IsValid() || !DBModul::DBisConnected)
        return QString();
    return DBModul::DBfile.Path();
}

QStringList StatWindow::BandWords() {
    QStringList words;
    for (int b = 1; b <= 10; ++b)
        words << DXCC::XtoMband(b);
    return words;
}

} // namespace tarvik
