/*
 * Exercises the menu model of the gui framework through its shared MenuBar: reading shortcuts,
 * refusing key clashes, routing a choice to the window and then the application, and drawing the
 * model as a Qt menu bar. Fixtures rebuild the shared bar before each of their tests and clear it
 * afterwards, because its state would otherwise leak into the next one. The usual order is to
 * build the menus, register handlers, show a window, then choose an item or a key and compare a
 * log of what ran. Expectations are held against both the model's items and the QActions drawn for
 * them.
 */
#include "framework/gui/Framework.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

TEST(GuiMenu, ShortcutsAreWrittenWithLinuxKeyNames) {
    struct Case {
        const char *notation;
        QKeySequence expected;
    };
    // A plus sign is both separator and key: in "Ctrl+Alt++" the first two pluses separate and the
    // last is the key, giving Ctrl, Alt and Key_Plus. Modifier case does not matter, as "ctrl+n"
    // shows. An unknown modifier empties the whole sequence, so "Cmd+Q" must not come back as a
    // plain Q.
    const Case cases[] = {
        {"Ctrl+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Ctrl+Alt+L", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)},
        {"Ctrl+Meta+D", QKeySequence(Qt::CTRL | Qt::META | Qt::Key_D)},
        {"Meta+M", QKeySequence(Qt::META | Qt::Key_M)},
        {"Ctrl++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Ctrl+Alt++", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus)},
        {"Ctrl+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Ctrl+#", QKeySequence(Qt::CTRL | Qt::Key_NumberSign)},
        {"Ctrl+Shift+S", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
        {"ctrl+n", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"F5", QKeySequence(Qt::Key_F5)},
        {"none", QKeySequence()},
        {"", QKeySequence()},
        // Other platforms' names are no key here.
        {"Cmd+Q", QKeySequence()},
        {"Option+D", QKeySequence()},
    };
    // Stderr is captured and thrown away, so messages about notations that cannot be read do not
    // clutter the test output; what such a message says is not checked.
    testing::internal::CaptureStderr();
    for (const Case &c : cases)
        EXPECT_EQ(fw::MenuBar::ParseShortcut(c.notation), c.expected) << c.notation;
    testing::internal::GetCapturedStderr();
}

