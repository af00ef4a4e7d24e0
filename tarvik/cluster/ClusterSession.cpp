#include "tarvik/cluster/ClusterSession.h"

#include "tarvik/cluster/ClusterNodes.h"

#include <algorithm>
#include <chrono>

namespace tarvik::cluster {

const QString ClusterSession::kReconnecting = QStringLiteral("Reconnecting ...");
const QString ClusterSession::kConnecting = QStringLiteral("Connecting\u2026");

namespace {
const QString kConnect = QStringLiteral("Connect");
const QString kDisconnect = QStringLiteral("Disconnect");
constexpr int kMaxRetryMs = 300000;
} // namespace

QByteArray NodeLine(const QString &text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127)
            continue;
        out += u < 256 ? char(u) : '?';
    }
    out += "\r\n";
    return out;
}

int ClusterSession::RetryDelay(int failures) {
    if (failures <= 0)
        return 5000;
    const qint64 ms = qint64(10000) << std::min(failures - 1, 10);
    return int(std::min<qint64>(ms, kMaxRetryMs));
}

ClusterSession::ClusterSession(Link &link, Ticker &keepAlive, Ticker &pause, Ticker &connectWait)
    : link_(link), keepAlive_(keepAlive), pause_(pause), connectWait_(connectWait), nodes_{BuiltInNode()} {
    keepAlive_.SetPeriod(kFirstTickMs);
    link_.Connected = [this] { OnConnected(); };
    link_.DataAvailable = [this] { OnData(); };
    link_.Error = [this] { OnError(); };
    keepAlive_.Tick = [this] { OnTick(); };
    pause_.Tick = [this] { AfterPause(); };
    connectWait_.Tick = [this] { OnConnectWait(); };
}

ClusterSession::~ClusterSession() {
    link_.Connected = nullptr;
    link_.DataAvailable = nullptr;
    link_.Error = nullptr;
    keepAlive_.Tick = nullptr;
    pause_.Tick = nullptr;
    connectWait_.Tick = nullptr;
}

void ClusterSession::SetNodes(std::vector<Cluster> nodes) {
    nodes_ = std::move(nodes);
    if (nodes_.empty())
        nodes_.push_back(BuiltInNode());
    selected_ = 0;
}

void ClusterSession::UpdateNodes(std::vector<Cluster> nodes) {
    if (nodes.empty())
        nodes.push_back(BuiltInNode());
    selected_ = NodeToKeep(nodes_, selected_, nodes);
    nodes_ = std::move(nodes);
}

void ClusterSession::Select(int row) {
    if (row >= 0 && row < int(nodes_.size()))
        selected_ = row;
}

const Cluster &ClusterSession::Node() const {
    return nodes_[size_t(selected_)];
}

void ClusterSession::Open(bool autoConnect, bool viaLan) {
    autoConnect_ = orgAutoConnect_ = autoConnect;
    retryFirst_ = autoConnect;
    look_ = TerminalLook{};
    if (viaLan) {
        look_.title = QStringLiteral("Terminal via LAN");
        look_.popupVisible = look_.connectVisible = false;
    }
    Changed();
    if (autoConnect)
        PushConnect();
}

void ClusterSession::PushConnect() {
    if (look_.connectCaption == kConnect) {
        Request();
        Changed();
        return;
    }
    retryFirst_ = false;
    keepAlive_.Stop();
    connectWait_.Stop();
    link_.Disconnect();
}

void ClusterSession::Command(const QString &text) {
    const QByteArray line = NodeLine(text);
    if (link_.IsConnected())
        link_.Write(line);
    else if (AskLan)
        AskLan(line);
}

void ClusterSession::SendLine(const QString &text) {
    if (link_.IsConnected())
        link_.Write(NodeLine(text));
}

void ClusterSession::SetViaLan(bool viaLan) {
    if (viaLan) {
        if (link_.IsBusy())
            link_.Disconnect();
        look_.popupVisible = look_.connectVisible = false;
        look_.title = QStringLiteral("Terminal via LAN");
    } else {
        look_.popupVisible = look_.connectVisible = true;
        look_.title = QStringLiteral("Terminal");
    }
    Changed();
}

void ClusterSession::Close() {
    autoConnect_ = orgAutoConnect_ = retryFirst_ = false;
    keepAlive_.Stop();
    pause_.Stop();
    connectWait_.Stop();
    if (link_.IsBusy())
        link_.Disconnect();
}

