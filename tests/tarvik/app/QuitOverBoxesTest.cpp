// Quit with QSOs waiting asks whether to stay, and that question is up at once, in front, with the
// keyboard, whatever box was up before it: a notice kept above the main window, a box over the
// main window (Quit chosen from a tool window), a box over a tool window. The question is answered
// by keys (Return: No, the default), and the box that was up before is still there. The boxes are
// the real ones here, not scripted. Under a window manager (openbox on an X server) its own
// stacking and active window say the same. The Multis window's count meets the lock too: it says
// so in its own title and counts once the lock is gone, with no box that could come up over the
// question and take its keys.
#include "OperatorSupport.h"
#include "SqliteHolder.h"

#include "tests/common/XServer.h"

#include "tarvik/logio/HeldQsos.h"
#include "tarvik/windows/WinMulti.h"

#include "framework/core/Paths.h"

#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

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
    // The boxes up now, but for those named.
    static QStringList OtherBoxes(const QList<QMessageBox *> &known) {
        QStringList out;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(t); box && box->isVisible() && !known.contains(box))
                out << box->text();
        return out;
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

    enum class Before { NoticeOverMain, BoxOverMain, BoxOverTool, BoxNotActiveYet };
    const struct {
        Before before;
        const char *what;
    } cases[] = {
        {Before::NoticeOverMain, "a notice over the main window, Ctrl+Q in the main window"},
        {Before::BoxOverMain, "a box over the main window, Ctrl+Q in the Multis window"},
        {Before::BoxOverTool, "a box over the Multis window, Ctrl+Q in the main window"},
        {Before::BoxNotActiveYet, "a box over the main window that has no keyboard yet, File > Quit"}};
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
        } else if (c.before == Before::BoxOverTool) {
            fw::MsgBoxAsync("Earlier box", multi.data());
            Settle();
            Activate();
        } else {
            fw::MsgBoxAsync("Earlier box", w);
            Settle();
        }
        Settle();
        QPointer<QMessageBox> earlier = BoxSaying("Earlier");
        ASSERT_NE(earlier, nullptr);

        if (c.before == Before::BoxNotActiveYet) {
            // The desktop has not given the box the keyboard yet (a loaded machine): the main
            // window under it is still the active one.
            QApplication::setActiveWindow(w);
            ASSERT_EQ(QApplication::activeWindow(), w);
            fw::MenuBar::Instance().Choose("AblageBeenden");
        } else {
            PressIn(quitFrom, Qt::Key_Q, Qt::ControlModifier);
        }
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

// The X server's word on a window property of the root: the window ids it lists, in its order.
QList<WId> RootWindows(const char *property) {
    QProcess xprop;
    xprop.start(QStandardPaths::findExecutable("xprop"), {"-root", property});
    xprop.waitForFinished(5000);
    QList<WId> out;
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput()).section('#', 1);
    for (const QRegularExpressionMatch &m : QRegularExpression("0x[0-9a-f]+").globalMatch(text))
        out << WId(m.captured(0).toULongLong(nullptr, 16));
    return out;
}

bool Xdo(const QStringList &args) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("xdotool"), args);
    if (!p.waitForStarted(5000))
        return false;
    return testsupport::PumpUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
}

TEST_F(QuitOverBoxes, UnderOpenboxTheQuestionIsOnTopAndActive) {
    if (!qEnvironmentVariableIsSet("TARVIK_QUIT_OVER_BOXES")) {
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("xprop").isEmpty() || openbox.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("Xvfb, xdotool, xprop or openbox is not installed (packages xvfb, "
                                     "xdotool, x11-utils, openbox)");
        testsupport::ScratchDir scratch;
        ASSERT_TRUE(QDir().mkpath(scratch.File("home")));
        testsupport::XServer x;
        ASSERT_TRUE(x.Start()) << "Xvfb gave no display";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TARVIK_HOME", scratch.File("home"));
        env.insert("TARVIK_QUIT_OVER_BOXES", "1");
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        testsupport::WindowManager wm(env);
        std::string why;
        ASSERT_TRUE(wm.Managing(90000, &why)) << why; // a loaded machine
        QString out;
        const bool ended = testsupport::RunThisTestUnder(
            env, "QuitOverBoxes.UnderOpenboxTheQuestionIsOnTopAndActive", 5 * 60 * 1000, &out);
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }

    // ---- On the X server: the window manager stacks and activates, the keys come from xdotool.
    SqliteHolder other(DBModul::DBfile.Path(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.Holding());
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 20000))
        << "the main window never got the keyboard";
    w->Entry().EditCall->SetFocus();
    LogByKeys("K5AA", "2");
    ASSERT_EQ(w->HeldQsos(), 1);
    const auto onTop = [](const QWidget *box) {
        const QList<WId> stacking = RootWindows("_NET_CLIENT_LIST_STACKING"); // bottom first
        return !stacking.isEmpty() && stacking.last() == box->winId();
    };
    const auto active = [](const QWidget *box) {
        const QList<WId> a = RootWindows("_NET_ACTIVE_WINDOW");
        return !a.isEmpty() && a.first() == box->winId() && QApplication::activeWindow() == box;
    };
    // The count waits as long as its connection's busy wait, then says so in the title.
    multi = &tarvik::WinMulti::Open();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return multi->Title().startsWith(tarvik::TitleNote::Waiting()); }, 60000))
        << multi->Title().toStdString();
    EXPECT_EQ(OtherBoxes({}), QStringList());
    for (const bool notice : {true, false}) {
        SCOPED_TRACE(notice ? "a notice over the main window, Ctrl+Q"
                            : "a box over the main window, File > Quit");
        multi = &tarvik::WinMulti::Open();
        if (notice) {
            fw::Notice("Earlier notice", w);
        } else {
            fw::MsgBoxAsync("Earlier box", w);
        }
        QPointer<QMessageBox> earlier;
        ASSERT_TRUE(
            testsupport::PumpUntil([&] { return (earlier = BoxSaying("Earlier")) && onTop(earlier); }, 20000))
            << "the box before never stood on top";
        if (notice) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return QApplication::activeWindow() == w; }, 20000));
            ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+q"}));
        } else {
            fw::MenuBar::Instance().Choose("AblageBeenden"); // File > Quit (of the Multis window, say)
        }
        QPointer<QMessageBox> quit;
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                return (quit = BoxSaying("1 QSO typed could not be stored")) && onTop(quit) && active(quit);
            },
            20000))
            << "the question is not on top with the keyboard";
        fw::DoEvents(500); // and stays so
        EXPECT_TRUE(onTop(quit));
        EXPECT_TRUE(active(quit));
        EXPECT_EQ(OtherBoxes({quit.data(), earlier.data()}), QStringList());
        ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "Return"})); // No: stay
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !quit || !quit->isVisible(); }, 20000));
        ASSERT_TRUE(earlier && earlier->isVisible()) << "the box before it stays";
        earlier->done(0);
        multi->Close();
        fw::DoEvents(200);
        w->activateWindow();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return QApplication::activeWindow() == w; }, 20000));
    }
    EXPECT_EQ(w->HeldQsos(), 1);

    // The lock gone: Multis counts, its title its own again, and the QSO is stored.
    multi = &tarvik::WinMulti::Open();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return multi->Title().startsWith(tarvik::TitleNote::Waiting()); }, 60000));
    other.Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !multi->Counting(); }, 60000));
    EXPECT_EQ(multi->Title(), "QSOs / Multipliers with dupes");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 20000));
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(OtherBoxes({}), QStringList());
}

} // namespace