TEST(GuiMenu, DuplicateShortcutIsRefused) {
    fw::MenuBar bar;
    fw::Menu *log = bar.AddMenu("LogMenu", "Log");
    fw::MenuItem *a = log->Append("LogShowallop", "Show all TRCVRs", "Ctrl+A");
    testing::internal::CaptureStderr();
    // The second item is still created and returned, just without a key. The first holder keeps
    // Ctrl+A, and the bar records one clash text that names both items.
    fw::MenuItem *b = log->Append("EditSelectAll", "Select All", "Ctrl+A");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->KeySequence(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_TRUE(b->KeySequence().isEmpty());
    ASSERT_EQ(bar.ShortcutClashes().size(), 1);
    EXPECT_TRUE(bar.ShortcutClashes()[0].contains("LogShowallop"));
    EXPECT_TRUE(bar.ShortcutClashes()[0].contains("EditSelectAll"));
    // Different modifiers are different keys.
    log->Append("LogLogatsametime", "Log at same time", "Ctrl+Alt+A");
    EXPECT_EQ(bar.ShortcutClashes().size(), 1);
}

class MenuWindow : public fw::Window {
public:
    int enableCalls = 0;
    // The window's say in enabling. Counting the calls shows that the hook is reached, and the two
    // flags let a test change its answer, or keep it from touching the item, while the window
    // stays open.
    void Event_EnableMenuItems() override {
        ++enableCalls;
        if (auto *it = fw::MenuBar::Instance().Item("QSONote"); it && enableHookTouchesNote)
            it->SetEnabled(noteAllowed);
    }
    bool noteAllowed = false;
    bool enableHookTouchesNote = true;
};

class MenuRouting : public testing::Test {
protected:
    void SetUp() override {
        // The bar is a single instance shared by the whole process, so it is emptied before the
        // known menus go in. File is drawn at position 0 and QSO at 1; tests that add menus and
        // then index the drawn bar rely on this order.
        fw::MenuBar &bar = fw::MenuBar::Instance();
        bar.Clear();
        fw::Menu *file = bar.AddMenu("FileMenu", "&File");
        file->Append("FileOpen", "Open...", "Ctrl+O");
        file->Append("FileNothing", "Nothing");
        fw::Menu *qso = bar.AddMenu("QSOMenu", "QSO");
        // With automatic enabling off, having a handler is not enough to make this item available;
        // the window's hook has to enable it.
        qso->Append("QSONote", "Note...", "Ctrl+N")->SetAutoEnable(false);
    }
    void TearDown() override { fw::MenuBar::Instance().Clear(); }
};

TEST_F(MenuRouting, WindowFirstTrueEndsItElseApplication) {
    auto *app = fw::Application::Instance();
    ASSERT_NE(app, nullptr);
    std::vector<QString> log;
    bool windowTakes = true;
    app->AddMenuHandler("FileOpen", [&] {
        log.push_back("app");
        return true;
    });
    MenuWindow w;
    // A handler may take the chosen item or no argument at all. Its return value steers the
    // routing: true ends it here, false passes the choice on to the application's handler.
    w.AddMenuHandler("FileOpen", [&](fw::MenuItem &item) {
        log.push_back("window " + item.Name());
        return windowTakes;
    });
    w.Show();
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("FileOpen"));
    windowTakes = false;
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("FileOpen"));
    // The first choice stops at the window and leaves one entry. The second is declined there and
    // goes on to the application, leaving two, so three entries stand in this order.
    EXPECT_EQ(log, (std::vector<QString>{"window FileOpen", "window FileOpen", "app"}));
    w.Close();
    // No window: the application alone.
    log.clear();
    EXPECT_TRUE(fw::MenuBar::Instance().Choose("FileOpen"));
    EXPECT_EQ(log, (std::vector<QString>{"app"}));
    // The application outlives this test, while the handler above refers to locals that are about
    // to go. One that captures nothing and reports false is therefore registered under the same
    // name before leaving.
    app->AddMenuHandler("FileOpen", [] { return false; });
}

TEST_F(MenuRouting, ItemsWithAHandlerAreEnabledAutomatically) {
    MenuWindow w;
    w.AddMenuHandler("FileOpen", [] { return true; });
    w.AddMenuHandler("QSONote", [] { return true; });
    w.Show();
    fw::MenuBar &bar = fw::MenuBar::Instance();
    bar.UpdateEnabled();
    EXPECT_TRUE(bar.Item("FileOpen")->Enabled());
    EXPECT_FALSE(bar.Item("FileNothing")->Enabled());
    // Not auto-enabled: only the window's enabling hook decides.
    EXPECT_FALSE(bar.Item("QSONote")->Enabled());
    EXPECT_GT(w.enableCalls, 0);
    EXPECT_FALSE(bar.Choose("QSONote")); // disabled: nothing runs
    // Nothing calls UpdateEnabled between this change and the choice, so the next line holds only
    // if choosing works out the enabling afresh instead of trusting the last result.
    w.noteAllowed = true;
    EXPECT_TRUE(bar.Choose("QSONote"));
    // Each update starts it disabled again: an enabling that no longer holds goes.
    bar.Item("QSONote")->SetEnabled(true);
    w.noteAllowed = false;
    // With the hook no longer writing to the item, a disabled result can only come from the update
    // itself, not from the hook setting it to false.
    w.enableHookTouchesNote = false;
    bar.UpdateEnabled();
    EXPECT_FALSE(bar.Item("QSONote")->Enabled());
    EXPECT_FALSE(bar.Choose("FileNothing"));
    w.Close();
}

TEST_F(MenuRouting, ModelIsDrawnAsTheWindowsMenuBar) {
    MenuWindow w;
    w.Show();
    auto *qbar = w.findChild<QMenuBar *>();
    ASSERT_NE(qbar, nullptr);
    QStringList titles;
    for (QAction *a : qbar->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "QSO"}));
    EXPECT_GT(w.ClientTop(), 0);
    // Controls sit below the bar.
    fw::Label l(&w, 5, 0, 50, 20, "x");
    EXPECT_EQ(l.Top(), 0);
    EXPECT_EQ(l.y(), w.ClientTop());
    // A caption change reaches the drawn bar.
    fw::MenuBar::Instance().Item("FileOpen")->SetText("Open Log...");
    QMenu *fileMenu = qbar->actions()[0]->menu();
    EXPECT_EQ(fileMenu->actions()[0]->text(), "Open Log...");
    EXPECT_EQ(fileMenu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    w.Close();
}

