#include "tarvik/app/App.h"

namespace tarvik {

void App::BuildMenuBar() {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    if (bar.FindMenu("FileMenu"))
        return;
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileQuit", "Quit", "Cmd+Q", fw::MenuItem::Kind::Quit);
}

void App::Event_Open() {
    BuildMenuBar();
    fw::Instance<WinTarvikShell>().Show();
}

WinTarvikShell::WinTarvikShell() {
    SetTitle("Tarvik");
    SetBounds(60, 60, 800, 560);
}

} // namespace tarvik
