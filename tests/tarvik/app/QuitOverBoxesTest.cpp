// Quit with QSOs waiting asks whether to stay, and that question is up at once, in front, with the
// keyboard, whatever box was up before it: a notice kept above the main window, a box over the
// main window (Quit chosen from a tool window), a box over a tool window. The question is answered
// by keys (Return: No, the default), and the box that was up before is still there. The boxes are
// the real ones here, not scripted.
#include "OperatorSupport.h"
#include "SqliteHolder.h"

#include "tarvik/logio/HeldQsos.h"
#include "tarvik/windows/WinMulti.h"

#include "framework/core/Paths.h"

#include <QMessageBox>
#include <QPointer>

namespace {

using apptest::SqliteHolder;

class QuitOverBoxes : public apptest::RealBoxesTest {
protected:
    void TearDown() override {
        if (multi)
            multi->Close();
        QFile::remove(fw::Paths::PreferencesFile(tarvik::logio::kHeldFileName));
        RealBoxesTest::TearDown();
    }
    static QMessageBox *BoxSaying(const QString &start) {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(t);
                box && box->isVisible() && box->text().startsWith(start))
                return box;
        return nullptr;
    }
    // A window a window manager keeps above the others covers every one it does not keep so.
    static bool CoveredByAWindowKeptAbove(const QWidget *box) {
        if (box->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return false;
        for (const QWidget *t : QApplication::topLevelWidgets())
            if (t != box && t->isVisible() && t->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                return true;
        return false;
    }
    static void PressIn(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), window) << "the keyboard is elsewhere";
        QTest::keyClick(focus, key, mods);
    }
    QPointer<tarvik::WinMulti> multi;
};

TEST_F(QuitOverBoxes, TheQuestionIsInFrontWithTheKeyboardWhateverBoxWasUp) {
    SqliteHolder other(DBModul::DBfile.Path(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.Holding());
    LogByKeys("K5AA", "2");
    ASSERT_EQ(w->HeldQsos(), 1);

    enum class Before { NoticeOverMain, BoxOverMain, BoxOverTool };
    const struct {
        Before before;
        const char *what;
    } cases[] = {{Before::NoticeOverMain, "a notice over the main window, Ctrl+Q in the main window"},
                 {Before::BoxOverMain, "a box over the main window, Ctrl+Q in the Multis window"},
                 {Before::BoxOverTool, "a box over the Multis window, Ctrl+Q in the main window"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        multi = &tarvik::WinMulti::Open();
        Settle();
        QWidget *quitFrom = w;
        if (c.before == Before::NoticeOverMain) {
            fw::Notice("Earlier notice", w);
        } else if (c.before == Before::BoxOverMain) {
            fw::MsgBoxAsync("Earlier box", w);
            Settle();
            multi->activateWindow();
            QApplication::setActiveWindow(multi);
            multi->PushClose->SetFocus();
            quitFrom = multi;
        } else {
            fw::MsgBoxAsync("Earlier box", multi.data());
            Settle();
            Activate();
        }
        Settle();
        QPointer<QMessageBox> earlier = BoxSaying("Earlier");
        ASSERT_NE(earlier, nullptr);

        PressIn(quitFrom, Qt::Key_Q, Qt::ControlModifier);
        Settle(20);
        QPointer<QMessageBox> quit = BoxSaying("1 QSO typed could not be stored");
        ASSERT_NE(quit, nullptr) << "the question waits behind the box before it";
        EXPECT_EQ(QApplication::activeWindow(), quit.data()) << "the question has no keyboard";
        EXPECT_FALSE(CoveredByAWindowKeptAbove(quit)) << "the notice covers the question";
        EXPECT_TRUE(quit->text().endsWith("Quit anyway?"));

        PressIn(quit, Qt::Key_Return); // No: stay
        Settle(20);
        EXPECT_TRUE(!quit || !quit->isVisible()) << "Return answers it";
        EXPECT_TRUE(w->TimerClock->Mode() != fw::Timer::ModeOff) << "the program goes on";
        ASSERT_TRUE(earlier && earlier->isVisible()) << "the box before it stays";
        if (c.before == Before::NoticeOverMain)
            EXPECT_EQ(QApplication::activeWindow(), w);
        else
            EXPECT_EQ(QApplication::activeWindow(), earlier.data())
                << "the box before it takes the keyboard back";
        earlier->done(0);
        Settle();
        multi->Close();
        Settle();
        Activate();
    }
    EXPECT_EQ(w->HeldQsos(), 1);
}

} // namespace
