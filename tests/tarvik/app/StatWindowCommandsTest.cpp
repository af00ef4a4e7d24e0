// The Window menu's Rate, Calls, Continents and Best Times open their windows, once each;
// a change of log closes them and opens them again.
#include "AppTestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinRate.h"
#include "tarvik/windows/WinStatistic.h"

namespace {

using apptest::AppTest;
using namespace tarvik;

class StatWindowCommands : public AppTest {
protected:
    void TearDown() override {
        for (fw::Window *w : fw::Window::OpenWindows())
            if (dynamic_cast<StatWindow *>(w))
                w->Close();
        AppState::Instance().OpenWindows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go now
        AppTest::TearDown();
    }
};

TEST_F(StatWindowCommands, EachItemOpensItsWindowOnce) {
    const struct {
        const char *item, *name;
        std::function<fw::Window *()> open;
    } cases[] = {
        {"WindowRate", "WinRate", [] { return fw::InstanceIfOpen<WinRate>(); }},
        {"WindowCalls", "WinCallStat", [] { return fw::InstanceIfOpen<WinCallStat>(); }},
        {"WindowContinents", "WinStatistic", [] { return fw::InstanceIfOpen<WinStatistic>(); }},
        {"WindowBestTimes", "WinBestTime", [] { return fw::InstanceIfOpen<WinBestTime>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(c.open(), nullptr);
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(c.item));
        fw::Window *w = c.open();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible());
        w->Hide();
        EXPECT_TRUE(fw::MenuBar::Instance().Choose(c.item));
        EXPECT_EQ(c.open(), w) << "the same window comes back";
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(AppState::Instance().OpenWindows.count(c.name), 1);
    }
}

TEST_F(StatWindowCommands, AChangeOfLogOpensThemAnew) {
    AppState::Instance().WinMainIsOpen = true;
    fw::MenuBar::Instance().Choose("WindowRate");
    fw::MenuBar::Instance().Choose("WindowBestTimes");
    fw::MenuBar::Instance().Choose("WindowCalls");
    fw::MenuBar::Instance().Choose("WindowContinents");
    WinBestTime *before = fw::InstanceIfOpen<WinBestTime>();
    before->PopBand->SetListIndex(1);
    before->Hide();
    AppState::Instance().ReOpenWindows();
    EXPECT_EQ(AppState::Instance().OpenWindows,
              (QStringList{"WinRate", "WinBestTime", "WinCallStat", "WinStatistic"}));
    WinBestTime *after = fw::InstanceIfOpen<WinBestTime>();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->Visible());
    EXPECT_EQ(after->PopBand->ListIndex(), 0) << "a new window";
    AppState::Instance().CloseOpenWindow();
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
    EXPECT_EQ(fw::InstanceIfOpen<WinRate>(), nullptr);
    EXPECT_EQ(fw::InstanceIfOpen<WinStatistic>(), nullptr);
    AppState::Instance().WinMainIsOpen = false;
}

} // namespace
