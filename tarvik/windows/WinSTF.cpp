/*
 * Builds the STF header form, keeps its station fields between openings and turns the form into
 * text files on Save. One row number ties the parts together: it picks a row's key, its top
 * position, its label in StaticName and its field in EditText, while popups or a text area stand
 * in at rows 0, 2 and 17. The constructor lays out the controls, their Open handlers fill them
 * from source_, and Event_Open() and Event_Close() load and store the preferences. Saving goes
 * through Job(), which adds the log's data to Header(), and then writes one file or hands over to
 * SaveVHF().
 */
#include "tarvik/windows/WinSTF.h"

#include "framework/core/Clock.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logio/ExportTarget.h"

#include "common/country/ContestTypes.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QDateTime>
#include <QFileInfo>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QString kPreferences = QStringLiteral("TarvikOwn.plist");
const QString kTextFiles = QStringLiteral("Text files (*)");

// Indexed by row. The texts become the label captions, and Header() reads the captions back as its
// keys, so a change here alters the export as well as the form. MailAddress stands four times for
// the address rows 3 to 6.
const char *const kKeys[] = {"Contest",     "MyCall",      "Category",     "MailAddress", "MailAddress",
                             "MailAddress", "MailAddress", "EMail",        "ClaimedQso",  "ClaimedQtc",
                             "ClaimedPts",  "ClaimedMult", "ClaimedScore", "Club",        "Operators",
                             "Equipment",   "Power",       "Soapbox"};
// Parallel to kKeys: the constructor reads both by row number, so each needs an entry for every
// one of the kStfRows rows.
const int kTops[] = {14, 41, 69, 97, 125, 153, 181, 209, 237, 264, 292, 320, 348, 376, 404, 432, 460, 488};

// All three conditions must hold before *DBModul::DBase is dereferenced, as both ways of saving
// do.
bool LogOpen() {
    return DBModul::DBfile.IsValid() && DBModul::DBisConnected && DBModul::DBase;
}

void Refuse(const QString &text) {
    fw::Beep();
    fw::MsgBox(text);
}

} // namespace

// A form that is still open is returned as it stands, with the source it was built from; the
// argument matters only when a new form has to be made.
WinSTF &WinSTF::Instance(const logio::ExportSource &source) {
    auto &slot = fw::detail::InstanceSlot<WinSTF>();
    if (!slot || slot->IsClosed())
        slot = fw::New<WinSTF>(source);
    return *slot;
}

WinSTF::WinSTF(logio::ExportSource source) : fw::Window(Frame::Modal), source_(std::move(source)) {
    SetTitle(QStringLiteral("STF Export"));
    SetBackColor(kBack);
    resize(547, 635);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    PopCategory = new fw::PopupMenu(this, 135, kTops[2], 380, 20);
    PopCategory->SetName(QStringLiteral("PopCategory"));
    PopCategory->SetTextSize(12);
    PopCategory->Open = [this] { PopCategory_Open(); };
    for (int i = 0; i < logio::kStfRows; ++i) {
        auto *l = new fw::Label(this, 28, kTops[i], 100, 20, QLatin1String(kKeys[i]));
        l->SetName(QStringLiteral("StaticName"));
        l->SetTextSize(12);
        l->SetTextColor(Qt::black);
        StaticName.Add(l, i);
    }
    for (int i = 1; i <= 16; ++i) {
        // Row 2 belongs to the category popup, so EditText(2) stays empty. Code that walks all
        // rows has to test the pointer, as Header() does.
        if (i == 2)
            continue;
        auto *f = new fw::TextField(this, 135, kTops[i], i == 1 ? 150 : 380, 22);
        f->SetName(QStringLiteral("EditText"));
        f->SetTextSize(12);
        f->SetTextColor(Qt::black);
        f->SetBackColor(kFieldBack);
        if (i == 1)
            f->SetMask(QStringLiteral(">") + QString(31, QLatin1Char('&')));
        // Rows 8 to 12 are the claimed figures, ClaimedQso to ClaimedScore: the form shows them
        // but takes no typing there.
        if (i >= 8 && i <= 12)
            f->SetReadOnly(true);
        f->Open = [this, f] { EditText_Open(f); };
        // Stored under the row number rather than the next free index, so that EditText(i) and
        // StaticName(i) describe the same row.
        EditText.Add(f, i);
    }
    EditSoup = new fw::TextArea(this, 135, kTops[17], 380, 90);
    EditSoup->SetName(QStringLiteral("EditSoup"));
    EditSoup->SetTextSize(12);
    EditSoup->SetTextColor(Qt::black);
    EditSoup->SetBackColor(kFieldBack);
    EditSoup->SetMultiline(true);
    // Pasted text loses its formatting, and with the next line the Tab key moves on to the next
    // control instead of entering a tab.
    EditSoup->setAcceptRichText(false);
    EditSoup->setTabChangesFocus(true);
    EditSoup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PopContest = new fw::PopupMenu(this, 135, kTops[0], 380, 20);
    PopContest->SetName(QStringLiteral("PopContest"));
    PopContest->SetTextSize(12);
    PopContest->Open = [this] { PopContest_Open(); };

    PushCancel = new fw::PushButton(this, 40, 595, 69, 20, QStringLiteral("Cancel"));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetTextSize(12);
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };

    PushSave = new fw::PushButton(this, 458, 595, 69, 20, QStringLiteral("Save"));
    PushSave->SetName(QStringLiteral("PushSave"));
    PushSave->SetTextSize(12);
    SetDefaultButton(PushSave);
    PushSave->Action = [this] { PushSave_Action(); };

    ProgressBar1 = new fw::ProgressBar(this, 136, 595, 304, 18);
    ProgressBar1->SetName(QStringLiteral("ProgressBar1"));
    // A maximum of 0 gives a busy bar without a measured share; the export reports no steps in
    // between.
    ProgressBar1->SetMaximum(0);
    ProgressBar1->SetVisible(false);

    // What a screen reader calls the fields: their keys beside them, the four address lines by
    // their number.
    fw::LabelFor(StaticName(0), PopContest);
    fw::LabelFor(StaticName(2), PopCategory);
    fw::LabelFor(StaticName(17), EditSoup);
    for (int i = 1; i <= 16; ++i)
        if (fw::TextField *f = EditText(i))
            fw::LabelFor(StaticName(i), f,
                         i >= 3 && i <= 6 ? QStringLiteral("MailAddress line %1").arg(i - 2) : QString());

    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void WinSTF::PopContest_Open() {
    PopContest->AddRows(logio::StfContestNames(source_.contestIdx));
    // The rows must be in the popup before one can be selected. A choice outside the list, such as
    // -1, leaves the selection alone.
    const int chosen = logio::StfContestChoice(source_.contestIdx, source_.logModes, source_.modeIndex);
    if (chosen >= 0 && chosen < PopContest->ListCount())
        PopContest->SetListIndex(chosen);
}

