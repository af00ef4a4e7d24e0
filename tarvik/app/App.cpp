// The application object: start-up, the menu bar, the bindings, the menu enabling
// and the registry's window operations.
#include "tarvik/app/App.h"

#include "common/country/DXCC.h"
#include "tarvik/contest/Plugin.h"

#include "framework/core/Notifications.h"
#include "framework/core/Paths.h"
#include "tarvik/app/MainClusterHost.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/cluster/TerminalPrefs.h"
#include "tarvik/core/MenuEnabling.h"
#include "tarvik/core/MenuTable.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/SpotWindows.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinDXCC.h"
#include "tarvik/windows/WinDXList.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinMulti.h"
#include "tarvik/windows/WinNote2.h"
#include "tarvik/windows/WinQTCs.h"
#include "tarvik/windows/WinRate.h"
#include "tarvik/windows/WinStatistic.h"
#include "tarvik/windows/WinTerminal.h"

#include "framework/gui/Dialogs.h"
#include "tarvik/logdb/DBModul.h"

#include <QFileInfo>

namespace tarvik {

namespace {
// File dialogs open in the open log's folder (else the home folder).
QString LogFolder() {
    // A log at /home/op/logs/a.db gives /home/op/logs. The path is worked out at each call, so it
    // follows the log that is open then.
    return DBModul::DBfile.IsValid() ? QFileInfo(DBModul::DBfile.Path()).absolutePath() : QString();
}
} // namespace

// Registers this object as the window interface of AppState; the private base makes that
// conversion possible only inside the class. The feed is created here but started in Event_Open.
App::App(int &argc, char **argv) : fw::Application(argc, argv) {
    AppState::Instance().Reset();
    AppState::Instance().SetWindows(this);
    MakeSpotFeed();
    fw::SetFileDialogFolder(LogFolder);
}

// Repeats the steps of the other constructor without passing arguments to the base, so a change to
// one set-up belongs in both.
App::App() {
    AppState::Instance().Reset();
    AppState::Instance().SetWindows(this);
    MakeSpotFeed();
    fw::SetFileDialogFolder(LogFolder);
}

// Takes down in the body whatever still uses the feed, because the members are destroyed only
// after the body ends. They go in reverse order of declaration: spotWindows_, which holds on to
// the feed, and then feed_.
App::~App() {
    // These hooks live outside this object and would outlast it, so they are emptied before the
    // windows are closed.
    fw::SetFileDialogFolder({});
    geo::SetStationSource({});
    SetFullLogFilters(nullptr);
    // The windows on the feed go before it.
    if (WinTerminal *t = WinTerminal::IfOpen())
        t->Close();
    if (WinDXList *l = WinDXList::IfOpen())
        l->Close();
    // The main window was given a plain pointer to the feed in Event_Open, so it has to be
    // released while feed_ still exists.
    WinMain::ReleaseInstance();
    // Withdraws the registration only if it is still this object's own; one made since by another
    // App stays in place.
    if (AppState::Instance().WindowsInterface() == this)
        AppState::Instance().SetWindows(nullptr);
}

App *App::Instance() {
    // Gives null both when there is no application object and when the running one is of another
    // class.
    return dynamic_cast<App *>(fw::Application::Instance());
}

// Puts the menu, its handlers and the data sources in place before the main window is shown, so
// the window meets a complete set-up. The feed starts last, when that window is already there to
// follow it.
void App::Event_Open() {
    BuildMenuBar();
    AddMenuHandlers();
    // The tool windows of tarvik/geo read the own station and clock from the main window.
    geo::SetStationSource([] {
        // Runs at each request for the station, so a changed call, locator or clock offset is
        // picked up from the main window's current state.
        const MainState &s = WinMain::Instance().State();
        return geo::StationView{s.own.MyCall, s.own.MyLocator, s.times.utcOffset, s.times.ServerTimeOffset,
                                s.times.DistancesIn};
    });
    InstallMultiContext();
    SetFullLogFilters(&AppFullLogFilters());
    ProbeNotifications();
    // Lends the feed to the main window; ownership stays with feed_.
    WinMain::Instance(feed_.get()).Show();
    StartSpotFeed();
}

// ---- the spot feed

void App::MakeSpotFeed() {
    // The feed has to exist first, because SpotWindows is built on a reference to it. Replacing
    // feed_ later would leave that reference dangling.
    feed_ = std::make_unique<cluster::SpotFeed>(MainClusterHost());
    spotWindows_ = std::make_unique<SpotWindows>(*feed_);
}

void App::StartSpotFeed() {
    // The preferences file is read at each call, so a later start uses the settings saved by then.
    feed_->Start(cluster::ReadTerminalPrefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"))),
                 feed_->Logger().LanUseDX());
}

// ---- the menu bar

namespace {
// Translates the menu table's entry kinds into the framework's. A kind without a case of its own,
// such as Submenu, becomes Normal.
fw::MenuItem::Kind KindOf(menus::EntryKind k) {
    using K = menus::EntryKind;
    switch (k) {
    case K::About:
        return fw::MenuItem::Kind::About;
    case K::Preferences:
        return fw::MenuItem::Kind::Preferences;
    case K::Quit:
        return fw::MenuItem::Kind::Quit;
    case K::Undo:
        return fw::MenuItem::Kind::EditUndo;
    case K::Cut:
        return fw::MenuItem::Kind::EditCut;
    case K::Copy:
        return fw::MenuItem::Kind::EditCopy;
    case K::Paste:
        return fw::MenuItem::Kind::EditPaste;
    case K::Clear:
        return fw::MenuItem::Kind::EditClear;
    case K::Separator:
        return fw::MenuItem::Kind::Separator;
    default:
        return fw::MenuItem::Kind::Normal;
    }
}
} // namespace

void App::BuildMenuBar() {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    // The first menu's name serves as the mark that the bar is already built. front() needs a
    // table with at least one menu.
    if (bar.FindMenu(menus::MenuBarTable().front().name))
        return;
    for (const menus::MenuSpec &spec : menus::MenuBarTable()) {
        fw::Menu *menu = bar.AddMenu(spec.name, spec.caption);
        for (const menus::Entry &e : spec.entries) {
            // A submenu is filled with one item per band and then skips the rest of the loop, so
            // its entry's autoEnable and shortcut are not applied.
            if (e.kind == menus::EntryKind::Submenu) {
                fw::Menu *sub = menu->AppendSubmenu(e.name, e.caption);
                // All these items get the same name and differ only in caption and index, which is
                // why they are looked up and handled by index.
                for (const QString &band : menus::AdditionalBandMapBands())
                    sub->Append(menus::kAdditionalBandMap, band);
                continue;
            }
            fw::MenuItem *item = e.kind == menus::EntryKind::Separator
                                     ? menu->AppendSeparator(e.name)
                                     : menu->Append(e.name, e.caption, {}, KindOf(e.kind));
            item->SetAutoEnable(e.autoEnable);
            if (!e.shortcut.isEmpty())
                item->SetShortcut(e.shortcut, e.sharedKey);
        }
    }
}

fw::MenuItem *App::MenuEntry(const QString &name, int index) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    // The default index of -1 looks the item up by name alone.
    // MenuEntry(menus::kAdditionalBandMap, 3) asks for the band entry with index 3.
    return index < 0 ? bar.Item(name) : bar.Item(name, index);
}

