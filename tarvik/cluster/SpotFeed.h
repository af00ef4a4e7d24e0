// The application's one spot feed. It owns the link to the chosen cluster node (a
// ClusterSession) and takes the cluster text that another station of the LAN relays; it reads
// every received line once (CheckSpot, with its filters and the main window's log, band and
// mode) and publishes each accepted spot with its arrival time in UTC. The spot list, the
// new-multiplier notice and the band map subscribe to the spots; the terminal window and the
// LAN relay subscribe to the text; the terminal also shows the link and drives it.
//
// The application makes the feed and starts it (with auto-connect set the link comes up then,
// terminal window or not). A terminal that opens while no link is up (or coming up) starts it
// again from the settings; closing the terminal stops it, which ends the link. Cluster text
// from the LAN comes in whether a link is up or not.
#pragma once

#include "tarvik/cluster/ClusterHost.h"
#include "tarvik/cluster/ClusterLink.h"
#include "tarvik/cluster/ClusterSession.h"
#include "tarvik/cluster/LineReceiver.h"
#include "tarvik/cluster/SpotCheck.h"
#include "tarvik/cluster/SpotFilters.h"
#include "tarvik/cluster/TerminalPrefs.h"
#include "tarvik/cluster/Topic.h"

#include <QDateTime>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace tarvik {
struct Preferences;
}

namespace tarvik::cluster {

// Text for the terminal: what the node sent (relay: for the other stations of the LAN), what
// another station relayed, or the line end that closes a line a dropped link cut.
struct TerminalText {
    QString text;
    bool relay = false;
};

class SpotFeed {
public:
    // The computer's clock (local time); the logger's UTC follows from the host's offset.
    using Clock = std::function<QDateTime()>;
    // Lines of text the feed keeps for a terminal that opens later.
    static constexpr int kKeptLines = 2000;

    // The feed over the given link and tickers (tests give fakes); without a clock the
    // computer's is used.
    SpotFeed(Host &host, Link &link, Ticker &keepAlive, Ticker &pause, Ticker &connectWait, Clock clock = {});
    // The feed over TCP with the framework's timers.
    explicit SpotFeed(Host &host);
    ~SpotFeed();
    SpotFeed(const SpotFeed &) = delete;
    SpotFeed &operator=(const SpotFeed &) = delete;

    // The main window as the feed and the cluster windows see it.
    Host &Logger() { return host_; }
    const Host &Logger() const { return host_; }

    // ---- the link
    // Starts the link from the settings unless one is up or coming up (Session().Active()):
    // the node list and the node chosen last time, the filters, then the session (connecting
    // with auto-connect). A link that is up is left as it is.
    void Start(const TerminalPrefs &prefs, bool viaLan);
    // Ends the link (nothing reconnects) and forgets the kept text.
    void Stop();
    const ClusterSession &Session() const { return *session_; }
    bool Connected() const { return session_->Connected(); }
    // The terminal's controls: the Connect/Disconnect button, the node choice, Return in the
    // command line (to the node; without a link to whoever listens for LAN commands).
    void PushConnect();
    void Select(int row);
    void Command(const QString &text);
    // A line of the logger's own (a spot command) for the node, when connected.
    void SendLine(const QString &text);
    // Saved settings: the DX Cluster page's filters and cluster list, the Network page's
    // choice of spots via the LAN (the link then ends).
    void ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged, bool viaLan);

    // ---- received text
    // One received line: a spot that passes the filters is published.
    void CheckForDX(const QString &line);
    // Cluster text that another station of the LAN relayed: read as the node's text is.
    void FromLan(const QString &text);
    // The text received since the feed was last stopped (or the terminal cleared), at most
    // kKeptLines lines, CR ending each line.
    QString Transcript() const;
    void ClearTranscript();

    SpotFilters &Filters() { return filters_; }
    const SpotFilters &Filters() const { return filters_; }

    // ---- subscriptions
    [[nodiscard]] Subscription OnSpot(std::function<void(const CheckedSpot &)> listener);
    [[nodiscard]] Subscription OnText(std::function<void(const TerminalText &)> listener);
    // The link's look changed (Session().Look()).
    [[nodiscard]] Subscription OnLook(std::function<void()> listener);
    // The node list or the chosen node changed (Session().Nodes(), Selected()).
    [[nodiscard]] Subscription OnNodes(std::function<void()> listener);
    // A request went out: the command line takes the focus.
    [[nodiscard]] Subscription OnConnecting(std::function<void()> listener);
    // A command typed while no link is up (CR LF included), for a station that has the link.
    [[nodiscard]] Subscription OnLanCommand(std::function<void(const QByteArray &)> listener);

private:
    void Wire();
    void Show(const QString &text, bool relay);
    void Keep(const QString &text);

    Host &host_;
    std::unique_ptr<Link> ownLink_;
    std::unique_ptr<Ticker> ownKeepAlive_, ownPause_, ownConnectWait_;
    Clock clock_;
    std::unique_ptr<ClusterSession> session_;
    SpotFilters filters_;
    LineReceiver fromLan_;
    std::deque<QString> kept_; // finished lines of the transcript
    QString open_;             // the unfinished one

    Topic<const CheckedSpot &> spots_;
    Topic<const TerminalText &> text_;
    Topic<> look_, nodes_, connecting_;
    Topic<const QByteArray &> lanCommands_;
};

// The desktop notices a flood of spots may raise: at most kPerMinute in any minute of arrival
// times; the others are dropped.
class NoticeGate {
public:
    static constexpr int kPerMinute = 10;
    // Whether a notice for a spot that arrived at `arrival` goes out (and counts).
    bool Let(const QDateTime &arrival);

private:
    std::deque<qint64> sent_; // arrival times (ms) of the notices in the last minute
};

// Every flagged spot (a new multiplier) posts the desktop notice "New announced Multiplier"
// with its line (its control and direction characters escaped, fw::ShownText), while notices
// are on, as far as the NoticeGate lets it.
[[nodiscard]] Subscription PostNewMultiplierNotices(SpotFeed &feed);

} // namespace tarvik::cluster
