// Start-up, log set-up and the link to the country editor. Empty until that part is built.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/core/AppState.h"

namespace tarvik {

void WinMain::Event_Open() {
    AppState::Instance().WinMainIsOpen = true;
}

void WinMain::IPCLandlist_Error() {}
void WinMain::IPCLandlist_DataAvailable() {}
void WinMain::WinInit() {}
void WinMain::LogReInit() {}
void WinMain::LayoutInit(int) {}
void WinMain::AnalyseCmd(const QString &) {}

} // namespace tarvik
