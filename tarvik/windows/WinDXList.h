#pragma once
// The spot list ("DX Announcements"): the newest cluster spots that passed the terminal's
// filters, newest first, painted yellow or red for a station that would be a new multiplier
// on another band or on the main window's band. The rows are a cluster::SpotList that the
// list shows in its order. A double-click tunes to the spot and puts the call into the entry
// line. A logged QSO (the log's events) clears the flags of the station.
//
// One window at a time (Open); registered as "WinDXList" among the log's windows, with its
// position kept under that name.

#include "tarvik/cluster/SpotList.h"
#include "tarvik/core/LogEvents.h"

#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinDXList : public fw::Window {
public:
    // The open spot list, or a new one, shown (an open one keeps its state: a hidden list
    // stays hidden).
    static WinDXList &Open();
    static WinDXList *IfOpen();

    WinDXList();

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
    // A QSO with call was logged on band: the call's flags are cleared (on that band, or on
    // every band where the definition file allows one QSO per station).
    void RemoveMulti(const QString &call, const QString &band);

private:
    void ShowFlag(int row);
    void Follow(const LogEvent &e);

    cluster::SpotList rows_;
    LogEvents::Subscription following_;
};

} // namespace tarvik
