#include "tarvik/core/AppState.h"

#include "tarvik/core/MenuEnabling.h"

#include "common/country/ContestTypes.h"

namespace tarvik {

AppState &AppState::Instance() {
    static AppState state;
    return state;
}

void AppState::Reset() {
    Windows *keep = windows_;
    *this = AppState();
    windows_ = keep;
}

int AppState::OpenWindowIndex(const QString &name) const {
    for (int i = 0; i < OpenWindows.size(); ++i)
        if (OpenWindows[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void AppState::AppendToOpenWindows(const QString &name) {
    if (OpenWindowIndex(name) < 0)
        OpenWindows.append(name);
}

void AppState::RemoveFromOpenWindow(const QString &name) {
    const int i = OpenWindowIndex(name);
    if (i >= 0)
        OpenWindows.removeAt(i);
}

// Each window registered when this starts is closed once. A window whose
// closing leaves its name behind (or that nobody can close) is taken out of
// the registry here, so the loop always ends and the registry ends empty.
QStringList AppState::CloseAll() {
    const QStringList registered = OpenWindows;
    QStringList closed;
    for (const QString &name : registered) {
        if (OpenWindowIndex(name) < 0)
            continue; // closed along with an earlier one
        closed.append(name);
        if (windows_)
            windows_->Close(name);
        RemoveFromOpenWindow(name);
    }
    OpenWindows.clear();
    return closed;
}

void AppState::ReOpenWindows() {
    if (!WinMainIsOpen)
        return;
    const QStringList closed = CloseAll();
    if (!windows_)
        return;
    for (const QString &name : closed)
        if (windows_->FitsLog(name))
            windows_->Show(name);
    windows_->ShowMainWindow();
}

void AppState::CloseOpenWindow() {
    if (!WinMainIsOpen)
        return;
    CloseAll();
}

bool ReopenFitsContest(const QString &name, int contestIdx, bool pluginContest, int pluginNumberOfMultis) {
    if (name.compare(QLatin1String("WinMulti"), Qt::CaseInsensitive) == 0)
        return menus::MultiOverviewOffered(contestIdx, pluginContest, pluginNumberOfMultis);
    if (name.compare(QLatin1String("WinQTCs"), Qt::CaseInsensitive) == 0)
        return ContestCaps(contestIdx).qtcs;
    return true;
}

} // namespace tarvik
