#pragma once
// The country database editor's application object: edit flags, menu bar, menu commands.

#include "framework/gui/Framework.h"

namespace landlist {

class App : public fw::Application {
    Q_OBJECT
public:
    App(int &argc, char **argv);

    // The lists hold edits that are not yet written to DXCC.rsd.
    static inline bool Datachanged = false;
    // The full-call list changed since the download and upload lists were built.
    static inline bool CallDataChanged = false;

    void Event_Open() override;

    static bool _FileAbout_Action();
    static bool _DXCCChangeDXCCPrefix_Action();
    static bool _DXCCModifyTarvikfiles_Action();

    // Builds the menu bar once (File, Edit, DXCC) on the program's menu-bar model.
    static void BuildMenuBar1(fw::MenuBar &bar);
    // Binds the application's menu commands by item name.
    static void AddMenuHandlers(fw::Application &app);

    // Loads the in-memory country tables from DXCC.rsd (under the editor's rules) and shows
    // what went wrong.
    static void ReloadCountryTables();

    // Ends the program once the event loop runs (nothing happens without an application).
    static void QuitSoon();
};

namespace FileTypes {
// Dialog filters of the program's file types.
inline constexpr const char *pText = "Text files (*.txt);;All files (*)";
inline constexpr const char *pLogFile = "Country databases (*.rsd)";
inline constexpr const char *pAdif = "ADIF files (*.adf *.adif *.adi)";
} // namespace FileTypes

} // namespace landlist
