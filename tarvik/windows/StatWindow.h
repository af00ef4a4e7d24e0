#pragma once
// The frame the statistics windows share (rate, call statistics, continents, best times):
// the position and size kept in the preferences under the window's name, the name in the
// registry of the log's windows from opening to closing, the Window menu's Close, Hide and
// Reset Position, the one statistics job whose results the window shows, and the window's
// refresh after the log changed: a window that follows the log's events counts again what
// it shows when QSOs are logged, edited, deleted or rescored, once for a burst of changes,
// keeping its filters.

#include "tarvik/core/LogEvents.h"
#include "tarvik/stats/StatsJob.h"

#include "framework/core/Timer.h"
#include "framework/gui/Window.h"

#include <QStringList>

namespace tarvik {

class StatWindow : public fw::Window {
public:
    // name: the window's name in the registry and in the preferences.
    explicit StatWindow(const QString &name);

    QString WinName; // the name once the window has opened

    void Event_Open() override;
    void Event_Close() override;

    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

    // Follows the log's events (once; later calls with the same hub change nothing).
    void Follow(LogEvents &events);
    // The log changed: the window counts again, after a short pause that further changes extend.
    void LogChanged();
    // The refresh is pending.
    bool RefreshPending() const { return refresh_.Mode() != fw::Timer::ModeOff; }

    // The log the counts read (empty without one).
    static QString LogPath();
    // The ten band words in force (HF, or VHF in a VHF contest log).
    static QStringList BandWords();

protected:
    // The window's own opening work, after the frame's.
    virtual void Opened() {}
    // Counts again what the window shows (after LogChanged).
    virtual void Refresh() {}

    stats::StatsJob job_;

private:
    QString name_;
    fw::Timer refresh_;
    LogEvents *events_ = nullptr;
    LogEvents::Subscription following_;
};

} // namespace tarvik
