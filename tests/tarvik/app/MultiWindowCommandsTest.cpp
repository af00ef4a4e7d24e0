// The Window menu's "Multis", "DXCCs", "Multis (RT-Table)", "Multis (RT-Text)" and "DXCCs RT"
// open their windows once each; a change of log closes them and opens them again.
#include "AppTestSupport.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/core/AppState.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinDXCC.h"
#include "tarvik/windows/WinMulti.h"

#include <QCoreApplication>

namespace {

using apptest::AppTest;
using namespace tarvik;

class MultiWindowCommands : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        App::InstallMultiContext();
        // A definition-file log whose first multiplier is a report: every item is offered.
        Plugin::DeInit();
        Plugin::Rules &r = Plugin::Model();
        r.loaded = true;
        r.Multi1 = "rprt";
        r.NumberOfMultis = 1;
        w->State().contest.ContestIdx = 99;
        w->State().contest.PluginContest = true;
    }
    void TearDown() override {
        for (fw::Window *w : fw::Window::OpenWindows())
            if (dynamic_cast<StatWindow *>(w) || dynamic_cast<RtWindow *>(w))
                w->Close();
        AppState::Instance().OpenWindows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Plugin::DeInit();
        AppTest::TearDown();
    }
};

TEST_F(MultiWindowCommands, EachItemOpensItsWindowOnce) {
    const struct {
        const char *item, *name;
        std::function<fw::Window *()> open;
    } cases[] = {
        {"WindowMulti", "WinMulti", [] { return fw::InstanceIfOpen<WinMulti>(); }},
        {"WindowDXCC", "WinDXCC", [] { return fw::InstanceIfOpen<WinDXCC>(); }},
        {"WindowMultisRT", "WinMultiRT", [] { return fw::InstanceIfOpen<WinMultiRT>(); }},
        {"WindowMultis2RT", "WinMulti2RT", [] { return fw::InstanceIfOpen<WinMultiEditRT>(); }},
        {"WindowDXCCsRT", "WinDXCCRT", [] { return fw::InstanceIfOpen<WinDXCCRT>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(c.open(), nullptr);
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(c.item));
        fw::Window *w = c.open();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible());
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(c.item));
        EXPECT_EQ(c.open(), w) << "the same window comes to the front";
        EXPECT_EQ(AppState::Instance().OpenWindows.count(c.name), 1);
    }
}

TEST_F(MultiWindowCommands, RealTimeItemsNeedAReportStateOrCallAreaMultiplier) {
    EXPECT_TRUE(Enabled("WindowMultisRT"));
    EXPECT_TRUE(Enabled("WindowMultis2RT"));
    Plugin::Model().Multi1 = "DXCC";
    EXPECT_FALSE(Enabled("WindowMultisRT"));
    Plugin::Model().UseCallAreas = true;
    EXPECT_TRUE(Enabled("WindowMultis2RT"));
    EXPECT_TRUE(Enabled("WindowDXCCsRT")) << "always offered";
}

TEST_F(MultiWindowCommands, AChangeOfLogOpensTheRealTimeWindowsAnew) {
    AppState::Instance().WinMainIsOpen = true;
    fw::MenuBar::Instance().Choose("WindowMultisRT");
    fw::MenuBar::Instance().Choose("WindowDXCCsRT");
    fw::MenuBar::Instance().Choose("WindowDXCC");
    WinDXCCRT *before = fw::InstanceIfOpen<WinDXCCRT>();
    before->SetLeft(before->Left() == 40 ? 60 : 40); // on the screen, wherever an earlier test left it
    const int left = before->Left();
    AppState::Instance().ReOpenWindows();
    EXPECT_EQ(AppState::Instance().OpenWindows, (QStringList{"WinMultiRT", "WinDXCCRT", "WinDXCC"}));
    WinDXCCRT *after = fw::InstanceIfOpen<WinDXCCRT>();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Left(), left) << "a new window at the place the old one kept";
    AppState::Instance().CloseOpenWindow();
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
    EXPECT_EQ(fw::InstanceIfOpen<WinMultiRT>(), nullptr);
    AppState::Instance().WinMainIsOpen = false;
}

} // namespace
