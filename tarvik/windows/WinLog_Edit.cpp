// The full-log window's edit row: a picked QSO loaded into it, the report checks, Cancel,
// and Save, which plans the edit as the main window's edit page does and writes it once
// through the log layer (what follows the log hears of the stored row).
#include "tarvik/windows/WinLogRows.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logging/EditQso.h"
#include "tarvik/logging/FullLogLayout.h"

#include "common/country/DXCC.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

namespace tarvik {

void WinLog::SetEditRowEnabled(bool on) {
    for (fw::Control *c : std::initializer_list<fw::Control *>{
             EditID, EditDate, EditCall, EditrstTX, EditNumTX, EditNumRx, EditrstRX, EditCQ, EditOp,
             EditStation, PushSave, PushCancel, PopBand, PopMode})
        c->SetEnabled(on);
}

// Called with the opposite of the edit row's state: while a row is picked the filters are locked,
// so no new choice can replace the list under a half-finished edit.
void WinLog::SetFiltersEnabled(bool on) {
    for (fw::PopupMenu *p :
         {PopLogMode, PopLogBand, PopupShow, PopSort, PopLogCnt, PopStation, PopHour, PopDate, PopDXCC})
        p->SetEnabled(on);
}

// The selection drives the whole edit row: a picked row fills and enables it, no row empties and
// disables it. Cancel and a successful Save rely on this and just drop the selection.
void WinLog::ListLog_Change() {
    // Follow sets quiet_ while it moves rows, so that reselecting the edited QSO does not load
    // stored cells over the operator's input.
    if (quiet_)
        return;
    const int r = ListLog->ListIndex();
    if (r < 0) {
        SetEditRowEnabled(false);
        for (fw::TextField *f : {EditID, EditDate, EditCall, EditrstTX, EditNumTX, EditNumRx, EditrstRX,
                                 EditCQ, EditOp, EditStation})
            f->SetText(QString());
        SetFiltersEnabled(true);
        return;
    }
    SetEditRowEnabled(true);
    SetFiltersEnabled(false);
    // The popups first: the reports their change puts in are replaced by the row's own.
    PopBand->SetListIndex(DXCC::mBandtox(ListLog->Cell(r, 3)) - 1);
    // Modetox counts from 1 and the popup from 0: a result of 3 selects row 2, and 0 or less
    // selects none.
    const int mode = DXCC::Modetox(ListLog->Cell(r, 4));
    PopMode->SetListIndex(mode > 0 ? mode - 1 : -1);
    const logging::EditCells cells = logging::CellsFor(host_.pluginContest ? 99 : host_.contestIdx);
    // A column below zero marks a field the contest's layout does not show; it reads as empty.
    const auto cell = [&](int c) { return c < 0 ? QString() : ListLog->Cell(r, c); };
    EditID->SetText(cell(0));
    EditDate->SetText(cell(1));
    EditCall->SetText(cell(2));
    EditrstTX->SetText(cell(5));
    if (cells.numTX >= 0)
        EditNumTX->SetText(cell(cells.numTX));
    EditrstRX->SetText(cell(cells.rstRX));
    if (cells.numRX >= 0)
        EditNumRx->SetText(cell(cells.numRX));
    EditCQ->SetText(cell(cells.cq));
    EditStation->SetText(cell(cells.station));
    EditOp->SetText(cell(cells.op));
}

void WinLog::PopMode_Change() {
    const QString report = logging::DefaultReport(PopMode->Text());
    EditrstRX->SetText(report);
    EditrstTX->SetText(report);
}

// A report that does not fit the mode keeps the keyboard: the field is focused again with its text
// selected, ready to be overtyped.
void WinLog::CheckReport(fw::TextField *field) {
    // With no mode chosen a report has three digits.
    const QString mode = PopMode->ListIndex() < 0 ? QStringLiteral("CW") : PopMode->Text();
    if (ReportTextFits(field->Text(), mode))
        return;
    fw::Beep();
    field->SetSelStart(0);
    field->SetSelLength(ReportRuleOf(mode).value_or(ReportRule()).length);
    field->SetFocus();
}

// Disabling a field can take the focus from it, as when ListLog_Change finds no row selected. The
// enabled test keeps that from beeping and pulling the focus back.
void WinLog::EditrstTX_LostFocus() {
    if (EditrstTX->isEnabled())
        CheckReport(EditrstTX);
}

void WinLog::EditrstRX_LostFocus() {
    if (EditrstRX->isEnabled())
        CheckReport(EditrstRX);
}

void WinLog::PushCancel_Action() {
    ListLog->SetListIndex(-1);
}

// Maps the part a plan refused to the field the operator must correct. A received exchange and a
// locator share EditNumRx, and parts not listed fall to EditCall, so there is a field to focus in
// any case.
fw::TextField *WinLog::EditField(QsoPart part) {
    switch (part) {
    case QsoPart::Exchange:
    case QsoPart::Locator:
        return EditNumRx;
    case QsoPart::SentExchange:
        return EditNumTX;
    case QsoPart::Station:
        return EditStation;
    case QsoPart::Operator:
        return EditOp;
    case QsoPart::RstSent:
        return EditrstTX;
    case QsoPart::RstReceived:
        return EditrstRX;
    case QsoPart::Date:
        return EditDate;
    default:
        break;
    }
    return EditCall;
}

void WinLog::PushSave_Action() {
    const int r = ListLog->ListIndex();
    if (r < 0)
        return;
    // Checked before the country lookup, which takes the first ten characters as its date:
    // 'YYYY-MM-DD HH:MM:SS' is cut to 'YYYY-MM-DD'.
    if (!IsDateTimeText(EditDate->Text())) {
        EditDate->SetFocus(); // the keyboard in the field refused
        EditDate->SelectAll();
        fw::MsgBox(QStringLiteral("Date must be written as 'YYYY-MM-DD HH:MM:SS'!"));
        return;
    }
    const QString call = EditCall->Text().trimmed();
    if (call.isEmpty()) {
        fw::Beep();
        EditCall->SetFocus();
        return;
    }
    // Db and not Use: the id belongs to the log the rows were read from, so after a change of log
    // the save stops here and does not touch a row of the new one with the same id.
    fw::Database *db = rows_->Db();
    if (!db || !host_.events)
        return;
    const Country country = DXCC::GetDXCC(call, EditDate->Text().left(10));
    const std::int64_t id = EditID->Text().toLongLong();
    DBModul::LogWriter writes(*db, *host_.events);
    // Looked up before planning, since PlanEdit may put a question through host_.ask that would be
    // pointless for a deleted QSO. Update can still report Missing below.
    if (writes.Row(id).Empty()) {
        fw::MsgBox(QStringLiteral("This QSO is not in the log any more!"));
        return;
    }
    logging::EditFields f;
    f.datetime = EditDate->Text();
    f.call = EditCall->Text();
    f.band = PopBand->Text();
    f.mode = PopMode->Text();
    f.rstTX = EditrstTX->Text();
    f.rstRX = EditrstRX->Text();
    f.cq = EditCQ->Text();
    f.numTX = EditNumTX->Text();
    f.numRX = EditNumRx->Text();
    if (const int c = logging::CellsFor(host_.pluginContest ? 99 : host_.contestIdx).numRX; c >= 0)
        f.numRXShown = ListLog->Cell(r, c); // the row's, as stored
    f.station = EditStation->Text();
    f.op = EditOp->Text();
    const logging::EditPlan plan = logging::PlanEdit(f, host_.owner, country, Plugin::Model(), host_.ask);
    if (plan.refused) {
        fw::TextField *field = EditField(plan.refused->part);
        field->SetFocus();
        field->SelectAll();
        fw::MsgBoxAsync(plan.refused->reason, this);
        return;
    }
    // An empty text means the field stays as typed. This one is put in even when the plan was
    // declined; the other three wait until that test is passed.
    if (!plan.cqShown.isEmpty())
        EditCQ->SetText(plan.cqShown);
    if (plan.declined) {
        EditNumRx->SetFocus();
        return;
    }
    if (!plan.numRXShown.isEmpty())
        EditNumRx->SetText(plan.numRXShown);
    if (!plan.rstRXShown.isEmpty())
        EditrstRX->SetText(plan.rstRXShown);
    if (!plan.callShown.isEmpty())
        EditCall->SetText(plan.callShown);

    // The stored row is published: the list, the scoring, the main window and the partners
    // follow it. A refused write changes nothing; the edit row keeps the input.
    const DBModul::UpdateResult w = writes.Update(id, plan.columns);
    switch (w.status) {
    case DBModul::RowWrite::Written:
        break;
    case DBModul::RowWrite::Incompatible:
        fw::MsgBox(QStringLiteral("This logfile may not be compatible with this Tarvik version!"));
        return;
    case DBModul::RowWrite::Missing:
        fw::MsgBox(QStringLiteral("This QSO is not in the log any more!"));
        return;
    case DBModul::RowWrite::Changed:
    case DBModul::RowWrite::Failed:
        fw::MsgBox(w.error);
        return;
    }
    // Reached once the row is written. Dropping the selection runs ListLog_Change, which empties
    // the edit row and unlocks the filters.
    edit_ = true;
    ListLog->SetListIndex(-1);
}

} // namespace tarvik
