#pragma once
// The frame the statistics windows share (rate, call statistics, continents, best times):
// the position and size kept in the preferences under the window's name, the name in the
// registry of the log's windows from opening to closing, the Window menu's Close, Hide and
// Reset Position, and the one statistics job whose results the window shows. A window
// counts when it opens and when the operator asks; it does not follow the log.
//
// What the count has to say besides its numbers stands in the window's own title, ahead of its
// name, and in a line of the window where it has room for one (a window manager cuts a long
// title): that it waits for the log another program holds locked (it counts once the lock is
// gone), or that it failed and why. Never a box: a count ends whenever it ends, and a box then
// would take the keyboard from whatever the operator is typing.

#include "tarvik/stats/StatsJob.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QStringList>

namespace tarvik {

// A word on a count ahead of a window's name in its title (the name first again without one). A
// title the window gave itself meanwhile is its new name.
class TitleNote {
public:
    void Show(fw::Window &w, const QString &note);

    // The word while a count waits for another program's lock.
    static QString Waiting();
    // The word after a count failed (error: the database's text).
    static QString Failed(const QString &error);

private:
    QString named_, shown_;
};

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

    // The title shows the count's wait for job's lock while it lasts (the frame does so for job_).
    void FollowLocks(stats::StatsJob &job);
    // After a count: its failure (error), or nothing (empty: the count is in).
    void ShowCountResult(const QString &error);
    // A line of the window for the note, in place of `covers` (the busy bar) while it shows.
    void PlaceNote(int left, int top, int width, fw::Control *covers);

    stats::StatsJob job_;

private:
    void ShowNote();

    QString name_;
    TitleNote note_;
    fw::Label *noteLine_ = nullptr;
    fw::Control *noteCovers_ = nullptr;
    bool coveredShown_ = false; // the busy bar showed when the note came
    QString failure_;           // the last count's failure
    int waiting_ = 0;           // the jobs that wait for a lock
};

} // namespace tarvik
