// The entry line's lists: the previous-QSO check with its grid and history list, the
// call-check announcement, the partial-call list and the similar calls.
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/EntryPanel_Checking.h"
#include "tarvik/mainwindow/ListSort.h"

#include "tarvik/core/Jobs.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/CallTable.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/PrevQso.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace tarvik {

namespace {

const QColor kGridEven(206, 220, 185), kGridOdd(240, 240, 240);
const QColor kWorkedLight(172, 255, 145), kWorkedDark(152, 235, 125);
const QColor kNeededLight(255, 200, 200), kNeededDark(235, 180, 180);

void Fill(fw::Graphics &g, const QColor &c) {
    g.SetForeColor(c);
    g.FillRect(0, 0, g.Width(), g.Height());
}

} // namespace

bool EntryPanel::CheckPrevQSO(const QString &call) {
    entry::PrevQsoInput in;
    in.call = call;
    in.band = BandText();
    in.mode = ModeText();
    in.bandIndex = Band();
    in.labelDxcc = state_.entry.country.dxcc;
    in.labelCnt = state_.entry.country.cnt;
    in.labelZone = state_.entry.country.zone;
    in.numRx = EditNumRX->Text();
    in.rxLocator = EditRxLocator->Text();
    in.listRows = history_.Rows();
    const entry::PrevQsoResult r = entry::CheckPrevQso(in, ChecksNow());
    if (!r.ran)
        return false;
    if (r.history)
        FillHistory(*r.history);
    if (r.numRx)
        EditNumRX->SetText(*r.numRx);
    if (r.rxLocator)
        EditRxLocator->SetText(*r.rxLocator);
    if (r.status)
        ShowStatus(*r.status, r.statusColor, r.dupe);
    else if (r.statusColor)
        StaticStatus->SetTextColor(*r.statusColor);
    if (r.status2)
        ShowStatus2(*r.status2, r.status2Color);
    else if (r.status2Color)
        StaticStatus2->SetTextColor(*r.status2Color);
    // Each cell set once, to what it shows now: a cell that keeps its text is not painted.
    ListPrevQSO->SetHeading(0, call);
    for (int band = 0; band < 10 && band < ListPrevQSO->ListCount(); ++band)
        for (int mode = 0; mode < 3; ++mode)
            ListPrevQSO->SetCell(band, mode + 1, r.grid[size_t(band)][size_t(mode)]);
    RefreshPrevQsoColors();
    if (host_.MenuMark("LogShowprev")) {
        host_.SetListLogShown(false);
        ListHistory->SetVisible(true);
        host_.SetListCaption("All QSOs with " + call);
    }
    return r.dupe;
}

void EntryPanel::FillHistory(const std::vector<QStringList> &rows) {
    history_.Reset(rows);
    ListHistory->DeleteAllRows();
    for (const QStringList &row : rows)
        ListHistory->AddRow(row);
}

void EntryPanel::ClearListPrevQSO() {
    for (int c = 1; c <= 3; ++c)
        for (int r = 0; r < 10 && r < ListPrevQSO->ListCount(); ++r)
            ListPrevQSO->SetCell(r, c, {});
}

void EntryPanel::CallCheckAnnouncement(const QString &call) {
    const bool dupe = CheckPrevQSO(call);
    const entry::Announcement a =
        entry::Announce(dupe, state_.entry.status, call, host_.MenuMark("LogSpeakcallcheckresult"));
    ShowStatus(a.status.text, a.status.color, dupe);
    if (!a.speak.isEmpty())
        Checks().Links().Speak(a.speak);
    if (host_.MenuMark("LogShowSimilarly"))
        ShowSimilarlyCalls(call);
}

void EntryPanel::ListPrevQSO_Open() {
    ListPrevQSO->SetColumnAlignment(0, fw::AlignRight);
    for (int c = 1; c <= 3; ++c)
        ListPrevQSO->SetColumnAlignment(c, fw::AlignCenter);
}

QColor EntryPanel::PrevQsoCellColor(int row, int column) const {
    const bool odd = row % 2 != 0;
    QColor color = odd ? kGridOdd : kGridEven;
    if (!host_.MenuMark("LogFullMultiCheck") || row < 0 || row > 9 || column < 0 || column > 3)
        return color;
    const auto &multi = state_.contest.Multi;
    if (column == 0 && !state_.contest.Caps().entityGrid) {
        const int v = multi[0][size_t(row + 1)];
        if (v == 1)
            color = kWorkedLight;
        else if (v == 2)
            color = kNeededLight;
    }
    if (state_.contest.Caps().entityGrid || state_.contest.PluginContest) {
        const int v = multi[size_t(column)][size_t(row + 1)];
        if (v == 1)
            color = odd ? kWorkedDark : kWorkedLight;
        else if (v == 2)
            color = odd ? kNeededDark : kNeededLight;
    }
    return color;
}