// ---- bindings

void App::AddMenuHandlers() {
    using H = bool (App::*)();
    // Pairs item names with member functions. A name must match the one in the menu table exactly,
    // since the text is the only link between the two and the compiler cannot check it.
    static const std::pair<const char *, H> table[] = {
        {"AblageAbout", &App::_AblageAbout_Action},
        {"AblageBeenden", &App::_AblageBeenden_Action},
        {"WindowComputation", &App::_WindowComputation_Action},
        {"WindowDirDistTable", &App::_WindowDirDistTable_Action},
        {"WindowDXCCsinGrayline", &App::_WindowDXCCsinGrayline_Action},
        {"WindowMainLogging", &App::_WindowMainLogging_Action},
        {"WindowTerminal", &App::_WindowTerminal_Action},
        {"WindowDXSpots", &App::_WindowDXSpots_Action},
        {"WindowCalls", &App::_WindowCalls_Action},
        {"WindowContinents", &App::_WindowContinents_Action},
        {"WindowFullLog", &App::_WindowFullLog_Action},
        {"WindowDXCC", &App::_WindowDXCC_Action},
        {"WindowMulti", &App::_WindowMulti_Action},
        {"WindowNotes", &App::_WindowNotes_Action},
        {"WindowQTCs", &App::_WindowQTCs_Action},
        {"WindowRate", &App::_WindowRate_Action},
        {"WindowLAN", &App::_WindowLAN_Action},
        {"WindowQuestion", &App::_WindowQuestion_Action},
        {"WindowUSStates", &App::_WindowUSStates_Action},
        {"AblagePreferences", &App::_AblagePreferences_Action},
        {"WindowLocalGreylineSlots", &App::_WindowLocalGreylineSlots_Action},
        {"WindowBestTimes", &App::_WindowBestTimes_Action},
        {"WindowMultisRT", &App::_WindowMultisRT_Action},
        {"WindowBandMap", &App::_WindowBandMap_Action},
        {"WindowMultis2RT", &App::_WindowMultis2RT_Action},
        {"WindowDXCCsRT", &App::_WindowDXCCsRT_Action},
        {"WindowGraylineMap", &App::_WindowGraylineMap_Action},
        {"RTTYShowcMWindow", &App::_RTTYShowcMWindow_Action},
        {"RTTYShowcMControls", &App::_RTTYShowcMControls_Action},
        {"RTTYShowcMConfigpanel", &App::_RTTYShowcMConfigpanel_Action},
        {"RTTYShowcMSpectrum", &App::_RTTYShowcMSpectrum_Action},
        {"RTTYShowSpectrum", &App::_RTTYShowSpectrum_Action},
        {"BPSKShowSpectrum", &App::_BPSKShowSpectrum_Action},
        {"BPSKShowcMConfigPanel", &App::_BPSKShowcMConfigPanel_Action},
        {"BPSKShowcMMainWindow", &App::_BPSKShowcMMainWindow_Action},
        {"WindowSolarTerrestrialData", &App::_WindowSolarTerrestrialData_Action},
        {"TRCVRShowK3Controls", &App::_TRCVRShowK3Controls_Action},
        {"WindowMemoryPad", &App::_WindowMemoryPad_Action},
        {"LogMerge", &App::_LogMerge_Action},
        {"FileLANReset", &App::_FileLANReset_Action},
        {"LogDonotsyncLog", &App::_LogDonotsyncLog_Action},
    };
    // The init-capture copies the member pointer into the lambda, which therefore does not depend
    // on the loop variable. The lambda also holds this, so it may run only while the App exists.
    for (const auto &[name, handler] : table)
        AddMenuHandler(QString::fromLatin1(name), [this, h = handler] { return (this->*h)(); });
    // Bound apart from the table because this handler needs the chosen item, which the table's
    // signature has no room for.
    AddMenuHandler(QStringLiteral("WindowClose"),
                   [this](fw::MenuItem &item) { return _WindowClose_Action(item); });
    // The ten band entries share one name; the handler takes the chosen entry's index.
    AddMenuHandler(menus::kAdditionalBandMap,
                   [this](fw::MenuItem &item) { return _WindowAdditionalBandMap_Action(item.Index()); });
}