TEST_F(MenuRouting, EnsureQuitItemAddsQuitOnCtrlQOnce) {
    auto *app = fw::Application::Instance();
    // Called twice on purpose: the second call must find the quit item already there. Counting by
    // kind rather than by name would also catch a duplicate under another name.
    app->EnsureQuitItem();
    app->EnsureQuitItem();
    fw::Menu *file = fw::MenuBar::Instance().FindMenu("FileMenu");
    int quits = 0;
    for (int i = 0; i < file->Count(); ++i)
        quits += file->Item(i)->ItemKind() == fw::MenuItem::Kind::Quit;
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(fw::MenuBar::Instance().Item("FileQuit")->KeySequence(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

} // namespace

TEST_F(MenuRouting, HeightReadsBackWhatWasSetBelowTheMenuBar) {
    // A saved and restored window size must not grow by the menu bar each time.
    MenuWindow w;
    w.Show();
    // Without a bar of some height the checks below would pass trivially. If Height counted a bar
    // of 25 pixels, say, 473 would read back as 498, and each save and restore would add another
    // 25.
    ASSERT_GT(w.ClientTop(), 0);
    w.SetHeight(473);
    EXPECT_EQ(w.Height(), 473);
    w.SetBounds(10, 20, 300, 200);
    EXPECT_EQ(w.Height(), 200);
    EXPECT_EQ(w.Width(), 300);
}

TEST_F(MenuRouting, SharedKeyGoesToTheEnabledItem) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    fw::Menu *cw = bar.AddMenu("CWMenu", "CW");
    fw::Menu *rtty = bar.AddMenu("RTTYMenu", "RTTY");
    fw::MenuItem *a = cw->Append("CWAutoCQ", "Auto CQ");
    fw::MenuItem *b = rtty->Append("RTTYAutoCQ", "Auto CQ");
    a->SetAutoEnable(false);
    b->SetAutoEnable(false);
    // Passing true marks the key as shared on purpose: both items keep it and no clash is
    // recorded. Without that argument, the second item to ask for a key in use ends up with none.
    a->SetShortcut("Ctrl+Alt+A", true);
    b->SetShortcut("Ctrl+Alt+A", true);
    EXPECT_TRUE(bar.ShortcutClashes().isEmpty());
    const QKeySequence key(Qt::CTRL | Qt::ALT | Qt::Key_A);
    EXPECT_EQ(b->KeySequence(), key);

    QString mode = "RTTY";
    std::vector<QString> log;
    // The window's enabling hook stands in for the mode rules.
    struct ModeWin : fw::Window {
        QString *mode = nullptr;
        // Enables at most one of the two items, and neither for any other mode. It follows the
        // pointer without a check, so mode has to be set before the window is shown.
        void Event_EnableMenuItems() override {
            fw::MenuBar::Instance().Item("CWAutoCQ")->SetEnabled(*mode == "CW");
            fw::MenuBar::Instance().Item("RTTYAutoCQ")->SetEnabled(*mode == "RTTY");
        }
    } m;
    m.mode = &mode;
    m.AddMenuHandler("CWAutoCQ", [&] {
        log.push_back("cw");
        return true;
    });
    m.AddMenuHandler("RTTYAutoCQ", [&] {
        log.push_back("rtty");
        return true;
    });
    m.Show();
    // The mode is RTTY, so the CW item is passed over although it was added first. After the
    // switch to CW the same key picks the other item, and in SSB neither is enabled, so nothing
    // runs and the log stays at two entries.
    EXPECT_TRUE(bar.ChooseKey(key));
    mode = "CW";
    EXPECT_TRUE(bar.ChooseKey(key));
    mode = "SSB";
    EXPECT_FALSE(bar.ChooseKey(key));
    EXPECT_EQ(log, (std::vector<QString>{"rtty", "cw"}));

    // The drawn menus show the key beside both captions; one window action carries it.
    auto *qbar = m.findChild<QMenuBar *>();
    ASSERT_NE(qbar, nullptr);
    // Position 3 follows from the fixture's File and QSO, then CW and RTTY added here.
    QMenu *rttyMenu = qbar->actions()[3]->menu();
    // Qt shows the text after a tab in a menu's shortcut column, so the key is visible without
    // being bound. Binding it to both actions would make it ambiguous in Qt, and then neither
    // would be triggered.
    EXPECT_TRUE(rttyMenu->actions()[0]->text().startsWith("Auto CQ\t"));
    EXPECT_TRUE(rttyMenu->actions()[0]->shortcut().isEmpty());
    int carriers = 0;
    for (QAction *act : m.actions())
        carriers += act->shortcut() == key;
    EXPECT_EQ(carriers, 1);
    m.Close();
}

TEST_F(MenuRouting, EntriesOfOneNameAreToldApartByIndex) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    fw::Menu *win = bar.AddMenu("WindowMenu", "Window");
    fw::Menu *sub = win->AppendSubmenu("WindowAddBandMapSub", "Additional Band Map");
    // Three entries share one name and differ by index, counted from 0 as appended: 2 gives "40m",
    // and 3 is past the end and gives null.
    for (const char *band : {"160m", "80m", "40m"})
        sub->Append("WindowAdditionalBandMap", band);
    EXPECT_EQ(bar.Item("WindowAdditionalBandMap", 2)->Text(), "40m");
    EXPECT_EQ(bar.Item("WindowAdditionalBandMap", 3), nullptr);
    std::vector<int> chosen;
    // One handler serves all entries of the name and reads from the item which of them was chosen.
    fw::Application::Instance()->AddMenuHandler("WindowAdditionalBandMap", [&](fw::MenuItem &it) {
        chosen.push_back(it.Index());
        return true;
    });
    EXPECT_TRUE(bar.Choose("WindowAdditionalBandMap", 1));
    EXPECT_TRUE(bar.Choose("WindowAdditionalBandMap", 0));
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
    fw::Application::Instance()->AddMenuHandler("WindowAdditionalBandMap", [] { return false; });
}

