// Clock, band watch, operating times, rates and the statistics list. Empty until that part is
// built, except the statistics list's Open handler and its heading clicks.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

void WinMain::TimerClock_Action() {}
void WinMain::ListStatistc_DoubleClick() {}
bool WinMain::ListStatistc_KeyDown(const fw::Key &) {
    return false;
}
bool WinMain::ListStatistc_SortColumn(int) {
    return true; // a heading click never sorts
}

bool WinMain::ListStatistc_CellBackgroundPaint(fw::Graphics &, int, int) {
    return false;
}
void WinMain::ListStatistc_Open() {
    for (int c = 0; c <= 5; ++c)
        ListStatistc->SetColumnAlignment(c, fw::AlignRight);
}

void WinMain::ListStatistc_Change() {}
void WinMain::BevelStat_Action(int) {}
void WinMain::TimerBand_Action() {}
void WinMain::TimerServerTime_Action() {}
void WinMain::CalcAllOnOff(int) {}
void WinMain::CalcOpOnOff(int) {}
void WinMain::CalcMySun() {}
void WinMain::CheckMySun() {}
void WinMain::Rate(int) {}

} // namespace tarvik