void WinSTF::PopCategory_Open() {
    // Without categories the popup is disabled and gets no rows, but Header() still reads its text
    // and index.
    if (ContestCaps(source_.contestIdx).stf.noCategory) {
        PopCategory->SetEnabled(false);
        return;
    }
    PopCategory->AddRows(logio::StfCategories(source_.contestIdx));
    if (PopCategory->ListCount() > 0)
        PopCategory->SetListIndex(0);
}

void WinSTF::EditText_Open(fw::TextField *field) {
    // Defaults are matched by row, so a field whose row has none keeps its content. A default can
    // disable its field; nothing here enables it again.
    for (const logio::StfFieldDefault &d : logio::StfFieldDefaults(source_)) {
        if (d.row != field->Index())
            continue;
        field->SetText(d.text);
        if (d.disabled)
            field->SetEnabled(false);
    }
}

void WinSTF::Event_Open() {
    plist prefs(fw::Paths::PreferencesFile(kPreferences));
    // The pointer is used untested, so kStfStoredRows may list only rows that have a text field,
    // which rules out 0, 2 and 17. The empty QString is the fallback for a key that is not stored
    // yet.
    for (int row : logio::kStfStoredRows)
        EditText(row)->SetText(prefs.root->GetString(logio::StfFieldKey(row), QString()));
    EditSoup->SetText(prefs.root->GetString(logio::kStfSoapKey, QString()));
    // This changes more than the display: Header() takes its keys from the captions, so row 9 is
    // exported as "Specific" instead of "ClaimedQtc".
    if (ContestCaps(source_.contestIdx).vhfBands)
        StaticName(9)->SetText(QStringLiteral("Specific"));
}

// Cancel ends in Close() just as a finished save does, so edits to the station fields are kept
// either way. The preferences are loaded before they are changed, so that saving them carries the
// other entries along.
void WinSTF::Event_Close() {
    plist prefs(fw::Paths::PreferencesFile(kPreferences));
    for (int row : logio::kStfStoredRows)
        prefs.root->SetString(logio::StfFieldKey(row), EditText(row)->Text());
    prefs.root->SetString(logio::kStfSoapKey, EditSoup->Text());
    prefs.Save();
}

void WinSTF::PushCancel_Action() {
    Close();
}

bool WinSTF::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

