// Every window the logger opens, clicked into, is left with a key back to the call field: Ctrl+Alt+M
// everywhere (also in the real-time windows, which have no menu bar), Escape where the window
// has nothing to cancel, and Window > Close (Ctrl+Alt+H). The keys go to whatever has the keyboard, as typed.
#include "OperatorSupport.h"

#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinRate.h"

#include <QPointer>
#include <map>

namespace {

class ToolWindowKeys : public apptest::OperatorTest {
protected:
    void TearDown() override {
        CloseOtherWindows();
        OperatorTest::TearDown();
    }
    // The window in front with the keyboard, once it is shown.
    static fw::Window *FocusWindow() { return fw::Window::Of(Focus()); }
    // The windows shown now. A window an earlier test closed can live on hidden until it is
    // deleted: a key that shows it again opens it as the operator sees it.
    static std::vector<fw::Window *> Shown() {
        std::vector<fw::Window *> shown;
        for (fw::Window *win : fw::Window::OpenWindows())
            if (win->isVisible())
                shown.push_back(win);
        return shown;
    }
    // The window shown now that was not among before, or null.
    static fw::Window *NewlyShown(const std::vector<fw::Window *> &before) {
        fw::Window *opened = nullptr;
        for (fw::Window *win : Shown())
            if (std::find(before.begin(), before.end(), win) == before.end())
                opened = win;
        return opened;
    }
    // Opens a window by its key: it shows in front and leaves the keyboard in the call field;
    // the operator clicks into it to work there. The window, or null.
    fw::Window *OpenAndClickInto(Qt::Key key, Qt::KeyboardModifiers mods) {
        const std::vector<fw::Window *> before = Shown();
        Press(key, mods);
        Settle();
        fw::Window *opened = NewlyShown(before);
        EXPECT_NE(opened, nullptr) << "a window opened";
        EXPECT_EQ(Focus(), w->Entry().EditCall) << "the window opened leaves the keyboard in the call field";
        if (opened)
            apptest::ClickInto(opened);
        return opened;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(ToolWindowKeys, CtrlAltMAndEscapeLeadBackToTheCallField) {
    struct Case {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Qt::Key back;
        Qt::KeyboardModifiers backMods;
    };
    const Case cases[] = {
        {"DXCCs RT, Ctrl+Alt+M", Qt::Key_D, Qt::AltModifier, Qt::Key_M,
         Qt::ControlModifier | Qt::AltModifier},
        {"DXCCs RT, Escape", Qt::Key_D, Qt::AltModifier, Qt::Key_Escape, Qt::NoModifier},
        {"Notes, Ctrl+Alt+M", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, Qt::Key_M,
         Qt::ControlModifier | Qt::AltModifier},
        {"Notes, Escape", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, Qt::Key_Escape, Qt::NoModifier},
        {"Notes, Window > Close", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, Qt::Key_H,
         Qt::ControlModifier | Qt::AltModifier},
        {"Full Log, Window > Close", Qt::Key_L, Qt::ControlModifier, Qt::Key_H,
         Qt::ControlModifier | Qt::AltModifier},
    };
    QString typed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Focus(), w->Entry().EditCall);
        QPointer<fw::Window> tool = OpenAndClickInto(c.key, c.mods); // gone once Window > Close closed it
        ASSERT_EQ(FocusWindow(), tool) << "clicked into, the window has the keyboard";
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(tool, w);
        ASSERT_TRUE(tool->isVisible());

        Press(c.back, c.backMods);
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), w);
        EXPECT_EQ(Focus(), w->Entry().EditCall);
        Type("DL");
        typed += "DL";
        EXPECT_EQ(w->Entry().EditCall->Text(), typed);
        if (tool)
            tool->Close();
        Settle();
        Activate();
    }
}

