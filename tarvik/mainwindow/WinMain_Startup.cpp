// The logger's start-up (the main window's opening), the window's part of the log layer,
// menu check marks, and the link to the country editor.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/Clock.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/AppState.h"
#include "tarvik/entry/CallVault.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logging/CountryFill.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/rig/LostPorts.h"
#include "tarvik/rig/PortSettings.h"
#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsRules.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/startup/CountryEditorLink.h"
#include "tarvik/startup/StartupPrefs.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinK3.h"
#include "tarvik/windows/WinMap.h"
#include "tarvik/windows/WinNewFile.h"
#include "tarvik/windows/WinTerminal.h"

#include "common/country/CountryDbRead.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/IpcSocket.h"
#include "framework/core/Paths.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"
#include "framework/core/SerialPort.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Menu.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <limits>

namespace tarvik {

namespace {

bool g_startupEnabled = true;

// What the log layer and the new-log dialog hand to the main window.
class WindowLogHost : public DBModul::LogHost {
public:
    explicit WindowLogHost(WinMain &w) : w_(w) {
        DBModul::SetHost(this);
        // Told without taking the keyboard from the entry line.
        DBModul::SetTeller(
            [this](const QString &text) { w_.TellUnbidden(unbidden::Source::LogDamage, text); });
        // A log whose indexes alone are damaged is offered their rebuild. The question waits
        // for the operator (the damage may be found by a check in the background).
        DBModul::SetDamageHandler([this](const QString &path, const DBModul::LogDamage &d) {
            QPointer<WinMain> w(&w_);
            const std::uint64_t opening = DBModul::LogOpening(); // the answer is for this one
            if (!d.indexesOnly) {
                // Nothing is written into it until the operator chose.
                w_.AskUnbidden(
                    unbidden::Source::DamageQuestion, DBModul::DamagedTableQuestion(path, d),
                    fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault,
                    [w, path, opening](int answer) {
                        if (w && answer == fw::AnswerYes)
                            DBModul::WriteDamagedLog(path, opening);
                    },
                    path);
                return;
            }
            w_.AskUnbidden(
                unbidden::Source::DamageQuestion,
                DBModul::DamagedIndexesQuestion(
                    path, d.found, fw::SetAsideName(path, QStringLiteral(".damaged")), d.onlyIndexed),
                fw::MsgBoxYesNo | fw::MsgBoxCaution,
                [w, path, opening](int answer) {
                    if (!w || answer != fw::AnswerYes || opening != DBModul::LogOpening() ||
                        !DBModul::IsOpenLog(path))
                        return;
                    const QString done = DBModul::RebuildIndexes();
                    w->LogChangedElsewhere(); // the scoring and the lists read the log again
                    fw::Notice(done, w);
                },
                path);
        });
    }
    ~WindowLogHost() override {
        if (&DBModul::Host() == this) {
            DBModul::SetHost(nullptr);
            DBModul::SetTeller(nullptr);
            DBModul::SetDamageHandler(nullptr);
        }
    }

