// Digital modes: the receive panel, the tuning display and the modem bridge. Empty until
// that part is built.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

void WinMain::EditRTTY_MouseEnter() {}
void WinMain::EditRTTY_MouseExit() {}
bool WinMain::EditRTTY_MouseDown(int, int) {
    return false;
}
void WinMain::EditRTTY_SelChange() {}
bool WinMain::EditRTTY_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::RTTY_DataAvailable() {}
void WinMain::ListRTTYCall_DoubleClick() {}
bool WinMain::ListRTTYCall_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::ListRTTYCall_MouseEnter() {}
void WinMain::ListRTTYCall_MouseExit() {}
bool WinMain::ListRTTYCall_CellBackgroundPaint(fw::Graphics &, int, int) {
    return false;
}
void WinMain::TimerCocoaPoll_Action() {}
void WinMain::TimerMHRTTY_Action() {}
void WinMain::CanSpectrum_Paint(fw::Graphics &) {}
bool WinMain::CanSpectrum_MouseDown(int, int) {
    return false;
}
bool WinMain::CanSpectrum_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::CanTones_Paint(fw::Graphics &) {}
bool WinMain::CanTones_MouseDown(int, int) {
    return false;
}
void WinMain::CanTones_MouseExit() {}
void WinMain::CanTones_MouseEnter() {}
bool WinMain::CanTones_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::GroupLED_MouseEnter() {}
void WinMain::GroupLED_MouseExit() {}
void WinMain::BevelRestore_Action() {}
void WinMain::BevelTxLock_Action() {}
void WinMain::PopSpectrum_Change() {}
void WinMain::PopDB_Change() {}
void WinMain::PopPSKMode_Change() {}
void WinMain::PopFilter_Change() {}
void WinMain::TimerK3RTTY_Action() {}
void WinMain::RTTYInit() {}
void WinMain::SendRTTY(const QString &) {}
void WinMain::CheckForRTTYCall() {}
bool WinMain::CheckInMaster(const QString &) {
    return false;
}
int WinMain::CheckInLog(const QString &, const QString &, const QString &) {
    return 0;
}
bool WinMain::CheckIfCall(const QString &) {
    return false;
}
void WinMain::BPSKInit() {}
void WinMain::SendBPSK(const QString &) {}
void WinMain::HellInit() {}
void WinMain::SendHell(const QString &) {}
void WinMain::SendMHRTTY(const QString &) {}
void WinMain::MakeSpectrum(const QByteArray &) {}
void WinMain::TB(const QString &) {}
void WinMain::DrawTones() {}
void WinMain::MakeColorsTable(int) {}
void WinMain::GetRGB(const QColor &, int &, int &, int &) {}
void WinMain::AdjustRxFrequency(const fw::Key &) {}
void WinMain::FlushSpectrum(const QString &) {}

} // namespace tarvik
