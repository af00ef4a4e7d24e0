// The recent-QSO list's commands: the views of the Log menu (all stations or this one,
// paging by 150, the same time of day), the QSO menu's Edit, Delete and Note, and the
// deletion of a logged QSO.
#include "tarvik/mainwindow/WinMain.h"

#include "framework/core/Clock.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logging/LanTexts.h"
#include "tarvik/logging/LogViews.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/windows/WinNote.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/gui/Dialogs.h"

#include <QScopeGuard>

namespace tarvik {

using namespace saveui;

bool WinMain::_LogShowallop_Action() {
    if (fw::MenuItem *it = MenuEntry(QStringLiteral("LogShowallop")))
        it->SetChecked(!it->Checked());
    else
        SetMenuMark(QStringLiteral("LogShowallop"), !MenuMark(QStringLiteral("LogShowallop")));
    if (!DBModul::DBfile.IsValid())
        return true;
    ReloadListLog();
    RecountQSOs();
    return true;
}

bool WinMain::_Logdown_Action() {
    const int count = static_cast<int>(state_.lists.qsoCount + 1);
    const bool all = MenuMark(QStringLiteral("LogShowallop"));
    const std::optional<logging::Page> page =
        logging::PageDown(state_.lists.LogTop, count, all, state_.own.station);
    if (!page)
        return true;
    state_.lists.view = ListState::View::Recent;
    state_.lists.LogTop = page->offset;
    StaticLog->SetText(page->title);
    const DBModul::BoundQuery q = DBModul::RecentQsos(all, state_.own.station, page->offset);
    ShowQuery(*this, q);
    return true;
}

bool WinMain::_Logup_Action() {
    const bool all = MenuMark(QStringLiteral("LogShowallop"));
    const logging::Page page = logging::PageUp(state_.lists.LogTop, all, state_.own.station);
    state_.lists.view = ListState::View::Recent;
    state_.lists.LogTop = page.offset;
    StaticLog->SetText(page.title);
    const DBModul::BoundQuery q = DBModul::RecentQsos(all, state_.own.station, page.offset);
    ShowQuery(*this, q);
    return true;
}

bool WinMain::_LogLogatsametime_Action() {
    // The selected QSO's time of day (UTC, so never an hour the local clock skips), else the time now.
    QTime reference;
    if (const int r = ListLog->ListIndex(); r >= 0)
        reference = QTime::fromString(recent_.Cell(r, 1).mid(11), QStringLiteral("HH:mm:ss"));
    if (!reference.isValid())
        reference = fw::Now().addSecs(-qint64(state_.times.utcOffset) * 60).time();
    const logging::TimeWindow window = logging::SameTimeWindow(reference);
    const DBModul::BoundQuery q = DBModul::SameTimeQsos(window.from, window.to);
    ShowQuery(*this, q);
    state_.lists.view = ListState::View::SameTime;
    StaticLog->SetText(window.title);
    return true;
}

bool WinMain::_QSOEdit_Action() {
    if (ListLog->ListIndex() < 0 && ListLog->ListCount() > 0)
        ListLog->SetListIndex(0);
    PagePanel1->SetValue(1);
    KeyboardToCall();
    return false;
}

bool WinMain::_QSODelete_Action() {
    if (const int r = ListLog->ListIndex(); r >= 0)
        DeleteQSO(r);
    return true;
}

bool WinMain::_QSONote_Action() {
    if (ListLog->ListCount() > 0 && ListLog->ListIndex() < 0)
        ListLog->SetListIndex(0);
    if (const int r = ListLog->ListIndex(); r >= 0) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row << recent_.Cell(r, c);
        WinNote::Edit(row, events_);
    }
    ListLog->SetListIndex(-1);
    return true;
}

bool WinMain::_WindowNotes_Action() {
    return false; // the application shows the noted-QSO list
}

void WinMain::DeleteQSO(int row) {
    if (row < 0 || row >= recent_.Count())
        return;
    const QString id = recent_.Cell(row, 0);
    // Whatever the answer, the keyboard goes back to the entry line's call field: the edit page
    // closes for want of a QSO to show, or, the question cancelled, as its Cancel closes it, with
    // the QSO as it was stored (a key typed next never saves a change made on the page).
    const auto backToCall = qScopeGuard([this] { KeyboardToCall(); });
    if (fw::MsgBox(QStringLiteral("Do you really want to delete the QSO?"),
                   fw::MsgBoxOKCancel | fw::MsgBoxCaution) != fw::AnswerOK) {
        if (PagePanel1->Value() == 1)
            PushCancel_Action();
        return;
    }
    if (!DBModul::DBfile.IsValid() || !LogOpen())
        return;
    // What follows the log (scoring, lists, statistics, the partners) hears of the deletion.
    // Deleted only where the row still holds what the list showed of it.
    const DBModul::UpdateResult d =
        LogWrites().Delete(id.toLongLong(), DBModul::LogWriter::Origin::Local, saveui::ShownOf(recent_, row));
    if (d.status == DBModul::RowWrite::Failed || d.status == DBModul::RowWrite::Changed)
        fw::MsgBox(d.error);
    else if (d.status == DBModul::RowWrite::Missing)
        fw::MsgBoxAsync(QStringLiteral("This QSO is not in the log any more!"), this);
    if (d.status == DBModul::RowWrite::Changed || d.status == DBModul::RowWrite::Missing)
        ReloadListLog(); // the list shows the log as it is now
    ListLog->SetListIndex(-1);
}

} // namespace tarvik
