// The Cabrillo header form: defaults, stored fields, definition-file choices and Save.
#include "tarvik/windows/WinCabrillo.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/logio/ExportTarget.h"
#include "tarvik/logio/ScoreSummary.h"
#include "tarvik/stats/OperatingTime.h"

#include "common/country/ContestTypes.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

namespace tarvik {

namespace {

// Fills the Cabrillo form, reads it back and writes the files. SourceOf gathers a snapshot of the
// main window's state and the open log; the opening handlers put it into the controls together
// with the stored fields and the choices of a contest definition. On Save, FormValues turns the
// controls into one CabrilloForm, from which both the Cabrillo file and the summary sheet are
// made. Closing stores the address fields and the line feed choice for the next time.
const QString kPreferences = QStringLiteral("TarvikOwn.plist");
const QString kTextFiles = QStringLiteral("Text files (*)");

// Shows a refusal or failure of the run; the form stays open.
void Refuse(const QString &text) {
    fw::Beep();
    fw::MsgBox(text);
}

} // namespace

logio::ExportSource WinCabrillo::SourceOf(const MainState &state, int modeIndex) {
    logio::ExportSource s;
    s.contestIdx = state.contest.ContestIdx;
    s.myCall = state.own.MyCall;
    s.modeIndex = modeIndex;
    s.statistics = state.contest.Statistics;
    s.myLocator = state.own.MyLocator;
    s.utcOffset = state.times.utcOffset;
    // The score and the operating time come from the open log itself: the main window's
    // figures may still be those of the log opened before (a contest without a score keeps
    // them; the time is counted again on a worker).
    if (!DBModul::DBisConnected || !DBModul::DBase)
        return s;
    // The modes found in the log help to preselect the contest name, in PopContest_Open and again
    // in CabrilloWinInit.
    if (const auto modes = DBModul::ModeCounts(*DBModul::DBase))
        s.logModes = logio::ModesOf(*modes);
    if (const auto qsos = DBModul::QsosInTimeOrder(*DBModul::DBase, std::nullopt, {}, nullptr)) {
        stats::OnOffSums sums;
        stats::AddQsos(sums, *qsos);
        s.operatingHours = sums.on;
    }
    // The context describes the own station and contest; the exchange sent and the score below are
    // both worked out from it.
    ContestContext ctx;
    ctx.ContestIdx = state.contest.ContestIdx;
    ctx.MyDXCC = state.own.MyDXCC;
    ctx.MyCnt = state.own.MyCnt;
    ctx.MyITU = state.own.MyITU;
    ctx.DL = state.own.DL;
    ctx.MyLocator = state.own.MyLocator;
    ctx.DistancesIn = state.times.DistancesIn;
    ctx.FDMulti = state.own.FDMulti;
    if (!ContestCaps(state.contest.ContestIdx).builtin)
        s.definition =
            logio::DefinitionOfLog(*DBModul::DBase, fw::Paths::DataFile(QStringLiteral("Plugins")));
    {
        // What the own station sends, by the contest's description (a definition's by its file).
        std::optional<Plugin::Engine> engine;
        // Without a definition the engine stays empty and DescriptionOf gets a null pointer. The
        // engine is needed for the sent exchange only and ends with this block; the scoring below
        // takes the definition itself.
        if (s.definition) {
            Plugin::Rules rules;
            Plugin::ReadAllData(*s.definition, rules, nullptr);
            engine.emplace(std::move(rules));
        }
        s.sent = SentFormOf(DescriptionOf(ctx, engine ? &*engine : nullptr), ctx, state.own.AutoInc);
    }
    // A definition contest is scored by the rules of its definition file.
    if (const std::optional<ScoreLine> score =
            logio::ScoreOfLog(*DBModul::DBase, ctx, s.definition ? &*s.definition : nullptr)) {
        // When no score can be worked out, these four fields keep their defaults, and
        // EditText_Open passes that default total to ClaimedScoreText.
        s.totalPoints = score->score;
        s.scoreLine = score->text;
        s.claimedPoints = score->points;
        s.claimedMultipliers = score->multipliers;
    }
    return s;
}

void WinCabrillo::EditText_Open(EditTextField *field) {
    // Only the call, the claimed score and the "created by" line start from the source. The rows
    // listed in kStoredRows are filled by Event_Open.
    switch (field->Index()) {
    case 1:
        field->SetText(source_.myCall);
        break;
    case 12:
        field->SetText(logio::ClaimedScoreText(source_.totalPoints));
        break;
    case 15:
        field->SetText(logio::CreatedBy(source_.version[0], source_.version[1], source_.version[2]));
        break;
    default:
        break;
    }
}

void WinCabrillo::PopContest_Open() {
    PopContest->AddRows(logio::ContestNames(source_.contestIdx));
    // A result outside the list, such as -1, leaves the popup's selection alone. FormValues
    // reports a contest as chosen only from index 0 up, so an empty selection is noticed on Save.
    const int chosen = logio::PreselectedContest(source_.contestIdx, source_.logModes, source_.modeIndex);
    if (chosen >= 0 && chosen < PopContest->ListCount())
        PopContest->SetListIndex(chosen);
}

void WinCabrillo::Event_Open() {
    plist prefs(fw::Paths::PreferencesFile(kPreferences));
    for (int row : logio::kStoredRows)
        EditText(row)->SetText(prefs.root->GetString(logio::StoredFieldKey(row), QString()));
    // Windows line feeds are on until the operator has stored another choice; stored text fields
    // without an entry come up empty.
    CheckLineFeed->SetValue(prefs.root->GetBoolean(logio::kLineFeedKey, true));
    CabrilloWinInit();
}

void WinCabrillo::Event_Close() {
    // The preferences are loaded again before the changes, so saving them keeps the other entries
    // of the file. Nothing here asks whether an export was made, so fields typed before Cancel are
    // stored too.
    plist prefs(fw::Paths::PreferencesFile(kPreferences));
    prefs.root->SetBoolean(logio::kLineFeedKey, CheckLineFeed->Value());
    for (int row : logio::kStoredRows)
        prefs.root->SetString(logio::StoredFieldKey(row), EditText(row)->Text());
    prefs.Save();
}

void WinCabrillo::CabrilloWinInit() {
    if (!source_.definition)
        return;
    // The definition's rows are added behind those already there: its categories follow the
    // version 3 entry, and its overlays follow the built-in items of row 11.
    const logio::DefinitionChoices choices = logio::ChoicesOf(*source_.definition);
    PopupCategorieOld->AddRows(choices.category);
    PopupCategorieOld->SetListIndex(0);
    PopupCategorie(11)->AddRows(choices.overlay);
    PopContest->AddRows(choices.contestNames);
    // A definition whose Cabrillo settings name no contest: the name is typed here.
    if (PopContest->ListCount() == 0) {
        PopContest->SetVisible(false);
        EditContest->SetVisible(true);
    }
    // The index is limited to the popup's last row: with three rows, a choice of 5 would select
    // row 2. With an empty popup nothing is selected, as the name is typed instead.
    if (const int chosen =
            logio::PreselectedByName(choices.contestNames, source_.logModes, source_.modeIndex);
        chosen >= 0 && PopContest->ListCount() > 0)
        PopContest->SetListIndex(std::min(chosen, PopContest->ListCount() - 1));
}

void WinCabrillo::PopupCategorieOld_Change() {
    // An index of -1, meaning no selection, counts as version 3 as well.
    const bool version3 = PopupCategorieOld->ListIndex() <= 0;
    // A version 2 category replaces the single category rows, so they go back to row 0, which
    // FormValues reads as empty, and are locked. Row 11 lies outside the loop and stays usable
    // with both versions. Going back to version 3 unlocks the rows but does not bring the earlier
    // choices back.
    for (int i = logio::kFirstCategoryRow; i <= 10; ++i) {
        if (!version3)
            PopupCategorie(i)->SetListIndex(0);
        PopupCategorie(i)->SetEnabled(version3);
    }
}

void WinCabrillo::PushCancel_Action() {
    Close();
}

void WinCabrillo::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinCabrillo::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

logio::CabrilloForm WinCabrillo::FormValues() const {
    logio::CabrilloForm form;
    // The form's fields are numbered by row, the same as the control arrays, so the index serves
    // both sides.
    for (int i : EditText.Indices())
        form.field[static_cast<size_t>(i)] = EditText(i)->Text();
    for (int i : PopupCategorie.Indices()) {
        const PopupCategorieMenu *p = PopupCategorie(i);
        // Index 0 and no selection both give an empty value. This differs from the contest popup
        // below, where index 0 is a real name.
        form.field[static_cast<size_t>(i)] = p->ListIndex() > 0 ? p->Text() : QString();
    }
    // Visibility decides which control holds the contest name, as CabrilloWinInit shows the text
    // field only when the popup has no rows. A name made of blanks alone is trimmed to nothing and
    // counts as not chosen.
    form.contestTyped = EditContest->Visible();
    if (form.contestTyped) {
        form.field[logio::kContestRow] = EditContest->Text().trimmed();
        form.contestChosen = !form.field[logio::kContestRow].isEmpty();
    } else {
        form.contestChosen = PopContest->ListIndex() >= 0;
        form.field[logio::kContestRow] = PopContest->Text();
    }
    form.version2 = PopupCategorieOld->ListIndex() > 0;
    form.category2 = form.version2 ? PopupCategorieOld->Text() : QString();
    form.soapbox = EditSoup->Text();
    for (int k : EditOff.Indices())
        form.offTime[static_cast<size_t>(k)] = EditOff(k)->Text();
    form.crlf = CheckLineFeed->Value();
    return form;
}

logio::SummaryFacts WinCabrillo::SummaryFacts() const {
    logio::SummaryFacts f;
    f.contestIdx = source_.contestIdx;
    // Time, score line and statistics come from the snapshot taken when the form was built, not
    // from the log at the moment of saving.
    f.operatingTime = logio::OperatingTimeText(source_.operatingHours);
    f.result = source_.scoreLine;
    f.statistics = source_.statistics;
    return f;
}

void WinCabrillo::PushSave_Action() {
    // Read once, before any dialog, so the Cabrillo file and the summary sheet carry the same
    // header.
    const logio::CabrilloForm form = FormValues();
    CheckLineFeed->SetVisible(false);
    // Checked before a file name is asked for, so a refused form costs the operator no dialog and
    // leaves the entries in place for correction.
    if (const std::optional<QString> refusal = logio::Refusal(form)) {
        Refuse(*refusal);
        return;
    }
    if (!DBModul::DBisConnected || !DBModul::DBase) {
        Refuse(QStringLiteral("You have to open/create a logfile first!"));
        return;
    }
    // A call can contain a slash, as in a suffix like /P, which a path would take for a folder.
    const QString base = logio::SafeFileName(source_.myCall);

    const QString cabrillo =
        fw::GetSaveFile(QStringLiteral("Save Cabrillo log as:"), base + ".cbr", kTextFiles);
    if (cabrillo.isEmpty()) {
        Close(); // Cancel ends the export
        return;
    }
    // The chosen path is checked together with the path of the open log before anything is
    // written, since the operator may pick any file in the dialog.
    if (const QString refusal = logio::ExportTargetRefusal(cabrillo, DBModul::DBfile.Path());
        !refusal.isEmpty()) {
        Refuse(refusal);
        return;
    }
    logio::CabrilloJob job;
    job.form = form;
    job.contestIdx = source_.contestIdx;
    job.sent = source_.sent;
    job.myCall = source_.myCall;
    if (source_.definition)
        job.definition = logio::LayoutOf(*source_.definition);
    // Given rows limit the export to those QSOs; otherwise the job keeps its default.
    if (source_.shownQsos)
        job.rows = *source_.shownQsos;
    const logio::TextResult text = logio::CabrilloText(*DBModul::DBase, job);
    // Writing is tried only when the text could be made. Either failure ends up in the same
    // string, so one test covers both and no file is written from a failed text.
    const QString problem = text.ok() ? logio::WriteTextFile(cabrillo, text.text) : text.error;
    if (!problem.isEmpty()) {
        Refuse(problem);
        return;
    }

    // The Cabrillo file is already on disk here. Cancelling this dialog only skips the summary,
    // while cancelling the first one closes the form. After a refusal below the form stays open,
    // and a new Save begins with the Cabrillo file again.
    const QString summary =
        fw::GetSaveFile(QStringLiteral("Save Score Summary Sheet as:"), base + "_Summary.txt", kTextFiles);
    if (!summary.isEmpty()) {
        if (const QString refusal = logio::ExportTargetRefusal(summary, DBModul::DBfile.Path());
            !refusal.isEmpty()) {
            Refuse(refusal);
            return;
        }
        const QString problem = logio::WriteTextFile(summary, logio::SummarySheetText(form, SummaryFacts()));
        if (!problem.isEmpty()) {
            Refuse(problem);
            return;
        }
    }
    // What the file lacks that the log does not hold either.
    if (!text.note.isEmpty())
        fw::MsgBox(text.note);
    Close();
}

} // namespace tarvik
