#include "landlist/App.h"

#include "landlist/WinAbout.h"
#include "landlist/WinChangeDXCC.h"
#include "landlist/WinMain.h"
#include "landlist/WinTarvik.h"

#include "common/country/CountryDbRead.h"
#include "common/country/DXCC.h"
#include "common/plist/plistPreferences.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace landlist {

App::App(int &argc, char **argv) : fw::Application(argc, argv) {}

void App::BuildMenuBar1(fw::MenuBar &bar) {
    using K = fw::MenuItem::Kind;
    if (bar.FindMenu("FileMenu"))
        return;
    fw::Menu *file = bar.AddMenu("FileMenu", "&File");
    file->Append("FileAbout", "About", {}, K::About);
    file->Append("FileQuit", "Quit", "Ctrl+Q", K::Quit);
    file->Append("FileImportfromADIF", "Import from ADIF", "Ctrl+I");
    fw::Menu *edit = bar.AddMenu("EditMenu", "&Edit");
    edit->Append("EditUndo", "&Undo", "Ctrl+Z", K::EditUndo);
    edit->AppendSeparator("UntitledMenu0");
    edit->Append("EditCut", "Cu&t", "Ctrl+X", K::EditCut);
    edit->Append("EditCopy", "&Copy", "Ctrl+C", K::EditCopy);
    edit->Append("EditPaste", "&Paste", "Ctrl+V", K::EditPaste);
    edit->Append("EditClear", "Clear", {}, K::EditClear);
    fw::Menu *dxcc = bar.AddMenu("DXCCMenu", "DXCC");
    dxcc->Append("DXCCChangeDXCCPrefix", "Change DXCC Prefix");
    dxcc->AppendSeparator("UntitledSeparator");
    dxcc->Append("DXCCModifyTarvikfiles", "Modify Tarvik files");
}

void App::AddMenuHandlers(fw::Application &app) {
    app.AddMenuHandler("FileAbout", [] { return _FileAbout_Action(); });
    app.AddMenuHandler("DXCCChangeDXCCPrefix", [] { return _DXCCChangeDXCCPrefix_Action(); });
    app.AddMenuHandler("DXCCModifyTarvikfiles", [] { return _DXCCModifyTarvikfiles_Action(); });
}

bool App::_FileAbout_Action() {
    fw::Instance<WinAbout>().ShowModal();
    return false;
}

bool App::_DXCCChangeDXCCPrefix_Action() {
    fw::Instance<WinChangeDXCC>().Show();
    return false;
}

bool App::_DXCCModifyTarvikfiles_Action() {
    fw::Instance<WinTarvik>().ShowModal();
    return false;
}

void App::ReloadCountryTables() {
    DXCC::SetRules(DXCC::Rules::Editor);
    const DXCC::LoadReport report = DXCC::DXCCInit();
    for (const QString &m : report.messages)
        fw::MsgBox(m);
    for (const DXCC::UnusableFile &u : report.unusable)
        fw::MsgBox(CountryDb::UnusableText(QFileInfo(u.path).fileName(), u.problem));
}

void App::QuitSoon() {
    if (!qobject_cast<App *>(fw::Application::Instance()))
        return; // only the running program
    QTimer::singleShot(0, [] {
        if (auto *app = fw::Application::Instance(); app && !app->Quitting())
            app->Quit();
        QCoreApplication::exit(0);
    });
}

void App::Event_Open() {
    fw::Paths::SeedDataFolder();
    plistPreferences::SetAsideIfDamaged(fw::Paths::PreferencesFile(WinMain::kPrefsFile));
    BuildMenuBar1(fw::MenuBar::Instance());
    AddMenuHandlers(*this);
    // The window's lists load first: they report a missing, unreadable or damaged file.
    WinMain &w = WinMain::Instance();
    if (w.QuitRequested())
        return;
    if (w.FileIncomplete())
        DXCC::DXCCInit(); // already told
    else
        ReloadCountryTables();
    w.Show();
}

} // namespace landlist
