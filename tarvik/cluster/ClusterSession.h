// The link to a cluster node as a state machine without a window: connecting and
// disconnecting, the login with the own call, the command line, the keep-alive line to a
// silent node and the automatic reconnection. The spot feed owns it: received lines go to
// LineReceived, and the terminal shows Look() and the text handed to Arrived.
//
// A connection request has its own time-out (kConnectWaitMs): a node whose address swallows
// the request counts as failed then, as a refusal does. While a request runs the terminal
// reads "Connecting…" (or "Reconnecting ..." for an automatic one) and offers "Disconnect",
// which drops the request.
//
// The keep-alive ticker probes a node that sent nothing for a minute with an empty line; a
// node still silent a minute later counts as lost. With auto-connect the session then
// reconnects (after a short pause, one request at a time, never beside an open link) and logs
// in again, also when the request made at open fails. The first attempt comes 5 s after the
// link was lost; failed attempts back off: 10, 20, 40 ... up to 5 minutes between them. A link
// that ends within kSteadyMs of coming up (a node that accepts and closes at once, or after
// its greeting) counts as a failed attempt; one that has lasted that long starts over.
//
// A line that a link ends in the middle is dropped, never joined to what the next link sends.
// Telnet option negotiation from the node is refused and taken out of the text.
#pragma once

#include "tarvik/cluster/ClusterLink.h"
#include "tarvik/cluster/LineReceiver.h"
#include "tarvik/cluster/Telnet.h"

#include "common/country/Records.h"

#include <functional>
#include <vector>

namespace tarvik::cluster {

// What the terminal shows of the link.
struct TerminalLook {
    QString title = QStringLiteral("Terminal");
    QString connectCaption = QStringLiteral("Connect");
    bool popupVisible = true;   // the node choice
    bool connectVisible = true; // the Connect button
};

// A line for the node: control characters (CR and LF included) taken out, CR LF appended.
QByteArray NodeLine(const QString &text);

class ClusterSession {
public:
    static constexpr int kProbeMs = 60000;
    static constexpr int kFirstTickMs = 10000;
    static constexpr int kPauseMs = 100;
    static constexpr int kConnectWaitMs = 15000;
    static constexpr qint64 kSteadyMs = 60000;
    static const QString kReconnecting;
    static const QString kConnecting;

    // The delay before the next attempt after `failures` failed ones in a row.
    static int RetryDelay(int failures);

    // connectWait: the single-shot time-out of a connection request.
    ClusterSession(Link &link, Ticker &keepAlive, Ticker &pause, Ticker &connectWait);
    ClusterSession(const ClusterSession &) = delete;
    ClusterSession &operator=(const ClusterSession &) = delete;
    ~ClusterSession();

    // The nodes behind the popup's rows and the row chosen (the next request goes there).
    void SetNodes(std::vector<Cluster> nodes);
    // A new list from the saved settings: the chosen node stays chosen where the list still
    // holds it (NodeToKeep); a link that is up stays up.
    void UpdateNodes(std::vector<Cluster> nodes);
    const std::vector<Cluster> &Nodes() const { return nodes_; }
    void Select(int row);
    int Selected() const { return selected_; }
    const Cluster &Node() const;

    // The window opened: the auto-connect setting and whether spots come from the LAN.
    void Open(bool autoConnect, bool viaLan);
    // The Connect/Disconnect button.
    void PushConnect();
    // Return in the command line: to the node, or to the LAN when no link is up.
    void Command(const QString &text);
    // A line of the logger's own (a spot command) to the node, when connected.
    void SendLine(const QString &text);
    // Saving the settings switched the LAN presentation: via the LAN the link is ended
    // (the keep-alive ticker goes on) and the node choice and button hidden.
    void SetViaLan(bool viaLan);
    // The terminal closes: the link ends, the tickers stop, nothing reconnects; Open starts
    // the session again.
    void Close();
    // A link or a request is up, or the keep-alive ticker runs (probing, or reconnecting).
    bool Active() const { return link_.IsBusy() || keepAlive_.Running() || pause_.Running(); }

    const TerminalLook &Look() const { return look_; }
    bool Connected() const { return link_.IsConnected(); }
    // A connection request is waiting for the node.
    bool Connecting() const { return connectWait_.Running(); }
    bool AutoConnectPending() const { return autoConnect_; }
    int Failures() const { return failures_; }

    // To the owner (the spot feed).
    std::function<void()> LookChanged;
    std::function<void(const QString &line)> LineReceived; // each completed line
    std::function<void(const QString &text)> Arrived;      // what to show and relay, per arrival
    std::function<void()> LineCut;                         // a link ended inside a line: the line was dropped
    std::function<void()> FocusCommandLine;
    std::function<void(const QByteArray &line)> AskLan; // a command while no link is up
    std::function<QString()> MyCall;
    // The clock the length of a link is told by (ms, steady): the system's unless a test sets its own.
    std::function<qint64()> Now;

private:
    void OnConnected();
    void OnData();
    void OnError();
    void OnTick();
    void OnConnectWait();
    void AfterPause();
    void FinishTick();
    void Attempt();
    void Request();
    void DropLine();
    void ShowConnected();
    void Changed();
    qint64 NowMs() const;
    // The link now up has lasted kSteadyMs: attempts after its end start over.
    void CountSteady();

    Link &link_;
    Ticker &keepAlive_;
    Ticker &pause_;
    Ticker &connectWait_;
    TelnetDecoder telnet_;
    LineReceiver receiver_;
    std::vector<Cluster> nodes_;
    int selected_ = 0;
    TerminalLook look_;
    bool autoConnect_ = false;    // log in on the next link
    bool orgAutoConnect_ = false; // reconnect a lost link
    bool retryFirst_ = false;     // a failed request from Open is retried (until Disconnect)
    bool alive_ = false;          // data or a link since the last tick
    int failures_ = 0;
    qint64 upSince_ = -1; // when the link now up came up
};

} // namespace tarvik::cluster
