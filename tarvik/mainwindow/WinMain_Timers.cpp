// The window's timers (the entry line makes its own two), with their mode and period as made (0 off, 1
// single, 2 repeating; milliseconds). The clock, the database-time check and the router keep-alive run from
// the start; the parts that own the others switch them on.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

namespace {
struct TimerSpec {
    const char *name;
    int mode;
    int period;
    fw::Timer *WinMain::*slot;
    void (WinMain::*action)();
};

const TimerSpec kTimers[] = {
    {"TimerClock", 2, 100, &WinMain::TimerClock, &WinMain::TimerClock_Action},
    {"TimerKeepAlive", 0, 3000, &WinMain::TimerKeepAlive, &WinMain::TimerKeepAlive_Action},
    {"TimerBlinker", 0, 500, &WinMain::TimerBlinker, &WinMain::TimerBlinker_Action},
    {"TimerBand", 0, 30000, &WinMain::TimerBand, &WinMain::TimerBand_Action},
    {"TimerServerTime", 2, 5000, &WinMain::TimerServerTime, &WinMain::TimerServerTime_Action},
    {"TimerCocoaPoll", 0, 200, &WinMain::TimerCocoaPoll, &WinMain::TimerCocoaPoll_Tick},
    {"TimerKenwood", 0, 1000, &WinMain::TimerKenwood, &WinMain::TimerKenwood_Action},
    {"TimerMicroHam", 2, 5000, &WinMain::TimerMicroHam, &WinMain::TimerMicroHam_Action},
    {"TimerMHRTTY", 0, 180, &WinMain::TimerMHRTTY, &WinMain::TimerMHRTTY_Action},
    {"TimerCW", 0, 10, &WinMain::TimerCW, &WinMain::TimerCW_Action},
    {"TimerKenwoodCW", 0, 200, &WinMain::TimerKenwoodCW, &WinMain::TimerKenwoodCW_Action},
    {"TimerAutoCQ", 0, 1000, &WinMain::TimerAutoCQ, &WinMain::TimerAutoCQ_Action},
    {"TimerTXInit", 0, 1000, &WinMain::TimerTXInit, &WinMain::TimerTXInit_Action},
    {"TimerYaesu", 0, 2500, &WinMain::TimerYaesu, &WinMain::TimerYaesu_Action},
    {"TimerTXStatus", 0, 1000, &WinMain::TimerTXStatus, &WinMain::TimerTXStatus_Action},
    {"TimerK3askPTT", 0, 333, &WinMain::TimerK3askPTT, &WinMain::TimerK3askPTT_Action},
    {"TimerK3RTTY", 0, 180, &WinMain::TimerK3RTTY, &WinMain::TimerK3RTTY_Action},
};
} // namespace

void WinMain::CreateTimers() {
    for (const TimerSpec &t : kTimers) {
        auto *timer = new fw::Timer(this, t.period, t.mode);
        timer->setObjectName(t.name);
        timer->Action = [this, action = t.action] { (this->*action)(); };
        this->*t.slot = timer;
        Register(t.name, Kind::Timer);
    }
}

} // namespace tarvik
