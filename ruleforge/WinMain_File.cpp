// Saving and opening contest-definition files, the menu commands and the
// window's own open and close steps.
#include "common/contestdef/ContestDefinition.h"
#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "ruleforge/WinDXList.h"
#include "ruleforge/WinMain.h"
#include "ruleforge/core/RuleText.h"

#include <QDir>
#include <QFileInfo>

namespace ruleforge {

namespace {

const QString kFilter = QStringLiteral("Contest definitions (*.plist);;All files (*)");

} // namespace

// ---------------------------------------------------------------------------
// window life cycle

void WinMain::Event_Open() {
    db = std::make_unique<fw::Database>();
    {
        plist prefs(fw::Paths::PreferencesFile(kPrefsFile));
        prefs.windowRules = plistWindowRules::Ruleforge;
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinMain"), *this);
    }
    OpenMultiDatabase();
    MarkSaved();
}

bool WinMain::Event_CancelClose(bool) {
    if (!HasUnsavedChanges())
        return false;
    fw::MessageDialog dlg;
    dlg.Title = QStringLiteral("Ruleforge");
    dlg.Message = QStringLiteral("Do you want to save the changes to this contest definition?");
    dlg.Explanation = QStringLiteral("Your changes will be lost if you don't save them.");
    dlg.IconKind = fw::MessageDialog::Icon::Caution;
    dlg.ActionButton = QStringLiteral("Save");
    dlg.CancelButtonVisible = true;
    dlg.AlternateButton = QStringLiteral("Don't Save");
    dlg.AlternateButtonVisible = true;
    switch (dlg.ShowModal()) {
    case fw::MessageDialog::Result::Action:
        SaveAllMultiEntries(UsedTableName);
        if (!HasUnsavedChanges())
            return false;
        _FileSave_Action();
        return HasUnsavedChanges(); // refused or failed save keeps the window open
    case fw::MessageDialog::Result::Alternate:
        return false;
    case fw::MessageDialog::Result::Cancel:
    default:
        return true;
    }
}

void WinMain::Event_Close() {
    if (WinDXList *picker = fw::InstanceIfOpen<WinDXList>())
        picker->Close();
    plist prefs(fw::Paths::PreferencesFile(kPrefsFile));
    prefs.windowRules = plistWindowRules::Ruleforge;
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinMain"), *this);
    prefs.Save();
    if (prefs.error)
        fw::MsgBox(
            QStringLiteral("Can't save the preferences in %1: %2").arg(prefs.SavePath(), prefs.errorMessage));
}

void WinMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileSaveas"), [this] { return _FileSaveas_Action(); });
    AddMenuHandler(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
}

// ---------------------------------------------------------------------------
// saving

static bool ContestNameGiven(WinMain &w) {
    if (!w.EditContestName->Text().trimmed().isEmpty())
        return true;
    fw::MsgBox(QStringLiteral("The contest has no name!"));
    w.TabPanel1->SetValue(0);
    w.EditContestName->SetFocus();
    return false;
}

static QString DefinitionFolder() {
    const QString plugins = fw::Paths::DataFile(QStringLiteral("Plugins"));
    QDir().mkpath(plugins);
    return plugins;
}

bool WinMain::_FileSaveas_Action() {
    if (!ContestNameGiven(*this))
        return true;
    const QString path =
        fw::GetSaveFile(QStringLiteral("Save as ..."), EditContestName->Text() + QStringLiteral(".plist"),
                        kFilter, DefinitionFolder());
    filename.clear();
    if (path.isEmpty())
        return true;
    if (SaveContest(path)) {
        filename = path;
        StaticFileName->SetText(QFileInfo(path).absoluteFilePath());
    }
    return true;
}

bool WinMain::_FileSave_Action() {
    if (!ContestNameGiven(*this))
        return true;
    if (!filename.isEmpty()) {
        SaveContest(filename);
        return true;
    }
    return _FileSaveas_Action();
}

QVector<contestdef::MultiEntry> WinMain::ReadListEntries(const QString &table) {
    QVector<contestdef::MultiEntry> out;
    const auto ident = RuleText::ListTableIdentifier(table);
    if (!ident || !db)
        return out;
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return out;
    db->AutoCommit = true;
    fw::RecordSet rs =
        db->SQLSelect(QStringLiteral("SELECT shortname, longname FROM %1 ORDER BY id").arg(*ident));
    for (int i = 0; rs.IsValid() && i < rs.RecordCount(); ++i) {
        out.append({rs.Field(QStringLiteral("shortname")).StringValue(),
                    rs.Field(QStringLiteral("longname")).StringValue()});
        rs.MoveNext();
    }
    db->Close();
    return out;
}

bool WinMain::SaveContest(const QString &path) {
    // The entries the operator sees are the ones that go into the file.
    SaveAllMultiEntries(UsedTableName);

    contestdef::ContestDefinition def = DefinitionFromControls();
    auto entries = [this](fw::PopupMenu *pop, const QString &table) {
        if (!MultiDBisOkay || pop->ListIndex() < 3)
            return QVector<contestdef::MultiEntry>();
        return ReadListEntries(table);
    };
    def.MultiList = entries(PopMultiName, SavedMultiTableName);
    def.MultiList2 = entries(PopMultiName2, SavedMultiTableTwoName);

    const contestdef::WriteResult result = contestdef::SaveDefinition(def, path);
    if (result.status == contestdef::WriteStatus::NotPropertyList) {
        fw::Beep();
        fw::MsgBox(QStringLiteral(
                       "The contest definition was not saved: %1 is not a property list and was left as it "
                       "is.")
                       .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!result.ok()) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("The contest definition could not be saved to %1.%2")
                       .arg(QDir::toNativeSeparators(path),
                            result.detail.isEmpty() ? QString() : QStringLiteral("\n") + result.detail));
        return false;
    }
    StaticRuleforgeVersion->SetText(def.AppVersion);
    MarkSaved();
    return true;
}

