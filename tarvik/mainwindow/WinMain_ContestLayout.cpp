// The main window laid out for the open log's contest: built-in contests from their table,
// definition contests from their rules, and the definition contest's column widths.
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/mainwindow/WinMain_TimeSide.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/PluginLayout.h"
#include "tarvik/startup/ContestLayout.h"
#include "tarvik/windows/WinLog.h"

#include "common/country/DXCC.h"
#include "framework/core/EventLoop.h"
#include "framework/gui/Menu.h"

namespace tarvik {

namespace {

void ApplyColumns(fw::ListBox &list, const Plugin::ListColumns &c) {
    list.SetColumnCount(c.count);
    list.SetHeadings(c.headings.mid(0, c.count));
    list.SetColumnWidths(c.widths);
    for (const Plugin::ColumnAlign &a : c.aligns) {
        list.SetColumnAlignment(a.column, a.align);
        list.SetColumnAlignmentOffset(a.column, a.offset);
    }
}

// The widths the list shows now, as a width list.
QString CurrentWidths(const fw::ListBox &list) {
    QString s;
    for (int col = 0; col < list.ColumnCount(); ++col)
        s += QString::number(list.ColumnPixelWidth(col)) + QLatin1Char(',');
    return s;
}

} // namespace

void WinMain::LayoutInit(int contest) {
    for (fw::WheelListBox *list : {ListLog, entry_->ListHistory, ListStatistc})
        list->SetColumnsResizable(false);
    ListStatistc->SetColumnWidths(QString());
    // Entry line, statistics buttons or score line, status box, sun line.
    SetContestLayout(contest);
    if (!ContestCaps(contest).qtcs)
        CalcMySun();
    else
        Times().sun = {}; // the layout empties the line
    if (fw::MenuItem *multis = fw::MenuBar::Instance().Item(QStringLiteral("WindowMulti")))
        multis->SetText(QString::fromLatin1(ContestCaps(contest).multiOverviewCaption));

    if (ContestCaps(contest).builtin)
        ApplyBuiltInLayout(contest);
    else
        PluginWinMainLayoutInit();

    entry_->RoundStatus->Refresh();
    entry_->PopBand->DeleteAllRows();
    PopEditBand->DeleteAllRows();
    for (int band = 1; band <= 10; ++band) {
        const QString word = DXCC::XtoMband(band);
        entry_->PopBand->AddRow(word);
        PopEditBand->AddRow(word);
        SetStatisticsCell(band - 1, 0, word + ":");
        entry_->ListPrevQSO->SetCell(band - 1, 0, word + ":");
    }
    SelectBand(ContestCaps(contest).startBand);
}

void WinMain::ApplyBuiltInLayout(int contest) {
    const std::optional<BuiltInLayout> layout = ContestLayout(contest, state_.own.DL, state_.own.AutoInc);
    if (!layout)
        return;
    const BuiltInLayout &l = *layout;
    if (ContestCaps(contest).idTimer) {
        // The time since the own identification, kept in CW by the keyer.
        const bool idTimer = EntryMode() == TRCVR::Mode::CW && state_.keyer.CWInterface == 1;
        StaticQTC->SetText(QString());
        StaticQTC->SetVisible(idTimer);
        StaticQTCsavail->SetVisible(idTimer);
        if (idTimer) {
            StaticQTCsavail->SetText(QStringLiteral("Last id:"));
            state_.keyer.LastCwId = double(fw::Ticks());
        }
    }
    entry_->RoundStatus->SetHeight(l.statusHeight);
    if (l.status2Emptied)
        entry_->ShowStatus2({});
    entry_->StaticStatus2->SetVisible(l.status2Visible);
    entry_->LayOutStatus();
    for (int col = 1; col <= 5; ++col)
        SetStatisticsHeading(col, l.statHeadings[size_t(col)]);
    for (int col : l.statColumnsEmptied)
        for (int row = 0; row <= 11; ++row)
            SetStatisticsCell(row, col, QString());
    ListStatistc->SetColumnWidths(l.statWidths);
    if (l.fullMultiCheckOff)
        SetMenuMark(QStringLiteral("LogFullMultiCheck"), false);

    const ExchangeLayout &x = l.exchange;
    if (x.rxMask)
        entry_->EditNumRX->SetMask(*x.rxMask);
    if (x.txMask)
        entry_->EditNumTX->SetMask(*x.txMask);
    switch (x.start) {
    case TxStart::Empty:
        entry_->EditNumTX->SetText(QString());
        break;
    case TxStart::MyCQ:
        entry_->EditNumTX->SetText(QString::number(state_.own.MyCQ));
        break;
    case TxStart::MyNum:
        entry_->EditNumTX->SetText(OwnExchangeInMode(contest, state_.own.MyNum, DXCC::XtoMode(EntryMode())));
        break;
    case TxStart::NextSerial:
        entry_->EditNumTX->SetText(Plugin::FormatSerial(GetNextTxNumber()));
        break;
    case TxStart::LastListRow: {
        const int row = ListLog->LastIndex();
        entry_->EditNumTX->SetText(recent_.Cell(row, 6));
        break;
    }
    }
    if (x.txReadOnly) {
        entry_->EditNumTX->SetReadOnly(*x.txReadOnly);
        FollowReadOnly(entry_->EditNumTX);
    }
    entry_->EditNumTX->SetVisible(x.txVisible);

    ApplyColumns(*ListLog, l.lists);
    ApplyColumns(*entry_->ListHistory, l.lists);
}

void WinMain::ShowOwnExchange() {
    const int contest = state_.contest.ContestIdx;
    if (state_.contest.PluginContest ||
        ContestCaps(contest).Exchange(state_.own.DL, state_.own.AutoInc).start != TxStart::MyNum)
        return;
    entry_->EditNumTX->SetText(OwnExchangeInMode(contest, state_.own.MyNum, DXCC::XtoMode(EntryMode())));
}

void WinMain::PluginWinMainLayoutInit() {
    Plugin::Rules &r = Plugin::Model();
    const Plugin::MainLayout m = Plugin::ComputeMainLayout(r);
    entry_->RoundStatus->SetHeight(24);
    entry_->StaticStatus2->SetVisible(false);
    entry_->LayOutStatus();
    StaticQTC->SetVisible(false);
    StaticQTCsavail->SetVisible(false);
    StaticTotal->SetVisible(true);
    entry_->EditNumTX->SetMask(m.txMask);
    entry_->EditNumTX->SetVisible(true);
    entry_->EditNumTX->SetText(Plugin::GetNextTxNumber(
        r.TxNumberType, [this] { return GetNextTxNumber(); }, state_.own.MyNum));
    entry_->EditNumRX->SetMask(m.rxMask);
    entry_->EditNumTX->SetReadOnly(m.txReadOnly);
    FollowReadOnly(entry_->EditNumTX);
    for (int col = 1; col <= 5; ++col)
        if (m.statHeadings[size_t(col)])
            SetStatisticsHeading(col, *m.statHeadings[size_t(col)]);
    if (m.qsoListMode)
        r.QSOListMode = *m.qsoListMode;
    ApplyColumns(*ListLog, m.log);
    ApplyColumns(*entry_->ListHistory, m.history);
    for (fw::WheelListBox *list : {ListLog, entry_->ListHistory, ListStatistc})
        list->SetColumnsResizable(true);
    if (!r.ListStatWidth.isEmpty())
        ListStatistc->SetColumnWidths(r.ListStatWidth);
    if (!r.ListLogHistoryWidth.isEmpty())
        entry_->ListHistory->SetColumnWidths(r.ListLogHistoryWidth);
    if (!r.ListMainLogWidth.isEmpty())
        ListLog->SetColumnWidths(r.ListMainLogWidth);
}

void WinMain::PluginSaveLayout() {
    Plugin::Rules &r = Plugin::Model();
    r.ListStatWidth = CurrentWidths(*ListStatistc);
    r.ListMainLogWidth = CurrentWidths(*ListLog);
    r.ListLogHistoryWidth = CurrentWidths(*entry_->ListHistory);
    Plugin::WriteWidths(r);
}

bool WinMain::_LogResetColumnsWidth_Action() {
    Plugin::Rules &r = Plugin::Model();
    r.ListStatWidth.clear();
    r.ListMainLogWidth.clear();
    r.ListLogHistoryWidth.clear();
    r.ListLogLogWidth.clear();
    WinLog::ForgetColumnWidths();
    ListStatistc->SetColumnWidths(QString());
    // Only a file that loaded as a definition is written.
    if (Plugin::Loaded()) {
        Plugin::WriteWidths(r);
        PluginWinMainLayoutInit();
    }
    return true;
}

} // namespace tarvik
