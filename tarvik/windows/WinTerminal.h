#pragma once
// The DX-cluster terminal: everything the chosen node sends, a command line, the node choice
// and the Connect/Disconnect button. The link itself (login, keep-alive, reconnection) is a
// cluster::ClusterSession over TCP; each received line goes through the spot handling
// (cluster::CheckSpot) to the spot list, the desktop notice of a new multiplier and the band
// map. What the window needs of the main window it reaches through cluster::CurrentHost().
//
// One window at a time (Open); it keeps its position and the chosen node in the preferences
// ("WinTerminal", "ClusterIndex"), sets AppState::WinTermIsOpen while open, and closes the
// spot list when it closes.

#include "tarvik/cluster/ClusterSession.h"
#include "tarvik/cluster/SpotFilters.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <memory>

namespace tarvik {

struct Preferences;

class WinTerminal : public fw::Window {
public:
    // The open terminal, or a new one (opened, and connecting when auto-connect is set); shown.
    static WinTerminal &Open();
    // The open terminal, or null (makes none).
    static WinTerminal *IfOpen();

    WinTerminal();
    ~WinTerminal() override;

    // The spot filters (band, mode, spotter's and station's continent).
    cluster::SpotFilters Filters;

    fw::TextField *EditCmd = nullptr;
    fw::PushButton *PushConnect = nullptr;
    fw::PopupMenu *PopCluster = nullptr;
    fw::TextArea *EditIn = nullptr;

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool EditCmd_KeyDown(const fw::Key &key);
    void PushConnect_Action();
    void PopCluster_Change();
    bool _WindowHide_Action();
    bool _WindowClose_Action();
    bool _LogClearmasks_Action();
    bool _AblagePreferences_Action();
    bool _WindowResetPosition_Action();

    // A received line: a spot that passes the filters goes to the spot list, the notice and
    // the band map.
    void CheckForDX(const QString &line);
    // The main window's band changed: the spot list's flags follow it; then the spot list and
    // the main window come to the front with the focus in the call field.
    void MultiReCheck();
    // What a band change of the main window does here: MultiReCheck while the terminal is open
    // and the spot list holds a row.
    static void BandChanged();

    // The link: connected, and a line of the logger's own for the node (sent when connected).
    bool Connected() const;
    void SendLine(const QString &text);
    cluster::ClusterSession &Session() { return *session_; }

    // Saved settings while the terminal is open: the DX Cluster page's filters and cluster
    // list, and the Network page's choice of spots via the LAN.
    void ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged, bool viaLan);

private:
    void ShowLook();
    void FillNodeChoice();
    void Arrived(const QString &text);
    void ShowText(const QString &text);

    std::unique_ptr<cluster::Link> link_;
    std::unique_ptr<cluster::Ticker> keepAlive_, pause_, connectWait_;
    std::unique_ptr<cluster::ClusterSession> session_;
};

} // namespace tarvik
