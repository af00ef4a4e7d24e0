// The LAN group socket's events. Empty until that part is built.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

void WinMain::AutoLAN_MemberLeft(const QString &) {}
void WinMain::AutoLAN_MemberJoined(const QString &) {}
void WinMain::AutoLAN_ReceivedMessage(const QString &, int, const QString &) {}
void WinMain::AutoLAN_Error(int) {}

} // namespace tarvik
