#pragma once
// The spot list ("DX Announcements"): the newest spots of the application's spot feed that
// passed its filters, newest first, painted yellow or red for a station that would be a new
// multiplier on another band or on the main window's band. The rows are a cluster::SpotList
// that the list shows in its order. A double-click tunes to the spot and puts the call into
// the entry line. A logged QSO (the log's events) clears the flags of the station.
//
// One window at a time (Open); registered as "WinDXList" among the log's windows, with its
// position kept under that name. It follows the feed (Follow): an accepted spot opens a
// closed list.

#include "tarvik/cluster/SpotList.h"
#include "tarvik/cluster/Topic.h"
#include "tarvik/core/LogEvents.h"

#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik::cluster {
class SpotFeed;
}

namespace tarvik {

class WinDXList : public fw::Window {
public:
    // The open spot list, or a new one on the feed, shown (an open one keeps its state: a
    // hidden list stays hidden). A list opened by a spot leaves the keyboard where it is.
    static WinDXList &Open(cluster::SpotFeed &feed, bool activate = true);
    static WinDXList *IfOpen();
    // Each spot of the feed goes on top of the list (opened when it is closed).
    [[nodiscard]] static cluster::Subscription Follow(cluster::SpotFeed &feed);

    explicit WinDXList(cluster::SpotFeed &feed);

    QString WinName;
    fw::ListBox *ListDX = nullptr;
    const cluster::SpotList &Rows() const { return rows_; }

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    void ListDX_DoubleClick();
    void ListDX_LostFocus();
    bool ListDX_HeaderPressed(int column);
    bool ListDX_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void ListDX_Open();
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

    // A new spot at the top (a full list drops its last row).
    void AddSpot(const cluster::SpotRow &row);
    // The flags after a band change ("r" on band, "y" elsewhere).
    void ReCheck(const QString &band);
    // The main window's band changed: the flags follow it; then the list and the main window
    // come to the front with the focus in the call field.
    void MultiReCheck();
    // A QSO with call was logged on band: the call's flags are cleared (on that band, or on
    // every band where the definition file allows one QSO per station).
    void RemoveMulti(const QString &call, const QString &band);

private:
    void ShowFlag(int row);
    void FollowLog(const LogEvent &e);

    cluster::SpotFeed &feed_;
    cluster::SpotList rows_;
    LogEvents::Subscription following_;
};

} // namespace tarvik