// Rows 0 and 2 have no text field, so their values come from the popups after the loop. Row 17 has
// none either: its text travels in soapbox and value[17] is not set.
logio::StfHeader WinSTF::Header() const {
    logio::StfHeader h;
    for (int i = 0; i < logio::kStfRows; ++i) {
        h.key[static_cast<size_t>(i)] = StaticName(i)->Text();
        if (const fw::TextField *f = EditText(i))
            h.value[static_cast<size_t>(i)] = f->Text();
    }
    h.value[0] = PopContest->Text();
    h.value[2] = PopCategory->Text();
    h.soapbox = EditSoup->Text();
    h.categoryIndex = PopCategory->ListIndex();
    return h;
}

logio::StfJob WinSTF::Job() const {
    logio::StfJob job;
    job.header = Header();
    job.contestIdx = source_.contestIdx;
    job.logTitle = source_.logTitle;
    // The computer's clock less the UTC offset of the settings.
    const QDateTime now = fw::Now();
    // The local date and time are relabelled as UTC first, so the system's own time zone and
    // summer time add no shift of their own. The offset is in minutes: with 120, a clock reading
    // of 14:30 becomes 14:30 less 7200 seconds, 12:30 UTC.
    job.written = QDateTime(now.date(), now.time(), Qt::UTC).addSecs(-60LL * source_.utcOffset);
    job.rows = source_.shownQsos;
    job.version = source_.version;
    return job;
}

void WinSTF::PushSave_Action() {
    if (EditText(1)->Text().isEmpty()) {
        Refuse(QStringLiteral("No Call given !"));
        return;
    }
    if (!LogOpen())
        return;
    if (ContestCaps(source_.contestIdx).vhfBands) {
        SaveVHF();
        return;
    }
    const QString path = fw::GetSaveFile(QStringLiteral("Save STF log as:"),
                                         logio::SafeFileName(source_.myCall) + ".stf", kTextFiles);
    // Checked before any text is built; after a refusal the form stays open with its entries.
    if (const QString refusal = logio::ExportTargetRefusal(path, DBModul::DBfile.Path());
        !refusal.isEmpty()) {
        Refuse(refusal);
        return;
    }
    // An empty path that reaches this point writes nothing, and the form closes, just as SaveVHF()
    // closes when no name was chosen.
    if (!path.isEmpty()) {
        ProgressBar1->SetVisible(true);
        // The export runs right here and blocks the event loop, so the bar has to be painted at
        // once or it would not appear before the work is over.
        ProgressBar1->repaint();
        const logio::TextResult text = logio::StfText(*DBModul::DBase, Job());
        // Building and writing share one error text. If the text could not be built, no write is
        // attempted.
        const QString problem = text.ok() ? logio::WriteTextFile(path, text.text) : text.error;
        ProgressBar1->SetVisible(false);
        if (!problem.isEmpty()) {
            Refuse(problem);
            return;
        }
    }
    Close();
}

// Works in three passes: build the text of each band, check all target names, then write. Nothing
// is written before the last pass, so a refusal or a No leaves existing files untouched.
void WinSTF::SaveVHF() {
    const QString chosen =
        fw::GetSaveFile(QStringLiteral("Save STF logs as:"), logio::SafeFileName(source_.myCall), kTextFiles);
    if (chosen.isEmpty()) {
        Close();
        return;
    }
    std::vector<logio::StfBandFile> files;
    QString problem, note;
    if (!logio::StfVhfFiles(*DBModul::DBase, Job(), files, &problem, &note)) {
        Refuse(problem);
        return;
    }
    // Band files of an earlier run are replaced only when the operator agrees.
    QStringList existing;
    for (const logio::StfBandFile &f : files) {
        // The operator chose a base name; the real name adds the band's label. The writing loop
        // must derive it in the same way, or the names checked here would not be the ones written.
        const QString path = logio::StfBandFileName(chosen, f.label);
        if (const QString refusal = logio::ExportTargetRefusal(path, DBModul::DBfile.Path());
            !refusal.isEmpty()) {
            Refuse(refusal);
            return;
        }
        if (QFileInfo::exists(path))
            existing << QFileInfo(path).fileName();
    }
    // One question covers all the files found. Any answer but Yes returns to the open form.
    if (!existing.isEmpty() &&
        fw::MsgBox(QStringLiteral("These files exist already:\n") + existing.join(QLatin1Char('\n')) +
                       QStringLiteral("\nReplace them?"),
                   fw::MsgBoxYesNo | fw::MsgBoxCaution) != fw::AnswerYes)
        return;
    for (const logio::StfBandFile &f : files) {
        problem = logio::WriteTextFile(logio::StfBandFileName(chosen, f.label), f.text);
        // The first failed write ends the loop and leaves the form open for another try.
        if (!problem.isEmpty()) {
            Refuse(problem);
            return;
        }
    }
    // What the files lack that the log does not hold either.
    if (!note.isEmpty())
        fw::MsgBox(note);
    Close();
}

} // namespace tarvik