qint64 ClusterSession::NowMs() const {
    if (Now)
        return Now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ClusterSession::CountSteady() {
    if (upSince_ >= 0 && NowMs() - upSince_ >= kSteadyMs)
        failures_ = 0;
}

void ClusterSession::OnConnected() {
    connectWait_.Stop();
    upSince_ = NowMs();
    DropLine();
    telnet_.Reset();
    ShowConnected();
    if (autoConnect_) {
        link_.Write(NodeLine(MyCall ? MyCall() : QString()));
        autoConnect_ = false;
    }
    alive_ = true;
    keepAlive_.Start(kProbeMs, true);
    Changed();
}

void ClusterSession::OnData() {
    alive_ = true;
    keepAlive_.Restart();
    CountSteady();
    QString display;
    while (link_.HasData()) {
        // Telnet's option negotiation is answered (every option refused), never shown.
        const TelnetDecoder::Result t = telnet_.Feed(link_.Read(64 * 1024));
        if (!t.reply.isEmpty())
            link_.Write(t.reply);
        const LineReceiver::Arrival a = receiver_.Feed(t.text);
        for (const QString &line : a.lines)
            if (LineReceived)
                LineReceived(line);
        display += a.display;
    }
    if (Arrived)
        Arrived(display);
}

void ClusterSession::OnError() {
    connectWait_.Stop();
    CountSteady();
    upSince_ = -1;
    DropLine();
    look_.title = keepAlive_.Running() ? QStringLiteral("Connection Error") : QStringLiteral("Disconnected");
    look_.connectCaption = kConnect;
    look_.popupVisible = true;
    // What the ended link carried says nothing about the next one.
    alive_ = false;
    if (orgAutoConnect_) {
        // The first wait after a link that lasted is the short one; each failure (a refusal,
        // or a link that ended soon after it came up) doubles it.
        const int delay = RetryDelay(failures_++);
        if (keepAlive_.Running())
            keepAlive_.SetPeriod(delay);
        else if (retryFirst_) // the request made at start-up: retried as any later one
            keepAlive_.Start(delay, true);
    } else {
        keepAlive_.Stop();
    }
    Changed();
}

void ClusterSession::OnTick() {
    // A request in progress is left to its own time-out.
    if (connectWait_.Running())
        return;
    if (alive_) {
        link_.Write(QByteArrayLiteral("\r\n"));
        FinishTick();
        return;
    }
    look_.connectCaption = kConnect;
    if (!orgAutoConnect_) {
        FinishTick();
        return;
    }
    look_.title = kReconnecting;
    keepAlive_.SetPeriod(RetryDelay(failures_));
    Changed();
    // Events that arrive meanwhile (data, the link's end) are handled before the attempt.
    pause_.Start(kPauseMs, false);
}

void ClusterSession::AfterPause() {
    pause_.Stop();
    FinishTick();
}

void ClusterSession::FinishTick() {
    if (look_.title == kReconnecting) {
        if (alive_) {
            ShowConnected();
            keepAlive_.SetPeriod(kProbeMs);
        } else if (link_.NetworkUp()) {
            Attempt();
        }
    }
    alive_ = false;
    Changed();
}

// A request that got no answer in time ends as a refused one does (OnError: back-off).
void ClusterSession::OnConnectWait() {
    link_.Abort();
    OnError();
}

void ClusterSession::Attempt() {
    autoConnect_ = orgAutoConnect_;
    Request();
}

// One request with its time-out; a link still open (silent) or a request still running is
// dropped first.
void ClusterSession::Request() {
    if (link_.IsBusy()) {
        link_.Abort();
        DropLine();
    }
    upSince_ = -1;
    link_.Connect(Node().address, Node().port);
    connectWait_.Start(kConnectWaitMs, false);
    if (look_.title != kReconnecting)
        look_.title = kConnecting;
    look_.connectCaption = kDisconnect;
    look_.popupVisible = false;
    if (FocusCommandLine)
        FocusCommandLine();
}

// The unfinished line of a link that ended: dropped, and the display's line ended.
void ClusterSession::DropLine() {
    if (receiver_.DropPending() && LineCut)
        LineCut();
}

void ClusterSession::ShowConnected() {
    look_.title = QStringLiteral("Connected to ") + Node().name;
    look_.connectCaption = kDisconnect;
    look_.popupVisible = false;
}

void ClusterSession::Changed() {
    if (LookChanged)
        LookChanged();
}

} // namespace tarvik::cluster
