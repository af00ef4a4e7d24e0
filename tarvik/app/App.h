// The logger's application object: the one menu bar, the menu commands that
// work whichever window is in front, the menu enabling by operating state,
// the open-window registry's window operations and the quit that saves the
// option states.
//
// Start-up (Event_Open): the menu bar is built, the application's handlers
// are bound by item name, the desktop notification service is probed, then
// the main window opens and binds its own handlers, and the spot feed starts.
//
// The application owns the one spot feed (the cluster link and the spots it
// and the LAN bring): the spot list, the notice and the band map follow it
// from the start; the main window and the terminal are handed it. The shared flags and the
// registry live in AppState (tarvik/core), where the windows of every library
// reach them.
#pragma once

#include "framework/gui/Framework.h"
#include "tarvik/core/AppState.h"

#include <memory>

namespace tarvik::cluster {
class SpotFeed;
}

namespace tarvik {

class SpotWindows;

class FullLogFilters;
// The full-log window's filters as the rate window drives them, which the application installs.
FullLogFilters &AppFullLogFilters();

class App : public fw::Application, private AppState::Windows {
public:
    App(int &argc, char **argv);
    App(); // on an existing QApplication (tests)
    ~App() override;

    // The running application object, or null.
    static App *Instance();

    // The application's spot feed.
    cluster::SpotFeed &Feed() { return *feed_; }
    // Starts the feed from the settings (connecting with auto-connect) unless a link is up.
    void StartSpotFeed();

    void Event_Open() override;
    void Event_EnableMenuItems() override;
    // A signal (SIGTERM at a logout) quits as the Quit command does: settings saved first.
    void Event_Signal() override;

    // Builds the menu bar once (later calls change nothing).
    static void BuildMenuBar();
    // Binds the application's 41 menu handlers by item name.
    void AddMenuHandlers();
    // Asks the notification service whether it runs; sets UseGrowl.
    void ProbeNotifications();
    // Points the multiplier windows at the main window's state and log events.
    static void InstallMultiContext();

    // An item of the shared menu bar by name (and index, for the band map entries).
    static fw::MenuItem *MenuEntry(const QString &name, int index = -1);

    // Quit without ending the program: radio reports off, timers stopped, the
    // LAN group left, option states and window flags saved, the layout of a
    // definition-file contest saved. The Quit command then closes the LAN
    // socket and ends the program after a pause of 100 ms, from a timer (once the
    // operator has read why the preferences could not be saved, when they could not).
    // Returns that message; empty when they were saved.
    QString PrepareQuit(bool heldTold = false); // heldTold: the kept QSOs were told already
    // The quit after any question: what could not be saved is told, then the program ends.
    void QuitNow(bool heldTold);
    // The option states, the main window's position and the tool-window flags
    // written to the preferences file. False when the file could not be saved, with
    // the operator's message in *problem.
    bool SaveOptionStates(QString *problem = nullptr);

    // Menu handlers (true: handled)
    bool _AblageAbout_Action();
    bool _AblageBeenden_Action();
    bool _AblagePreferences_Action();
    bool _WindowComputation_Action();
    bool _WindowDirDistTable_Action();
    bool _WindowDXCCsinGrayline_Action();
    bool _WindowMainLogging_Action();
    bool _WindowClose_Action(fw::MenuItem &item);
    bool _WindowTerminal_Action();
    bool _WindowDXSpots_Action();
    bool _WindowCalls_Action();
    bool _WindowContinents_Action();
    bool _WindowFullLog_Action();
    bool _WindowDXCC_Action();
    bool _WindowMulti_Action();
    bool _WindowNotes_Action();
    bool _WindowQTCs_Action();
    bool _WindowRate_Action();
    bool _WindowLAN_Action();
    bool _WindowQuestion_Action();
    bool _WindowUSStates_Action();
    bool _WindowLocalGreylineSlots_Action();
    bool _WindowBestTimes_Action();
    bool _WindowMultisRT_Action();
    bool _WindowBandMap_Action();
    bool _WindowMultis2RT_Action();
    bool _WindowDXCCsRT_Action();
    bool _WindowGraylineMap_Action();
    bool _RTTYShowcMWindow_Action();
    bool _RTTYShowcMControls_Action();
    bool _RTTYShowcMConfigpanel_Action();
    bool _RTTYShowcMSpectrum_Action();
    bool _RTTYShowSpectrum_Action();
    bool _BPSKShowSpectrum_Action();
    bool _BPSKShowcMConfigPanel_Action();
    bool _BPSKShowcMMainWindow_Action();
    bool _WindowAdditionalBandMap_Action(int index);
    bool _WindowSolarTerrestrialData_Action();
    bool _TRCVRShowK3Controls_Action();
    bool _WindowMemoryPad_Action();
    bool _LogMerge_Action();
    bool _FileLANReset_Action();
    bool _LogDonotsyncLog_Action();

private:
    void MakeSpotFeed();

    std::unique_ptr<cluster::SpotFeed> feed_;
    std::unique_ptr<SpotWindows> spotWindows_;

    // AppState::Windows: the registry's windows by name.
    void Close(const QString &name) override;
    void Show(const QString &name) override;
    bool FitsLog(const QString &name) const override;
    void ShowMainWindow() override;
};

} // namespace tarvik
