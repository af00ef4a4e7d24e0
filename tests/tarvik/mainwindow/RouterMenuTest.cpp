// The TRCVR menu's "microKeyer Prefs..." opens the one settings window.
#include "WinMainTestSupport.h"
#include "tarvik/windows/WinMK.h"

namespace {

using namespace wintest;

// Runs the menu action twice and checks by pointer and by a changed checkbox that the second call
// keeps the window and its contents.
class RouterMenu : public MainWindowTest {
protected:
    void TearDown() override {
        // The lookup gives null when a test ended without the window, so there is then nothing to
        // close.
        if (auto *mk = fw::InstanceIfOpen<tarvik::WinMK>())
            mk->Close();
        MainWindowTest::TearDown();
    }
};

TEST_F(RouterMenu, PrefsItemOpensOneWindow) {
    EXPECT_TRUE(w->_TRCVRmicroKeyerPrefs_Action());
    tarvik::WinMK *first = fw::InstanceIfOpen<tarvik::WinMK>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Marks this window, so reloading its controls on the second call would show if it cleared the
    // tick.
    first->Check("CheckQsk")->SetValue(true);
    EXPECT_TRUE(w->_TRCVRmicroKeyerPrefs_Action());
    EXPECT_EQ(fw::InstanceIfOpen<tarvik::WinMK>(), first);
    EXPECT_TRUE(first->Check("CheckQsk")->Value());
}

} // namespace
