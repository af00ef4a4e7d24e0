// Saving and opening contest-definition files, the menu commands and the
// window's own open and close steps.
#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "ruleforge/WinDXList.h"
#include "ruleforge/WinMain.h"
#include "ruleforge/core/RuleText.h"

#include <QDir>
#include <QFileInfo>

namespace ruleforge {

namespace {

const QString kApplication = QStringLiteral("Ruleforge-Plugin");
const QString kPrefsFile = QStringLiteral("RuleforgeOwn.plist");
const QString kFilter = QStringLiteral("Contest definitions (*.plist);;All files (*)");
const int kBands[] = {1, 2, 3, 5, 7, 9, 10};

// Receives the keys of a definition in writing order.
class DefinitionWriter {
public:
    virtual ~DefinitionWriter() = default;
    virtual void Str(const QString &key, const QString &value) = 0;
    virtual void Int(const QString &key, int value) = 0;
    virtual void Bool(const QString &key, bool value) = 0;
    virtual void Strings(const QString &key, const QStringList &values) = 0;
    virtual void Entries(const QString &key, const QVector<QPair<QString, QString>> &entries) = 0;
};

// Writes into a property-list dictionary; arrays are replaced whole.
class PlistWriter : public DefinitionWriter {
public:
    explicit PlistWriter(plistDict *root) : root_(root) {}
    void Str(const QString &k, const QString &v) override { root_->SetString(k, v); }
    void Int(const QString &k, int v) override { root_->SetInteger(k, v); }
    void Bool(const QString &k, bool v) override { root_->SetBoolean(k, v); }
    void Strings(const QString &k, const QStringList &values) override {
        plistDict *arr = FreshArray(k);
        if (!arr)
            return;
        for (const QString &v : values)
            arr->AppendString(v);
    }
    void Entries(const QString &k, const QVector<QPair<QString, QString>> &entries) override {
        plistDict *arr = FreshArray(k);
        if (!arr)
            return;
        for (const auto &e : entries) {
            arr->AppendDict();
            plistDict *d = arr->index(arr->count() - 1);
            if (!d)
                continue;
            d->SetString(QStringLiteral("Short"), e.first);
            d->SetString(QStringLiteral("Long"), e.second);
        }
    }

private:
    plistDict *FreshArray(const QString &k) {
        root_->AddArray(k);
        root_->Remove(k);
        root_->AddArray(k);
        plistDict *arr = root_->child(k);
        return (arr && arr->isArray) ? arr : nullptr;
    }
    plistDict *root_;
};

// Collects the definition as comparable text.
class SnapshotWriter : public DefinitionWriter {
public:
    std::vector<std::pair<QString, QString>> keys;
    void Str(const QString &k, const QString &v) override { keys.emplace_back(k, "s:" + v); }
    void Int(const QString &k, int v) override { keys.emplace_back(k, "i:" + QString::number(v)); }
    void Bool(const QString &k, bool v) override { keys.emplace_back(k, v ? "b:1" : "b:0"); }
    void Strings(const QString &k, const QStringList &values) override {
        keys.emplace_back(k, "a:" + values.join(QChar(0x1f)));
    }
    void Entries(const QString &, const QVector<QPair<QString, QString>> &) override {}
};

QStringList ListRows(const fw::ListBox *list) {
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, 0);
    return out;
}

int NumericValue(const QString &text) {
    return static_cast<int>(fw::ValInt(text));
}

// Sets a popup from a stored index; -1 selects nothing, an index the popup
// does not offer selects its first item.
void SetPopup(fw::PopupMenu *pop, int value) {
    if (value < -1 || value >= pop->ListCount())
        value = 0;
    pop->SetListIndex(value);
}

// Text of a multi-line field. The property-list reader ends every line of a
// value that spans lines with a carriage return; the field's own line ends
// are line feeds.
QString ReadText(plistDict *root, const QString &key) {
    QString t = root->GetString(key, QString());
    if (t.contains(QLatin1Char('\r'))) {
        if (t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return t;
}

QStringList ReadStrings(plistDict *root, const QString &key) {
    QStringList out;
    if (!root->Exists(key))
        return out;
    plistDict *arr = root->child(key);
    if (!arr || !arr->isArray)
        return out;
    for (int i = 0; i < arr->count(); ++i)
        out << arr->GetString(QString::number(i), QString());
    return out;
}

void WriteDefinition(
    const WinMain &w, DefinitionWriter &out, bool withLists,
    const std::function<QVector<QPair<QString, QString>>(fw::PopupMenu *, const QString &)> &entries) {
    out.Str("Application", kApplication);
    out.Str("App-Version", RuleText::VersionText());
    out.Str("Author", w.EditAuthor->Text().trimmed());
    out.Str("PluginVersion", w.EditPluginVersion->Text().trimmed());
    out.Str("ContestName", w.EditContestName->Text().trimmed());
    out.Int("AllowedModes", w.PopAllowedModes->ListIndex());
    out.Int("QSOsPerModeOrBand", w.PopQSOperMode->ListIndex());
    for (int b : kBands)
        out.Bool(QStringLiteral("AllowedBand_%1").arg(b), w.CheckAllowedBand(b)->Value());
    out.Int("AllowedQSOs", w.PopAllowedQSOs->ListIndex());
    for (int k = 1; k <= 7; ++k)
        out.Bool(QStringLiteral("AllowedCont_%1").arg(k), w.CheckAllowedCont(k)->Value());
    out.Str("AllowedDXCCs", w.EditAllowedDXCCs->Text());
    out.Int("TXNumber", w.PopTXNumber->ListIndex());
    out.Bool("TXNumbersOnly", w.CheckTXNumbersOnly->Value());
    out.Bool("SeparateNums", w.CheckSeparateNums->Value());
    out.Int("RXNumber", w.PopRXNumber->ListIndex());
    out.Bool("RXNumbersOnly", w.CheckRXNumbersOnly->Value());
    out.Int("Multi_1", w.PopFirstMulti->ListIndex());
    out.Int("Multi_2", w.PopSecondMulti->ListIndex());
    out.Bool("StateAsM1", w.CheckStatesAlsoasM1->Value());
    out.Bool("StateAsM2", w.CheckStatesAlsoasM2->Value());
    out.Bool("CntSupermulti", w.CheckCntAsSupermulti->Value());
    out.Bool("UseCallAreas", w.CheckUseCallAreas->Value());
    out.Bool("DXCCasMulti1", w.CheckDXCCasMulti1->Value());
    out.Bool("DXCCasMulti2", w.CheckDXCCasMulti2->Value());
    out.Str("CallAreasToUse", w.EditDXCCCallArea->Text());
    out.Str("DXCCsForM1", w.EditDXCCsForM1->Text());
    out.Str("DXCCsForM2", w.EditDXCCsForM2->Text());
    out.Int("WhichPartIsState", w.PopStateWhichPart->ListIndex());
    out.Str("TxNumberName", w.EditTxFixedName->Text().trimmed());
    out.Str("RxNumberName", w.EditRxFixedName->Text().trimmed());
    out.Int("WhichPartIsMulti", w.PopMultiWhichPart->ListIndex());
    out.Bool("DXextraMultiStates", w.CheckDXCCextraState->Value());
    out.Bool("DXextraMultiArea", w.CheckDXCCextraArea->Value());
    for (int b : kBands)
        out.Int(QStringLiteral("BandMulti_%1").arg(b), w.PopBandMultiMulti(b)->ListIndex());
    out.Bool("UseWAEList", w.CheckUseWAE->Value());
    out.Bool("MultiPerMode", w.CheckMultiPerMode->Value());
    out.Bool("MultiPerBand", w.CheckMultiPerBand->Value());
    out.Bool("OwnDXCCallowedM1", w.CheckOwnDXCCallowedForM1->Value());
    out.Bool("OwnDXCCallowedM2", w.CheckOwnDXCCallowedForM2->Value());
    out.Int("PointRules", w.PopPointRules->ListIndex());
    for (int n = 1; n <= 63; ++n)
        out.Int(QStringLiteral("Points_%1").arg(n), w.PopPoint(n)->ListIndex());
    out.Bool("ValidIfNoRxNum", w.CheckNoRxNumber->Value());
    out.Bool("AddMultiForSum", w.CheckAddMultiForSum->Value());
    out.Bool("DoubleQValid", w.CheckDoubleCounts->Value());
    out.Int("UseDiffPoints", w.PopDiffPointSelect->ListIndex());
    out.Int("DiffPointsRules", w.PopDiffPointRules->ListIndex());
    for (int n = 1; n <= 21; ++n)
        out.Int(QStringLiteral("DiffPoints_%1").arg(n), w.PopDiffPoint(n)->ListIndex());
    for (int k = 1; k <= 7; ++k)
        out.Bool(QStringLiteral("DiffConts_%1").arg(k), w.CheckDiffCont(k)->Value());
    out.Str("DiffDXCCs", w.EditDiffDXCCs->Text());
    out.Str("MultiTableName", w.PopMultiName->Text());
    out.Str("MultiTableTwoName", w.PopMultiName2->Text());
    out.Bool("MultiNotInListIsValid", w.CheckMultiValid->Value());
    out.Bool("Multi1UsesList1Only", w.CheckUseListOne->Value());
    if (withLists) {
        out.Entries("MultiList", entries(w.PopMultiName, w.SavedMultiTableName));
        out.Entries("MultiList2", entries(w.PopMultiName2, w.SavedMultiTableTwoName));
    }
    out.Strings("Category", ListRows(w.ListCategory));
    out.Strings("CategoryOverlay", ListRows(w.ListCategoryOverlay));
    out.Strings("ContestCabrilloName", ListRows(w.ListContest));
    for (int n = 1; n <= 8; ++n) {
        out.Int(QStringLiteral("CabrilloPosition_%1").arg(n), NumericValue(w.EditCabrillo(n)->Text()));
        out.Str(QStringLiteral("CabrilloDummy_%1").arg(n), w.EditCabrilloDummy(n)->Text().trimmed());
    }
    out.Str("ContestNote", w.TextNote->Text());
}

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
}

void WinMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileSaveas"), [this] { return _FileSaveas_Action(); });
    AddMenuHandler(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
}

// ---------------------------------------------------------------------------
// unsaved changes

std::vector<std::pair<QString, QString>> WinMain::DefinitionSnapshot() const {
    SnapshotWriter snap;
    WriteDefinition(*this, snap, false, {});
    return snap.keys;
}

bool WinMain::HasUnsavedChanges() const {
    return MultiEntryChanged || DefinitionSnapshot() != savedSnapshot_;
}

void WinMain::MarkSaved() {
    savedSnapshot_ = DefinitionSnapshot();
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

QVector<QPair<QString, QString>> WinMain::ReadListEntries(const QString &table) {
    QVector<QPair<QString, QString>> out;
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

    const bool existed = QFileInfo::exists(path);
    plist doc(path);
    if (existed && doc.error &&
        doc.errorMessage.contains(QLatin1String("Not a plist"), Qt::CaseInsensitive)) {
        fw::Beep();
        fw::MsgBox(QStringLiteral(
                       "The contest definition was not saved: %1 is not a property list and was left as it "
                       "is.")
                       .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    PlistWriter out(doc.root.get());
    WriteDefinition(*this, out, true, [this](fw::PopupMenu *pop, const QString &table) {
        if (!MultiDBisOkay || pop->ListIndex() < 3)
            return QVector<QPair<QString, QString>>();
        return ReadListEntries(table);
    });
    doc.error = false;
    doc.errorMessage.clear();
    doc.Save();
    bool ok = !doc.error;
    if (ok && !doc.isBinary) {
        QFile check(path);
        ok = check.open(QIODevice::ReadOnly) && check.readAll() == doc.ToXml();
    }
    if (!ok) {
        fw::Beep();
        QString why = doc.errorMessage;
        fw::MsgBox(
            QStringLiteral("The contest definition could not be saved to %1.%2")
                .arg(QDir::toNativeSeparators(path), why.isEmpty() ? QString() : QStringLiteral("\n") + why));
        return false;
    }
    StaticRuleforgeVersion->SetText(RuleText::VersionText());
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
bool WinMain::CreateListFromFile(const QString &name, plistDict *arr) {
    AddMulti(name);
    db->DatabaseFile = MultiDatabasePath();
    if (!db->Connect())
        return false;
    db->AutoCommit = true;
    const int n = (arr && arr->isArray) ? arr->count() : 0;
    for (int i = 0; i < n; ++i) {
        plistDict *el = arr->index(i);
        fw::DatabaseRecord rec;
        rec.Column(QStringLiteral("shortname"),
                   el ? el->GetString(QStringLiteral("short"), QString()) : QString());
        rec.Column(QStringLiteral("longname"),
                   el ? el->GetString(QStringLiteral("long"), QString()) : QString());
        rec.IntegerColumn(QStringLiteral("id"), i);
        db->InsertRecord(name, rec);
    }
    db->Commit();
    db->Close();
    fw::MsgBox(QStringLiteral("New Multiplier List created (") + name + QStringLiteral(")"));
    return true;
}

static plistDict *ArrayOrNull(plistDict *root, const QString &key) {
    if (!root->Exists(key))
        return nullptr;
    plistDict *arr = root->child(key);
    return (arr && arr->isArray) ? arr : nullptr;
}

void WinMain::OpenContest(const QString &path) {
    plist doc(path);
    plistDict *r = doc.root.get();
    if (r->GetString(QStringLiteral("Application"), QString()).compare(kApplication, Qt::CaseInsensitive) !=
        0) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("Not a Ruleforge file!"));
        return;
    }
    filename = path;
    StaticFileName->SetText(QFileInfo(path).absoluteFilePath());

    EditContestName->SetText(r->GetString("ContestName", QString()));
    EditPluginVersion->SetText(r->GetString("PluginVersion", QString()));
    EditAuthor->SetText(r->GetString("Author", QStringLiteral("Unknown")));
    StaticLastChanges->SetText(fw::FolderItem(path).ModificationDate().SQLDateTime());
    const QString version = r->GetString("App-Version", QString());
    StaticRuleforgeVersion->SetText(version);
    if (RuleText::IsOlderVersion(version))
        fw::MsgBox(QStringLiteral("This contest template was created with an older version of Ruleforge"));

    SetPopup(PopAllowedModes, r->GetInteger("AllowedModes", 0));
    SetPopup(PopQSOperMode, r->GetInteger("QSOsPerModeOrBand", 0));
    for (int b : kBands)
        CheckAllowedBand(b)->SetValue(r->GetBoolean(QStringLiteral("AllowedBand_%1").arg(b), true));
    SetPopup(PopAllowedQSOs, r->GetInteger("AllowedQSOs", 0));
    for (int k = 1; k <= 7; ++k)
        CheckAllowedCont(k)->SetValue(r->GetBoolean(QStringLiteral("AllowedCont_%1").arg(k), true));
    EditAllowedDXCCs->SetText(ReadText(r, "AllowedDXCCs"));
    SetPopup(PopTXNumber, r->GetInteger("TXNumber", 0));
    CheckTXNumbersOnly->SetValue(r->GetBoolean("TXNumbersOnly", false));
    CheckSeparateNums->SetValue(r->GetBoolean("SeparateNums", false));
    SetPopup(PopRXNumber, r->GetInteger("RXNumber", 0));
    CheckRXNumbersOnly->SetValue(r->GetBoolean("RXNumbersOnly", false));
    SetPopup(PopFirstMulti, r->GetInteger("Multi_1", 0));
    SetPopup(PopSecondMulti, r->GetInteger("Multi_2", 0));
    CheckStatesAlsoasM1->SetValue(r->GetBoolean("StateAsM1", false));
    CheckStatesAlsoasM2->SetValue(r->GetBoolean("StateAsM2", false));
    CheckCntAsSupermulti->SetValue(r->GetBoolean("CntSupermulti", false));
    SetPopup(PopStateWhichPart, r->GetInteger("WhichPartIsState", 0));
    CheckUseCallAreas->SetValue(r->GetBoolean("UseCallAreas", false));
    CheckDXCCasMulti1->SetValue(r->GetBoolean("DXCCasMulti1", false));
    CheckDXCCasMulti2->SetValue(r->GetBoolean("DXCCasMulti2", false));
    EditDXCCCallArea->SetText(ReadText(r, "CallAreasToUse"));
    EditDXCCsForM1->SetText(ReadText(r, "DXCCsForM1"));
    EditDXCCsForM2->SetText(ReadText(r, "DXCCsForM2"));
    EditTxFixedName->SetText(r->GetString("TxNumberName", QString()));
    EditRxFixedName->SetText(r->GetString("RxNumberName", QString()));
    SetPopup(PopMultiWhichPart, r->GetInteger("WhichPartIsMulti", 0));
    CheckDXCCextraState->SetValue(r->GetBoolean("DXextraMultiStates", false));
    CheckDXCCextraArea->SetValue(r->GetBoolean("DXextraMultiArea", false));
    for (int b : kBands)
        SetPopup(PopBandMultiMulti(b), r->GetInteger(QStringLiteral("BandMulti_%1").arg(b), 0));
    CheckUseWAE->SetValue(r->GetBoolean("UseWAEList", false));
    CheckMultiPerMode->SetValue(r->GetBoolean("MultiPerMode", false));
    CheckMultiPerBand->SetValue(r->GetBoolean("MultiPerBand", false));
    CheckOwnDXCCallowedForM1->SetValue(r->GetBoolean("OwnDXCCallowedM1", true));
    CheckOwnDXCCallowedForM2->SetValue(r->GetBoolean("OwnDXCCallowedM2", true));
    SetPopup(PopPointRules, r->GetInteger("PointRules", 0));
    for (int n = 1; n <= 63; ++n)
        SetPopup(PopPoint(n), r->GetInteger(QStringLiteral("Points_%1").arg(n), 0));
    CheckNoRxNumber->SetValue(r->GetBoolean("ValidIfNoRxNum", false));
    CheckAddMultiForSum->SetValue(r->GetBoolean("AddMultiForSum", false));
    CheckDoubleCounts->SetValue(r->GetBoolean("DoubleQValid", false));
    SetPopup(PopDiffPointSelect, r->GetInteger("UseDiffPoints", 0));
    SetPopup(PopDiffPointRules, r->GetInteger("DiffPointsRules", 0));
    for (int n = 1; n <= 21; ++n)
        SetPopup(PopDiffPoint(n), r->GetInteger(QStringLiteral("DiffPoints_%1").arg(n), 0));
    for (int k = 1; k <= 7; ++k)
        CheckDiffCont(k)->SetValue(r->GetBoolean(QStringLiteral("DiffConts_%1").arg(k), false));
    EditDiffDXCCs->SetText(ReadText(r, "DiffDXCCs"));
    SavedMultiTableName = r->GetString("MultiTableName", QString());
    SavedMultiTableTwoName = r->GetString("MultiTableTwoName", QString());
    CheckMultiValid->SetValue(r->GetBoolean("MultiNotInListIsValid", false));
    CheckUseListOne->SetValue(r->GetBoolean("Multi1UsesList1Only", false));

    // The two multiplier lists: choose them, or create a missing one from the
    // copy of its entries that the file carries.
    auto findItem = [](fw::PopupMenu *pop, const QString &name) {
        for (int i = 0; i < pop->ListCount(); ++i)
            if (pop->List(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    if (!SavedMultiTableName.isEmpty()) {
        const QString name = SavedMultiTableName;
        if (findItem(PopMultiName, name) >= 0) {
            SelectMultiPopup(PopMultiName, name);
        } else if (MultiDBisOkay) {
            if (!RuleText::IsValidListName(name)) {
                fw::MsgBox(RuleText::InvalidListNameMessage(name));
            } else if (CreateListFromFile(name, ArrayOrNull(r, QStringLiteral("MultiList")))) {
                SelectMultiPopup(PopMultiName, SavedMultiTableName);
                SelectMultiPopup(PopMultiName2, SavedMultiTableTwoName);
            }
        }
    }
    if (!SavedMultiTableTwoName.isEmpty()) {
        const QString name = SavedMultiTableTwoName;
        if (findItem(PopMultiName2, name) >= 0) {
            SelectMultiPopup(PopMultiName2, name);
        } else if (MultiDBisOkay) {
            if (!RuleText::IsValidListName(name)) {
                fw::MsgBox(RuleText::InvalidListNameMessage(name));
            } else {
                CreateListFromFile(name, ArrayOrNull(r, QStringLiteral("MultiList2")));
                SelectMultiPopup(PopMultiName2, SavedMultiTableTwoName);
                SelectMultiPopup(PopMultiName, SavedMultiTableName);
            }
        }
    }

    ListCategory->DeleteAllRows();
    ListCategoryOverlay->DeleteAllRows();
    ListContest->DeleteAllRows();
    for (const QString &s : ReadStrings(r, QStringLiteral("Category")))
        ListCategory->AddRow(s);
    for (const QString &s : ReadStrings(r, QStringLiteral("CategoryOverlay")))
        ListCategoryOverlay->AddRow(s);
    for (const QString &s : ReadStrings(r, QStringLiteral("ContestCabrilloName")))
        ListContest->AddRow(s);
    for (int n = 1; n <= 8; ++n) {
        EditCabrillo(n)->SetText(
            QString::number(r->GetInteger(QStringLiteral("CabrilloPosition_%1").arg(n))));
        EditCabrilloDummy(n)->SetText(r->GetString(QStringLiteral("CabrilloDummy_%1").arg(n), QString()));
    }
    TextNote->SetText(ReadText(r, "ContestNote"));
    MarkSaved();
}

} // namespace ruleforge