TEST_F(MenuRouting, ShortcutSetLaterIsCheckedForClashes) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    fw::MenuItem *add = bar.FindMenu("QSOMenu")->Append("QSOAddtoBandMap", "Add to Band Map");
    // A key given after the item was created goes through the same clash check as one passed to
    // Append.
    add->SetShortcut("Meta+B");
    EXPECT_EQ(add->KeySequence(), QKeySequence(Qt::META | Qt::Key_B));
    EXPECT_TRUE(bar.ShortcutClashes().isEmpty());
    fw::MenuItem *other = bar.FindMenu("QSOMenu")->Append("QSOOther", "Other");
    testing::internal::CaptureStderr();
    other->SetShortcut("Meta+B");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(other->KeySequence().isEmpty());
    EXPECT_EQ(bar.ShortcutClashes().size(), 1);
}

namespace {

// Whether a text field keeps a key for its own editing (accepts the shortcut override).
bool FieldKeeps(fw::TextField &field, int key, Qt::KeyboardModifiers mods) {
    // Qt sends a ShortcutOverride to the focused widget before it looks for a matching shortcut. A
    // widget that accepts it gets the key as ordinary input, and the shortcut does not fire.
    QKeyEvent e(QEvent::ShortcutOverride, key, mods);
    // The event starts out ignored, so finding it accepted afterwards means that its delivery to
    // the field did that.
    e.ignore();
    QApplication::sendEvent(&field, &e);
    return e.isAccepted();
}

} // namespace

