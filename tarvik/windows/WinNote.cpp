/*
 * Edits the note of one QSO in a modal window. Edit builds the window from a list row, of which
 * only the id and the call are kept; the open event then reads the stored note by that id, and
 * Save checks the text and writes it back through LogWriter. The text shown therefore comes from
 * the log, not from the row's own note cell.
 */
#include "tarvik/windows/WinNote.h"

#include "tarvik/contest/QsoGate.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"

#include "framework/core/Report.h"
#include "framework/gui/Dialogs.h"

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kNoteBack(247, 255, 236);

// Must hold before DBase is dereferenced. It is asked anew at opening and at saving, not
// remembered from one to the other.
bool LogOpen() {
    return DBModul::DBfile.IsValid() && DBModul::DBisConnected && DBModul::DBase;
}

} // namespace

// One slot holds the window, so one still open is closed before its place is taken. Each call
// builds a new window because the id and the call are set only in the constructor.
void WinNote::Edit(const QStringList &row, LogEvents &events) {
    auto &slot = fw::detail::InstanceSlot<WinNote>();
    if (slot && !slot->IsClosed())
        slot->Close();
    slot = fw::New<WinNote>(row, events);
    slot->ShowModal();
}

WinNote::WinNote(const QStringList &row, LogEvents &events) : fw::Window(Frame::Modal), events_(events) {
    SetTitle(QStringLiteral("Note"));
    SetBackColor(kBack);
    resize(508, 272);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    EditNote = new fw::TextArea(this, 10, 58, 487, 156);
    EditNote->SetName(QStringLiteral("EditNote"));
    EditNote->SetLimitText(80);
    EditNote->SetTextSize(12);
    EditNote->SetTextColor(QColor(0, 0, 0));
    EditNote->SetBackColor(kNoteBack);
    EditNote->SetMultiline(true);
    EditNote->setAcceptRichText(false);
    // Tab moves on to the buttons instead of putting a tab character into the note.
    EditNote->setTabChangesFocus(true);
    EditNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Anchor(EditNote, true, true, true, true);

    PushOkay = new fw::PushButton(this, 383, 234, 69, 20, QStringLiteral("Save "));
    PushOkay->SetName(QStringLiteral("PushOkay"));
    PushOkay->SetTextSize(12);
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);
    PushOkay->Action = [this] { PushOkay_Action(); };
    Anchor(PushOkay, false, false, true, true);

    PushCancel = new fw::PushButton(this, 44, 233, 69, 20, QStringLiteral("Cancel"));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetTextSize(12);
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };
    Anchor(PushCancel, true, false, false, true);

    StaticHead = new fw::Label(this, 73, 22, 379, 30, QStringLiteral("Add a note"));
    StaticHead->SetName(QStringLiteral("StaticHead"));
    StaticHead->SetAlignment(fw::AlignCenter);
    StaticHead->SetTextSize(18);
    StaticHead->SetTextColor(QColor(0, 0, 0));
    Anchor(StaticHead, true, true, false, false);

    // value() gives an empty string for a cell the row lacks, so a short row is no error here; an
    // empty id later converts to 0.
    id_ = row.value(0);
    call_ = row.value(2);
    setTabOrder(EditNote, PushOkay);
    setTabOrder(PushOkay, PushCancel);
}

void WinNote::Event_Open() {
    StaticHead->SetText(QStringLiteral("Add a note for ") + call_);
    // The heading names the text area for a screen reader.
    EditNote->setAccessibleName(StaticHead->Text());
    if (!LogOpen())
        return;
    // Without a result the field simply stays empty.
    if (const std::optional<QString> note = DBModul::QsoNote(*DBModul::DBase, id_.toLongLong()))
        EditNote->SetText(*note);
    EditNote->SetFocus();
}

void WinNote::PushOkay_Action() {
    const QString text = EditNote->Text();
    // A note the log cannot hold stays in the window for the operator to shorten.
    if (const std::optional<QsoFault> fault = CheckNote(text)) {
        fw::MsgBoxAsync(fault->reason, this);
        EditNote->SetFocus();
        return;
    }
    if (LogOpen()) {
        const DBModul::UpdateResult w =
            DBModul::LogWriter(*DBModul::DBase, events_).SetNote(id_.toLongLong(), text);
        if (w.status == DBModul::RowWrite::Failed)
            fw::ReportError(w.error);
    }
    Close();
}

void WinNote::PushCancel_Action() {
    Close();
}

} // namespace tarvik
