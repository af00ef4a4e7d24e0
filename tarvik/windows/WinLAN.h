#pragma once
// The LAN status window ("Local Network"): one row for each other station of the group, as
// the program's LAN link keeps them (operator and station, frequency or band, mode, the time
// of its last QSO, the address, the download and upload state of the two sync queues, the
// station and log names). While partners refuse changes of this log, a second list below it
// names each change that waits, the partner it waits for and why. Below the lists, what the
// station did not take from the network (datagrams without the LAN key, from a wrong port, broken
// ones, sync answers nobody asked for). The window computes nothing: Refresh shows the link's
// members, the changes that wait and the counts.
//
// One window at a time (Open), not among the log's windows; its position is kept under
// "WinLAN". It has no close button: Window > Close closes it while no station is listed.

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinLAN : public fw::Window {
public:
    static WinLAN &Open();
    static WinLAN *IfOpen();
    // The window exists (from its opening to its closing).
    static bool IsOpen();

    WinLAN();

    fw::ListBox *ListLAN = nullptr;
    fw::ListBox *ListWaiting = nullptr; // shown while changes wait
    fw::Label *StaticDropped = nullptr;

    // The rows anew from the current link's members (none without a link).
    void Refresh();

    void Event_Open() override;
    void Event_Close() override;
    void Event_EnableMenuItems() override;
    void Event_Resized() override;
    void ListLAN_Open();
    bool ListLAN_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

private:
    // The station list over the whole window, or over its upper part while changes wait.
    void LayOut();
};

} // namespace tarvik