    void SetMainTitle(const QString &t) override { w_.SetTitle(t); }
    int BandTimerMode() const override { return w_.TimerBand->Mode(); }
    void SetBandTimerMode(int m) override { w_.TimerBand->SetMode(m); }
    bool PluginContest() const override { return w_.State().contest.PluginContest; }
    void ApplyOwnStation(const DBModul::OwnStationValues &v) override {
        MainState &s = w_.State();
        if (v.PluginContest)
            s.contest.PluginContest = *v.PluginContest;
        if (v.MyDXCC)
            s.own.MyDXCC = *v.MyDXCC;
        if (v.MyCQ)
            s.own.MyCQ = *v.MyCQ;
        if (v.MyCnt)
            s.own.MyCnt = *v.MyCnt;
        if (v.FDMulti)
            s.own.FDMulti = *v.FDMulti;
        if (v.MyNum)
            s.own.MyNum = *v.MyNum;
        if (v.DL)
            s.own.DL = *v.DL;
        if (v.AutoInc)
            s.own.AutoInc = *v.AutoInc;
    }
    void SetContestAndStation(const QString &contest, const QString &call, const QString &locator) override {
        MainState &s = w_.State();
        s.contest.Contest = contest;
        s.own.MyCall = call;
        s.own.MyLocator = locator;
        w_.StaticMyCall->SetText(call);
    }
    void WinInit() override { w_.WinInit(); }
    void CalcAllOnOff(int id) override { w_.CalcAllOnOff(id); }
    void CalcOpOnOff(int id) override { w_.CalcOpOnOff(id); }
    void CloseOpenWindow() override { AppState::Instance().CloseOpenWindow(); }
    void PluginSaveLayout() override { w_.PluginSaveLayout(); }
    void PluginDeInit() override { Plugin::DeInit(); }

private:
    WinMain &w_;
};

// The country library's view of the open log.
class WindowCountryEnvironment : public CountryEnv::Environment {
public:
    explicit WindowCountryEnvironment(const MainState &s) : s_(s) {}
    int ContestIdx() const override { return s_.contest.ContestIdx; }
    bool UseWAE() const override { return Plugin::Loaded() && Plugin::Model().UseWAE; }
    int DistancesIn() const override { return s_.times.DistancesIn; }
    bool VHFContest() const override { return s_.contest.Caps().vhfBands; }

private:
    const MainState &s_;
};

// What the settings window shows of the open log's definition: the loaded rules,
// and the next sent exchange from the main window's log and own number.
settings::DefinitionInfo LoadedDefinition() {
    const Plugin::Rules &r = Plugin::Model();
    settings::DefinitionInfo d;
    d.fileKnown = !r.file.isEmpty();
    d.fileName = QFileInfo(r.file).fileName();
    d.TxNumberType = Plugin::Loaded() ? r.TxNumberType : -1;
    d.TXFixedName = r.TXFixedName;
    if (Plugin::Loaded())
        d.nextTxNumber = [] {
            WinMain *w = WinMain::InstanceIfOpen();
            if (!w || !Plugin::Loaded())
                return QString();
            return Plugin::GetNextTxNumber(
                Plugin::Model().TxNumberType, [w] { return w->GetNextTxNumber(); }, w->State().own.MyNum);
        };
    return d;
}

QString PreferencesPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

} // namespace

void WinMain::SetStartupEnabled(bool on) {
    g_startupEnabled = on;
}

const StartupPreferences &WinMain::Startup() const {
    static const StartupPreferences none;
    return startup_ ? *startup_ : none;
}

bool WinMain::MenuMark(const QString &item) const {
    if (const fw::MenuItem *m = fw::MenuBar::Instance().Item(item))
        return m->Checked();
    const auto it = marks_.find(item);
    return it != marks_.end() && it->second;
}

void WinMain::SetMenuMark(const QString &item, bool on) {
    marks_[item] = on;
    if (fw::MenuItem *m = fw::MenuBar::Instance().Item(item))
        m->SetChecked(on);
}

void WinMain::EnsureLogHost() {
    if (!logHost_)
        logHost_ = std::make_unique<WindowLogHost>(*this);
    if (!editorLink_)
        editorLink_ = std::make_unique<CountryEditorLink>(*IPCLandlist);
    settings::SetDefinitionSource(LoadedDefinition);
    // The country tables follow the open log's contest and definition.
    if (!countryEnv_) {
        countryEnv_ = std::make_shared<WindowCountryEnvironment>(state_);
        CountryEnv::SetEnvironment(countryEnv_);
    }
}

void WinMain::ReloadCountryTables() {
    const DXCC::LoadReport report = DXCC::DXCCInit();
    for (const QString &m : report.messages) // also when the country editor says so: the link goes on
        TellUnbidden(unbidden::Source::CountryTables, m);
    countriesComplete_ = report.ok() && report.complete;
    if (countriesComplete_)
        GiveQsosTheirCountries();
    // A country file that cannot serve is kept; the shipped one may take its place.
    for (const DXCC::UnusableFile &u : report.unusable)
        OfferShipped(u.path, u.problem, QStringLiteral("country database"),
                     [this] { ReloadCountryTables(); });
}

// The QSOs stored without a country, given theirs a piece at a time: each piece is read, judged and
// written in a transaction of its own, and the next comes on the window's event loop, so that the
// window answers meanwhile and what is held stays of the size of a piece.
struct WinMain::CountryFill {
    const fw::Database *log = nullptr; // the log it works on
    std::int64_t after = 0;            // the id the next piece starts above
    int written = 0;
    bool rescoreAll = false; // the marks of a piece could not be written: the log is scored whole
    QTimer next;
};

namespace {
constexpr int kCountryPiece = 500;
} // namespace

void WinMain::GiveQsosTheirCountries() {
    if (!saveui::LogOpen() || !LogScoring().IsOpen())
        return;
    if (!countryFill_) {
        countryFill_ = std::make_shared<CountryFill>();
        countryFill_->next.setSingleShot(true);
        countryFill_->next.setInterval(0);
        connect(&countryFill_->next, &QTimer::timeout, this, [this] { GiveCountriesPiece(); });
    }
    countryFill_->log = DBModul::DBase.get();
    countryFill_->after = std::numeric_limits<std::int64_t>::min();
    countryFill_->written = 0;
    countryFill_->rescoreAll = false;
    countryFill_->next.start();
}

void WinMain::GiveCountriesPiece() {
    CountryFill &fill = *countryFill_;
    if (!saveui::LogOpen() || !LogScoring().IsOpen() || DBModul::DBase.get() != fill.log)
        return; // another log meanwhile: it is given its own when it opens
    fw::Database &db = *DBModul::DBase;
    QString error;
    const auto rows = SetupQueries::RowsWithoutCountry(db, fill.after, kCountryPiece, &error);
    if (!rows) {
        TellUnbidden(unbidden::Source::CountryFill, "The QSOs without a country cannot be read: " + error);
        return;
    }
    bool last = int(rows->size()) < kCountryPiece;
    // One piece alone that is small: the scoring follows each row; else it reads the log once at the end.
    const bool small = fill.written == 0 && last && rows->size() <= DBModul::LogWriter::kManyRescored;
    if (!rows->empty()) {
        fill.after = rows->back().id;
        const std::vector<logging::CountryFix> fixes = logging::CountryFixes(
            *rows, saveui::OwnerOf(state_), Plugin::Model(),
            [](const QString &call, const QString &date) { return DXCC::GetDXCC(call, date); });
        std::vector<std::pair<std::int64_t, fw::DatabaseRecord>> writes;
        writes.reserve(fixes.size());
        for (const logging::CountryFix &f : fixes)
            writes.emplace_back(f.id, f.columns);
        if (!writes.empty()) {
            const DBModul::UpdateResult u = LogWrites().UpdateMany(writes, LogEvent::Origin::Local, small);
            if (u.status != DBModul::RowWrite::Written) {
                // A damaged log written into by nothing until the operator chose: asked already.
                const bool held = DBModul::DBase && u.error == DBModul::DBase->WritesHeld();
                if (!held)
                    TellUnbidden(unbidden::Source::CountryFill,
                                 "The QSOs without a country could not be given theirs: " +
                                     (u.error.isEmpty() ? QStringLiteral("the log has no column for a value")
                                                        : u.error));
                if (fill.written == 0)
                    return;
                last = true; // what was written is scored
            } else {
                fill.written += int(writes.size());
                if (!small) {
                    // The scoring works the piece's rows into their groups now; told once at the end.
                    std::vector<std::int64_t> ids;
                    ids.reserve(writes.size());
                    for (const auto &[id, columns] : writes)
                        ids.push_back(id);
                    Scoring &scoring = LogScoring();
                    scoring.SetEvents(nullptr);
                    fill.rescoreAll = scoring.Refresh(ids) < 0 || fill.rescoreAll;
                    scoring.SetEvents(&events_);
                }
            }
        }
    }
    if (!last) {
        fill.next.start();
        return;
    }
    if (fill.written > 0 && !small) {
        if (fill.rescoreAll) { // a piece's marks could not be written then; told with the reload below
            Scoring &scoring = LogScoring();
            scoring.SetEvents(nullptr);
            scoring.Rebuild();
            scoring.SetEvents(&events_);
        }
        LogWrites().Reloaded(LogEvent::Origin::Local);
        RecountLog();
    }
}

namespace {

// Shows the main window again once the band-edge step's window goes (saved, or closed and kept
// for the Preferences command); its being minimized is no end of the step.
class AfterTheStep : public QObject {
public:
    AfterTheStep(WinConfig &config, fw::Window &main) : QObject(&config), main_(&main) {
        config.installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::Hide && !e->spontaneous()) {
            watched->removeEventFilter(this);
            if (main_)
                QTimer::singleShot(0, main_, [main = main_] {
                    if (main)
                        main->Show();
                });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<fw::Window> main_;
};

// The step's window in front with the keyboard on its band-edge list (typed keys go to no text
// field), the main window out of sight until it is done.
void ShowBandEdgeStep(WinConfig &config, fw::Window &main) {
    if (main.isVisible())
        main.hide();
    QPointer<WinConfig> shown(&config);
    QTimer::singleShot(0, &config, [shown] {
        if (shown && shown->isVisible())
            shown->ListQRG()->SetFocus();
    });
}

// The first log's last set-up step: the settings window on its band edges, asked before the main
// window and its entry line are up (Save stores the edges, the window's close leaves them for the
// Preferences command). The log's set-up showed the main window already: it goes out of sight
// for the step and comes back with the keyboard in its call field after it. Questions asked over
// the window at this start (a damaged country or callsign database) come first: the step follows
// the last answer, the main window out of sight again, the window not modal (it is shown from
// the answer's callback, which a modal run would hold). What this brings: the main window is out
// of sight while the step is up (its timers and the LAN run on; a box it asks meanwhile comes over
// the step); it comes back when the step's window hides for any cause but a minimize (a Save, the
// close box, Escape), also when the window closes with the program.
void AskBandEdges(fw::Window &main) {
    WinConfig &config = fw::Instance<WinConfig>();
    config.RequireBandEdges();
    config.TabPanel1()->SetValue(WinConfig::Frequencies);
    auto state = std::make_shared<int>(0); // 0 asking, 1 waiting for the questions, 2 no question
    QPointer<WinConfig> kept(&config);
    QPointer<fw::Window> window(&main);
    fw::AfterBoxes(&main, [state, kept, window] {
        if (*state == 0) {
            *state = 2;
            return;
        }
        if (!kept || kept->IsClosed() || !window)
            return;
        ShowBandEdgeStep(*kept, *window);
        new AfterTheStep(*kept, *window);
        kept->Show();
    });
    if (*state != 2) {
        *state = 1;
        return;
    }
    const bool mainShown = main.isVisible();
    ShowBandEdgeStep(config, main);
    config.ShowModal();
    if (mainShown)
        main.Show();
}

} // namespace

void WinMain::OfferShipped(const QString &path, const QString &problem, const QString &what,
                           std::function<void()> done) {
    // Reading the tables again (a log opened, another file replaced) finds the same file.
    if (offered_.contains(path))
        return;
    offered_ << path;
    const QString name = QFileInfo(path).fileName();
    const QString aside = fw::SetAsideName(path, ".damaged");
    QPointer<WinMain> self(this);
    AskUnbidden(
        unbidden::Source::CountryQuestion,
        CountryDb::UnusableQuestion(name, problem, QFileInfo(aside).fileName(), what),
        fw::MsgBoxYesNo | fw::MsgBoxCaution,
        [self, path, name, aside, done = std::move(done)](int answer) {
            QString error;
            if (answer != fw::AnswerYes || !self)
                return;
            if (CountryDb::StartFromShipped(path, aside, fw::Paths::ResourceFile(name), &error)) {
                self->offered_.removeAll(path);
                done();
            } else {
                fw::MsgBoxAsync("Can't start from the shipped database: " + error, self);
            }
        },
        path);
}

void WinMain::Event_Open() {
    AppState::Instance().WinMainIsOpen = true;
    if (!g_startupEnabled)
        return;
    StartupSequence();
}

void WinMain::StartupSequence() {
    starting_ = true;
    const auto started = qScopeGuard([this] { starting_ = false; });
    EnsureLogHost();
    // The files "beside the program" live in the user data folder, seeded from the shipped ones.
    fw::Paths::SeedDataFolder();
    // QSOs an earlier run wrote down and did not store: stored once their log is open.
    RestoreHeldQsos();
    AutoLAN->SendToSelf = false;
    state_.contest.statistic = -1;
    state_.entry.ExchangeKey = "+";
    {
        plist prefs(PreferencesPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinMain"), *this);
    }

    const int systemOffset = fw::Now().offsetFromUtc() / 60;
    startup_ = std::make_unique<StartupPreferences>(
        ReadStartupPreferences(PreferencesPath(), state_, systemOffset, [](const QString &name) {
            return !TRCVR::DeviceToOpen(TRCVR::SerialDevices(), name).isEmpty();
        }));
    const StartupPreferences &p = *startup_;
    if (!p.unreadableKeys.isEmpty())
        fw::MsgBox(UnreadablePreferencesMessage(PreferencesPath(), p.unreadableKeys));
    StaticStation->SetText("TX: " + state_.own.station);
    StaticOp->SetText("op: " + state_.own.op);
    if (p.rttyPortMissing) { // told as a lost port; the TNC is opened when RTTY starts
        fw::Beep();
        const QString &port = state_.digital.RTTYSavedPort;
        ShowLostPort(port.isEmpty() ? QStringLiteral("TNC port lost: no port chosen")
                                    : TRCVR::LostPorts::Message("TNC", port, "no such device"),
                     false); // the TNC is tried when RTTY starts, not retried
    }
    for (const auto &[item, on] : p.marks)
        SetMenuMark(item, on);
    // Ports, each reporting its own failures; CW goes through the microHAM router when it keys.
    InitMicoHamPort();
    InitCWPort();
    InitTXPort();
    BevelTxLock->SetValue(p.txLock);
    PopFilter->SetListIndex(p.spectrumWidth);
    PopDB->SetListIndex(p.spectrumDB);
    PopSpectrum->SetListIndex(p.tuningAidType);
    if (MenuMark("LogSearchandPounce"))
        entry_->ToggleOpsMode();
    SetMacroRow(MenuMark("LogShowMacroButtons"));
    entry_->ListHistory->SetVisible(false);

    // The callsign database: only checked here; the partial-call search opens it itself (anew
    // once the file changed, the shipped one put in its place among them).
    const QString callvault = fw::Paths::DataFile(QStringLiteral("Callvault.rsd"));
    if (const QString problem = entry::CallVault::Problem(callvault); !problem.isEmpty())
        OfferShipped(callvault, problem, QStringLiteral("callsign database"), [] {});
    else if (DBModul::ProbeDatabase(callvault) == DBModul::FileKind::Missing)
        fw::MsgBox("'Callvault.rsd' not found!\nCallimport builds it from call lists such as MASTER.SCP.");

    bool edgesAsked = false; // the operator was asked for the band edges in setting up the first log
    if (!p.logFileName.isEmpty()) {
        DBModul::DBInit(p.logFileName, HeldForLogText(p.logFileName));
        if (!DBModul::DBisConnected)
            ReloadCountryTables(); // look-ups work without a log
        state_.contest.statistic = -1;
        if (DBModul::DBase) {
            WinInit();
            CalcAllOnOff(0);
            CalcOpOnOff(0);
        }
    } else if (fw::MsgBox("Log not found!\nDo you want to create a new log file?",
                          fw::MsgBoxOKCancel | fw::MsgBoxCaution) == fw::AnswerOK) {
        ReloadCountryTables();
        // Creating a log there records it and sets the logger up for it.
        fw::Instance<WinNewFile>().ShowModal();
        // The band edges are the last step of setting up, asked before this window and its entry
        // line are up: nothing typed for a QSO can go into the settings.
        if (p.qrgDefaulted && DBModul::DBisConnected) {
            AskBandEdges(*this);
            edgesAsked = true;
        }
    }
    if (!DBModul::DBisConnected)
        ShowNoLog();

    MakeColorsTable(settings::LeadingInt(PopDB->Text()));
    // QSOs that another logger adds to this log show up here too.
    StartLogWatch();
    // The LAN link joins the group when the settings switch it on.
    RestartLan();
    // The windows that were open when the logger quit; the keyboard stays with this window.
    const fw::Window::InactiveShows quiet;
    if (p.winMapIsOpen)
        WinMap::Open();
    if (p.winTermIsOpen && feed_)
        WinTerminal::Open(*feed_);
    if (p.winBandMapIsOpen)
        WinBandMap::Open();
    if (p.winK3IsOpen)
        WinK3::Open();

    DXCC::qrg = p.qrg;
    // The built-in edges stand in for this run; the settings window is to save them. Asked for
    // in setting up the first log and not saved, it waits for the Preferences command. At any
    // other start the entry line is up and may be typed into already: the window is shown once
    // the questions asked over this window are answered and leaves the keyboard with the entry
    // line. The status line says what the window is for.
    if (p.qrgDefaulted) {
        QPointer<WinConfig> config;
        if (!edgesAsked) {
            config = &fw::Instance<WinConfig>();
            config->RequireBandEdges();
            config->TabPanel1()->SetValue(WinConfig::Frequencies);
        } else if (WinConfig *kept = fw::InstanceIfOpen<WinConfig>(); kept && kept->BandEdgesRequired()) {
            config = kept;
        }
        if (config)
            QTimer::singleShot(0, this, [this, edgesAsked, config] {
                fw::AfterBoxes(this, [this, edgesAsked, config] {
                    if (!config || config->IsClosed() || (edgesAsked && config->isVisible()))
                        return; // the step after the questions is up: its Save may come yet
                    if (!edgesAsked)
                        config->ShowInactive();
                    entry_->ShowStatus(QStringLiteral(
                        "The band edges are not saved yet: Save them in the settings window."));
                });
            });
    }
    // Once the window is up: a window larger than its screen (a high display scale) says how to
    // make it fit.
    QTimer::singleShot(0, this, [this] { TellIfLargerThanScreen(); });
}

void WinMain::TellIfLargerThanScreen() {
    const std::optional<double> fit = isVisible() ? ScaleToFitScreen() : std::nullopt;
    if (!fit)
        return;
    bool set = false;
    const double now = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    const double factor = (set && now > 0 ? now : 1.0) * *fit;
    TellUnbidden(
        unbidden::Source::WindowTooLarge,
        "The main window is larger than the screen at this display scale, so part of it is out of "
        "sight.\nTo make it fit, start Tarvik with a smaller scale, for example:\n\nQT_SCALE_FACTOR=" +
            QString::number(factor, 'g', 3) + " tarvik");
}

// ---- the country editor's link

void WinMain::IPCLandlist_Error() {
    if (editorLink_)
        editorLink_->OnError();
}

void WinMain::IPCLandlist_DataAvailable() {
    for (const QByteArray &payload : CountryEditorLink::Frames(IPCLandlist->ReadAll()))
        AnalyseCmd(QString::fromLatin1(payload));
}

void WinMain::AnalyseCmd(const QString &command) {
    if (CountryEditorLink::IsReload(command.toLatin1()))
        ReloadCountryTables();
}

void WinMain::CloseEditorLink() {
    if (editorLink_)
        editorLink_->Close();
    else
        IPCLandlist->Close();
}

} // namespace tarvik
