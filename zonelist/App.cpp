#include "App.h"

#include "MenuBar1.h"
#include "Paths.h"
#include "WinAbout.h"
#include "Window1.h"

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
