#include "tarvik/app/App.h"

#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

App::~App() {
    WinMain::ReleaseInstance();
}

void App::BuildMenuBar() {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    if (bar.FindMenu("FileMenu"))
        return;
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileQuit", "Quit", "Cmd+Q", fw::MenuItem::Kind::Quit);
}

void App::Event_Open() {
    BuildMenuBar();
    WinMain::Instance().Show();
}

} // namespace tarvik
