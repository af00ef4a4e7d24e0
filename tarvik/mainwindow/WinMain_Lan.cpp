// The LAN: the LAN's group socket feeds the window's AutoLAN handlers and through them the
// LAN link, which answers requests, keeps the status list, pairs logs and keeps every
// partner's queue; the link follows the log's events itself. The window answers the link's
// questions and shows its state in the LAN windows. The socket takes its bind address and
// group targets from AutoLAN and the LAN key from the settings; it guards the station against
// datagrams from strangers (LanSocket.h), which the framework's socket does not.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/Clock.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/lan/Drain.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/lan/LanSocket.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logging/LanTexts.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinLanDialogs.h"

#include "framework/core/Report.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include <optional>

namespace tarvik {

namespace {

// What the link asks of the main window.
class MainLanHost final : public lan::LanHost {
public:
    explicit MainLanHost(WinMain &w) : w_(w) {}

    QString Station() const override { return w_.State().own.station; }
    QString Op() const override { return w_.State().own.op; }
    QString BandText() const override { return w_.EntryBandText(); }
    QString ModeText() const override { return w_.EntryModeText(); }
    fw::Database *Log() override {
        return DBModul::DBfile.IsValid() && DBModul::DBisConnected ? DBModul::DBase.get() : nullptr;
    }
    QString LogName() const override {
        return DBModul::DBfile.IsValid() ? DBModul::DBfile.Name() : QString();
    }
    int ContestIdx() const override { return w_.State().contest.ContestIdx; }
    bool OwnStationIsGerman() const override { return w_.State().own.DL; }
    QString OwnContinent() const override { return w_.State().own.MyCnt; }
    const DefinitionRules *Definition() const override { return w_.LogScoring().Definition(); }
    LogEvents &Events() override { return w_.Events(); }
    Scoring *LogScoring() override { return &w_.LogScoring(); }
    QString QrgOf(const QSO &q) const override {
        const TRCVR::RigState &rig = w_.Rig().state;
        return logging::LanFrequency(logging::RadioValues{rig.AVFOQRG, rig.BVFOQRG, rig.spliton, rig.TRXType},
                                     q.Band);
    }
    QString ClockHHMM() const override {
        const MainState &s = w_.State();
        return logging::QsoTimeStamp(fw::Now(), s.times.utcOffset, s.times.ServerTimeOffset).mid(11, 5);
    }
    // The link asks and tells while datagrams arrive, unbidden: a notice is a line in the LAN
    // window and the status line's word, a question waits until the operator opens it. A
    // question's text need not name the partner it is about: each asking waits as its own (the
    // link asks each once).
    void Ask(const QString &text, std::function<void(bool ok)> answer) override {
        w_.AskUnbidden(
            unbidden::Source::LanQuestion, text, fw::MsgBoxOKCancel | fw::MsgBoxCaution,
            [answer](int a) { answer(a == fw::AnswerOK); }, {}, QStringLiteral("asking %1").arg(++asked_));
    }
    void Tell(const QString &text) override { w_.TellUnbidden(unbidden::Source::LanNotice, text); }
    void MembersChanged() override {
        if (WinLAN::IsOpen())
            WinLAN::IfOpen()->Refresh();
    }
    void ShowStatusWindow() override { WinLAN::Open().Refresh(); }
    void LogOffered(const QString &ip, const QString &station, const QString &log, bool synced) override {
        WinMergeLogViaLan::Ensure().AddLog(ip, station, log, synced);
    }
    void PartnerDrained(const QString &) override {
        if (drained)
            drained();
    }
    std::function<void()> drained; // the batch's refreshes (the window's own)

private:
    WinMain &w_;
    quint64 asked_ = 0;
};

// Cluster text between the spot feed and the other stations, while the settings say so: what
// the node sends goes out, what another station relays comes into the feed. (Commands typed
// via the LAN are not carried: no station takes them.)
class MainLanRelay final {
public:
    MainLanRelay(lan::LanLink &link, cluster::SpotFeed &feed)
        : link_(link), sent_(feed.OnText([&link](const cluster::TerminalText &t) {
              if (t.relay)
                  link.SendCluster(t.text);
          })) {
        link_.ClusterText = [&feed](const QString &text) { feed.FromLan(text); };
    }
    ~MainLanRelay() { link_.ClusterText = nullptr; }
    MainLanRelay(const MainLanRelay &) = delete;
    MainLanRelay &operator=(const MainLanRelay &) = delete;

private:
    lan::LanLink &link_;
    cluster::Subscription sent_;
};

} // namespace

struct WinMain::LanSide {
    explicit LanSide(WinMain &w) : host(w), transport(socket, false), link(host, transport, clock) {
        lan::SetCurrentLink(&link);
        if (w.Feed())
            relay.emplace(link, *w.Feed());
        host.drained = [&w] { Drained(w); };
        socket.MemberLeft = [&w](const QString &m) { w.AutoLAN_MemberLeft(m); };
        socket.MemberJoined = [&w](const QString &m) { w.AutoLAN_MemberJoined(m); };
        socket.ReceivedMessage = [&w](const QString &sender, int command, const QString &text) {
            w.AutoLAN_ReceivedMessage(sender, command, text);
        };
        socket.Error = [&w](int code) { w.AutoLAN_Error(code); };
        socket.RefusedMore = [this] { link.RefusedMore(); };
        socket.Warning = [this](const QString &text) { link.Warning(text); };
        // The others hear this station leave when the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &socket, [this] { link.Shutdown(); });
    }
    // A partner has nothing more queued here: what the settings ask is refreshed once for the
    // batch (each received QSO already went into the list, the counter and the statistics).
    static void Drained(WinMain &w) {
        const ListState &ls = w.state_.lists;
        const bool newestOfAll = w.MenuMark(QStringLiteral("LogShowallop")) &&
                                 ls.view == ListState::View::Recent && ls.LogTop == 0;
        const lan::DrainRefresh r = lan::RefreshOnDrain(w.state_.LAN, newestOfAll, w.ListLog->SelCount() > 0);
        if (r.statistics)
            w.RestartStatistics();
        if (r.realTime)
            RealTimeHub::Instance().Reload();
        if (r.counter)
            w.RecountQSOs();
        if (r.list)
            w.ReloadListLog();
    }
    ~LanSide() {
        relay.reset();
        if (lan::CurrentLink() == &link)
            lan::SetCurrentLink(nullptr);
    }
    MainLanHost host;
    lan::LanSocket socket;
    lan::LanSocketTransport transport;
    lan::EventLoopClock clock;
    lan::LanLink link;
    std::optional<MainLanRelay> relay; // with the application's spot feed
};

void WinMain::LanSideDeleter::operator()(LanSide *side) const {
    delete side;
}

lan::LanLink *WinMain::Lan() {
    if (!lan_ && AutoLAN)
        lan_.reset(new LanSide(*this));
    return lan_ ? &lan_->link : nullptr;
}

void WinMain::RestartLan() {
    if (lan::LanLink *link = Lan()) {
        lan_->socket.BindAddress = AutoLAN->BindAddress;
        lan_->socket.GroupTargets = AutoLAN->GroupTargets;
        link->SetOptions(state_.LAN);
        link->Init();
        if (WinLAN::IsOpen())
            WinLAN::IfOpen()->Refresh();
    }
}

namespace {

// While the LAN's data are handled, a failure the log layer or the scoring reports (a partner's
// QSO that met a lock, a full disk) comes unbidden: a box of its own that takes no keyboard, one
// per text, instead of the window-modal box of a failure of the operator's own doing.
class UnbiddenErrors {
public:
    explicit UnbiddenErrors(WinMain &w) : before_(fw::ErrorPresenter()) {
        QPointer<WinMain> self(&w);
        fw::SetErrorPresenter([self, before = before_](const QString &text) {
            if (self)
                self->TellUnbidden(unbidden::Source::LogError, text);
            else if (before)
                before(text);
        });
    }
    ~UnbiddenErrors() { fw::SetErrorPresenter(before_); }
    UnbiddenErrors(const UnbiddenErrors &) = delete;
    UnbiddenErrors &operator=(const UnbiddenErrors &) = delete;

private:
    std::function<void(const QString &)> before_;
};

} // namespace

void WinMain::AutoLAN_MemberLeft(const QString &member) {
    const UnbiddenErrors unbidden(*this);
    if (lan::LanLink *link = Lan())
        link->MemberLeft(member);
}

void WinMain::AutoLAN_MemberJoined(const QString &member) {
    const UnbiddenErrors unbidden(*this);
    if (lan::LanLink *link = Lan())
        link->MemberJoined(member);
}

void WinMain::AutoLAN_ReceivedMessage(const QString &sender, int command, const QString &text) {
    const UnbiddenErrors unbidden(*this);
    if (lan::LanLink *link = Lan())
        link->Received(sender, command, text);
}

void WinMain::AutoLAN_Error(int code) {
    const UnbiddenErrors unbidden(*this);
    if (lan::LanLink *link = Lan())
        link->Error(code);
}

} // namespace tarvik
