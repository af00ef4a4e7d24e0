// The entry line: the live check of the call field, the call-field commands, the entry
// reset, Log QSO and the QSY to a typed frequency. The decisions are tarvik/entry's; these
// handlers read the controls, ask them and show the answer.
#include "tarvik/entry/Commands.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/mainwindow/WinMain_EntrySide.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

#include <QPolygon>

namespace tarvik {

namespace entryui {

QString Shown(const QString &caption) {
    return QString(caption).replace(QLatin1String("&&"), QLatin1String("&"));
}

void StopAutoCQ(WinMain &w) {
    w.TimerAutoCQ->SetMode(fw::Timer::ModeOff);
    w.TimerAutoCQ_CW(false);
    w.TimerKenwoodCW->SetMode(fw::Timer::ModeOff);
    w.TimerK3askPTT->SetMode(fw::Timer::ModeOff);
}

entry::EntryChecks &ChecksFor(WinMain &w) {
    entry::EntryChecks &checks = w.Checks();
    checks.SetEntryLine(w.EntryBand(), w.MenuMark("LogFullMultiCheck"));
    return checks;
}

void SendExchange(WinMain &w) {
    switch (entry::ExchangeSenderFor(w.EntryModeText())) {
    case entry::ExchangeSender::CW:
        w.SendCWExchange();
        break;
    case entry::ExchangeSender::RTTY:
        w.SendRTTYExchange();
        break;
    case entry::ExchangeSender::BPSK:
        w.SendBPSKExchange();
        break;
    case entry::ExchangeSender::HELL:
        w.SendHellExchange();
        break;
    case entry::ExchangeSender::None:
        break;
    }
}

} // namespace entryui

using namespace entryui;

WinMain::EntrySide &WinMain::Side() {
    if (!entry_) {
        entry_ = std::make_unique<EntrySide>(state_, LogScoring());
        entry_->ownLinks = MakeOwnEntryLinks(*this);
        entry_->checks.SetLinks(entry_->ownLinks.get());
    }
    return *entry_;
}

entry::EntryChecks &WinMain::Checks() {
    return Side().checks;
}

void WinMain::SetEntryLinks(entry::EntryLinks *links) {
    EntrySide &side = Side();
    side.checks.SetLinks(links ? links : side.ownLinks.get());
}

void WinMain::Event_Activate() {
    EditCall->SetFocus();
    SetESM();
}

void WinMain::EditCall_Open() {
    EditCall->SetFocus();
    EditCall->SetMask(">" + QString(16, '&'));
    InstallTabFilters(*this);
}

void WinMain::ShowStatus(const QString &text, std::optional<QColor> color, bool dupe) {
    if (color)
        StaticStatus->SetTextColor(*color);
    state_.entry.status = text;
    state_.entry.dupe = dupe;
    LayOutStatus();
}

void WinMain::ShowStatus2(const QString &text, std::optional<QColor> color) {
    if (color)
        StaticStatus2->SetTextColor(*color);
    state_.entry.status2 = text;
    StaticStatus2->SetFittingText(text);
    LayOutStatus();
}

// The status line shows its message whole: a long one takes the second line too while that
// line is free, and one longer still loses the middle of its path (the whole text in its tip).
void WinMain::LayOutStatus() {
    constexpr int kLine = 20;
    const QString &text = state_.entry.status;
    const bool secondFree = !StaticStatus2->Visible() || state_.entry.status2.isEmpty();
    const int room = RoundStatus->Top() + RoundStatus->Height() - 2 - StaticStatus->Top();
    const int height = secondFree && room >= 2 * kLine && !StaticStatus->FitsOneLine(text) ? room : kLine;
    if (StaticStatus->Height() != height)
        StaticStatus->SetHeight(height);
    StaticStatus->SetFittingText(text);
}

void WinMain::EditCall_TextChange() {
    entry::EntryChecks &checks = ChecksFor(*this);
    const QString call = EditCall->Text();
    const entry::LiveResult r =
        entry::RunLiveCheck({call, EntryBandText(), EntryModeText(), entry::UtcNow(state_)}, checks);
    state_.entry.LastCheckedQRG = r.lastCheckedQrg;
    if (EditCall->Mask() != r.mask)
        EditCall->SetMask(r.mask);
    if (!r.checked) {
        ShowStatus(r.status.text, r.status.color, r.dupe);
        ShowStatus2({});
    } else {
        StaticDist->SetTextColor(entry::kBlack);
        StaticDist->SetText(r.distLine);
        if (r.heading) {
            state_.entry.hdg = *r.heading;
            CanDir->Refresh();
            entry::EntryLinks &links = checks.Links();
            if (links.WinMapIsOpen()) {
                links.DrawStation(r.q.Locator);
                links.DrawPath(state_.own.MyLocator, r.q.Locator);
            }
        }
        StaticCnt->SetText(r.cnt);
        StaticCntry->SetText(r.cntry);
        StaticDXCC->SetText(r.dxcc);
        StaticZone->SetText(r.zone);
        if (r.numRx)
            EditNumRX->SetText(*r.numRx);
        ShowStatus(r.status.text, r.status.color, r.dupe);
    }
    if (r.armSearch) {
        TimerCheckPartitial->SetMode(fw::Timer::ModeSingle);
        TimerCheckPartitial->Reset();
    } else {
        Side().partial.Invalidate();
        EditMaster->SetText({});
    }
    SetESM();
}

void WinMain::CanDir_Paint(fw::Graphics &g) {
    QPainter &p = g.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(14, 11);
    p.rotate(state_.entry.hdg);
    p.fillRect(-5, -10, 10, 20, QColor(234, 255, 203));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(0, -10), QPoint(-5, 10), QPoint(5, 10)}));
    p.restore();
}

