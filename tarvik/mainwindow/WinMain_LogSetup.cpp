// Setting the logger up for the open log, and reloading the log view after an import.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/AppState.h"
#include "tarvik/core/LogTitle.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/rig/BandMode.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/startup/ContestLayout.h"
#include "tarvik/startup/CountryEditorLink.h"
#include "tarvik/startup/LogSetup.h"
#include "tarvik/startup/StartupPrefs.h"
#include "tarvik/windows/WinMulti.h"

#include "common/country/DXCC.h"
#include "framework/core/Memory.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

namespace tarvik {

namespace {

bool LogOpen() {
    return DBModul::DBfile.IsValid() && DBModul::DBisConnected && DBModul::DBase;
}

void ShowMessages(const std::vector<Plugin::Message> &messages) {
    for (const Plugin::Message &m : messages) {
        if (m.beep)
            fw::Beep();
        fw::MsgBox(m.text);
    }
}

} // namespace

Scoring &WinMain::LogScoring() {
    if (!scoring_) {
        scoring_ = std::make_unique<Scoring>();
        // The rows the scoring rewrites are changes of the log like any other.
        scoring_->SetEvents(&events_);
    }
    return *scoring_;
}

void WinMain::OpenLogScoring(bool inBackground) {
    Scoring &scoring = LogScoring();
    scoring.Close();
    if (!LogOpen())
        return;
    ContestContext ctx;
    ctx.ContestIdx = state_.contest.ContestIdx;
    ctx.MyDXCC = state_.own.MyDXCC;
    ctx.MyCnt = state_.own.MyCnt;
    ctx.MyITU = state_.own.MyITU;
    ctx.DL = state_.own.DL;
    ctx.MyLocator = state_.own.MyLocator;
    ctx.DistancesIn = state_.times.DistancesIn;
    ctx.FDMulti = state_.own.FDMulti;
    ctx.BandIndex = EntryBand();
    ctx.FullMultiCheck = MenuMark("LogFullMultiCheck");
    // A definition contest is scored by the rules of the definition it loaded.
    scoring.SetDefinitionRules(
        state_.contest.PluginContest ? std::make_shared<Plugin::Engine>(Plugin::Model()) : nullptr);
    if (inBackground)
        scoring.OpenInBackground(*DBModul::DBase, ctx, [this] { ScoresRead(); });
    else
        scoring.Open(*DBModul::DBase, ctx);
}

// The scoring has read the log opened in the background: the score line, the QSOs stored without
// a country, the checks of a call typed meanwhile and an open Multis window take its groups.
void WinMain::ScoresRead() {
    TotalPoints();
    if (countriesComplete_)
        GiveQsosTheirCountries();
    entry_->CheckCallAgain();
    // A Multis window opened meanwhile counted rows without the marks the read writes.
    if (WinMulti *multis = fw::InstanceIfOpen<WinMulti>())
        multis->CountAgain();
    fw::ReleaseFreedMemory(); // what reading the log took for a while
}

// Whatever follows the log starts on this one: the recent-QSO list, its caption and the
// number of the next QSO (for all stations or this one as "Show all TRCVRs" says) among them.
void WinMain::SetupLogView() {
    LogEvent opened;
    opened.kind = LogEvent::Kind::LogOpened;
    events_.Publish(opened);
}

// The layout chose 20 m: the log goes on on the band of this station's last QSO unless a radio
// reports its own, and always in a mode the logger knows, whether a radio answers or not.
// Without a radio, a definition contest's log starts on a band and in a mode its rules allow.
// Nothing goes to the radio for them.
void WinMain::StartBandAndMode() {
    const bool radio = Startup().radioType != 0;
    const auto last = SetupQueries::LastQsoBandMode(*DBModul::DBase, state_.own.station);
    // A band word the tables do not know leaves the band as it is.
    if (const int band = last ? DXCC::mBandtox(last->band) : 0; !radio && band >= 1)
        SelectBand(band, true);
    const qint32 lastMode = last ? DXCC::Modetox(last->mode) : 0;
    const double bandStart = TRCVR::BandStart(EntryBand(), state_.contest.Caps().vhfBands);
    SelectMode(TRCVR::StartMode(radio, EntryMode(), lastMode, DXCC::QRGtoxMode(bandStart)), true);
    if (radio || !state_.contest.PluginContest || !Plugin::Loaded())
        return;
    const Plugin::Rules &rules = Plugin::Model();
    const BandModeStart start =
        AllowedStart(EntryBand(), EntryMode(), rules.AllowedBands, rules.NumberOfModes);
    if (start.band != EntryBand())
        SelectBand(start.band, true);
    if (start.mode != EntryMode())
        SelectMode(start.mode, true);
}

void WinMain::WinInit() {
    EnsureLogHost();
    AppState::Instance().VHFContest = false;
    // The scoring lets go of the log before anything else reads it.
    LogScoring().Close();
    const bool hasLog = LogOpen();
    if (hasLog) {
        entry_->WithdrawStandingStatus(entry::kNoLogOpen);
        entry_->ClearCallDisplay(); // nothing of the previous log's last checked call stays
        if (PagePanel1->Value() == 1)
            PushCancel->Push();
        for (int col = 1; col <= 5; ++col)
            for (int row = 0; row <= 11; ++row)
                SetStatisticsCell(row, col, QString());
        StaticBandAgo->SetText(QString());
        StaticBandHour->SetText(QString());
        // The score line is the new log's once its scoring has read it, or empty.
        StaticTotal->SetText(QString());
        state_.contest.TotalPoints = 0;
        // Nothing of the previous log's definition survives.
        Plugin::DeInit();
        TimerBand->SetMode(fw::Timer::ModeMultiple);

        const LogPrefsResult prefs = ApplyLogPrefs(SetupQueries::PrefsRows(*DBModul::DBase), state_);
        StaticMyCall->SetText(state_.own.MyCall);
        editorLink_->Connect();
        if (!prefs.problems.isEmpty())
            fw::MsgBox(prefs.Message());
        if (prefs.pluginContest) {
            if (prefs.pluginFilename.isEmpty()) {
                fw::Beep();
                fw::MsgBox("Plugin Name not found");
            } else {
                ShowMessages(Plugin::Init(prefs.pluginFilename).messages);
            }
            // Only a definition that loaded makes the log a definition contest.
            state_.contest.PluginContest = Plugin::Loaded();
        }

        SetupLogView();
        // The file's name and a definition's contest name are outside text: shown as such.
        SetTitle(LogTitle(DBModul::DBfile.Path(), state_.contest.Contest));
        // The window takes QSOs while the scoring reads the whole log off its thread.
        OpenLogScoring(true);
        // Rows stored without their marks by a run cut off before its rescoring (an import
        // ended by a crash) get them now (once the log is read): the score counts every QSO the
        // log holds.
        LogScoring().WriteDiffering();
    }

    TimerTXInit->SetMode(fw::Timer::ModeSingle);
    TimerTXInit->Reset();
    LayoutInit(state_.contest.ContestIdx);
    if (hasLog) {
        StartBandAndMode();
        // A view of the new log's list, whether the mode changed or not.
        ShowModeStatisticView();
    }
    if (state_.contest.PluginContest) {
        RestartStatistics();
    }
    if (state_.contest.Caps().qtcs)
        MakeQTCPoints();
    TotalPoints();
    ReloadCountryTables();
    AppState::Instance().VHFContest = state_.contest.Caps().vhfBands;
    // The tool windows that show the log rebuild themselves from this one, and so does the
    // settings window.
    AppState::Instance().ReOpenWindows();
    WinConfig::LogChanged();
    state_.contest.ClearMulti();
    entry_->SetESM();
    if (LogOpen())
        DBModul::DBase->ReleaseCache(); // the pages the set-up read
    fw::ReleaseFreedMemory();           // what reading the log took for a while
}

// Without a log the entry line takes its contest's layout (the plain one unless a log said
// otherwise), and the status box both its lines, in place of the own sun times, which need a log.
void WinMain::ShowNoLog() {
    SetContestLayout(state_.contest.ContestIdx);
    StaticMySun->SetVisible(false);
    entry_->RoundStatus->SetHeight(48);
    StaticTotal->SetText(QString());
    state_.contest.TotalPoints = 0;
    entry_->AddStandingStatus(entry::kNoLogOpen, entry::kRed);
    // QSOs that wait are the word shown: they say that no log is open too.
    if (!heldShown_.isEmpty())
        entry_->AddStandingStatus(heldShown_, entry::kRed);
}

void WinMain::LogReInit() {
    entry_->ShowStatus({});
    entry_->ShowStatus2({});
    if (!LogOpen())
        return;
    SetupLogView();
    RecountLog();
}

void WinMain::RecountLog() {
    if (state_.contest.Caps().qtcs)
        MakeQTCPoints();
    RestartStatistics();
    CalcAllOnOff(0);
    CalcOpOnOff(0);
    TotalPoints(); // WAEDC: with the QTC points counted above
    TakeNextSerialFromLog();
    AppState::Instance().ReOpenWindows();
}

// The sent exchange that follows the log's highest sent serial, in the contests that count it.
void WinMain::TakeNextSerialFromLog() {
    if (state_.contest.PluginContest)
        entry_->EditNumTX->SetText(Plugin::GetNextTxNumber(
            Plugin::Model().TxNumberType, [this] { return GetNextTxNumber(); }, state_.own.MyNum));
    else if (SendsSerial(state_.contest.ContestIdx, state_.own.DL, state_.own.AutoInc))
        entry_->EditNumTX->SetText(Plugin::FormatSerial(GetNextTxNumber()));
}

} // namespace tarvik