// Only the cells whose colour changed are painted again (their texts repaint themselves).
void EntryPanel::RefreshPrevQsoColors() {
    for (int row = 0; row < 10 && row < ListPrevQSO->ListCount(); ++row)
        for (int column = 0; column < 4; ++column)
            if (PrevQsoCellColor(row, column).rgb() != prevQsoPainted_[size_t(row)][size_t(column)])
                ListPrevQSO->RefreshCell(row, column);
}

bool EntryPanel::ListPrevQSO_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    const QColor color = PrevQsoCellColor(row, column);
    if (row >= 0 && row < 10 && column >= 0 && column < 4)
        prevQsoPainted_[size_t(row)][size_t(column)] = color.rgb();
    Fill(g, color);
    return false;
}

bool EntryPanel::ListPrevQSO_CellClick(int row, int, int, int) {
    if (row != ListPrevQSO->ListIndex())
        return false;
    ListPrevQSO->SetListIndex(-1);
    return true;
}

bool EntryPanel::ListPrevQSO_KeyDown(const fw::Key &key) {
    return host_.CheckFKey(key) || host_.PassTypingToCall(key);
}

bool EntryPanel::ListPrevQSO_SortColumn(int) {
    return true; // the grid is never sorted
}

bool EntryPanel::ListHistory_KeyDown(const fw::Key &key) {
    return host_.CheckFKey(key) || host_.PassTypingToCall(key);
}

// The list sorts itself after this; its rows take the same order.
bool EntryPanel::ListHistory_SortColumn(int column) {
    history_.Sort(column, SortsDescending(*ListHistory, column));
    return false;
}

bool EntryPanel::ListHistory_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    Fill(g, row % 2 == 0 ? kGridOdd : kGridEven);
    return false;
}

void EntryPanel::TimerCheckPartitial_Action() {
    entry::PartialRequest req =
        entry::MakePartialRequest(ChecksNow(), EditCall->Text(), BandText(), ModeText());
    // The panel goes with the window, and the call field with it.
    QPointer<fw::TextField> alive(EditCall);
    auto show = [this, alive](const entry::PartialResult &r) {
        if (!alive)
            return;
        Checks().AdoptLogCalls(r.loadedLog, r.logGeneration);
        // A result for an older text is never shown.
        if (!Parts().partial.IsCurrent(r.serial) || r.text != EditCall->Text())
            return;
        EditMaster->SetStyledRuns({{r.runs.red, QColor(230, 0, 0)},
                                   {r.runs.green, QColor(0, 210, 0)},
                                   {r.runs.black, QColor(0, 0, 0)}});
        EditMaster->SetScrollPosition(0);
    };
    if (const std::optional<entry::PartialResult> now = Parts().partial.SearchNow(req)) {
        show(*now);
        return;
    }
    // The tables being read ahead: the search runs once they are in, not on a read of its own.
    if (Parts().aheadPending) {
        Parts().partial.Invalidate();
        Parts().partialWanted = true;
        return;
    }
    Parts().partial.Start(*CheckPartitial1, std::move(req), std::move(show));
}

// Only a double-click takes a call: a selection (dragged, Select All) is the operator's to copy.
void EntryPanel::EditMaster_DoubleClick(const QString &call) {
    if (call.size() <= 2)
        return;
    EditCall->SetText(call);
    EditMaster->SetSelText({});
    TimerFocus->SetMode(fw::Timer::ModeSingle);
}

// In the list: Escape gives the keyboard back to the call field (and goes on to stop what is
// being sent), typing goes to the call field.
bool EntryPanel::EditMaster_KeyDown(const fw::Key &key) {
    if (key.code == Qt::Key_Escape && !(key.modifiers & ~Qt::KeypadModifier)) {
        TimerFocus_Action();
        return false;
    }
    if (entry::MovesToCallList(key.code, ModeText()))
        host_.FocusCallList();
    return host_.PassTypingToCall(key);
}

