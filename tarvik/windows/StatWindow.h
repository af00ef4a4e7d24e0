#pragma once
// The frame the statistics windows share (rate, call statistics, continents, best times):
// the position and size kept in the preferences under the window's name, the name in the
// registry of the log's windows from opening to closing, the Window menu's Close, Hide and
// Reset Position, and the one statistics job whose results the window shows. A window
// counts when it opens and when the operator asks; it does not follow the log.

#include "tarvik/stats/StatsJob.h"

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

    // The log the counts read (empty without one).
    static QString LogPath();
    // The ten band words in force (HF, or VHF in a VHF contest log).
    static QStringList BandWords();

protected:
    // The window's own opening work, after the frame's.
    virtual void Opened() {}

    stats::StatsJob job_;

private:
    QString name_;
};

} // namespace tarvik
