// What a screen reader hears in every window of the Window menu and in the log's dialogs, asked
// through Qt's accessibility interface as the reader's bridge asks it: the control with the
// keyboard and every field, popup, check box, slider and list has a name, the name is not what
// the control holds (a popup is heard by its label, not its choice), and no two controls of one
// window share a name.
#include "OperatorSupport.h"

#include "common/plist/plist.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/windows/WinExport.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

#include <map>
#include <set>

namespace {

// A control as the reader hears it.
struct Heard {
    QString control; // which control, for the messages
    QString name, value;
    bool list = false; // a list is heard by its name and its rows, not by a value
};

Heard Hear(QWidget *w) {
    Heard h;
    const auto *c = dynamic_cast<fw::Control *>(w);
    h.control = QString::fromLatin1(w->metaObject()->className()) + " " +
                (c ? c->Name() + (c->Index() >= 0 ? QString("(%1)").arg(c->Index()) : QString()) : QString());
    if (const auto *popup = qobject_cast<const QComboBox *>(w->parentWidget()); popup && !c)
        h.control += "in " + Hear(w->parentWidget()).control; // an editable popup's field
    h.list = qobject_cast<QAbstractItemView *>(w) != nullptr;
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
        h.name = a->text(QAccessible::Name);
        h.value = a->text(QAccessible::Value);
    }
    return h;
}

// The controls of the window that take or show a value: fields, text areas, popups (and the
// field of an editable one), check boxes, radio buttons, sliders and lists, on every page of
// the window (a control hidden on its own account is left out).
std::vector<QWidget *> Inputs(QWidget &win) {
    std::vector<QWidget *> out;
    for (QWidget *w : win.findChildren<QWidget *>()) {
        const auto *c = dynamic_cast<fw::Control *>(w);
        if (!c || !c->Visible())
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QSlider *>(w) ||
            qobject_cast<QAbstractItemView *>(w))
            out.push_back(w);
        if (const auto *popup = qobject_cast<QComboBox *>(w); popup && popup->isEditable())
            out.push_back(popup->lineEdit());
    }
    return out;
}

void ExpectUsable(const Heard &h, const char *what) {
    EXPECT_FALSE(h.name.trimmed().isEmpty()) << what << " " << h.control.toStdString() << " has no name";
    if (!h.list && !h.value.isEmpty()) {
        EXPECT_NE(h.name, h.value) << what << " " << h.control.toStdString() << " is named by its value";
    }
}

// Whether the reader can come upon both controls in one view as two: not on two pages of one
// panel (the entry line and the edit page, two tabs of the settings), where a tab or the page
// tells them apart, nor an editable popup and its field, which are one control.
bool SeenTogether(QWidget *a, QWidget *b) {
    if (a->parentWidget() == b || b->parentWidget() == a)
        return false;
    std::set<QWidget *> above;
    for (QWidget *p = a; p; p = p->parentWidget())
        above.insert(p);
    QWidget *common = b;
    while (common && !above.count(common))
        common = common->parentWidget();
    return !dynamic_cast<fw::PagePanel *>(common);
}

// The window's control with the keyboard and all its inputs have usable names, told apart.
void ExpectNamed(QWidget &win, const QString &what) {
    SCOPED_TRACE(what.toStdString() + " '" + win.windowTitle().toStdString() + "'");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == &win)
        ExpectUsable(Hear(focus), "the control with the keyboard");
    std::map<QString, std::vector<std::pair<QWidget *, QString>>> byName;
    for (QWidget *w : Inputs(win)) {
        const Heard h = Hear(w);
        ExpectUsable(h, "the control");
        byName[h.name].emplace_back(w, h.control);
    }
    for (const auto &[name, controls] : byName)
        for (size_t i = 0; !name.trimmed().isEmpty() && i < controls.size(); ++i)
            for (size_t k = i + 1; k < controls.size(); ++k)
                EXPECT_FALSE(SeenTogether(controls[i].first, controls[k].first))
                    << "one name '" << name.toStdString() << "' for " << controls[i].second.toStdString()
                    << " and " << controls[k].second.toStdString();
}