// A key on an enabled menu item reaches the item from a text field; the field keeps its
// other editing keys, and those of items that are disabled now.
TEST_F(MenuRouting, TextFieldsGiveWayToMenuKeys) {
    fw::Menu *log = fw::MenuBar::Instance().AddMenu("LogMenu", "Log");
    log->Append("LogShowallop", "Show all TRCVRs", "Ctrl+A");
    log->Append("BandUp", "Band up", "Ctrl+U");
    // Gets no handler below, so automatic enabling leaves it disabled and Ctrl+V stays with the
    // field for pasting.
    log->Append("Off", "Off", "Ctrl+V");
    MenuWindow w;
    w.AddMenuHandler("LogShowallop", [] { return true; });
    w.AddMenuHandler("BandUp", [] { return true; });
    auto *field = new fw::TextField(&w, 10, 10, 100, 22);
    w.Show();
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool fieldKeeps;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, false}, // Show all TRCVRs, not select all
        {Qt::Key_U, Qt::ControlModifier, false}, // Band up, not "erase the line"
        {Qt::Key_V, Qt::ControlModifier, true},  // paste: the item on it has no handler here
        {Qt::Key_C, Qt::ControlModifier, true},  // copy: no item on it
        {Qt::Key_X, Qt::NoModifier, true},       // typing
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldKeeps(*field, c.key, c.mods), c.fieldKeeps)
            << QKeySequence(QKeyCombination(c.mods, Qt::Key(c.key))).toString().toStdString();
    w.Close();
}

// Every choice is reported once its command has returned, a disabled item's too.
TEST_F(MenuRouting, ChosenIsSentAfterTheCommand) {
    MenuWindow w;
    QStringList log;
    w.AddMenuHandler("FileOpen", [&] {
        log << "run";
        return true;
    });
    w.Show();
    // The window is the connection's context object, so the connection ends with it. The bar lives
    // on after this test and must not call a lambda that refers to the local log.
    QObject::connect(&fw::MenuBar::Instance(), &fw::MenuBar::Chosen, &w,
                     [&](const QString &name, int index) { log << name + QString::number(index); });
    fw::MenuBar::Instance().Choose("FileOpen");
    fw::MenuBar::Instance().Choose("QSONote"); // disabled: nothing runs
    EXPECT_EQ(log, (QStringList{"run", "FileOpen0", "QSONote0"}));
    w.Close();
}

// What a command asks while it runs is the operator's; what arrives inside a dialog the command
// opened (a modal one runs a loop of its own), or at any other time, is not.
TEST_F(MenuRouting, ACommandRunsOnlyWhileItsHandlerRunsOutsideAnyDialog) {
    MenuWindow w;
    std::vector<bool> seen;
    w.AddMenuHandler("FileOpen", [&] {
        seen.push_back(fw::MenuBar::Instance().CommandRuns());
        // Something arrives while a modal dialog of the command is up.
        const bool scripted = fw::DialogScript::Scripted();
        // Scripting is a setting shared beyond this test, so it is switched off just around the
        // dialog and then put back to the value it had.
        fw::DialogScript::SetScripted(false);
        fw::Window dialog;
        // A zero timer fires once an event loop gets control, which here happens inside ShowModal.
        // Closing the dialog from it lets ShowModal return, as nothing else in the handler would.
        QTimer::singleShot(0, &dialog, [&] {
            seen.push_back(fw::MenuBar::Instance().CommandRuns());
            dialog.Close();
        });
        dialog.ShowModal();
        fw::DialogScript::SetScripted(scripted);
        seen.push_back(fw::MenuBar::Instance().CommandRuns()); // after the dialog, the command's again
        return true;
    });
    w.Show();
    EXPECT_FALSE(fw::MenuBar::Instance().CommandRuns());
    ASSERT_TRUE(fw::MenuBar::Instance().Choose("FileOpen"));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(fw::MenuBar::Instance().CommandRuns());
    w.Close();
}

