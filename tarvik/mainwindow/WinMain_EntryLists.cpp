// The entry line's lists: the previous-QSO check with its grid and history list, the
// call-check announcement, the partial-call list and the similar calls.
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/PrevQso.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/mainwindow/WinMain_EntrySide.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

#include <QPointer>

namespace tarvik {

using namespace entryui;

namespace {

// Backgrounds of the two lists. The plain pair alternates by row; the worked and needed pairs each
// have a light shade and a dark one, so the row striping stays visible under a multiplier colour.
const QColor kGridEven(206, 220, 185), kGridOdd(240, 240, 240);
const QColor kWorkedLight(172, 255, 145), kWorkedDark(152, 235, 125);
const QColor kNeededLight(255, 200, 200), kNeededDark(235, 180, 180);

void Fill(fw::Graphics &g, const QColor &c) {
    g.SetForeColor(c);
    g.FillRect(0, 0, g.Width(), g.Height());
}

// Copies the list's texts row by row, so that the check works on plain values and not on the
// control.
std::vector<QStringList> RowsOf(const fw::ListBox *list) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->ColumnCount(); ++c)
            row << list->Cell(r, c);
        rows.push_back(row);
    }
    return rows;
}

void FillList(fw::ListBox *list, const std::vector<QStringList> &rows) {
    list->DeleteAllRows();
    for (const QStringList &row : rows)
        list->AddRow(row);
}

} // namespace

// Collects the entry line's texts into a plain input, lets entry::CheckPrevQso decide, then writes
// back just the parts the result carries. Returns whether the call is a dupe; false also stands
// for a check that did not run, and then the fields, the grid and the lists stay as they were.
bool WinMain::CheckPrevQSO(const QString &call) {
    entry::PrevQsoInput in;
    in.call = call;
    in.band = EntryBandText();
    in.mode = EntryModeText();
    in.bandIndex = EntryBand();
    in.labelDxcc = StaticDXCC->Text();
    in.labelCnt = StaticCnt->Text();
    in.labelZone = StaticZone->Text();
    in.numRx = EditNumRX->Text();
    in.rxLocator = EditRxLocator->Text();
    in.listRows = RowsOf(ListHistory);
    const entry::PrevQsoResult r = entry::CheckPrevQso(in, ChecksFor(*this));
    if (!r.ran)
        return false;
    if (r.history)
        FillList(ListHistory, *r.history);
    if (r.numRx)
        EditNumRX->SetText(*r.numRx);
    if (r.rxLocator)
        EditRxLocator->SetText(*r.rxLocator);
    // A result with a text replaces the label's text; one with a colour alone recolours the text
    // already there. The second status line follows the same rule.
    if (r.status)
        ShowStatus(*r.status, r.statusColor, r.dupe);
    else if (r.statusColor)
        StaticStatus->SetTextColor(*r.statusColor);
    if (r.status2)
        ShowStatus2(*r.status2, r.status2Color);
    else if (r.status2Color)
        StaticStatus2->SetTextColor(*r.status2Color);
    // The loop below writes just the non-empty cells, so without this clearing the marks of the
    // call checked before would remain.
    ClearListPrevQSO();
    ListPrevQSO->SetHeading(0, call);
    // The result is indexed by band and mode from 0, while the list's column 0 is not a mode
    // column: grid[3][2] goes to row 3, column 3.
    for (int band = 0; band < 10; ++band)
        for (int mode = 0; mode < 3; ++mode)
            if (!r.grid[size_t(band)][size_t(mode)].isEmpty())
                ListPrevQSO->SetCell(band, mode + 1, r.grid[size_t(band)][size_t(mode)]);
    ListPrevQSO->Refresh();
    if (MenuMark("LogShowprev")) {
        ListLog->SetVisible(false);
        ListHistory->SetVisible(true);
        StaticLog->SetText("All QSOs with " + call);
    }
    return r.dupe;
}

// Empties the three mode columns and leaves column 0 alone. The bound on ListCount keeps it within
// a list that has fewer than ten rows.
void WinMain::ClearListPrevQSO() {
    for (int c = 1; c <= 3; ++c)
        for (int r = 0; r < 10 && r < ListPrevQSO->ListCount(); ++r)
            ListPrevQSO->SetCell(r, c, {});
}

// The check runs first because the announcement is built from its dupe answer and from the entry
// status read after it. An empty speak text means silence.
void WinMain::CallCheckAnnouncement(const QString &call) {
    const bool dupe = CheckPrevQSO(call);
    const entry::Announcement a =
        entry::Announce(dupe, state_.entry.status, call, MenuMark("LogSpeakcallcheckresult"));
    ShowStatus(a.status.text, a.status.color, dupe);
    if (!a.speak.isEmpty())
        Checks().Links().Speak(a.speak);
    if (MenuMark("LogShowSimilarly"))
        ShowSimilarlyCalls(call);
}

void WinMain::ListPrevQSO_Open() {
    ListPrevQSO->SetColumnAlignment(0, fw::AlignRight);
    for (int c = 1; c <= 3; ++c)
        ListPrevQSO->SetColumnAlignment(c, fw::AlignCenter);
}

