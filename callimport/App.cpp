#include "App.h"

#include "MenuBar1.h"
#include "Paths.h"
#include "Window1.h"

void App::Event_Open() {
    fw::Paths::SeedDataFolder();
    MenuBar1::Build(fw::MenuBar::Instance());
    Window1 &w = fw::Instance<Window1>();
    w.Show();
}
