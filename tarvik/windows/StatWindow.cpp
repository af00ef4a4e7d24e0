#include "tarvik/windows/StatWindow.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"

namespace tarvik {

namespace {

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

StatWindow::StatWindow(const QString &name) : fw::Window(Frame::Document), name_(name) {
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
    MinimizeAll();
    return true;
}

bool StatWindow::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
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
