// The macro-button row after a restart with "Show Macro Buttons" checked: it shows, whole, inside
// the window, with and without a log, at the least height the window takes and at 567 pixels,
// and after the option is switched off and on again from the menu.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "framework/core/EventLoop.h"
#include "framework/gui/Menu.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

// Each of the nine buttons visible, and all of it inside the window.
void ExpectRowWhole(WinMain &w, const std::string &where) {
    SCOPED_TRACE(where);
    std::vector<fw::BevelButton *> row = w.BevelSendMacro.Members();
    row.push_back(w.Entry().BevelLogQSO);
    ASSERT_EQ(row.size(), 9u);
    for (fw::BevelButton *b : row) {
        QWidget *button = b->Widget();
        ASSERT_EQ(button->parentWidget(), &w);
        EXPECT_TRUE(button->isVisible()) << b->Name().toStdString() << " " << b->Index();
        EXPECT_TRUE(w.rect().contains(button->geometry()))
            << b->Name().toStdString() << " " << b->Index() << ": bottom " << button->geometry().bottom()
            << " in a window " << w.height() << " high";
    }
}

// The Log menu's item chosen with two clicks into the window's menu bar.
void ClickMenuItem(WinMain &w, const QString &menuTitle, const QString &itemCaption) {
    auto *bar = w.findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QAction *title = nullptr;
    for (QAction *a : bar->actions())
        if (QString(a->text()).remove('&') == menuTitle)
            title = a;
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu *menu = title->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction *item = nullptr;
    for (QAction *a : menu->actions())
        if (QString(a->text()).remove('&') == itemCaption)
            item = a;
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    fw::DoEvents(0);
}

class StartupMacroRow : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        fw::MenuBar &bar = fw::MenuBar::Instance();
        fw::Menu *log = bar.FindMenu("StartupLogMenu");
        if (!log)
            log = bar.AddMenu("StartupLogMenu", "Log");
        if (!bar.Item("LogShowMacroButtons"))
            log->Append("LogShowMacroButtons", "Show Macro Buttons");
        Seed();
    }
    void TearDown() override {
        StartupTest::TearDown();
        if (fw::Menu *m = fw::MenuBar::Instance().FindMenu("StartupLogMenu"))
            m->RemoveAll(); // later windows keep the mark of their own
    }
};

} // namespace

TEST_F(StartupMacroRow, ShowsWholeAfterARestartWithTheMarkSet) {
    const QString log = MakeLog("row.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        // As the quit leaves them: the mark, and the window's place and height.
        WritePrefs(withLog ? log : QString(), [](plistDict &p) {
            p.SetBoolean("ShowMacroBevels", true);
            plistDict *pos = p.child("WinMain")->child("WindowPos");
            pos->SetInteger("left", 20);
            pos->SetInteger("top", 50);
            pos->SetInteger("width", 776);
            pos->SetInteger("height", 526);
        });
        if (!withLog)
            fw::DialogScript::PushCancel(); // no new log
        WinMain &w = WinMain::Instance();
        fw::DoEvents(0);
        Messages();
        ASSERT_TRUE(fw::MenuBar::Instance().Item("LogShowMacroButtons")->Checked());
        ExpectRowWhole(w, "after the start");

        // The least height the window takes, and 567 pixels in all (menu bar included),
        // where the row was cut.
        w.SetWindowHeight(0);
        ExpectRowWhole(w, "at the least height");
        w.SetWindowHeight(567 - w.ClientTop());
        ExpectRowWhole(w, "asked for 567 pixels");

        // Off and on again from the menu.
        ClickMenuItem(w, "Log", "Show Macro Buttons");
        ASSERT_FALSE(fw::MenuBar::Instance().Item("LogShowMacroButtons")->Checked());
        EXPECT_FALSE(w.BevelSendMacro(1)->isVisible());
        ClickMenuItem(w, "Log", "Show Macro Buttons");
        ASSERT_TRUE(fw::MenuBar::Instance().Item("LogShowMacroButtons")->Checked());
        ExpectRowWhole(w, "switched off and on");
        w.SetWindowHeight(0);
        ExpectRowWhole(w, "at the least height after the switching");

        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
