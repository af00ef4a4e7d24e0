// Logging the entry line's QSO, the recent-QSO list's standard reload and the QSO counter,
// and the next sent serial number. The decisions are in tarvik/logging. A question on a
// doubtful exchange is a window-modal box: the radio, the keyer and the LAN go on while it
// is open, and its answer stores the QSO prepared when it was asked.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/Clock.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QPointer>

namespace tarvik {

namespace saveui {

bool LogOpen() {
    return DBModul::DBisConnected && DBModul::DBase && DBModul::DBase->IsConnected();
}

logging::LogOwner OwnerOf(const MainState &s) {
    logging::LogOwner o;
    o.contestIdx = s.contest.PluginContest ? int(kDefinitionFile) : s.contest.ContestIdx;
    o.pluginContest = s.contest.PluginContest;
    o.myCQ = s.own.MyCQ;
    o.dl = s.own.DL;
    o.myCnt = s.own.MyCnt;
    o.autoInc = s.own.AutoInc;
    o.myLocator = s.own.MyLocator;
    o.myNum = s.own.MyNum;
    o.station = s.own.station;
    o.op = s.own.op;
    return o;
}

bool Ask(logging::Question q) {
    return fw::MsgBox(logging::QuestionText(q), fw::MsgBoxOKCancel | fw::MsgBoxCaution) == fw::AnswerOK;
}

// Puts the questions to the operator one after the other, each window-modal over w: done(true)
// once every one is answered with OK, done(false) at the first other answer.
void AskEach(WinMain &w, std::vector<logging::Question> questions, std::function<void(bool)> done) {
    if (questions.empty()) {
        done(true);
        return;
    }
    const logging::Question q = questions.front();
    questions.erase(questions.begin());
    QPointer<WinMain> alive(&w);
    fw::MsgBoxAsync(
        logging::QuestionText(q), fw::MsgBoxOKCancel | fw::MsgBoxCaution,
        [alive, questions = std::move(questions), done = std::move(done)](int answer) mutable {
            if (!alive)
                return;
            if (answer != fw::AnswerOK)
                done(false);
            else
                AskEach(*alive, std::move(questions), std::move(done));
        },
        {}, &w);
}

// Stores the prepared QSO; then the entry line is made ready for the next one. Nothing acts on
// the QSO before its row is stored: everything that follows the log hears of the stored row from
// the log layer. A QSO the log cannot take now (a cause outside it) is kept whole and stored once
// the log takes it (WinMain_Held.cpp), and QSOs kept before go first: what is typed next is a new
// QSO either way.
void Store(WinMain &w, const logging::NewQso &n, const logging::EntryValues &e,
           const logging::LogOwner &owner) {
    MainState &s = w.State();
    const bool newest = s.lists.view == ListState::View::Recent && s.lists.LogTop == 0;
    DBModul::WriteResult stored;
    if (!w.StoreHeldQsos())
        stored.error = QStringLiteral("QSOs before it wait to be stored");
    else if (!LogOpen())
        stored.error = QStringLiteral("the log is not open");
    else
        stored = w.LogWrites().Insert(n.row);
    if (!stored.ok) {
        fw::Beep();
        w.HoldQso(n.row, e.call, stored.error, stored.locked);
    }

    w.Entry().EditNumTX->SetText(logging::NextSentNumber(e.numTX, owner, Plugin::Model()));
    if (!newest)
        w.ReloadListLog(); // back to the newest QSOs
    w.Entry().ListHistory->SetVisible(false);
    w.ListLog->SetVisible(true);
    w.ListLog->SetScrollPosition(0);
    w.Entry().EditCall->SetFocus();

    w.Entry().EditNumRX->SetText({});
    w.Entry().EditRxLocator->SetText({});
    w.Entry().EditCall->SetText({});
    if (w.MenuMark("LogResetrstto599afterlogging")) {
        const QString report = logging::DefaultReport(e.mode);
        w.Entry().EditrstRX->SetText(report);
        w.Entry().EditrstTX->SetText(report);
    }
    if (s.entry.SandPtoGo) {
        s.entry.SandP = false;
        w.Entry().ToggleOpsMode();
        s.entry.SandPtoGo = false;
    }
    if (s.entry.RunToGo) {
        s.entry.SandP = true;
        w.Entry().ToggleOpsMode();
        s.entry.RunToGo = false;
    }
}

bool ShowQuery(WinMain &w, const DBModul::BoundQuery &query) {
    if (!LogOpen())
        return false;
    const std::optional<std::vector<QStringList>> rows = DBModul::ListRows(query);
    if (!rows) {
        // Reported; the rows stay as they were, unless they are of another log.
        if (!w.ListShowsRowsOfOpenLog())
            w.ShowListLogRows({});
        return false;
    }
    w.ShowListLogRows(*rows);
    return true;
}

} // namespace saveui

using namespace saveui;

void WinMain::ReloadListLog() {
    if (LogOpen() && listIndexed_ != DBModul::DBase->Handle()) {
        DBModul::EnsureListIndexes(*DBModul::DBase);
        listIndexed_ = DBModul::DBase->Handle();
    }
    const bool all = MenuMark("LogShowallop");
    StaticLog->SetText(all ? QStringLiteral("Last 150 QSOs") : "Last 150 QSOs by " + state_.own.station);
    state_.lists.view = ListState::View::Recent;
    state_.lists.LogTop = 0;
    const DBModul::BoundQuery q = DBModul::RecentQsos(all, state_.own.station, 0);
    if (ShowQuery(*this, q))
        newestShown_ = NewestNow();
}

bool WinMain::ListShowsRowsOfOpenLog() const {
    return LogOpen() && listRowsFile_ == DBModul::DBfile.Path();
}

WinMain::NewestShown WinMain::NewestNow() const {
    return {DBModul::DBase->Handle(), DBModul::DBase->DatabaseFile, MenuMark("LogShowallop"),
            state_.own.station};
}

void WinMain::ShowNewestQsos() {
    const bool newest = state_.lists.view == ListState::View::Recent && state_.lists.LogTop == 0;
    if (newest && newestShown_ && LogOpen() && *newestShown_ == NewestNow())
        return;
    ReloadListLog();
}

// An edit under way keeps its QSO chosen, and what is typed on the edit page, when the rows
// come anew (a view changed, a reload from the log); a QSO the rows no longer hold ends it.
void WinMain::ShowListLogRows(std::vector<QStringList> rows) {
    const bool editing = PagePanel1->Value() == 1 && !Entry().ListHistory->Visible();
    const QString edited = editing ? recent_.Cell(ListLog->ListIndex(), 0) : QString();
    keepEditPage_ = !edited.isEmpty();
    newestShown_.reset();
    listRowsFile_ = LogOpen() ? DBModul::DBfile.Path() : QString();
    ListLog->DeleteAllRows();
    ListLog->AddRows(rows);
    recent_.Reset(std::move(rows));
    const int row = keepEditPage_ ? recent_.RowOf(edited) : -1;
    if (row >= 0)
        ListLog->SetListIndex(row);
    keepEditPage_ = false;
    if (!edited.isEmpty() && row < 0)
        ListLog_Change();
}

void WinMain::RecountQSOs() {
    if (LogOpen()) {
        fw::Database &db = *DBModul::DBase;
        db.ClearError();
        const bool all = MenuMark("LogShowallop");
        const std::int64_t n =
            SetupQueries::QsoCount(db, all ? std::nullopt : std::optional<QString>(state_.own.station));
        if (!db.Error()) // else the log's count stays as it was
            state_.lists.qsoCount = n;
    }
    ShowQsoNumber();
}

void WinMain::ShowQsoNumber() {
    const QString path = LogOpen() ? DBModul::DBfile.Path() : lastLogPath_;
    const int held = held_.CountFor(
        path, MenuMark("LogShowallop") ? std::nullopt : std::optional<QString>(state_.own.station));
    entry_->ShowQsoNumber(state_.lists.qsoCount + held + 1);
}

void WinMain::NoteSentSerial(const QString &band, const QString &numtx) {
    const QString path = LogOpen() ? DBModul::DBfile.Path() : lastLogPath_;
    if (serialsOf_ != path) {
        serialsOf_ = path;
        lastSerial_.clear();
    }
    const int n = numtx.trimmed().toInt();
    for (const QString &key : {band, QString()})
        lastSerial_[key] = std::max(lastSerial_[key], n);
}

void WinMain::SavetoLog() {
    if (saveAsking_) { // the open question's answer finishes the save of the QSO
        fw::Beep();
        return;
    }
    if (LogOpen())
        lastLogPath_ = DBModul::DBfile.Path();
    else if (lastLogPath_.isEmpty()) { // no log yet to keep the QSO for
        fw::MsgBoxAsync(entry::kNoLogOpen, this);
        return;
    }
    if (!entry_->ExchangeReady())
        return; // the entry line says which field and why
    const QDateTime now = fw::Now();
    const logging::EntryValues e = entry_->Values();
    const QString call = e.call.toUpper();

    const Country country = DXCC::GetDXCC(call, now);
    entry_->ShowCountry(country.DXCC, country.Cnt, QString::number(country.Zone), country.Cntry);
    TimerBand->SetMode(fw::Timer::ModeMultiple);

    const TRCVR::RigState &rig = Rig().state;
    const logging::RadioValues radio{rig.AVFOQRG, rig.BVFOQRG, rig.spliton, rig.TRXType};
    const logging::LogOwner owner = OwnerOf(state_);
    const QString stamp = logging::QsoTimeStamp(now, state_.times.utcOffset, state_.times.ServerTimeOffset);
    entry_->ChecksNow(); // the scoring checks on the entry line's band
    const logging::NewQso n = logging::PrepareQso(e, radio, owner, stamp, country, LogScoring(),
                                                  state_.contest.Multi, Plugin::Model());
    if (n.refused) {
        entry_->RefuseQso(*n.refused);
        return;
    }
    if (n.questions.empty()) {
        Store(*this, n, e, owner);
        return;
    }
    saveAsking_ = true;
    QPointer<WinMain> self(this);
    AskEach(*this, n.questions, [self, n, e, owner](bool ok) {
        if (!self)
            return;
        self->saveAsking_ = false;
        if (!ok) {
            self->Entry().EditNumRX->SetFocus();
            return;
        }
        Store(*self, n, e, owner);
    });
}

// The log's greatest sent serial and the kept QSOs', and one. While the log can't be read (gone,
// locked) the greatest this window last knew of it counts.
int WinMain::GetNextTxNumber() {
    // Per band in the VHF contest and in a definition contest that numbers each band.
    const bool perBand = state_.contest.Caps().serialPerBand ||
                         (state_.contest.PluginContest && Plugin::Model().SeparateNumbers);
    const std::optional<QString> band = perBand ? std::optional<QString>(EntryBandText()) : std::nullopt;
    const QString path = LogOpen() ? DBModul::DBfile.Path() : lastLogPath_;
    if (serialsOf_ != path) {
        serialsOf_ = path;
        lastSerial_.clear();
    }
    int &known = lastSerial_[band.value_or(QString())];
    if (LogOpen()) {
        bool read = false;
        const int next = SetupQueries::NextTxSerial(*DBModul::DBase, band, &read);
        if (read)
            known = next - 1;
    }
    return std::max(known, held_.MaxSerialFor(path, band)) + 1;
}

} // namespace tarvik