bool WinMain::CheckCall(const QString &text) {
    const entry::CallCommand c = entry::ParseCallCommand(text);
    entry::EntryLinks &links = Checks().Links();
    switch (c.kind) {
    case entry::CallCommand::Pause: {
        const int ms = std::max(1, entry::PauseMs(c.number));
        TimerAutoCQ->SetPeriod(ms);
        entry::StorePause(state_, EntryModeText(), ms);
        EditCall->SetText({});
        return false;
    }
    case entry::CallCommand::Qsy:
        QRGInput(c.number);
        EditCall->SetText({});
        return false;
    case entry::CallCommand::Split:
        if (links.SplitOn())
            links.SplitOff();
        else
            links.SplitOnn();
        EditCall->SetText({});
        return false;
    case entry::CallCommand::Operator:
        state_.own.op = c.op;
        StaticOp->SetText("op: " + c.op);
        EditCall->SetText({});
        links.NewOp(c.op);
        return false;
    case entry::CallCommand::Call:
        return true;
    case entry::CallCommand::Empty:
        break;
    }
    return false;
}

void WinMain::QRGInput(double kHz) {
    entry::EntryLinks &links = Checks().Links();
    const entry::QsyPlan p = entry::PlanQsy(kHz, EntryMode(), EntryBand(), links.TRXType(), links.SplitOn(),
                                            state_.contest.ContestIdx);
    if (p.refused) { // a frequency outside every band changes nothing
        fw::Beep();
        fw::MsgBox("Out of band ");
        return;
    }
    // The steps run on timers with their pauses between them; each asks for
    // the links anew, as they stand then.
    using Step = TRCVR::StepRunner;
    std::vector<Step::Step> steps;
    if (p.k3)
        steps.insert(steps.end(),
                     {Step::Do([this, kHz] { Checks().Links().SetVFOA(kHz); }), Step::Pause(800)});
    if (p.mode > 0)
        steps.insert(steps.end(), {Step::Do([this, p] {
                                       // The pop-up moves as if the radio had moved it: the
                                       // next step sends the mode itself.
                                       if (p.selectMode)
                                           SelectMode(p.mode, true);
                                   }),
                                   Step::Pause(20), Step::Do([this, p] {
                                       Checks().Links().SetMode(p.mode, p.band);
                                       if (p.splitAgain)
                                           Checks().Links().SplitOnn();
                                   })});
    steps.push_back(Step::Do([this, p] {
        if (p.selectBand)
            SelectBand(p.band, true);
    }));
    steps.insert(steps.end(), {Step::Pause(60), Step::Do([this, p, kHz] {
                                   if (!p.k3)
                                       Checks().Links().SetVFOA(kHz);
                                   if (p.splitAgain)
                                       Checks().Links().SplitOnn();
                               })});
    Steps(Lane::Qsy).Run(std::move(steps));
}

void WinMain::ClearMasks() {
    entry::EntryLinks &links = Checks().Links();
    if (links.WinMapIsOpen())
        links.DrawStation({});
    ReloadListLog();
    state_.entry.CallAutoAdded = false;
    ShowStatus({});
    ShowStatus2({});
    EditCall->SetText({});
    EditNumRX->SetText({});
    StaticCWEcho->SetText({});
    EditRxLocator->SetText({});
    const QString report = entry::IsPhone(EntryModeText()) ? QStringLiteral("59") : QStringLiteral("599");
    EditrstRX->SetText(report);
    EditrstTX->SetText(report);
    EditCall->SetFocus();
    ListHistory->SetVisible(false);
    ListLog->SetVisible(true);
    ListLog->SetListIndex(-1);
    ListLog->SetScrollPosition(0);
    ListPrevQSO->SetListIndex(-1);
}

void WinMain::ClearCallDisplay() {
    for (fw::TextField *f : {EditCall, EditNumRX, EditRxLocator})
        f->SetText({});
    for (fw::Label *l : {StaticStatus, StaticStatus2, StaticCWEcho, StaticDist, StaticCnt, StaticCntry,
                         StaticDXCC, StaticZone})
        l->SetText({});
    ClearListPrevQSO();
    ListPrevQSO->SetHeading(0, QStringLiteral(" "));
    EditMaster->SetText({});
    ListHistory->SetVisible(false);
    ListLog->SetVisible(true);
    state_.entry.hdg = 0;
    CanDir->Refresh();
}

bool WinMain::_LogClearmasks_Action() {
    ClearMasks();
    return true;
}

void WinMain::BevelLogQSO_Open() {
    // Made on the window already, so it stays where it is when EditRTTY moves.
}

void WinMain::BevelLogQSO_Action() {
    if (PagePanel1->Value() != 0 || !CheckCall(EditCall->Text()))
        return;
    if (state_.keyer.CWExchangeActive) {
        state_.keyer.SaveToGo = true;
        return;
    }
    state_.keyer.SentHisCall.clear();
    SavetoLog();
}

bool WinMain::_MemoryLogQSO_Action() {
    BevelLogQSO_Action();
    return true;
}

} // namespace tarvik
