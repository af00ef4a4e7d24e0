// The keyboard as the operator uses it: every key the README lists reaches its menu item with
// the focus in the call field, and after a menu command the keyboard is back in the call field
// unless a text field has it.
#include "AppTestSupport.h"

#include "tarvik/settings/ui/WinConfig.h"

#include "framework/gui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest/QTest>

namespace {

using apptest::AppTest;

// One key of the README's list: the menu's and the item's captions, the key as written.
struct ListedKey {
    QString menu, item, key;
};

// The keys the README lists under "The logger's menu keys" ("Send F1 to Send F8 `Ctrl+1` to
// `Ctrl+8`" stands for eight).
std::vector<ListedKey> ReadmeKeys() {
    QFile readme(QDir(qEnvironmentVariable("TARVIK_TEST_DATA")).filePath("../../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf("## The logger's menu keys");
    const qsizetype to = text.indexOf("Keys that stand on more than one item", from);
    if (from < 0 || to < 0)
        return {};
    // One line per menu; continuation lines are indented.
    const QString section = text.mid(from, to - from).replace(QRegularExpression("\n  +"), " ");
    std::vector<ListedKey> keys;
    static const QRegularExpression menuLine("^- ([A-Za-z]+): (.*)$", QRegularExpression::MultilineOption);
    static const QRegularExpression entry("\\s*([^`]+?) `([^`]+)`(?: to `([^`]+)`)?,?");
    for (auto m = menuLine.globalMatch(section); m.hasNext();) {
        const auto line = m.next();
        for (auto e = entry.globalMatch(line.captured(2)); e.hasNext();) {
            const auto item = e.next();
            if (item.captured(3).isEmpty()) {
                keys.push_back({line.captured(1), item.captured(1), item.captured(2)});
                continue;
            }
            // "Send F1 to Send F8 `Ctrl+1` to `Ctrl+8`"
            const QString first = item.captured(1).section(" to ", 0, 0);
            const QString stem = first.left(first.size() - 1);
            const QString keyStem = item.captured(2).left(item.captured(2).size() - 1);
            for (QChar n = first.back(); n <= item.captured(3).back(); n = QChar(n.unicode() + 1))
                keys.push_back({line.captured(1), stem + n, keyStem + n});
        }
    }
    return keys;
}

// The item of that caption in the menu of that caption, or null.
fw::MenuItem *ItemByCaption(const QString &menu, const QString &item) {
    fw::MenuBar &bar = fw::MenuBar::Instance();
    for (int m = 0; m < bar.Count(); ++m) {
        fw::Menu *menuAt = bar.MenuAt(m);
        if (QString(menuAt->Text()).remove('&') != menu)
            continue;
        for (int i = 0; i < menuAt->Count(); ++i)
            if (QString(menuAt->Item(i)->Text()).remove('&') == item)
                return menuAt->Item(i);
    }
    return nullptr;
}

class MenuKeys : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        w->Show();
        Activate();
        QObject::connect(&fw::MenuBar::Instance(), &fw::MenuBar::Chosen, w,
                         [this](const QString &name) { chosen << name; });
    }
    void TearDown() override {
        // Also the one that, asking for band edges, only hides on Close.
        if (auto *config = fw::InstanceIfOpen<tarvik::WinConfig>())
            config->Discard();
        AppTest::TearDown();
    }
    void Activate() {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        w->Entry().EditCall->SetFocus();
        QApplication::processEvents();
    }
    // Presses the key in the focused control, as the keyboard does.
    static void Press(const QKeySequence &key) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key[0].key(), key[0].keyboardModifiers());
    }
    // The mode whose items the shared keys reach, with what enables them.
    void SetModeFor(const QString &menu) {
        tarvik::MainState &s = w->State();
        s.keyer.CWInterface = 1;
        s.digital.RTTYInterface = 1;
        s.digital.BPSKInterface = 1;
        s.keyer.VoiceKeyerMode = 1;
        const QStringList modes{"CW", "RTTY", "SSB", "BPSK"};
        const QString mode = menu == "Voice" ? "SSB" : menu;
        if (modes.contains(mode))
            w->Entry().PopMode->SetListIndex(int(modes.indexOf(mode)));
        w->SetMenuMark("ControlKeyboardMode", true); // Transmit and Receive need keyboard mode
    }
    QStringList chosen;
};

