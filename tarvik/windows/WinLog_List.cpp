// The full-log window's list: the popups' choice run on the open log, and the list kept
// with the log's events.
#include "tarvik/windows/WinLogRows.h"

#include "tarvik/logdb/DBModul.h"

#include "framework/gui/Dialogs.h"

namespace tarvik {

// handle_ records which log the rows belong to; without an open log it is cleared, so Db gives
// null too.
fw::Database *WinLog::Rows::Use() {
    if (!DBModul::DBisConnected || !DBModul::DBase || !DBModul::DBase->IsConnected()) {
        handle_ = nullptr;
        return nullptr;
    }
    handle_ = DBModul::DBase->Handle();
    return DBModul::DBase.get();
}

// Comparing handles tells the log the rows came from apart from one opened since: row ids of the
// first could name other QSOs in the second. It gives null until Use adopts the new log.
fw::Database *WinLog::Rows::Db() const {
    if (!handle_ || !DBModul::DBisConnected || !DBModul::DBase || DBModul::DBase->Handle() != handle_)
        return nullptr;
    return DBModul::DBase.get();
}

QString WinLog::Rows::CellText(int row, int col) const {
    fw::Database *db = Db();
    // Values is not const while this override has to be, hence the cast.
    return db ? const_cast<DBModul::FullLogRows &>(rows).Values(*db, row).value(col) : QString();
}

void WinLog::Querry() {
    // While opening_ is set, changes of the popups run no query.
    if (opening_)
        return;
    DBModul::FilterChoice c;
    c.op = PopupShow->Text();
    c.station = PopStation->Text();
    c.band = PopLogBand->ListIndex();
    c.bandText = PopLogBand->Text();
    c.continent = PopLogCnt->ListIndex();
    c.continentText = PopLogCnt->Text();
    c.mode = PopLogMode->ListIndex();
    c.modeText = PopLogMode->Text();
    c.hour = PopHour->ListIndex();
    c.hourText = PopHour->Text();
    c.date = PopDate->ListIndex();
    c.dateText = PopDate->Text();
    c.dxcc = PopDXCC->ListIndex();
    c.dxccText = PopDXCC->Text();
    c.sort = PopSort->ListIndex();
    c.sortText = PopSort->Text();
    filter_ = DBModul::FilterOf(c);
    fw::Database *db = rows_->Use();
    if (!db) {
        rows_->rows.Clear();
        ListLog->SourceReset();
        ShowCount();
        return;
    }
    QString error;
    if (!rows_->rows.Load(*db, filter_, &error)) {
        fw::MsgBox(error); // the list keeps the rows of the choice before
        ShowCount();
        return;
    }
    ListLog->SourceReset();
    ShowCount();
}

void WinLog::ShowCount() {
    StaticCount->SetText(QString::number(rows_->rows.Count()) + QStringLiteral(" QSOs in list"));
}

// The list follows every change of the log; a QSO being edited stays selected with the
// operator's input as long as the list holds it.
void WinLog::Follow(const LogEvent &e) {
    if (IsClosed())
        return;
    // LogOpened adopts the new log; for other events Db gives null once the rows' log is no longer
    // the open one, and the list is emptied.
    fw::Database *db = e.kind == LogEvent::Kind::LogOpened ? rows_->Use() : rows_->Db();
    if (!db) {
        if (rows_->rows.Count() > 0) {
            rows_->rows.Clear();
            ListLog->SourceReset();
            ShowCount();
        }
        return;
    }
    // The id is taken before the rows move, as the index may change: a QSO edited in row 4 is in
    // row 5 after an insertion above it. 0 stands for no edit.
    const int selected = ListLog->ListIndex();
    const std::int64_t editing = selected >= 0 ? rows_->rows.Id(selected) : 0;
    quiet_ = true;
    for (const DBModul::FullLogRows::Change &c : rows_->rows.Follow(*db, e)) {
        switch (c.kind) {
        case DBModul::FullLogRows::Change::Kind::Reset:
            ListLog->SourceReset();
            break;
        case DBModul::FullLogRows::Change::Kind::Inserted:
            ListLog->SourceInserted(c.row);
            break;
        case DBModul::FullLogRows::Change::Kind::Removed:
            ListLog->SourceRemoved(c.row);
            break;
        case DBModul::FullLogRows::Change::Kind::Changed:
            ListLog->SourceChanged(c.row);
            break;
        }
    }
    const int now = editing ? rows_->rows.RowOf(editing) : -1;
    if (now >= 0)
        ListLog->SetListIndex(now);
    quiet_ = false;
    ShowCount();
    // quiet_ kept ListLog_Change from acting, so it is called by hand to bring the edit row in
    // line with the selection. This has to follow quiet_ = false, or it would return at once.
    if (editing && now < 0)
        ListLog_Change(); // the QSO being edited left the list
}

} // namespace tarvik
