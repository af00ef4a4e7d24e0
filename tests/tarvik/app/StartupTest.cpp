// Start-up of the application object: the bar, the bindings, the notification
// probe, the main window; the flags it starts with.
#include "AppTestSupport.h"

#include "framework/core/ScriptRunner.h"
#include "tarvik/core/AppState.h"

namespace {

using tarvik::AppState;

class Startup : public testing::Test {
protected:
    void SetUp() override { fw::MenuBar::Instance().Clear(); }
    void TearDown() override {
        fw::ScriptRunner::SetRunner({});
        fw::MenuBar::Instance().Clear();
    }
    // The notification scripts answer with `probe` (or fail to run); the calls are logged.
    void FakeScripts(bool runs, const QString &probe) {
        fw::ScriptRunner::SetRunner([this, runs, probe](const QString &name, const QStringList &) {
            calls << name;
            fw::ScriptRunner::Result r;
            r.ok = runs;
            if (name == "Is_Growl_Running")
                r.output = probe;
            return r;
        });
    }
    QStringList calls;
};

TEST_F(Startup, TheProbeDecidesWhetherNotificationsArePosted) {
    const struct {
        bool runs;
        const char *answer;
        bool useGrowl;
    } cases[] = {
        {true, "FALSE\n", false}, {true, "false", false}, {true, "False", false}, {true, "true\n", true},
        {true, "", true},         {true, "yes", true},    {false, "", false}, // a probe that cannot run is no
                                                                              // running service
    };
    for (const auto &c : cases) {
        calls.clear();
        FakeScripts(c.runs, c.answer);
        tarvik::App app;
        EXPECT_FALSE(AppState::Instance().UseGrowl); // false until probed
        app.ProbeNotifications();
        EXPECT_EQ(AppState::Instance().UseGrowl, c.useGrowl) << c.answer;
        const QStringList expected =
            c.useGrowl ? QStringList{"Is_Growl_Running", "Growl_Init"} : QStringList{"Is_Growl_Running"};
        EXPECT_EQ(calls, expected) << c.answer;
    }
}

TEST_F(Startup, OpenBuildsTheBarBindsAndOpensTheMainWindow) {
    FakeScripts(true, "false");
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
