// Opening and closing of the editor window: preferences, template list, reload links.
#include "landlist/App.h"
#include "landlist/WinMain.h"
#include "landlist/core/CountryDbFile.h"
#include "landlist/core/ReloadLink.h"

#include "framework/core/HttpClient.h"
#include "framework/core/SafeSave.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"

#include <QFileInfo>

namespace landlist {

void WinMain::Event_Open() {
    plist prefs(fw::Paths::PreferencesFile(kPrefsFile));
    prefs.windowRules = plistWindowRules::Landlist;
    plistDict &root = *prefs.root;
    plistUI::GetWindow(root, "WinMain", *this);
    plistUI::GetCheckbox(root, *CheckAutoDL);
    TextCall->SetText(root.GetString("MyCall", ""));
    if (root.Exists("IgnoreDL")) {
        if (plistDict *ignore = root.child("IgnoreDL")) {
            const int n = ignore->count();
            for (int i = 0; i < n; ++i)
                IgnoreDownloadIdx.push_back(ignore->GetInteger(QString::number(i), -1));
        }
    }

    IPCMorvel->Connect();
    IPCTarvik->Connect();

    if (QFileInfo(DatabasePath()).isFile() && !QuitRequested()) {
        fw::Database db(DatabasePath());
        if (db.Connect()) {
            // No template table is an empty list; a damaged one makes the file incomplete.
            QStringList columns;
            const auto rows = ReadTable(db, "template", &columns);
            const int entry = int(columns.indexOf("entry"));
            if (entry >= 0)
                for (const QStringList &r : rows)
                    template_ << r.value(entry);
            db.Close();
        }
    }
    fw::RemoveStaleTemporaryFiles(DatabasePath()); // left by saves of earlier runs
    ReportIncompleteFile();
    OpenExchange(root); // last: may start the download of the shared call list
}

bool WinMain::Event_CancelClose(bool appQuitting) {
    (void)appQuitting;
    if (!App::Datachanged)
        return false;
    const int answer = fw::MsgBox("Changed datas are not saved!\nDo you really want to quit?",
                                  fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault, QString());
    return answer != fw::AnswerYes; // anything but Yes keeps the window open
}

void WinMain::Event_Close() {
    http_.reset(); // a request under way ends here, whatever it waits for
    plist prefs(fw::Paths::PreferencesFile(kPrefsFile));
    prefs.windowRules = plistWindowRules::Landlist;
    plistDict &root = *prefs.root;
    plistUI::SetWindow(root, "WinMain", *this);
    root.SetString("MyCall", TextCall->Text());
    plistUI::SetCheckbox(root, *CheckAutoDL);
    CloseExchange(root);
    if (ListCallsDL->ListCount() > 0) {
        root.Remove("IgnoreDL");
        root.AddArray("IgnoreDL");
        plistDict *ignore = root.child("IgnoreDL");
        for (int r = 0; r < ListCallsDL->ListCount(); ++r)
            if (ListCallsDL->CellCheck(r, 7))
                ignore->AppendInteger(fw::ValInt(ListCallsDL->Cell(r, 0)));
    }
    prefs.Save(); // owner-only, as every preferences file
    if (prefs.error)
        fw::MsgBox(
            QStringLiteral("Can't save the preferences in %1: %2").arg(prefs.SavePath(), prefs.errorMessage));
    IPCMorvel->Close();
    IPCTarvik->Close();
    App::QuitSoon();
}

} // namespace landlist