namespace {

// A change of one menu item reaches only the actions drawn for that item, and items are found by
// name through the bar's changes.
class MenuRedraw : public testing::Test {
protected:
    void SetUp() override {
        fw::MenuBar &bar = fw::MenuBar::Instance();
        bar.Clear();
        fw::Menu *log = bar.AddMenu("LogMenu", "Log");
        log->Append("LogShowprev", "Show previous QSOs");
        log->Append("LogClearmasks", "Clear masks", "Ctrl+W");
        log->Append("BandUp", "Band up", "Ctrl+U")->SetAutoEnable(false);
    }
    void TearDown() override { fw::MenuBar::Instance().Clear(); }
    // The drawn action of each item, by name.
    static std::map<QString, QAction *> Actions(fw::Window &w) {
        // Keyed by the item name that each drawn action carries as its data. Submenus are not
        // entered, and a repeated name would overwrite the earlier action, so this suits menus
        // with distinct names. The window must already have its drawn bar.
        std::map<QString, QAction *> out;
        auto *qbar = w.findChild<QMenuBar *>();
        for (QAction *top : qbar->actions())
            if (top->menu())
                for (QAction *a : top->menu()->actions())
                    out[a->data().toString()] = a;
        return out;
    }
};

TEST_F(MenuRedraw, AnItemChangeReachesOnlyItsOwnAction) {
    fw::Window w;
    w.AddMenuHandler("LogShowprev", [] { return true; });
    w.AddMenuHandler("LogClearmasks", [] { return true; });
    w.Show();
    std::map<QString, QAction *> actions = Actions(w);
    ASSERT_EQ(actions.size(), 3u);
    std::map<QString, int> changed;
    // Connected after the window is shown, so the first drawing is not counted. Each lambda holds
    // its own copy of the name to count under.
    for (const auto &[name, a] : actions)
        QObject::connect(a, &QAction::changed, &w, [&changed, name = name] { ++changed[name]; });
    fw::MenuBar &bar = fw::MenuBar::Instance();

    bar.Item("LogShowprev")->SetChecked(true);
    // Looking up LogShowprev inserts it with 0 if it is missing, so this line proves just that no
    // other action changed. The next one proves that this action did.
    EXPECT_EQ(changed, (std::map<QString, int>{{"LogShowprev", changed["LogShowprev"]}}));
    EXPECT_GT(changed["LogShowprev"], 0);
    EXPECT_TRUE(actions["LogShowprev"]->isChecked());

    // Set to what it is, or worked out afresh with the menus closed: no action changes.
    changed.clear();
    bar.Item("LogShowprev")->SetChecked(true);
    bar.Item("LogClearmasks")->SetText("Clear masks");
    bar.UpdateEnabled();
    bar.UpdateEnabled();
    EXPECT_TRUE(changed.empty());
    // Item and action may differ here: BandUp is disabled in the model while its action stays
    // enabled. Qt does not fire the shortcut of a disabled action, so the key would otherwise
    // never arrive.
    EXPECT_TRUE(bar.Item("LogClearmasks")->Enabled());
    EXPECT_FALSE(bar.Item("BandUp")->Enabled()); // no hook enables it
    // Closed, every action stays live so that its key reaches the model, which decides.
    for (const auto &[name, a] : actions)
        EXPECT_TRUE(a->isEnabled()) << name.toStdString();

    // A caption change reaches its action.
    bar.Item("LogClearmasks")->SetText("Clear all masks");
    EXPECT_EQ(actions["LogClearmasks"]->text(), "Clear all masks");
    EXPECT_EQ(changed.count("LogShowprev"), 0u);
    w.Close();
}

TEST_F(MenuRedraw, ItemsAreFoundByNameAfterTheBarChanges) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    fw::MenuItem *first = bar.Item("BandUp");
    ASSERT_NE(first, nullptr);
    fw::Menu *log = bar.FindMenu("LogMenu");
    // The item is gone after this and its pointer is not used again. Looking up the name must now
    // give null, and after the next Append the new item rather than the removed one.
    log->Remove(first->Index());
    EXPECT_EQ(bar.Item("BandUp"), nullptr);
    fw::MenuItem *again = log->Append("BandUp", "Band up", "Ctrl+U");
    EXPECT_EQ(bar.Item("BandUp"), again);
    fw::Menu *sub = log->AppendSubmenu("WindowAddBandMapSub", "Additional Band Map");
    fw::MenuItem *b160 = sub->Append("AddBandMap", "160");
    fw::MenuItem *b80 = sub->Append("AddBandMap", "80");
    EXPECT_EQ(bar.Item("AddBandMap"), b160);
    EXPECT_EQ(bar.Item("AddBandMap", 1), b80);
    EXPECT_EQ(bar.Item("AddBandMap", 2), nullptr);
    // Emptying a submenu must also drop its entries from the lookup on the bar, just as clearing
    // the whole bar does below.
    sub->RemoveAll();
    EXPECT_EQ(bar.Item("AddBandMap"), nullptr);
    bar.Clear();
    EXPECT_EQ(bar.Item("LogShowprev"), nullptr);
}

} // namespace
