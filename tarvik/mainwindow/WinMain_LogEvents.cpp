// What the main window does when the open log changes: every part of it that shows or
// keeps something of the log follows the log layer's events, in this order: the scoring,
// the entry line's checks, the recent-QSO list and the counter, the statistics, the score
// line, the operating times, the memory pad and the band map; the LAN link follows too (the
// spot list, the full log and the real-time windows follow the events themselves).
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/bandmap/SpotStore.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logging/LogViews.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"
#include "tarvik/mainwindow/WinMain_TimeSide.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinMemPad.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"

namespace tarvik {

using EventKind = LogEvent::Kind;
using Origin = LogEvent::Origin;

namespace {

bool ChangesQsos(EventKind k) {
    return k == EventKind::QsoLogged || k == EventKind::QsoEdited || k == EventKind::QsoDeleted;
}

bool ChangesMany(EventKind k) {
    return k == EventKind::LogOpened || k == EventKind::LogReloaded;
}

// The memory pad drops the rows of a logged call on its band in its mode.
void MemPadFollows(const LogEvent &e) {
    if (e.kind == EventKind::QsoLogged)
        if (WinMemPad *pad = WinMemPad::IfOpen())
            pad->RemoveCall(e.qso.Callsign.trimmed(), e.qso.Band, e.qso.Mode);
}

// The band map colours a logged or edited call as worked (spots live only in the band map:
// without one none can turn green); a QSO logged here in search-and-pounce with "Auto Fill
// Band Map" leaves its worked spot on the radio's frequency.
void BandMapFollows(WinMain &w, const LogEvent &e) {
    if (e.kind != EventKind::QsoLogged && e.kind != EventKind::QsoEdited)
        return;
    const QSO &q = e.qso;
    const int band = DXCC::mBandtox(q.Band);
    if (WinBandMap *map = WinBandMap::IfExists())
        map->MakeGreen(q.Callsign.toUpper(), band);
    if (e.kind != EventKind::QsoLogged || e.origin != Origin::Local || !w.State().entry.SandP ||
        !w.MenuMark(QStringLiteral("QSOAutoFillBandMap")))
        return;
    bandmap::Placement p;
    p.call = q.Callsign.trimmed();
    p.kHz = fw::Val(w.Rig().state.AVFOQRG);
    p.band = band;
    p.colour = bandmap::ColourWorked(); // the band map stamps its spots with its own clock
    p.fullspot = QString();
    if (!p.call.isEmpty() && p.kHz > 0)
        WinBandMap::Instance().Place(p);
}

} // namespace

// The log's contest is read from its preferences once per connection, not for each write.
DBModul::LogWriter WinMain::LogWrites() {
    fw::Database &db = *DBModul::DBase;
    if (logContest_ < 0 || logContestOf_ != db.Handle() || logContestFile_ != db.DatabaseFile) {
        logContest_ = DBModul::LogWriter::LogContest(db);
        logContestOf_ = db.Handle();
        logContestFile_ = db.DatabaseFile;
    }
    return DBModul::LogWriter(db, events_, logContest_);
}

void WinMain::FollowLog() {
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        if (ChangesQsos(e.kind))
            LogScoring().Refresh(e.qso.id);
    }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        entry_->Checks().FollowLog(e);
        if (e.kind == EventKind::LogOpened || e.kind == EventKind::LogReloaded)
            entry_->ReadTablesAhead();
    }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) { ListFollows(e); }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) { CounterFollows(e); }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        if (e.kind == EventKind::LogOpened) // the QSOs kept for this log count from now on
            HeldChanged();
    }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        if (e.kind == EventKind::LogOpened) // a question about the log before is not for this one
            UnbiddenLogChanged();
    }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) { StatisticsFollow(e); }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        if (ChangesQsos(e.kind))
            TotalPoints();
    }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) {
        // The rates of the list as it is now: a new log shows none of the log before.
        if (ChangesQsos(e.kind) || ChangesMany(e.kind))
            Rate(0);
        if (e.kind != EventKind::QsoLogged)
            return;
        // The station's and the operator's on/off times take the QSO's gap.
        if (saveui::LogOpen())
            Times().onOff.QsoLogged(e.qso.id, e.qso.DateTime, e.qso.op);
    }));
    following_.push_back(events_.Subscribe([](const LogEvent &e) { MemPadFollows(e); }));
    following_.push_back(events_.Subscribe([this](const LogEvent &e) { BandMapFollows(*this, e); }));
    Lan(); // the LAN link queues the changes for the partners from now on
}

// The list is changed in place when it shows the newest QSOs; another view stays as it is
// until it is asked for again. The rows change first, the list follows.
void WinMain::ListFollows(const LogEvent &e) {
    RecentListView view;
    view.shownStation = MenuMark(QStringLiteral("LogShowallop")) || e.qso.trcvr == state_.own.station;
    view.recentView = state_.lists.view == ListState::View::Recent;
    view.newestPage = state_.lists.LogTop == 0;
    const ListFollow f = RecentListFollows(recent_, e, view);
    switch (f.kind) {
    case ListFollow::Kind::None:
        return;
    case ListFollow::Kind::Reload:
        ReloadListLog();
        return;
    case ListFollow::Kind::Remove:
        ListLog->RemoveRow(f.row);
        return;
    case ListFollow::Kind::Change:
        for (int c = 0; c < e.row.values.size(); ++c)
            ListLog->SetCell(f.row, c, e.row.values[c]);
        return;
    case ListFollow::Kind::Insert: {
        const int selected = ListLog->ListIndex();
        ListLog->InsertRow(f.row, e.row.values);
        if (selected >= f.row)
            ListLog->SetListIndex(selected + 1);
        while (ListLog->ListCount() > recent_.Count())
            ListLog->RemoveRow(ListLog->ListCount() - 1);
        return;
    }
    }
}

void WinMain::CounterFollows(const LogEvent &e) {
    if (ChangesMany(e.kind)) {
        RecountQSOs();
        return;
    }
    const bool all = MenuMark(QStringLiteral("LogShowallop"));
    const auto counted = [&](const QSO &q) { return all || q.trcvr == state_.own.station; };
    std::int64_t &n = state_.lists.qsoCount;
    switch (e.kind) {
    case EventKind::QsoLogged:
        n += counted(e.qso) ? 1 : 0;
        NoteSentSerial(e.qso.Band, e.qso.NumTX);
        break;
    case EventKind::QsoDeleted:
        n -= counted(e.qso) ? 1 : 0;
        break;
    case EventKind::QsoEdited:
        n += (counted(e.qso) ? 1 : 0) - (counted(e.before) ? 1 : 0);
        break;
    default:
        return;
    }
    n = std::max<std::int64_t>(n, 0);
    ShowQsoNumber();
}

} // namespace tarvik