// ---- start-up

// Desktop notifications go to the session bus's notification service; without one none are posted.
void App::ProbeNotifications() {
    // The answer is kept as a flag, so a service that starts later is noticed only when this
    // method runs again.
    AppState::Instance().UseGrowl = fw::Notifications::Available();
}

// ---- enabling

void App::Event_EnableMenuItems() {
    // Without a main window the state keeps its default values, and the enabling is worked out
    // from those.
    menus::MenuState s;
    if (WinMain *w = WinMain::InstanceIfOpen())
        s = w->MenuStateNow();
    // Set after the copy above, which would otherwise overwrite it; the flag in AppState decides.
    s.winMainIsOpen = AppState::Instance().WinMainIsOpen;
    const menus::Enabling e = menus::ApplicationEnabling(s);
    fw::MenuBar &bar = fw::MenuBar::Instance();
    // Names without an item in the bar are skipped, and items in neither list keep their state. A
    // name in both lists ends up disabled, because that loop runs second.
    for (const QString &name : e.enabled)
        if (fw::MenuItem *it = bar.Item(name))
            it->SetEnabled(true);
    for (const QString &name : e.disabled)
        if (fw::MenuItem *it = bar.Item(name))
            it->SetEnabled(false);
}

// ---- the registry's windows
//
// The log-dependent tool windows register under these names when they open. A
// name the program has no window for is only dropped from the registry by the
// close loop.

namespace {
// Looks the window up without creating it, so closing one that is not open does nothing.
template <class W> void CloseIfOpen() {
    if (W *w = fw::InstanceIfOpen<W>())
        w->Close();
}
} // namespace

