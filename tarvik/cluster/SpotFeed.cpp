#include "tarvik/cluster/SpotFeed.h"

#include "framework/core/Clock.h"
#include "tarvik/cluster/ClusterNodes.h"
#include "tarvik/cluster/TcpLink.h"
#include "tarvik/core/AppState.h"
#include "tarvik/settings/Preferences.h"

#include "framework/core/Notifications.h"
#include "framework/core/ShownText.h"

namespace tarvik::cluster {

namespace {

// Every filter open: what a feed that has not read the settings lets through.
SpotFilters OpenFilters() {
    std::array<bool, 11> band;
    std::array<bool, 3> mode;
    std::array<bool, 7> cont;
    band.fill(true);
    mode.fill(true);
    cont.fill(true);
    return SpotFilters::FromChecks(band, mode, cont, cont);
}

QDateTime ComputerClock() {
    return fw::Now();
}

} // namespace

SpotFeed::SpotFeed(Host &host, Link &link, Ticker &keepAlive, Ticker &pause, Ticker &connectWait, Clock clock)
    : host_(host), clock_(clock ? std::move(clock) : Clock(ComputerClock)),
      session_(std::make_unique<ClusterSession>(link, keepAlive, pause, connectWait)),
      filters_(OpenFilters()) {
    Wire();
}

SpotFeed::SpotFeed(Host &host)
    : host_(host), ownLink_(std::make_unique<TcpLink>()), ownKeepAlive_(std::make_unique<TimerTicker>()),
      ownPause_(std::make_unique<TimerTicker>()), ownConnectWait_(std::make_unique<TimerTicker>()),
      clock_(ComputerClock),
      session_(std::make_unique<ClusterSession>(*ownLink_, *ownKeepAlive_, *ownPause_, *ownConnectWait_)),
      filters_(OpenFilters()) {
    Wire();
}

// The session goes before the link and the tickers it uses.
SpotFeed::~SpotFeed() {
    session_.reset();
}

void SpotFeed::Wire() {
    ClusterSession &s = *session_;
    s.MyCall = [this] { return host_.MyCall(); };
    s.LineReceived = [this](const QString &line) { CheckForDX(line); };
    s.Arrived = [this](const QString &text) { Show(text, true); };
    s.LineCut = [this] { Show(QStringLiteral("\r"), false); };
    s.LookChanged = [this] { look_.Publish(); };
    s.FocusCommandLine = [this] { connecting_.Publish(); };
    s.AskLan = [this](const QByteArray &line) { lanCommands_.Publish(line); };
}

// ---- the link

void SpotFeed::Start(const TerminalPrefs &prefs, bool viaLan) {
    if (session_->Active())
        return;
    filters_ = prefs.filters;
    session_->SetNodes(prefs.nodes);
    session_->Select(NodeToSelect(prefs.clusterIndex, int(session_->Nodes().size())));
    nodes_.Publish();
    session_->Open(prefs.autoConnect, viaLan);
}

void SpotFeed::Stop() {
    session_->Close();
    ClearTranscript();
}

void SpotFeed::PushConnect() {
    session_->PushConnect();
}

void SpotFeed::Select(int row) {
    session_->Select(row);
}

void SpotFeed::Command(const QString &text) {
    session_->Command(text);
}

void SpotFeed::SendLine(const QString &text) {
    session_->SendLine(text);
}

void SpotFeed::ApplySettings(const Preferences &prefs, bool clusterChanged, bool networkChanged,
                             bool viaLan) {
    if (clusterChanged) {
        ApplyFilters(prefs, filters_);
        session_->UpdateNodes(NodeList(prefs.Cluster));
        nodes_.Publish();
    }
    if (networkChanged)
        session_->SetViaLan(viaLan);
}

// ---- received text

void SpotFeed::CheckForDX(const QString &line) {
    SpotContext ctx;
    ctx.scoring = host_.LogScoring();
    ctx.pluginContest = host_.PluginContest();
    ctx.band = host_.Band();
    ctx.mode = host_.Mode();
    const QDateTime now = clock_();
    ctx.localDate = now.date();
    ctx.utc = LoggerUtc(now, host_.UtcOffset());
    if (const std::optional<CheckedSpot> spot = CheckSpot(line, filters_, ctx))
        spots_.Publish(*spot);
}

// The relayed text is what the other station showed: lines ended by CR. It goes through a
// line receiver of its own (never joined to the node's text), and is shown, not relayed again.
void SpotFeed::FromLan(const QString &text) {
    const LineReceiver::Arrival a = fromLan_.Feed(text.toUtf8());
    for (const QString &line : a.lines)
        CheckForDX(line);
    if (!a.display.isEmpty())
        Show(a.display, false);
}

void SpotFeed::Show(const QString &text, bool relay) {
    Keep(text);
    text_.Publish(TerminalText{text, relay});
}

void SpotFeed::Keep(const QString &text) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(QChar(13), from);
        if (cr < 0) {
            open_ += QStringView(text).mid(from);
            break;
        }
        open_ += QStringView(text).mid(from, cr - from);
        kept_.push_back(std::move(open_));
        open_.clear();
        if (kept_.size() > size_t(kKeptLines))
            kept_.pop_front();
        from = cr + 1;
    }
}

QString SpotFeed::Transcript() const {
    QString out;
    for (const QString &line : kept_)
        out += line + QChar(13);
    return out + open_;
}

void SpotFeed::ClearTranscript() {
    kept_.clear();
    open_.clear();
}

// ---- subscriptions

Subscription SpotFeed::OnSpot(std::function<void(const CheckedSpot &)> listener) {
    return spots_.Subscribe(std::move(listener));
}
Subscription SpotFeed::OnText(std::function<void(const TerminalText &)> listener) {
    return text_.Subscribe(std::move(listener));
}
Subscription SpotFeed::OnLook(std::function<void()> listener) {
    return look_.Subscribe(std::move(listener));
}
Subscription SpotFeed::OnNodes(std::function<void()> listener) {
    return nodes_.Subscribe(std::move(listener));
}
Subscription SpotFeed::OnConnecting(std::function<void()> listener) {
    return connecting_.Subscribe(std::move(listener));
}
Subscription SpotFeed::OnLanCommand(std::function<void(const QByteArray &)> listener) {
    return lanCommands_.Subscribe(std::move(listener));
}

bool NoticeGate::Let(const QDateTime &arrival) {
    const qint64 now = arrival.toMSecsSinceEpoch();
    while (!sent_.empty() && (now - sent_.front() >= 60000 || now < sent_.front()))
        sent_.pop_front();
    if (int(sent_.size()) >= kPerMinute)
        return false;
    sent_.push_back(now);
    return true;
}

Subscription PostNewMultiplierNotices(SpotFeed &feed) {
    return feed.OnSpot([gate = std::make_shared<NoticeGate>()](const CheckedSpot &spot) {
        if (!spot.flag.isEmpty() && AppState::Instance().UseGrowl && gate->Let(spot.utc))
            fw::Notifications::Post(QStringLiteral("New announced Multiplier"),
                                    fw::ShownText(spot.line.fullLine.trimmed()));
    });
}

} // namespace tarvik::cluster
