// Rig and keyer ports, band and mode, tuning by the mouse wheel. Empty until that part is built.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

bool WinMain::Event_MouseWheel(int, int, int, int) {
    return false;
}

bool WinMain::EditMaster_MouseWheel(int, int, int, int) {
    return false;
}
bool WinMain::ListLog_MouseWheel(int, int, int, int) {
    return false;
}
void WinMain::PopBand_Change() {}
void WinMain::PopMode_Change() {
    ChangeESM(); // ESM follows the family of the new mode
}
bool WinMain::ListPrevQSO_MouseWheel(int, int, int, int) {
    return false;
}
bool WinMain::ListStatistc_MouseWheel(int, int, int, int) {
    return false;
}
void WinMain::TX_DataAvailable() {}
void WinMain::TimerKeepAlive_Action() {}
void WinMain::Keyer_DataAvailable() {}
bool WinMain::EditRTTY_MouseWheel(int, int, int, int) {
    return false;
}
void WinMain::TimerKenwood_Action() {}
void WinMain::microKeyer_DataAvailable() {}
void WinMain::TimerMicroHam_Action() {}
void WinMain::TimerTXInit_Action() {}
void WinMain::TimerYaesu_Action() {}
void WinMain::TimerTXStatus_Action() {}
int WinMain::bin2x(const QString &) {
    return 0;
}
void WinMain::InitTXPort() {}
void WinMain::InitCWPort() {}
void WinMain::InitMicoHamPort() {}
void WinMain::SetCWSpeed(int) {}
void WinMain::SetCWBufferedSpeed(int) {}
void WinMain::TxWrite(const QByteArray &) {}

} // namespace tarvik
