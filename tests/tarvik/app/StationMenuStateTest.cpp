// Menu items that follow the station's settings while the main window is in front: the LAN
// items with Multi User on, the CW speed keys with the microHAM keyer's CW.
#include "AppTestSupport.h"

#include "tarvik/core/AppState.h"

namespace {

using apptest::AppTest;
using namespace tarvik;

class StationMenuState : public AppTest {};

TEST_F(StationMenuState, LanItemsOnlyWithMultiUser) {
    AppState::Instance().WinMainIsOpen = true;
    w->State().LAN.LANOn = false;
    EXPECT_FALSE(Enabled("WindowLAN"));
    EXPECT_FALSE(Enabled("LogMerge"));
    w->State().LAN.LANOn = true;
    EXPECT_TRUE(Enabled("WindowLAN"));
    EXPECT_TRUE(Enabled("LogMerge"));
}

TEST_F(StationMenuState, CwSpeedKeysWithTheMicroHamKeyer) {
    AppState::Instance().WinMainIsOpen = true;
    w->State().keyer.CWInterface = 0;
    w->State().microHAM.UseCW = false;
    EXPECT_FALSE(Enabled("CWCWSpeedPlus"));
    w->State().microHAM.UseCW = true;
    EXPECT_TRUE(Enabled("CWCWSpeedPlus"));
    EXPECT_TRUE(Enabled("CWCWSpeedMinus"));
}

} // namespace