// ---------------------------------------------------------------------------
// opening

bool WinMain::_FileOpen_Action() {
    const QString path = fw::GetOpenFile(QStringLiteral("Open ..."), kFilter, DefinitionFolder());
    if (path.isEmpty()) {
        filename.clear();
        return true;
    }
    OpenContest(path);
    return true;
}

void WinMain::SelectMultiPopup(fw::PopupMenu *pop, const QString &name) {
    for (int i = 0; i < pop->ListCount(); ++i)
        if (pop->List(i).compare(name, Qt::CaseInsensitive) == 0) {
            const bool same = pop->ListIndex() == i;
            pop->SetListIndex(i);
            if (same) {
                if (pop == PopMultiName)
                    PopMultiName_Change();
                else
                    PopMultiName2_Change();
            }
            return;
        }
}

// Creates a list that an opened definition names and the database lacks.
// Returns true when the rows were written.
bool WinMain::CreateListFromFile(const QString &name, const QVector<contestdef::MultiEntry> &entries) {
    AddMulti(name);
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return false;
    db->AutoCommit = true;
    const bool written = WriteListRows(name, entries, false);
    db->Close();
    if (!written)
        return false;
    fw::MsgBox(QStringLiteral("New Multiplier List created (") + name + QStringLiteral(")"));
    return true;
}

void WinMain::OpenContest(const QString &path) {
    const contestdef::ReadResult read = contestdef::ReadDefinition(path);
    if (!read.ok()) {
        fw::Beep();
        if (read.status == contestdef::ReadStatus::TooDeep)
            fw::MsgBox(QStringLiteral("This file is nested too deeply to be read!"));
        else if (read.status == contestdef::ReadStatus::CutShort)
            fw::MsgBox(QStringLiteral("This file is cut short and cannot be read whole!"));
        else if (read.status == contestdef::ReadStatus::BadValue ||
                 read.status == contestdef::ReadStatus::NoRegularFile)
            fw::MsgBox(QStringLiteral("Not a valid Ruleforge file: ") + read.detail);
        else
            fw::MsgBox(QStringLiteral("Not a Ruleforge file!"));
        return;
    }
    const contestdef::ContestDefinition &d = read.definition;
    filename = path;
    StaticFileName->SetText(QFileInfo(path).absoluteFilePath());

    EditContestName->SetText(d.ContestName);
    EditPluginVersion->SetText(d.PluginVersion);
    EditAuthor->SetText(d.Author);
    StaticLastChanges->SetText(fw::FolderItem(path).ModificationDate().SQLDateTime());
    StaticRuleforgeVersion->SetText(d.AppVersion);
    if (RuleText::IsOlderVersion(d.AppVersion))
        fw::MsgBox(QStringLiteral("This contest template was created with an older version of Ruleforge"));

    ShowDefinition(d);
    MarkSaved();
}

} // namespace ruleforge
