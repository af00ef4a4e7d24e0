// The recent-QSO list's commands: the views of the Log menu (all stations or this one,
// paging by 150, the same time of day), the QSO menu's Edit, Delete and Note, and the
// deletion of a logged QSO.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logging/LanTexts.h"
#include "tarvik/logging/LogLinks.h"
#include "tarvik/logging/LogViews.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/windows/WinNote.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/gui/Dialogs.h"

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
    const int count = static_cast<int>(fw::ValInt(StaticId->Text()));
    const bool all = MenuMark(QStringLiteral("LogShowallop"));
    const std::optional<logging::Page> page =
        logging::PageDown(state_.lists.LogTop, count, all, state_.own.station);
    if (!page)
        return true;
    state_.lists.LogTop = page->offset;
    StaticLog->SetText(page->title);
    const DBModul::BoundQuery q = DBModul::RecentQsos(all, state_.own.station, page->offset);
    ShowQuery(*this, q.sql, q.params);
    return true;
}

bool WinMain::_Logup_Action() {
    const bool all = MenuMark(QStringLiteral("LogShowallop"));
    const logging::Page page = logging::PageUp(state_.lists.LogTop, all, state_.own.station);
    state_.lists.LogTop = page.offset;
    StaticLog->SetText(page.title);
    const DBModul::BoundQuery q = DBModul::RecentQsos(all, state_.own.station, page.offset);
    ShowQuery(*this, q.sql, q.params);
    return true;
}

bool WinMain::_LogLogatsametime_Action() {
    QDateTime reference;
    if (const int r = ListLog->ListIndex(); r >= 0)
        reference = QDateTime::fromString(ListLog->Cell(r, 1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!reference.isValid())
        reference = QDateTime::currentDateTime().addSecs(-qint64(state_.times.utcOffset) * 60);
    const logging::TimeWindow window = logging::SameTimeWindow(reference.time());
    const DBModul::BoundQuery q = DBModul::SameTimeQsos(window.from, window.to);
    ShowQuery(*this, q.sql, q.params);
    StaticLog->SetText(window.title);
    return true;
}

bool WinMain::_QSOEdit_Action() {
    if (ListLog->ListIndex() < 0 && ListLog->ListCount() > 0)
        ListLog->SetListIndex(0);
    PagePanel1->SetValue(1);
    EditCall->SetFocus();
    return false;
}

bool WinMain::_LogEdit_Action() {
    if (ListLog->ListIndex() < 0 && ListLog->ListCount() > 0)
        ListLog->SetListIndex(0);
    PagePanel1->SetValue(1);
    return true;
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
            row << ListLog->Cell(r, c);
        WinNote::Edit(row, LogLinksNow());
    }
    ListLog->SetListIndex(-1);
    return true;
}

bool WinMain::_WindowNotes_Action() {
    return false; // the application shows the noted-QSO list
}

void WinMain::DeleteQSO(int row) {
    if (row < 0 || row >= ListLog->ListCount())
        return;
    const QString id = ListLog->Cell(row, 0);
    const QString call = ListLog->Cell(row, 2), band = ListLog->Cell(row, 3), mode = ListLog->Cell(row, 4);
    const QString key = logging::QsoKey(ListLog->Cell(row, 1), call, band, mode);
    if (fw::MsgBox(QStringLiteral("Do you really want to delete the QSO?"),
                   fw::MsgBoxOKCancel | fw::MsgBoxCaution) != fw::AnswerOK)
        return;
    if (!DBModul::DBfile.IsValid() || !LogOpen())
        return;
    const DBModul::UpdateResult d = DBModul::DeleteQso(*DBModul::DBase, id.toLongLong());
    if (d.status == DBModul::RowWrite::Failed)
        fw::MsgBox(d.error);
    const bool deleted = d.status == DBModul::RowWrite::Written;
    if (deleted) {
        LogScoring().Refresh(id.toLongLong());
        Checks().LogChanged();
        // The partners hear of a deletion that was carried out here.
        LogLinksNow().RequestDeleteQSO(key);
    }
    ReloadListLog();
    ListLog->SetListIndex(-1);
    if (deleted && logging::StatisticsAffected(state_.contest.statistic, PopMode->ListIndex())) {
        RestartBandStatistics(*this, band);
        // Another QSO of the group left: the group lost a dupe; none left: a valid QSO went.
        const bool othersLeft = Checks().CountQsos(call, band, mode, state_.contest.ContestIdx == kVHF) > 0;
        BumpStatistics(*this,
                       logging::StatisticsBumps(state_.contest.ContestIdx, state_.contest.statistic,
                                                DXCC::mBandtox(band), othersLeft),
                       -1);
    }
    RecountQSOs();
    TotalPoints();
    if (deleted && state_.contest.PluginContest)
        LogLinksNow().RealTimeReCalc();
}

} // namespace tarvik