// Paints the striped background first, then, with the full multiplier check on, a second fill in
// the multiplier colour. The range test also guards the array: row r reads index r + 1, so rows 0
// to 9 read 1 to 10.
bool WinMain::ListPrevQSO_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    const bool odd = row % 2 != 0;
    QColor color = odd ? kGridOdd : kGridEven;
    Fill(g, color);
    if (!MenuMark("LogFullMultiCheck") || row < 0 || row > 9 || column < 0 || column > 3)
        return false;
    const auto &multi = state_.contest.Multi;
    // Without an entity grid, column 0 shows the state in Multi[0], in the light shades on odd and
    // even rows alike.
    if (column == 0 && !state_.contest.Caps().entityGrid) {
        const int v = multi[0][size_t(row + 1)];
        if (v == 1)
            color = kWorkedLight;
        else if (v == 2)
            color = kNeededLight;
    }
    // Here each column reads its own array and the shade follows the row: row 3, column 2 reads
    // multi[2][4], and a 1 there gives kWorkedDark. In a plugin contest this also repaints column
    // 0 over the choice above; values other than 1 and 2 leave the colour as it is.
    if (state_.contest.Caps().entityGrid || state_.contest.PluginContest) {
        const int v = multi[size_t(column)][size_t(row + 1)];
        if (v == 1)
            color = odd ? kWorkedDark : kWorkedLight;
        else if (v == 2)
            color = odd ? kNeededDark : kNeededLight;
    }
    Fill(g, color);
    return false;
}

// A click on the row already selected takes the selection away and is reported as handled; a click
// on another row goes on to the list.
bool WinMain::ListPrevQSO_CellClick(int row, int, int, int) {
    if (row != ListPrevQSO->ListIndex())
        return false;
    ListPrevQSO->SetListIndex(-1);
    return true;
}

// Function keys come first; a key they do not use is then offered to the call field as typed text.
bool WinMain::ListPrevQSO_KeyDown(const fw::Key &key) {
    return CheckFKey(key) || PassTypingToCall(key);
}

bool WinMain::ListPrevQSO_SortColumn(int) {
    return true; // the grid is never sorted
}

bool WinMain::ListHistory_KeyDown(const fw::Key &key) {
    return CheckFKey(key) || PassTypingToCall(key);
}

bool WinMain::ListHistory_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    Fill(g, row % 2 == 0 ? kGridOdd : kGridEven);
    return false;
}

// Starts a search for the call as it stands now; the answer arrives in the callback, by which time
// the text or the window may have changed.
void WinMain::TimerCheckPartitial_Action() {
    entry::PartialRequest req =
        entry::MakePartialRequest(ChecksFor(*this), EditCall->Text(), EntryBandText(), EntryModeText());
    // The guarded pointer turns null when the window is destroyed, so a late answer is dropped
    // instead of reaching a dead object.
    QPointer<WinMain> self(this);
    Side().partial.Start(*CheckPartitial1, std::move(req), [self](const entry::PartialResult &r) {
        if (!self)
            return;
        WinMain &w = *self;
        // Done before the test for an outdated result, so log calls loaded during an overtaken
        // search are still handed on.
        w.Checks().AdoptLogCalls(r.loadedLog, r.logGeneration);
        // A result for an older text is never shown.
        if (!w.Side().partial.IsCurrent(r.serial) || r.text != w.EditCall->Text())
            return;
        w.EditMaster->SetText({});
        w.EditMaster->AppendStyled(r.runs.red, QColor(230, 0, 0));
        w.EditMaster->AppendStyled(r.runs.green, QColor(0, 210, 0));
        w.EditMaster->AppendStyled(r.runs.black, QColor(0, 0, 0));
        w.EditMaster->SetScrollPosition(0);
    });
}

// Selections of up to two characters are ignored. From a longer one the part before the first
// space becomes the call: "DL1ABC DL2" gives DL1ABC. The focus moves through the timer, after this
// handler has returned.
void WinMain::EditMaster_SelChange() {
    const QString selected = EditMaster->SelText();
    if (selected.size() <= 2)
        return;
    EditCall->SetText(selected.section(QLatin1Char(' '), 0, 0));
    EditMaster->SetSelText({});
    TimerFocus->SetMode(fw::Timer::ModeSingle);
}

bool WinMain::EditMaster_KeyDown(const fw::Key &key) {
    if (entry::MovesToCallList(key.code, EntryModeText()))
        ListRTTYCall->SetFocus();
    return false;
}

void WinMain::TimerFocus_Action() {
    EditCall->SetFocus();
    EditCall->SetSelStart(99);
}

// Does nothing without an open log or a loaded call table. The shared pointer held here keeps the
// table alive while it is searched.
void WinMain::ShowSimilarlyCalls(const QString &call) {
    entry::EntryChecks &checks = ChecksFor(*this);
    if (!checks.LogOpen())
        return;
    const std::shared_ptr<const entry::CallTable> vault = checks.Vault()->Calls();
    if (!vault)
        return;
    const QString text = entry::SimilarCalls(entry::WithoutPortable(call, false), state_.contest.ContestIdx,
                                             checks.LogCalls().get(), vault.get());
    Side().partial.Invalidate(); // a search under way does not overwrite the similar calls
    EditMaster->SetText({});
    EditMaster->AppendStyled(text, QColor(20, 20, 200));
}

QString WinMain::GetLocFromMaster(const QString &call) {
    return Checks().LocatorFromVault(call);
}

} // namespace tarvik
