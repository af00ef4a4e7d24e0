#pragma once
// The LAN status window ("Local Network"): one row for each other station of the group, as
// the program's LAN link keeps them (operator and station, frequency or band, mode, the time
// of its last QSO, the address, the download and upload state of the two sync queues, the
// station and log names). Below the list, what the station did not take from the network
// (datagrams without the LAN key, from a wrong port, broken ones, sync answers nobody asked
// for). Below that, the LAN's notices and questions as the main window's board keeps them,
// newest first with their time; a question waiting is marked, and a double click on it opens
// it (as Ctrl+J does). The operator looking at the window (Window > LAN, a click into it) has
// read them: the status line's word on them goes. The window computes nothing: Refresh shows
// the link's members and counts and the board's lines.
//
// One window at a time (Open), not among the log's windows; its position is kept under
// "WinLAN". It has no close button: Window > Close closes it while no station is listed.

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <functional>
#include <optional>

namespace tarvik {

namespace unbidden {
class Board;
}

class WinLAN : public fw::Window {
public:
    static WinLAN &Open();
    static WinLAN *IfOpen();
    // The window exists (from its opening to its closing).
    static bool IsOpen();

    // Opened by the operator: its notices are read.
    static WinLAN &Look();

    // Where the notices come from: the board, what opens a question (its id), what the reading
    // of them does. Empty functions: none.
    struct Notices {
        std::function<const unbidden::Board *()> board;
        std::function<void(int id)> open;
        std::function<void()> read;
    };
    static void SetNotices(Notices notices);

    WinLAN();

    fw::ListBox *ListLAN = nullptr;
    fw::ListBox *ListNotices = nullptr;
    fw::Label *StaticDropped = nullptr;

    // The rows anew from the current link's members (none without a link), and the notices.
    void Refresh();
    void RefreshNotices();
    // A row's question waiting (its id), 0 for a notice or a question answered.
    int QuestionOf(int row) const;

    void Event_Open() override;
    void Event_Close() override;
    void Event_Activate() override;
    void ListNotices_DoubleClick();
    bool ListNotices_CellBackgroundPaint(fw::Graphics &g, int row, int column);

private:
    std::optional<std::optional<quint64>> noticesShown_; // the board's generation the list shows
    void Event_EnableMenuItems() override;
    void ListLAN_Open();
    bool ListLAN_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();
};

} // namespace tarvik