class AccessibleNames : public apptest::OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        tarvik::App::InstallMultiContext();
        // The solar data window fetches from here: nobody answers.
        plist p(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        p.root->SetString("SolarImageAddress", "http://127.0.0.1:9/solar.png");
        p.Save();
    }
    void TearDown() override {
        for (fw::Window *win : fw::Window::OpenWindows())
            if (win != w)
                win->Close();
        fw::DialogScript::Clear();
        Plugin::DeInit();
        OperatorTest::TearDown();
    }
    // A WAEDC log: its QTC windows and forms are offered.
    void OpenWaedc(const QString &myCnt) {
        OpenLog(5, myCnt, myCnt == "Eu" ? "DL" : "K");
        w->State().contest.Contest = "WAEDC";
        w->State().own.MyCall = myCnt == "Eu" ? "DL1ABC" : "K1ABC";
        w->SetContestLayout(5);
        Activate();
        LogByKeys(myCnt == "Eu" ? "K1ZZ" : "DL1XYZ", "15");
    }
    // Chooses a menu item and checks the window it brings up, modal or not.
    void ExpectNamedAfter(const QString &item, int index = -1) {
        SCOPED_TRACE(item.toStdString());
        fw::MenuBar &bar = fw::MenuBar::Instance();
        bar.UpdateEnabled();
        const fw::MenuItem *entry = index < 0 ? bar.Item(item) : bar.Item(item, index);
        ASSERT_TRUE(entry && entry->Enabled()) << "not offered";
        const std::vector<fw::Window *> before = fw::Window::OpenWindows();
        bool modal = false;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            modal = true;
            ExpectNamed(win, item);
            win.Close();
        });
        index < 0 ? bar.Choose(item) : bar.Choose(item, index);
        fw::DialogScript::Clear();
        if (modal)
            return;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        fw::Window *shown = dynamic_cast<fw::Window *>(QApplication::activeWindow());
        for (fw::Window *win : fw::Window::OpenWindows())
            if (std::find(before.begin(), before.end(), win) == before.end())
                shown = win;
        ASSERT_NE(shown, nullptr) << "no window came up";
        ExpectNamed(*shown, item);
    }
};

// Every item of the Window menu, each window left open (the DX spot list needs the terminal).
TEST_F(AccessibleNames, EveryWindowOfTheWindowMenu) {
    OpenWaedc("Eu");
    w->State().LAN.LANOn = true;
    // A definition with call-area multipliers: the real-time multiplier windows.
    Plugin::Rules &rules = Plugin::Model();
    rules.loaded = true;
    rules.UseCallAreas = true;
    const fw::Menu *menu = fw::MenuBar::Instance().Item("WindowMainLogging")->Parent();
    const std::set<QString> commands{"WindowClose", "WindowHide", "WindowResetPosition"};
    int windows = 0;
    for (int i = 0; i < menu->Count(); ++i) {
        const fw::MenuItem *item = menu->Item(i);
        if (item->ItemKind() == fw::MenuItem::Kind::Separator || commands.count(item->Name()))
            continue;
        if (const fw::Menu *sub = item->Submenu()) {
            for (int k = 0; k < sub->Count(); ++k, ++windows)
                ExpectNamedAfter(sub->Item(k)->Name(), k);
            continue;
        }
        ExpectNamedAfter(item->Name());
        ++windows;
    }
    EXPECT_GT(windows, 30);
}

// The log's dialogs and forms: each through its own item, the export forms through the export.
TEST_F(AccessibleNames, TheLogsDialogsAndForms) {
    OpenWaedc("Eu");
    for (const char *item : {"LogNew", "AblagePreferences", "LogRXQTC", "LogImport", "LogExport"})
        ExpectNamedAfter(item);
    const struct {
        const char *form;
        int format;
    } forms[] = {{"Cabrillo", 4}, {"STF", 6}};
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        bool shown = false;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto &dialog = dynamic_cast<tarvik::WinExport &>(win);
            dialog.PopSaveAs->SetListIndex(f.format);
            fw::DialogScript::PushAction([&](fw::Window &form) {
                shown = true;
                ExpectNamed(form, f.form);
                form.Close();
            });
            dialog.PushSave->Push();
        });
        fw::MenuBar::Instance().Choose("LogExport");
        EXPECT_TRUE(shown);
        fw::DialogScript::Clear();
    }
    // Sending QTCs: a station outside Europe.
    OpenWaedc("NA");
    ExpectNamedAfter("LogTXQTC");
}

} // namespace
