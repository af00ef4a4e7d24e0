// The LAN: the LAN's group socket feeds the window's AutoLAN handlers and through them the
// LAN link, which answers requests, keeps the status list, pairs logs and keeps every
// partner's queue; the link follows the log's events itself. The window answers the link's
// questions and shows its state in the LAN windows. The socket takes its bind address and
// group targets from AutoLAN and the LAN key from the settings; it guards the station against
// datagrams from strangers (LanSocket.h), which the framework's socket does not.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/cluster/ClusterHost.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/lan/Drain.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/lan/LanSocket.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logging/LanTexts.h"
#include "tarvik/logging/LogLinks.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinLanDialogs.h"

#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"

#include <QCoreApplication>
#include <QDateTime>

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
    QString CallAreaValue(const QString &dxcc, const QString &call) const override {
        const Plugin::Rules &rules = Plugin::Model();
        return Plugin::Loaded() && rules.UseCallAreas ? Plugin::CallAreaValue(rules, dxcc, call) : QString();
    }
    LogEvents &Events() override { return w_.Events(); }
    QString QrgOf(const QSO &q) const override {
        const TRCVR::RigState &rig = w_.Rig().state;
        return logging::LanFrequency(logging::RadioValues{rig.AVFOQRG, rig.BVFOQRG, rig.spliton, rig.TRXType},
                                     q.Band);
    }
    QString ClockHHMM() const override {
        const MainState &s = w_.State();
        return logging::QsoTimeStamp(QDateTime::currentDateTime(), s.times.utcOffset,
                                     s.times.ServerTimeOffset)
            .mid(11, 5);
    }
    void Ask(const QString &text, std::function<void(bool ok)> answer) override {
        answer(fw::MsgBox(text, fw::MsgBoxOKCancel | fw::MsgBoxCaution) == fw::AnswerOK);
    }
    void Tell(const QString &text) override { fw::MsgBox(text); }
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
};

// Received cluster text goes to the other stations while the settings say so.
class MainLanRelay final : public cluster::LanRelay {
public:
    explicit MainLanRelay(lan::LanLink &link) : link_(link) {}
    void SendCluster(const QString &text) override { link_.SendCluster(text); }

private:
    lan::LanLink &link_;
};

} // namespace

struct WinMain::LanSide {
    explicit LanSide(WinMain &w)
        : host(w), transport(socket, false), link(host, transport, clock), relay(link) {
        lan::SetCurrentLink(&link);
        cluster::SetLan(&relay);
        host.drained = [&w] { Drained(w); };
        socket.MemberLeft = [&w](const QString &m) { w.AutoLAN_MemberLeft(m); };
        socket.MemberJoined = [&w](const QString &m) { w.AutoLAN_MemberJoined(m); };
        socket.ReceivedMessage = [&w](const QString &sender, int command, const QString &text) {
            w.AutoLAN_ReceivedMessage(sender, command, text);
        };
        socket.Error = [&w](int code) { w.AutoLAN_Error(code); };
        socket.RefusedMore = [this] { link.RefusedMore(); };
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
            w.LogLinksNow().RealTimeReCalc();
        if (r.counter)
            w.RecountQSOs();
        if (r.list)
            w.ReloadListLog();
    }
    ~LanSide() {
        if (lan::CurrentLink() == &link)
            lan::SetCurrentLink(nullptr);
        if (&cluster::Lan() == &relay)
            cluster::SetLan(nullptr);
    }
    MainLanHost host;
    lan::LanSocket socket;
    lan::LanSocketTransport transport;
    lan::EventLoopClock clock;
    lan::LanLink link;
    MainLanRelay relay;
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

void WinMain::AutoLAN_MemberLeft(const QString &member) {
    if (lan::LanLink *link = Lan())
        link->MemberLeft(member);
}

void WinMain::AutoLAN_MemberJoined(const QString &member) {
    if (lan::LanLink *link = Lan())
        link->MemberJoined(member);
}

void WinMain::AutoLAN_ReceivedMessage(const QString &sender, int command, const QString &text) {
    if (lan::LanLink *link = Lan())
        link->Received(sender, command, text);
}

void WinMain::AutoLAN_Error(int code) {
    if (lan::LanLink *link = Lan())
        link->Error(code);
}

} // namespace tarvik