// Every key of the README's list stands on its item, and pressed in the call field (which
// already holds a call) it reaches that item: the field's own Ctrl+U, Ctrl+A, ... give way.
TEST_F(MenuKeys, EveryListedKeyReachesItsItemFromTheCallField) {
    const std::vector<ListedKey> keys = ReadmeKeys();
    ASSERT_FALSE(keys.empty()) << "no key list in the README";
    QStringList listed;
    for (const ListedKey &k : keys) {
        fw::MenuItem *item = ItemByCaption(k.menu, k.item);
        ASSERT_NE(item, nullptr) << (k.menu + " > " + k.item).toStdString();
        EXPECT_EQ(item->KeySequence(), QKeySequence(k.key)) << (k.menu + " > " + k.item).toStdString();
        listed << item->Name();
        // The commands stay where they are: each item only says that it was reached.
        w->AddMenuHandler(item->Name(), [] { return true; });
    }
    // The list names every item that has a key.
    for (int m = 0; m < fw::MenuBar::Instance().Count(); ++m) {
        const fw::Menu *menu = fw::MenuBar::Instance().MenuAt(m);
        for (int i = 0; i < menu->Count(); ++i) {
            if (!menu->Item(i)->KeySequence().isEmpty()) {
                EXPECT_TRUE(listed.contains(menu->Item(i)->Name())) << menu->Item(i)->Name().toStdString();
            }
        }
    }

    for (const ListedKey &k : keys) {
        const QString what = k.menu + " > " + k.item + " " + k.key;
        fw::MenuItem *item = ItemByCaption(k.menu, k.item);
        if (item->ShortcutShared())
            SetModeFor(k.menu);
        Activate();
        w->Entry().EditCall->SetText("DL1ABC");
        w->Entry().EditCall->SetSelStart(3);
        chosen.clear();
        Press(QKeySequence(k.key));
        EXPECT_EQ(chosen, QStringList{item->Name()}) << what.toStdString();
        EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC") << what.toStdString();
    }
}

// Quit ends the program from any window: its key reaches the Quit item from the Preferences
// (as the first start shows them, without Cancel), which take no other menu key.
TEST_F(MenuKeys, QuitIsReachedFromThePreferences) {
    tarvik::WinConfig &config = fw::Instance<tarvik::WinConfig>();
    config.RequireBandEdges();
    config.Show();
    config.activateWindow();
    QApplication::setActiveWindow(&config);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(fw::Window::Of(QApplication::focusWidget()), &config);
    bool quit = false;
    config.AddMenuHandler("AblageBeenden", [&quit] { return quit = true; });
    chosen.clear();
    Press(QKeySequence("Ctrl+Q"));
    EXPECT_TRUE(quit) << "Ctrl+Q in the Preferences reaches Quit";
    EXPECT_EQ(chosen, QStringList{"AblageBeenden"});
    chosen.clear();
    Press(QKeySequence("Ctrl+W")); // Clear masks stays the main window's
    EXPECT_TRUE(chosen.isEmpty()) << chosen.join(" ").toStdString();
}

// The Qt menu's action of an item, as the mouse chooses it.
QAction *MenuAction(tarvik::WinMain &w, const QString &name) {
    for (QMenu *menu : w.findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (a->data().toString() == name)
                return a;
    return nullptr;
}

// After a menu command, and after the dialog it showed, the call field has the keyboard again,
// unless one of the entry line's text fields has it (the operator is in the middle of an
// exchange). A tool window the command brought up stays in front; closed, the keyboard is
// back in the call field too.
TEST_F(MenuKeys, AfterAMenuCommandTheKeyboardIsBackInTheCallField) {
    // TRCVR > CW with the mouse while the mode popup had the focus.
    w->Entry().PopMode->SetFocus();
    ASSERT_TRUE(w->Entry().PopMode->HasFocus());
    QAction *cw = MenuAction(*w, "CW");
    ASSERT_NE(cw, nullptr);
    cw->trigger();
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());

    // A command that shows a dialog, chosen with the band popup focused.
    w->Entry().PopBand->SetFocus();
    fw::DialogScript::PushCancel();
    MenuAction(*w, "LogExport")->trigger();
    EXPECT_EQ(fw::DialogScript::Last().title, "Save Log");
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());

    // The settings window, answered with Cancel.
    w->Entry().PopBand->SetFocus();
    fw::DialogScript::PushCancel();
    MenuAction(*w, "AblagePreferences")->trigger();
    EXPECT_EQ(fw::DialogScript::Last().title, "Preferences");
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());

    // Band up by its key in the exchange field: the exchange field keeps the keyboard.
    w->Entry().EditNumRX->SetFocus();
    const int band = w->Entry().PopBand->ListIndex();
    Press(QKeySequence("Ctrl+U"));
    EXPECT_NE(w->Entry().PopBand->ListIndex(), band);
    EXPECT_TRUE(w->Entry().EditNumRX->HasFocus());

    // Window > DXCCs in Grayline: the list shows in front, the keyboard in the call field.
    w->Entry().PopBand->SetFocus();
    MenuAction(*w, "WindowDXCCsinGrayline")->trigger();
    fw::Window *list = nullptr;
    for (fw::Window *open : fw::Window::OpenWindows())
        if (open != w && open->isVisible())
            list = open;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fw::Application::Instance()->FrontWindow(), w);
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    // Closed, the main window is activated again (as the window manager does).
    list->Close();
    Activate();
    w->Entry().PopBand->SetFocus();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
}

} // namespace