// Finds the window class for a registry name. The two can differ: "WinMulti2RT" stands for
// WinMultiEditRT. An unknown name matches no branch and is ignored.
void App::Close(const QString &name) {
    // Compares without regard to case, so "winlog" also finds "WinLog".
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("WinNote2"))
        CloseIfOpen<WinNote2>();
    else if (is("WinRate"))
        CloseIfOpen<WinRate>();
    else if (is("WinCallStat"))
        CloseIfOpen<WinCallStat>();
    else if (is("WinStatistic"))
        CloseIfOpen<WinStatistic>();
    else if (is("WinBestTime"))
        CloseIfOpen<WinBestTime>();
    else if (is("WinDXList"))
        CloseIfOpen<WinDXList>();
    else if (is("WinLog"))
        CloseIfOpen<WinLog>();
    else if (is("WinMulti"))
        CloseIfOpen<WinMulti>();
    else if (is("WinDXCC"))
        CloseIfOpen<WinDXCC>();
    else if (is("WinMultiRT"))
        CloseIfOpen<WinMultiRT>();
    else if (is("WinMulti2RT"))
        CloseIfOpen<WinMultiEditRT>();
    else if (is("WinDXCCRT"))
        CloseIfOpen<WinDXCCRT>();
    else if (is("WinQTCs"))
        CloseIfOpen<WinQTCs>();
}

// Counterpart of Close with the same set of names; a window added to one needs a branch in the
// other, or it would reopen but not close, or the reverse. Most branches call the menu handler, so
// a reopened window takes the same path as one chosen from the menu.
void App::Show(const QString &name) {
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // A window opened again for a log takes no keyboard: it stays with the main window.
    const fw::Window::InactiveShows quiet;
    // The guard object above works until the function returns, so it covers whichever branch opens
    // a window. It must stay a named variable: a temporary would end at once.
    if (is("WinNote2"))
        _WindowNotes_Action();
    else if (is("WinRate"))
        _WindowRate_Action();
    else if (is("WinCallStat"))
        _WindowCalls_Action();
    else if (is("WinStatistic"))
        _WindowContinents_Action();
    else if (is("WinBestTime"))
        _WindowBestTimes_Action();
    else if (is("WinDXList"))
        WinDXList::Open(*feed_);
    else if (is("WinLog"))
        _WindowFullLog_Action();
    else if (is("WinMulti"))
        _WindowMulti_Action();
    else if (is("WinDXCC"))
        _WindowDXCC_Action();
    else if (is("WinMultiRT"))
        WinMultiRT::Open();
    else if (is("WinMulti2RT"))
        WinMultiEditRT::Open();
    else if (is("WinDXCCRT"))
        WinDXCCRT::Open();
    else if (is("WinQTCs"))
        _WindowQTCs_Action();
}

// Tells whether a registered window suits the open log. Without a main window there is no contest
// to judge by, so the answer is no.
bool App::FitsLog(const QString &name) const {
    const WinMain *w = WinMain::InstanceIfOpen();
    if (!w)
        return false;
    const menus::MenuState s = w->MenuStateNow();
    // The decision rests on the window's name, the contest index, whether the contest comes from a
    // plugin and that plugin's number of multipliers.
    return ReopenFitsContest(name, s.contestIdx, s.pluginContest, s.pluginNumberOfMultis);
}

// The multiplier windows read the open log's contest, the band and mode and the log's events
// from the main window.
void App::InstallMultiContext() {
    // The lambda captures nothing and looks the main window up at each call, so it stays valid
    // when that window is closed or replaced.
    SetMultiContextSource([] {
        MultiContext c;
        WinMain *w = WinMain::InstanceIfOpen();
        // With no main window the caller gets a MultiContext as it was constructed, with none of
        // the fields below filled in.
        if (!w)
            return c;
        const MainState &s = w->State();
        static const char *const kModes[] = {"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
        c.contestIdx = s.contest.ContestIdx;
        c.pluginContest = s.contest.PluginContest;
        c.dl = s.own.DL;
        c.myCnt = s.own.MyCnt;
        c.band = DXCC::XtoMband(s.entry.band);
        // Modes count from 1 while the array counts from 0: mode 2 reads kModes[1], "RTTY". A mode
        // outside 1 to 6, such as 0, gives an empty text instead of reading past the array.
        c.mode = s.entry.mode >= 1 && s.entry.mode <= 6 ? QString::fromLatin1(kModes[s.entry.mode - 1])
                                                        : QString();
        // Makes a new shared copy of the rules, so a window can keep its context without depending
        // on the plugin model staying the same. Both conditions must hold, as a log can name a
        // plugin contest while no plugin is loaded.
        if (s.contest.PluginContest && Plugin::Loaded())
            c.rules = std::make_shared<const Plugin::Rules>(Plugin::Model());
        // A borrowed pointer into the main window; it must not be used once that window is gone.
        c.events = &w->Events();
        return c;
    });
}

void App::ShowMainWindow() {
    // Brings up only a main window that already exists and never creates one.
    if (WinMain *w = WinMain::InstanceIfOpen())
        w->Show();
}

} // namespace tarvik