bool EntryPanel::PartialListKey(const fw::Key &key) {
    using K = entry::PartialListKey;
    const K k = entry::PartialListKeyFor(key.code, key.modifiers);
    if (k == K::None)
        return false;
    if (k == K::Focus) {
        // The caret where the operator looks: at the first line in view, a selection kept.
        if (EditMaster->SelLength() == 0)
            EditMaster->SetSelStart(EditMaster->cursorForPosition(QPoint(0, 0)).position());
        EditMaster->SetFocus();
        return true;
    }
    EditMaster->Scroll(k == K::PageUp     ? QAbstractSlider::SliderPageStepSub
                       : k == K::PageDown ? QAbstractSlider::SliderPageStepAdd
                       : k == K::Start    ? QAbstractSlider::SliderToMinimum
                                          : QAbstractSlider::SliderToMaximum);
    return true;
}

bool EntryPanel::CopyListSelection() {
    const auto *field = dynamic_cast<const fw::TextField *>(QApplication::focusWidget());
    const fw::TextField *fields[] = {EditCall, EditNumRX, EditrstRX, EditrstTX, EditNumTX, EditRxLocator};
    if (!field || std::find(std::begin(fields), std::end(fields), field) == std::end(fields) ||
        field->hasSelectedText() || EditMaster->SelLength() == 0)
        return false;
    EditMaster->copy();
    return true;
}

void EntryPanel::TimerFocus_Action() {
    EditCall->SetFocus();
    EditCall->SetSelStart(99);
}

void EntryPanel::ReadTablesAhead() {
    Checking &c = Parts();
    entry::EntryChecks &checks = c.checks;
    c.ahead.Kill();
    c.ahead.Wait();
    const quint64 serial = ++c.aheadSerial;
    c.aheadPending = checks.LogOpen();
    if (!c.aheadPending)
        return;
    const quint64 generation = checks.LogGeneration();
    c.ahead.DatabasePath = checks.LogPath();
    c.ahead.ReadOnlyDatabase = true;
    QPointer<fw::TextField> alive(EditCall);
    c.ahead.Body = [this, alive, generation, serial, vault = checks.Vault()](fw::Thread &th) {
        std::shared_ptr<const entry::CallTable> calls = entry::ReadTablesAhead(
            th.DB().IsConnected() ? &th.DB() : nullptr, vault.get(), [&th] { return th.Cancelled(); });
        if (th.Cancelled())
            return;
        fw::Thread::PostToMain([this, alive, generation, serial, calls] {
            if (alive)
                TablesReadAhead(calls, generation, serial);
        });
    };
    c.ahead.Run();
}

bool EntryPanel::ReadingAhead() {
    return Parts().aheadPending;
}

// The tables are in: what was asked for meanwhile is done now. Calls read while the log changed
// as a whole are read again.
void EntryPanel::TablesReadAhead(const std::shared_ptr<const entry::CallTable> &calls, quint64 generation,
                                 quint64 serial) {
    Checking &c = Parts();
    if (serial != c.aheadSerial)
        return;
    c.aheadPending = false;
    entry::EntryChecks &checks = ChecksNow();
    if (!checks.AdoptLogCalls(calls, generation) && calls && generation != checks.LogGeneration() &&
        !checks.LogCallsInMemory() && checks.LogOpen()) {
        ReadTablesAhead();
        return;
    }
    if (std::exchange(c.partialWanted, false))
        TimerCheckPartitial_Action();
    // What could not be read (the log or the callsign database) is not asked for again now.
    if (const QString call = std::exchange(c.similarWanted, {}); !call.isEmpty() && call == EditCall->Text())
        ShowSimilarlyCalls(call, false);
}

void EntryPanel::ShowSimilarlyCalls(const QString &call, bool mayWait) {
    entry::EntryChecks &checks = ChecksNow();
    if (!checks.LogOpen())
        return;
    // Neither a search under way nor one armed by the last key overwrites the similar calls.
    Parts().partial.Invalidate();
    Parts().partialWanted = false;
    TimerCheckPartitial->SetMode(fw::Timer::ModeOff);
    const auto vault = checks.Vault()->CallsInMemory();
    const std::shared_ptr<const entry::CallTable> log = checks.LogCallsInMemory();
    if (!vault || !log) {
        // After a read: a log it could not read is not asked for again now; a callsign database
        // that changed since it was read (made or replaced meanwhile) is read again.
        if (!mayWait && (!log || vault))
            return;
        // Nothing on this thread reads them: they are shown once the worker has them.
        Checking &c = Parts();
        c.similarWanted = call;
        if (!c.aheadPending)
            ReadTablesAhead();
        return;
    }
    if (!*vault)
        return;
    const QString text = entry::SimilarCalls(entry::WithoutPortable(call, false), state_.contest.ContestIdx,
                                             log.get(), vault->get());
    EditMaster->SetStyledRuns({{text, QColor(20, 20, 200)}});
}

} // namespace tarvik
