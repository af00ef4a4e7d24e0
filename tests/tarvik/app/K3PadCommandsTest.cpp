// TRCVR > "Show K3 Controls" and Window > "Memory Pad": the panel only for a K3,
// the pad shown, hidden and shown again as the same window.
#include "AppTestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinK3.h"
#include "tarvik/windows/WinMemPad.h"

namespace {

using apptest::AppTest;
using namespace tarvik;

class K3PadCommands : public AppTest {
protected:
    void TearDown() override {
        // Each test opens only one of the two windows, so IfOpen may give null here for the other.
        if (WinMemPad *p = WinMemPad::IfOpen())
            p->Close();
        if (WinK3 *k = WinK3::IfOpen())
            k->Close();
        // AppState is a single instance that outlives the test, so text left in the pad would
        // carry over into the next one.
        AppState::Instance().MemPad.clear();
        // Delivers any pending deleteLater now, so that windows queued for deletion are gone
        // before the base class tears down its fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppTest::TearDown();
    }
};

TEST_F(K3PadCommands, MemoryPadOpensOnceAndComesBack) {
    EXPECT_EQ(WinMemPad::IfOpen(), nullptr);
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowMemoryPad"));
    WinMemPad *pad = WinMemPad::IfOpen();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->Visible());
    EXPECT_TRUE(AppState::Instance().WinMemPadIsOpen);
    pad->Hide();
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("WindowMemoryPad"));
    // The same pointer shows that the command brought the hidden window back instead of building a
    // second one.
    EXPECT_EQ(WinMemPad::IfOpen(), pad);
    EXPECT_TRUE(pad->Visible());
}

TEST_F(K3PadCommands, K3ControlsOnlyForAK3) {
    w->Rig().state.TRXType = 0;
    EXPECT_FALSE(Enabled("TRCVRShowK3Controls"));
    // Choosing the disabled item must both report false and leave no panel behind.
    EXPECT_FALSE(fw::MenuBar::Instance().Choose("TRCVRShowK3Controls"));
    EXPECT_EQ(WinK3::IfOpen(), nullptr);
    w->Rig().state.TRXType = 12;
    AppState::Instance().WinMainIsOpen = true;
    ASSERT_TRUE(Enabled("TRCVRShowK3Controls"));
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("TRCVRShowK3Controls"));
    WinK3 *panel = WinK3::IfOpen();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(AppState::Instance().WinK3IsOpen);
}

} // namespace