// The menu keys of a window without a menu bar are the bar's: Ctrl+Alt+H closes it.
TEST_F(ToolWindowKeys, AWindowWithoutAMenuBarTakesTheMenuKeys) {
    QPointer<fw::Window> rt = OpenAndClickInto(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(FocusWindow(), rt);
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(rt, w);
    ASSERT_EQ(rt->ClientTop(), 0) << "no menu bar";
    Press(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_TRUE(!rt || rt->IsClosed());
}

} // namespace

namespace {

// Keys typed for a QSO while the Notes window has the keyboard stay in that window: Tab moves
// within it, and no part of them (the "CT" after the Space) becomes a QSO in the main window.
TEST_F(ToolWindowKeys, AQsoTypedIntoTheNotesWindowLogsNothing) {
    OpenLog(2); // ARRL Field Day
    w->State().contest.Contest = "ARRL Field Day";
    Activate();
    const int before = Rows();
    QPointer<fw::Window> notes = OpenAndClickInto(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(FocusWindow(), notes);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Title(), "Notes");
    Type("W3W8");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusWindow(), notes) << "Tab stays in the window";
    Type("2A");
    Press(Qt::Key_Space);
    Settle();
    Type("CT");
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(Rows(), before) << "logged: " << NewestCall().toStdString();
    EXPECT_EQ(w->Entry().EditCall->Text(), "") << "nothing of it went into the call field";
    // Return closed the window (its default button): the keyboard is back in the call field.
    EXPECT_TRUE(!notes || notes->IsClosed());
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
}

} // namespace

namespace {

// Windows opened to look at leave the keyboard in the call field, so Window > Close (Ctrl+Alt+H)
// typed there closes the one in front of the others: the one opened or brought to the front last,
// one after the other; the keyboard stays in the call field, and with none open the key closes
// nothing.
TEST_F(ToolWindowKeys, CloseTakesTheLookWindowInFrontWhileTheCallFieldKeepsTheKeyboard) {
    const struct {
        const char *title;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } opens[] = {
        {"Rate", Qt::Key_Period, Qt::ControlModifier},
        {"Full Log", Qt::Key_L, Qt::ControlModifier},
        {"Band Map", Qt::Key_B, Qt::AltModifier},
        {"Rate", Qt::Key_Period, Qt::ControlModifier}, // open already: brought to the front
    };
    std::map<QString, QPointer<fw::Window>> byTitle;
    for (const auto &o : opens) {
        const std::vector<fw::Window *> before = Shown();
        Press(o.key, o.mods);
        Settle();
        ASSERT_EQ(Focus(), w->Entry().EditCall) << o.title;
        if (fw::Window *opened = NewlyShown(before))
            byTitle[o.title] = opened;
        ASSERT_NE(byTitle[o.title], nullptr) << o.title;
    }
    ASSERT_EQ(byTitle.size(), 3u);
    Type("DL");
    const auto open = [&] {
        QStringList titles;
        for (const auto &[title, win] : byTitle)
            if (win && !win->IsClosed() && win->isVisible())
                titles << title;
        return titles;
    };
    for (const QStringList &left :
         {QStringList{"Band Map", "Full Log"}, QStringList{"Full Log"}, QStringList{}}) {
        Press(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        Settle();
        EXPECT_EQ(open(), left);
        EXPECT_EQ(QApplication::activeWindow(), w);
        EXPECT_EQ(Focus(), w->Entry().EditCall);
    }
    Press(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier); // none left: nothing more closes
    Settle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->IsClosed());
    Type("1ABC");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");

    // A window the operator clicked into is the one in front; closed, the keyboard comes back.
    Press(Qt::Key_L, Qt::ControlModifier);
    Press(Qt::Key_Period, Qt::ControlModifier);
    Settle();
    QPointer<fw::Window> log = tarvik::WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    apptest::ClickInto(log);
    ASSERT_EQ(fw::Window::Of(Focus()), log);
    Press(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier); // back to the main window
    Settle();
    ASSERT_EQ(Focus(), w->Entry().EditCall);
    Press(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_TRUE(!log || log->IsClosed()) << "the Full Log was in front since the click";
    EXPECT_NE(fw::InstanceIfOpen<tarvik::WinRate>(), nullptr);
}

} // namespace
