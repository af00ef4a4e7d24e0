// Start-up of the application object: the bar, the bindings, the notification
// probe, the main window; the flags it starts with.
#include "AppTestSupport.h"

#include "framework/core/Notifications.h"
#include "tarvik/core/AppState.h"

namespace {

using tarvik::AppState;

class Startup : public testing::Test {
protected:
    void SetUp() override { fw::MenuBar::Instance().Clear(); }
    void TearDown() override {
        fw::Notifications::SetBackend({});
        fw::MenuBar::Instance().Clear();
    }
};

TEST_F(Startup, TheNotificationServiceDecidesWhetherNoticesArePosted) {
    for (const bool available : {true, false}) {
        fw::Notifications::SetBackend([](const QString &, const QString &) {}, available);
        tarvik::App app;
        EXPECT_FALSE(AppState::Instance().UseGrowl); // false until probed
        app.ProbeNotifications();
        EXPECT_EQ(AppState::Instance().UseGrowl, available);
    }
}

TEST_F(Startup, OpenBuildsTheBarBindsAndOpensTheMainWindow) {
    fw::Notifications::SetBackend([](const QString &, const QString &) {}, false);
    AppState::Instance().OpenWindows = {"WinLog"};
    AppState::Instance().WinTermIsOpen = true;
    tarvik::App app;
    // A new application object starts with every flag false and both lists empty.
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
    EXPECT_FALSE(AppState::Instance().WinTermIsOpen);
    EXPECT_FALSE(AppState::Instance().WinMainIsOpen);
    app.Event_Open();
    EXPECT_EQ(fw::MenuBar::Instance().Count(), 12);
    EXPECT_TRUE(app.HasMenuHandler("AblageBeenden"));
    tarvik::WinMain *w = tarvik::WinMain::InstanceIfOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->HasMenuHandler("HelpHelp"));
    EXPECT_TRUE(AppState::Instance().WinMainIsOpen);
    EXPECT_EQ(app.FrontWindow(), w);
    w->Close();
    EXPECT_FALSE(AppState::Instance().WinMainIsOpen);
}

} // namespace
