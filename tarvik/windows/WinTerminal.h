#pragma once
// The DX-cluster terminal: the link of the application's spot feed as the operator sees it:
// everything the node (or, via the LAN, another station) sends, a command line, the node
// choice and the Connect/Disconnect button. The link itself (login, keep-alive, reconnection)
// and the reading of spots belong to the feed (cluster::SpotFeed); the window shows the
// feed's text and look and passes the operator's actions on.
//
// One window at a time (Open); opening it starts the feed from the settings unless a link is
// up or coming up, closing it stops the feed (the link ends) and closes the spot list. It keeps its position
// and the chosen node in the preferences ("WinTerminal", "ClusterIndex") and sets AppState::WinTermIsOpen
// while open.

#include "tarvik/cluster/SpotFilters.h"
#include "tarvik/cluster/Topic.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

namespace tarvik::cluster {
class SpotFeed;
struct TerminalText;
} // namespace tarvik::cluster

namespace tarvik {

struct Preferences;

class WinTerminal : public fw::Window {
public:
    // The open terminal, or a new one on the feed; shown.
    static WinTerminal &Open(cluster::SpotFeed &feed);
    // The open terminal, or null (makes none).
    static WinTerminal *IfOpen();

    explicit WinTerminal(cluster::SpotFeed &feed);
    ~WinTerminal() override;

    // The feed's spot filters (band, mode, spotter's and station's continent).
    cluster::SpotFilters &Filters;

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

    // What a band change of the main window does: the spot list's MultiReCheck while the list
    // is open and holds a row (the terminal need not be open).
    static void BandChanged();

    // The link: connected, and a line of the logger's own for the node (sent when connected).
    bool Connected() const;
    void SendLine(const QString &text);

    // Saved settings: the DX Cluster page's filters and cluster list, and the Network page's
    // choice of spots via the LAN (they go to the feed, which this window shows).
    void ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged, bool viaLan);

private:
    void ShowLook();
    void FillNodeChoice();
    void ShowText(const QString &text);

    cluster::SpotFeed &feed_;
    cluster::Subscription text_, look_, nodes_, connecting_;
    bool filling_ = false; // the node choice is being filled from the feed
};

} // namespace tarvik
