#pragma once
// The two LAN dialogs of the Log menu, both working through the program's LAN link:
// - WinMergeLogViaLan ("Sync with Log..."): asks the group which logs are open, lists each
//   answer (address, station, file name, "X" when already synced) and sends a sync request
//   to the chosen station.
// - WinUnSync ("Do not sync Log..."): lists the open log's sync tables by partner station and
//   log name and drops the chosen one (its queued entries with it); the link restarts.

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinMergeLogViaLan : public fw::Window {
public:
    // The open dialog, or a new one shown modally (Log menu) or as an ordinary window (an
    // answer that came while none was open).
    static void OpenModal();
    static WinMergeLogViaLan &Ensure();
    static WinMergeLogViaLan *IfOpen();

    WinMergeLogViaLan();

    fw::ListBox *ListLogs = nullptr;
    fw::PushButton *PushClose = nullptr;
    fw::PushButton *PushOpen = nullptr;

    // One answer to the log query.
    void AddLog(const QString &ip, const QString &station, const QString &log, bool synced);

    void Event_Open() override;
    void ListLogs_Change();
    void OpenLog();
};

class WinUnSync : public fw::Window {
public:
    static void OpenModal();

    WinUnSync();

    fw::ListBox *ListLogs = nullptr;
    fw::PushButton *PushClose = nullptr;
    fw::PushButton *PushOpen = nullptr;

    void Event_Open() override;
    void ListLogs_Change();
    void PushOpen_Action();
};

} // namespace tarvik
