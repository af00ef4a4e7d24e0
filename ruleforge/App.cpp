#include "ruleforge/App.h"

#include "common/plist/plist.h"
#include "common/plist/plistPreferences.h"
#include "ruleforge/WinAbout.h"
#include "ruleforge/WinMain.h"

namespace ruleforge {

namespace RuleforgeApp {

void BuildMenuBar(fw::MenuBar &bar) {
    if (bar.FindMenu(QStringLiteral("FileMenu")))
        return;
    using K = fw::MenuItem::Kind;
    fw::Menu *file = bar.AddMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    file->Append(QStringLiteral("FileOpen"), QStringLiteral("Open ..."), QStringLiteral("Ctrl+O"));
    file->Append(QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Ctrl+S"));
    file->Append(QStringLiteral("FileSaveas"), QStringLiteral("Save as ..."), QStringLiteral("Ctrl+Shift+S"));
    file->Append(QStringLiteral("FileAbout"), QStringLiteral("About..."), QString(), K::About);
    file->Append(QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"), K::Quit);
    fw::Menu *edit = bar.AddMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    edit->Append(QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), K::EditUndo);
    edit->AppendSeparator(QStringLiteral("UntitledMenu1"));
    edit->Append(QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), K::EditCut);
    edit->Append(QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), K::EditCopy);
    edit->Append(QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"),
                 K::EditPaste);
    edit->Append(QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString(), K::EditClear);
    edit->AppendSeparator(QStringLiteral("UntitledMenu0"));
    edit->Append(QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"),
                 K::EditSelectAll);
}

} // namespace RuleforgeApp

void App::Event_Open() {
    plist::SetDefaultWindowRules(plistWindowRules::Ruleforge);
    fw::Paths::SeedDataFolder();
    plistPreferences::SetAsideIfDamaged(fw::Paths::PreferencesFile(WinMain::kPrefsFile));
    RuleforgeApp::BuildMenuBar(fw::MenuBar::Instance());
    AddMenuHandler(QStringLiteral("FileAbout"), [this] { return _FileAbout_Action(); });
    fw::Instance<WinMain>().Show();
}

bool App::_FileAbout_Action() {
    fw::Instance<WinAbout>().ShowModal();
    return true;
}

} // namespace ruleforge
