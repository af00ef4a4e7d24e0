/*
 * Checks how quitting passes through the open windows and how the current application object is
 * tracked. The windows and the application write each question and each close into one log owned
 * by the test, so a single comparison covers both what ran and in which order. The log is held by
 * reference and is declared first, so that it outlives them.
 */
#include "framework/gui/Framework.h"

#include <gtest/gtest.h>

namespace {

class QuitWindow : public fw::Window {
public:
    QuitWindow(std::vector<QString> &log, QString name) : log_(log), name_(std::move(name)) {}
    bool refuse = false;
    // True means the window refuses to close, which stops the quitting.
    bool Event_CancelClose(bool appQuitting) override {
        log_.push_back(name_ + (appQuitting ? " asked (quit)" : " asked"));
        return refuse;
    }
    void Event_Close() override { log_.push_back(name_ + " closed"); }

private:
    std::vector<QString> &log_;
    QString name_;
};

class LocalApp : public fw::Application {
public:
    explicit LocalApp(std::vector<QString> &log) : log_(log) {}
    void Event_Close() override { log_.push_back("app closed"); }

private:
    std::vector<QString> &log_;
};

TEST(GuiApplication, QuitAsksFrontWindowFirstAndARefusalCancelsIt) {
    std::vector<QString> log;
    LocalApp app(log);
    QuitWindow back(log, "back"), front(log, "front");
    back.Show();
    front.Show();
    EXPECT_EQ(app.FrontWindow(), &front);
    back.refuse = true;
    EXPECT_FALSE(app.Quit());
    EXPECT_FALSE(app.Quitting());
    // The front window has closed before the back one refuses, and it stays closed: the second
    // Quit asks the back window alone.
    EXPECT_EQ(log, (std::vector<QString>{"front asked (quit)", "front closed", "back asked (quit)"}));
    EXPECT_FALSE(back.IsClosed());
    log.clear();
    back.refuse = false;
    EXPECT_TRUE(app.Quit());
    EXPECT_EQ(log, (std::vector<QString>{"back asked (quit)", "back closed", "app closed"}));
}

TEST(GuiApplication, QuitMenuItemQuits) {
    std::vector<QString> log;
    LocalApp app(log);
    fw::MenuBar::Instance().Clear();
    app.EnsureQuitItem();
    QuitWindow w(log, "main");
    w.Show();
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("FileQuit"));
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(log.back(), "app closed");
    fw::MenuBar::Instance().Clear();
}

TEST(GuiApplication, LocalInstanceGivesWayToThePreviousOne) {
    // Just the pointer is compared, so the test holds whether or not an application existed
    // before.
    fw::Application *before = fw::Application::Instance();
    {
        std::vector<QString> log;
        LocalApp app(log);
        EXPECT_EQ(fw::Application::Instance(), &app);
    }
    EXPECT_EQ(fw::Application::Instance(), before);
}

} // namespace
