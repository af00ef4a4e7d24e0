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
#include "tests/common/HeardNames.h"

namespace {

using heard::ExpectNamed;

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
        CloseOtherWindows();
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
