// The edit page of a logged QSO: opening and filling it from a list row, following the
// recent-QSO list's selection, saving the edit and leaving the page; the list's own handlers.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logging/EditQso.h"
#include "tarvik/mainwindow/ListSort.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "common/country/DXCC.h"
#include "framework/gui/Dialogs.h"

namespace tarvik {

using namespace saveui;

namespace {

const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

// The source of the edit page: the worked-before list while it is shown, else the recent-QSO
// list; with the rows it shows, which the page reads.
struct Source {
    fw::ListBox *list;
    const ListRows &rows;
};

Source SourceOf(WinMain &w) {
    if (w.Entry().ListHistory->Visible())
        return {w.Entry().ListHistory, w.Entry().HistoryRows()};
    return {w.ListLog, w.RecentRows()};
}

void SetCellText(fw::TextField *field, const ListRows &rows, int row, int cell) {
    field->SetText(cell < 0 ? QString() : rows.Cell(row, cell));
}

// Selects the row of id in the list (or, when the page does not show it, the row at index).
void Reselect(const Source &src, const QString &id, int index) {
    if (const int r = src.rows.RowOf(id); r >= 0) {
        src.list->SetListIndex(r);
        return;
    }
    if (index < src.list->ListCount())
        src.list->SetListIndex(index);
}

// The edit page's field of a value the contest's check refused.
fw::TextField *EditField(WinMain &w, QsoPart part) {
    switch (part) {
    case QsoPart::Exchange:
    case QsoPart::Locator:
        return w.EditEditNumRX;
    case QsoPart::SentExchange:
        return w.EditEditNumTX;
    case QsoPart::Station:
        return w.EditEditStation;
    case QsoPart::Operator:
        return w.EditEditOp;
    case QsoPart::RstSent:
        return w.EditEditrstTX;
    case QsoPart::RstReceived:
        return w.EditEditrstRX;
    case QsoPart::Date:
        return w.EditEditDateTime;
    default:
        break;
    }
    return w.EditEditCall;
}

} // namespace

DBModul::LogWriter::Shown saveui::ShownOf(const ListRows &rows, int row) {
    DBModul::LogWriter::Shown shown;
    const char *const columns[] = {"id", "datetime", "callsign", "band", "mode"};
    for (int c = 0; c < 5; ++c)
        shown.emplace_back(QLatin1String(columns[c]), rows.Cell(row, c));
    return shown;
}

// Fills the edit page from a row; opening also shows the exchange fields and sets their masks.
static void FillEditPage(WinMain &w, bool &filling, const ListRows &list, int r, bool opening) {
    filling = true;
    const MainState &s = w.State();
    const logging::EditCells cells = logging::CellsFor(s.contest.ContestIdx);
    SetCellText(w.EditEditId, list, r, 0);
    SetCellText(w.EditEditDateTime, list, r, 1);
    SetCellText(w.EditEditCall, list, r, 2);
    SetCellText(w.EditEditrstTX, list, r, 5);
    w.PushSave->SetEnabled(true);
    const bool exchange = s.contest.Caps().exchange;
    if (exchange)
        SetCellText(w.EditEditNumTX, list, r, cells.numTX);
    SetCellText(w.EditEditrstRX, list, r, cells.rstRX);
    if (exchange)
        SetCellText(w.EditEditNumRX, list, r, cells.numRX);
    SetCellText(w.EditEditCQ, list, r, cells.cq);
    SetCellText(w.EditEditStation, list, r, cells.station);
    SetCellText(w.EditEditOp, list, r, cells.op);
    if (opening) {
        w.EditEditNumRX->SetVisible(exchange);
        w.EditEditNumTX->SetVisible(exchange);
        w.StaticCQ->SetVisible(false);
        w.EditEditCQ->SetVisible(false);
        if (exchange) {
            const logging::ExchangeMasks m = logging::MasksFor(s.contest.ContestIdx, s.own.AutoInc);
            w.EditEditNumRX->SetMask(m.rx);
            w.EditEditNumTX->SetMask(m.tx);
        }
    }
    w.PopEditBand->SetListIndex(DXCC::mBandtox(list.Cell(r, 3)) - 1);
    const int mode = DXCC::Modetox(list.Cell(r, 4));
    w.PopEditMode->SetListIndex(mode > 0 ? mode - 1 : -1);
    filling = false;
}

// The edit page's values, field by field (the pop-ups by their index).
static QStringList EditPageValues(const WinMain &w) {
    QStringList v;
    for (const fw::TextField *f :
         {w.EditEditId, w.EditEditDateTime, w.EditEditCall, w.EditEditrstTX, w.EditEditNumTX, w.EditEditrstRX,
          w.EditEditNumRX, w.EditEditCQ, w.EditEditStation, w.EditEditOp})
        v << f->Text();
    v << QString::number(w.PopEditBand->ListIndex()) << QString::number(w.PopEditMode->ListIndex());
    return v;
}

static void EmptyEditFields(WinMain &w, bool all) {
    for (fw::TextField *f : {w.EditEditCall, w.EditEditDateTime, w.EditEditId, w.EditEditrstTX})
        f->SetText({});
    if (all)
        for (fw::TextField *f : {w.EditEditrstRX, w.EditEditNumRX, w.EditEditCQ, w.EditEditStation,
                                 w.EditEditOp, w.EditEditNumTX})
            f->SetText({});
}

bool WinMain::ListLog_CellClick(int, int, int, int) {
    return false;
}

bool WinMain::ListLog_KeyDown(const fw::Key &key) {
    return CheckFKey(key) || PassTypingToCall(key);
}

void WinMain::ListLog_DoubleClick() {
    PagePanel1->SetValue(1);
}

void WinMain::ListLog_Change() {
    if (keepEditPage_)
        return;
    const int r = ListLog->ListIndex();
    const bool editing = PagePanel1->Value() == 1;
    if (editing && r >= 0) {
        if (!KeepUnsavedEdit(r))
            ShowOnEditPage(recent_, r, false);
        return;
    }
    if (editing && !Entry().ListHistory->Visible()) {
        // The QSO the page showed is gone (deleted, or no longer in the list): the page has
        // nothing to show and gives the keyboard back to the call field.
        PagePanel1->SetValue(0);
        return;
    }
    PushSave->SetEnabled(false);
    EmptyEditFields(*this, editing);
    if (!editing)
        Rate(r);
}

void WinMain::ShowOnEditPage(const ListRows &rows, int row, bool opening) {
    FillEditPage(*this, fillingEdit_, rows, row, opening);
    editShown_ = EditPageValues(*this);
}

// Another QSO chosen while the page holds a change not saved: the page and the list's selection
// keep the QSO changed, and the operator is asked whether the change is saved first.
bool WinMain::KeepUnsavedEdit(int row) {
    const QString shownId = EditEditId->Text();
    const QString chosenId = recent_.Cell(row, 0);
    if (shownId.isEmpty() || chosenId == shownId || EditPageValues(*this) == editShown_)
        return false;
    const int back = recent_.RowOf(shownId);
    if (back < 0)
        return false; // the QSO the page showed is no longer listed
    keepEditPage_ = true;
    ListLog->SetListIndex(back);
    keepEditPage_ = false;
    QPointer<WinMain> self(this);
    fw::MsgBoxAsync(
        QStringLiteral("The QSO with %1 was changed. Save the change before you go to another QSO?")
            .arg(recent_.Cell(back, 2)),
        fw::MsgBoxYesNoCancel | fw::MsgBoxQuestion,
        [self, shownId, chosenId](int answer) {
            if (self)
                self->AnswerUnsavedEdit(answer, shownId, chosenId);
        },
        {}, this);
    return true;
}

void WinMain::AnswerUnsavedEdit(int answer, const QString &shownId, const QString &chosenId) {
    if (answer == fw::AnswerCancel || PagePanel1->Value() != 1 || EditEditId->Text() != shownId)
        return; // the page stays with its change, or it went meanwhile
    if (answer == fw::AnswerYes) {
        PushSave_Action();
        if (PagePanel1->Value() == 1 && EditPageValues(*this) != editShown_)
            return; // not saved: the page keeps the change and says why
    } else {
        editShown_ = EditPageValues(*this); // the change is dropped
    }
    const int row = recent_.RowOf(chosenId);
    if (row < 0)
        return;
    ListLog->SetListIndex(row);
    if (PagePanel1->Value() != 1)
        PagePanel1->SetValue(1); // the save of the newest QSO left the page: the QSO chosen is shown
}

// The list sorts itself after this; its rows take the same order.
bool WinMain::ListLog_SortColumn(int column) {
    recent_.Sort(column, SortsDescending(*ListLog, column));
    return false;
}

bool WinMain::ListLog_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinMain::PagePanel1_Change() {
    const Source source = SourceOf(*this);
    fw::ListBox *src = source.list;
    if (PagePanel1->Value() == 1) {
        if (src->ListCount() == 0) {
            EmptyEditFields(*this, true);
            PushSave->SetEnabled(false);
        } else {
            ShowOnEditPage(source.rows, std::max(0, src->ListIndex()), true);
        }
        KeyboardToCall();
        return;
    }
    src->SetListIndex(-1);
    PagePanel1->SetEnabled(true);
    entry_->EditCall->SetFocus();
}

void WinMain::PagePanel1_Open() {
    PagePanel1->SetEnabled(true);
}

void WinMain::PushCancel_Action() {
    if (!DBModul::DBfile.IsValid())
        return;
    PagePanel1->SetValue(0);
    entry_->EditCall->SetFocus();
    RestartStatistics();
    RecountQSOs();
    if (state_.contest.Caps().qtcs)
        MakeQTCPoints();
    TotalPoints();
    CalcAllOnOff(0);
    CalcOpOnOff(0);
}

void WinMain::EditEditDateTime_Open() {
    EditEditDateTime->SetMask("9999-99-99 99\\:99\\:99");
}

void WinMain::EditEditCall_Open() {
    EditEditCall->SetMask(">" + QString(16, '&'));
}

void WinMain::EditEditrstTX_Open() {
    EditEditrstTX->SetEnabled(true);
}

void WinMain::EditEditrstRX_Open() {
    EditEditrstRX->SetEnabled(true);
}

void WinMain::PopEditMode_Change() {
    if (fillingEdit_)
        return; // the page shows the row's own reports
    const int i = PopEditMode->ListIndex();
    const QString report = (i == 2 || i == 4) ? QStringLiteral("59") : QStringLiteral("599");
    EditEditrstRX->SetText(report);
    EditEditrstTX->SetText(report);
}

void WinMain::PushSave_Action() {
    const Source source = SourceOf(*this);
    fw::ListBox *src = source.list;
    const int index = src->ListIndex();
    if (index < 0)
        return; // no row to work on
    // A refusal leaves the keyboard in the field refused, its text selected.
    const auto refuse = [](fw::TextField *field) {
        field->SetFocus();
        field->SelectAll();
    };
    if (!IsDateTimeText(EditEditDateTime->Text())) {
        refuse(EditEditDateTime);
        fw::MsgBox("Date must be written as 'YYYY-MM-DD HH:MM:SS'!");
        return;
    }
    if (EditEditCall->Text().isEmpty()) {
        refuse(EditEditCall);
        return;
    }
    const QString call = EditEditCall->Text().trimmed();
    const Country country = DXCC::GetDXCC(call, EditEditDateTime->Text().left(10));
    const QString id = source.rows.Cell(index, 0);
    if (!LogOpen()) {
        if (state_.contest.PluginContest) {
            ReloadListLog();
            TotalPoints();
        }
        return;
    }
    if (LogWrites().Row(id.toLongLong()).Empty()) {
        fw::MsgBox("This QSO is not in the log any more!");
        return;
    }
    logging::EditFields f;
    f.datetime = EditEditDateTime->Text();
    f.call = EditEditCall->Text();
    f.band = PopEditBand->Text();
    f.mode = PopEditMode->Text();
    f.rstTX = EditEditrstTX->Text();
    f.rstRX = EditEditrstRX->Text();
    f.cq = EditEditCQ->Text();
    f.numTX = EditEditNumTX->Text();
    f.numRX = EditEditNumRX->Text();
    f.numRXShown = editShown_.value(6); // as filled in or last saved: the row's
    f.station = EditEditStation->Text();
    f.op = EditEditOp->Text();
    const logging::EditPlan plan = logging::PlanEdit(f, OwnerOf(state_), country, Plugin::Model(), &Ask);
    if (plan.refused) {
        refuse(EditField(*this, plan.refused->part));
        fw::MsgBoxAsync(plan.refused->reason, this);
        return;
    }
    if (!plan.cqShown.isEmpty())
        EditEditCQ->SetText(plan.cqShown);
    if (plan.declined) {
        refuse(EditEditNumRX);
        return;
    }
    if (!plan.numRXShown.isEmpty())
        EditEditNumRX->SetText(plan.numRXShown);
    if (!plan.rstRXShown.isEmpty())
        EditEditrstRX->SetText(plan.rstRXShown);
    if (!plan.callShown.isEmpty())
        EditEditCall->SetText(plan.callShown);

    // What follows the log (scoring, lists, score line, the partners) hears of the stored edit.
    // Written only where the row still holds what the page showed of it.
    const DBModul::UpdateResult w = LogWrites().Update(
        id.toLongLong(), plan.columns, DBModul::LogWriter::Origin::Local, ShownOf(source.rows, index));
    switch (w.status) {
    case DBModul::RowWrite::Changed:
        fw::MsgBox(w.error);
        ReloadListLog(); // the list shows the log as it is now
        return;
    case DBModul::RowWrite::Incompatible:
        fw::MsgBox("This logfile may not be compatible with this Tarvik version!");
        return;
    case DBModul::RowWrite::Missing:
        fw::MsgBox("This QSO is not in the log any more!");
        ReloadListLog();
        return;
    case DBModul::RowWrite::Failed:
        fw::MsgBox(w.error);
        break;
    case DBModul::RowWrite::Written:
        editShown_ = EditPageValues(*this);
        break;
    }
    src->SetFocus();
    Reselect(source, id, index);
    if (src->ListIndex() == 0)
        PushCancel->Push();
}

} // namespace tarvik
