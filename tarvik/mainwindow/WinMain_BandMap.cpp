// The main window's band-map and spot hooks: what the band map windows ask of it (band,
// radio, take-over into the entry line), the QSO menu's "Add to Band Map", "Spot last QSO"
// and "Add to Memory Pad", the automatic fill on a move of the radio and the worked-before
// check. (Cluster spots reach the band map from the application's spot feed; the worked
// marking follows the log's events: WinMain_LogEvents.cpp.)
#include "framework/core/Clock.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/bandmap/MainHooks.h"
#include "tarvik/cluster/MultiCheck.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/rig/RigLink.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinTerminal.h"

#include "framework/core/Format.h"

namespace tarvik {

namespace {

WinMain *Main() {
    return WinMain::InstanceIfOpen();
}

double RadioKHzOf(WinMain &w) {
    return fw::Val(w.Rig().state.AVFOQRG);
}

// The definition file counts a station once in the whole contest.
bool OncePerContest(WinMain &w) {
    if (!w.State().contest.PluginContest || !w.LogScoring().IsOpen())
        return false;
    const auto *engine = dynamic_cast<const Plugin::Engine *>(w.LogScoring().Definition());
    return engine && engine->rules().QSOsPerModeOrBand == 3;
}

// A spot's call (and its number, when it has one) into the entry line, as taken from the map.
void FillEntry(WinMain &w, const QString &call, const QString &rxnum) {
    if (!rxnum.isEmpty())
        w.Entry().EditNumRX->SetText(rxnum);
    w.Entry().EditCall->SetText(call);
    w.State().entry.CallAutoAdded = true;
}

class MainBandMapHost : public bandmap::Host {
public:
    int BandIndex() const override { return Main() ? Main()->EntryBand() : 0; }
    double RadioKHz() const override { return Main() ? RadioKHzOf(*Main()) : 0; }
    int UtcOffset() const override { return Main() ? Main()->State().times.utcOffset : 0; }
    bool SearchAndPounce() const override { return Main() && Main()->State().entry.SandP; }
    bool TakeOverOn() const override {
        return Main() && Main()->MenuMark(QStringLiteral("QSOTakeOverBandMap"));
    }
    bool WorkedOnAllBands() const override { return Main() && OncePerContest(*Main()); }
    void QRGInput(double kHz) override {
        if (WinMain *w = Main())
            w->QRGInput(kHz);
    }
    void TakeSpot(const QString &call, const QString &rxnum) override {
        WinMain *w = Main();
        if (!w)
            return;
        FillEntry(*w, call, rxnum);
        w->Entry().EditCall->SetFocus();
        w->Show();
    }
    void FillFromMap(const QString &call, const QString &rxnum) override {
        if (WinMain *w = Main())
            FillEntry(*w, call, rxnum);
    }
};

MainBandMapHost &HostObject() {
    static MainBandMapHost host;
    return host;
}

} // namespace

// ---- the main window

void WinMain::InstallBandMapHooks() {
    bandmap::SetHost(&HostObject());
}

void WinMain::RemoveBandMapHooks() {
    if (&bandmap::CurrentHost() == &HostObject())
        bandmap::SetHost(nullptr);
}

bool WinMain::CallWkdBefore(const QSO &spot) {
    return cluster::CallWkdBefore(LogScoring(), state_.contest.PluginContest, spot);
}

// "Add to Band Map": the entry line's call at the radio's frequency, or the newest QSO of the
// recent-QSO list where it was logged. The entry line keeps its call and number.
bool WinMain::_QSOAddtoBandMap_Action() {
    bandmap::AddInputs in;
    in.callField = entry_->EditCall->Text();
    in.numField = entry_->EditNumRX->Text();
    in.radioKHz = RadioKHzOf(*this);
    in.hasLatest = recent_.Count() > 0;
    if (in.hasLatest) {
        in.latestCall = recent_.Cell(0, 2);
        in.latestQrgrx = recent_.Cell(0, bandmap::LatestQrgrxColumn(state_.contest.ContestIdx));
    }
    std::optional<bandmap::AddPlan> plan = bandmap::PlanAddToBandMap(in);
    if (!plan)
        return true;
    if (plan->typedCall) {
        QSO q;
        q.Callsign = plan->placement.call;
        q.Band = EntryBandText();
        q.Mode = EntryModeText();
        plan->placement.colour = CallWkdBefore(q) ? bandmap::ColourWorked() : bandmap::ColourGrey();
    }
    WinBandMap::Instance().Place(plan->placement);
    return true;
}

// On every change of the radio's frequency: a typed call left behind goes onto the band map,
// a call taken from the band map is let go.
void WinMain::AutoFillBandMap() {
    bandmap::AutoFillInputs in;
    in.autoFill = MenuMark(QStringLiteral("QSOAutoFillBandMap"));
    in.takeOver = MenuMark(QStringLiteral("QSOTakeOverBandMap"));
    in.searchAndPounce = state_.entry.SandP;
    in.callAutoAdded = state_.entry.CallAutoAdded;
    in.callField = entry_->EditCall->Text();
    in.numField = entry_->EditNumRX->Text();
    in.mode = EntryModeText();
    in.status = state_.entry.status;
    in.radioKHz = RadioKHzOf(*this);
    in.lastCheckedHz = state_.entry.LastCheckedQRG;
    const bandmap::AutoFillPlan plan = bandmap::PlanAutoFill(in);
    if (plan.fill) {
        WinBandMap::Instance().Place(*plan.fill);
        entry_->EditNumRX->SetText({});
        entry_->EditCall->SetText({});
        entry_->EditCall->SetFocus();
    } else if (plan.release) {
        state_.entry.CallAutoAdded = false;
        entry_->EditCall->SetText({});
        entry_->EditNumRX->SetText({});
    }
}

// The radio's VFO A moved: the band map's marker, the automatic fill, then the take-over.
void WinMain::RadioMovedForBandMap() {
    WinBandMap *map = WinBandMap::IfExists();
    if (map)
        map->DrawTRX();
    AutoFillBandMap();
    if ((map = WinBandMap::IfExists()))
        map->FillLogFromMap();
}

// "Spot last QSO": the log's newest QSO as a spot command on the cluster link.
bool WinMain::_QSOSpotlastQSO_Action() {
    WinTerminal *terminal = WinTerminal::IfOpen();
    if (!terminal || !terminal->Connected() || !saveui::LogOpen())
        return true;
    if (const std::optional<SetupQueries::CallQrg> q = SetupQueries::NewestQso(*DBModul::DBase))
        terminal->SendLine(bandmap::SpotLine(q->qrgrx, q->call));
    return true;
}

// "Add to Memory Pad": the entry line's station noted with band, mode, frequency and time;
// the entry line cleared for the next call.
bool WinMain::_QSOQSOtoMemoryPad_Action() {
    const QDateTime utc = fw::Now().addSecs(-60 * qint64(state_.times.utcOffset));
    if (!entry_->EditCall->Text().isEmpty()) {
        bandmap::MemPad().AddNote(bandmap::MakeMemPadNote(entry_->EditCall->Text(), EntryBandText(),
                                                          EntryModeText(), Rig().state.AVFOQRG, utc));
        entry_->ClearMasks();
    }
    bandmap::MemPad().RefreshSoon();
    return true;
}

} // namespace tarvik
