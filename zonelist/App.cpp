/*
 * Runs the start sequence: data folder, menu bar, About handler, then the main window, which is
 * shown only if creating it has not left it closed.
 */
#include "zonelist/App.h"

#include "framework/core/Paths.h"
#include "zonelist/MenuBar1.h"
#include "zonelist/WinAbout.h"
#include "zonelist/Window1.h"

namespace zonelist {

void App::Event_Open() {
    fw::Paths::SeedDataFolder();
    MenuBar1::Build(fw::MenuBar::Instance());
    AddMenuHandler("FileAbout", [this] { return _FileAbout_Action(); });
    Window1 &w = fw::Instance<Window1>();
    if (!w.IsClosed())
        w.Show();
}

bool App::_FileAbout_Action() {
    fw::Instance<WinAbout>().ShowModal();
    return true;
}

} // namespace zonelist
