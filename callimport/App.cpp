/*
 * Startup prepares the data folder and the menu bar before showing the window whose opening begins
 * the import.
 */
#include "callimport/App.h"

#include "callimport/MenuBar1.h"
#include "callimport/Window1.h"
#include "framework/core/Paths.h"

namespace callimport {

void App::Event_Open() {
    fw::Paths::SeedDataFolder();
    MenuBar1::Build(fw::MenuBar::Instance());
    Window1 &w = fw::Instance<Window1>();
    w.Show();
}

} // namespace callimport
