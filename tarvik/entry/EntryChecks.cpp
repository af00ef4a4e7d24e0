#include "tarvik/entry/EntryChecks.h"

#include "framework/core/Clock.h"
#include "tarvik/entry/EntryTexts.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/core/LogEvents.h"
#include "tarvik/core/MainState.h"
#include "tarvik/logdb/DBModul.h"

#include "common/country/DXCC.h"
#include "framework/core/Memory.h"
#include "framework/core/Report.h"

#include <QDateTime>

#include <atomic>
#include <utility>

namespace tarvik::entry {

namespace {

void Report(const QString &error) {
    // Another program's lock, or the file system's refusal (a write it refused left a journal that
    // cannot be rolled back yet): the check gives up, the next keystroke reads again.
    if (DBModul::LockedText(error) || DBModul::FileSystemRefusedText(error))
        return;
    fw::ReportError(error.isEmpty() ? QStringLiteral("Database error") : error);
}

} // namespace

EntryChecks::EntryChecks(MainState &state, Scoring &scoring)
    : state_(state), scoring_(scoring), links_(&NoLinks()) {}

void EntryChecks::SetEntryLine(int bandIndex, bool fullMultiCheck) {
    bandIndex_ = bandIndex;
    fullMultiCheck_ = fullMultiCheck;
}

void EntryChecks::Follow() {
    fw::Database *db = (DBModul::DBisConnected && DBModul::DBfile.IsValid() && DBModul::DBase &&
                        DBModul::DBase->IsConnected())
                           ? DBModul::DBase.get()
                           : nullptr;
    sqlite3 *handle = db ? db->Handle() : nullptr;
    if (db == db_ && handle == handle_)
        return;
    db_ = db;
    handle_ = handle;
    queries_.Use(db);
    logCalls_.reset();
    changes_.clear();
    changedMeanwhile_.clear();
    ++generation_;
    if (db)
        DBModul::EnsureEntryIndexes(*db);
}

bool EntryChecks::LogOpen() {
    Follow();
    return db_ != nullptr;
}

fw::Database *EntryChecks::Log() {
    Follow();
    return db_;
}

QString EntryChecks::LogPath() {
    return LogOpen() ? DBModul::DBfile.Path() : QString();
}

void EntryChecks::SyncScoring() {
    ContestContext ctx = scoring_.Context();
    if (ctx.BandIndex == bandIndex_ && ctx.FullMultiCheck == fullMultiCheck_)
        return;
    ctx.BandIndex = bandIndex_;
    ctx.FullMultiCheck = fullMultiCheck_;
    scoring_.SetContext(ctx); // the rules are the same: nothing is read again
}

void EntryChecks::CheckForMulti(QSO &q) {
    if (scoring_.IsOpen()) {
        SyncScoring();
        scoring_.CheckForMulti(q, state_.contest.Multi);
        return;
    }
    // Without the scoring of a log only the country is looked up.
    if (!state_.contest.Caps().band160Counts && Same(q.Band, QStringLiteral("160m"))) {
        q.m1.clear();
        q.m2.clear();
        return;
    }
    if (!q.Cnt.isEmpty())
        return;
    const QString date = q.DateTime.isEmpty() ? fw::NowUtc().toString("yyyy-MM-dd") : q.DateTime.left(10);
    const Country c = DXCC::GetDXCC(q.Callsign, date);
    q.Cnt = c.Cnt;
    q.DXCC = c.DXCC;
    q.Country = c.Cntry;
    q.ITU = c.ITU;
    q.Locator = c.Locator;
    if (q.cq == 0)
        q.cq = c.Zone;
}

void EntryChecks::CheckForAllBandMulti(const QString &x, const QString &y) {
    if (!fullMultiCheck_ || !LogOpen() || !scoring_.IsOpen())
        return;
    SyncScoring();
    scoring_.CheckForAllBandMulti(x, y, state_.contest.Multi);
}

void EntryChecks::SetHeld(std::vector<DBModul::LogRow> held) {
    held_ = held;
    scoring_.SetHeld(std::move(held));
}

bool EntryChecks::HasQso(const QString &call, const QString &band, const QString &mode, bool anyMode) {
    for (const DBModul::LogRow &h : held_)
        if (h.callsign.compare(call, Qt::CaseInsensitive) == 0 && Same(h.band, band) &&
            (anyMode || Same(h.mode, mode)))
            return true;
    if (!LogOpen())
        return false;
    if (const std::shared_ptr<const CallTable> calls = LogCallsInMemory()) {
        for (const QString &c : {call, call.toUpper()}) {
            const int i = calls->Find(c);
            if (i >= 0 && (anyMode ? calls->WorkedOnBand(i, band) : calls->Worked(i, band, mode)))
                return true;
        }
        return false;
    }
    const int n = queries_.CountQsos(call, band, mode, anyMode);
    if (n < 0)
        Report(queries_.LastError());
    return n > 0;
}

std::optional<std::vector<QStringList>> EntryChecks::History(const QString &call) {
    if (!LogOpen())
        return std::nullopt;
    auto rows = queries_.History(call);
    if (!rows)
        Report(queries_.LastError());
    return rows;
}

std::optional<int> EntryChecks::QtcCount(const QString &call) {
    if (!LogOpen())
        return std::nullopt;
    auto n = queries_.QtcCount(call);
    if (!n)
        Report(queries_.LastError());
    return n;
}

std::shared_ptr<const CallTable> EntryChecks::LogCalls() {
    if (!LogOpen())
        return nullptr;
    if (logCalls_) {
        ApplyChanges(true);
        return logCalls_;
    }
    CallTableBuilder builder;
    const bool ok = queries_.EachQso([&](const QString &call, const QString &band, const QString &mode) {
        builder.AddQso(call, band, mode);
        return true;
    });
    if (!ok) {
        Report(queries_.LastError());
        return nullptr;
    }
    logCalls_ = std::const_pointer_cast<CallTable>(builder.Build());
    fw::ReleaseFreedMemory(); // the rows read and the building's room
    return logCalls_;
}

std::shared_ptr<const CallTable> EntryChecks::LogCallsInMemory() {
    ApplyChanges(true);
    return logCalls_;
}

bool EntryChecks::AdoptLogCalls(std::shared_ptr<const CallTable> calls, quint64 generation) {
    Follow();
    if (!calls || logCalls_ || generation != generation_)
        return false;
    // The worker read each of these calls' rows before or after its change, or not at all: the
    // log's rows of them now.
    const QSet<QString> changed = std::exchange(changedMeanwhile_, {});
    for (const QString &call : changed) {
        auto qsos = queries_.BandsAndModes(call);
        if (!qsos) {
            Report(queries_.LastError());
            changes_.clear();
            return false;
        }
        changes_.push_back({call, {}, {}, std::move(qsos)});
    }
    logCalls_ = std::const_pointer_cast<CallTable>(std::move(calls));
    ApplyChanges(true);
    fw::ReleaseFreedMemory(); // what the worker took to read them
    return true;
}

int EntryChecks::InLog(const QString &call, const QString &band, const QString &mode) {
    if (!LogOpen())
        return 0;
    const QString upper = call.toUpper();
    if (const std::shared_ptr<const CallTable> table = LogCallsInMemory()) {
        const int index = table->Find(upper);
        if (index < 0)
            return 0;
        return table->Worked(index, band, mode) ? 2 : 1;
    }
    const auto qsos = queries_.BandsAndModes(upper);
    if (!qsos) {
        Report(queries_.LastError());
        return 0;
    }
    if (qsos->empty())
        return 0;
    for (const auto &[b, m] : *qsos)
        if (b == band && m == mode)
            return 2;
    return 1;
}

void EntryChecks::ApplyChanges(bool now) {
    if (!logCalls_ || changes_.empty())
        return;
    if (logCalls_.use_count() > 1) {
        if (!now)
            return;
        logCalls_ = std::make_shared<CallTable>(*logCalls_);
    }
    // The worker's reads of the table happen before its release of it: seen here.
    std::atomic_thread_fence(std::memory_order_acquire);
    for (const Change &c : changes_) {
        if (c.qsos)
            logCalls_->Set(c.call, *c.qsos);
        else
            logCalls_->Add(c.call, c.band, c.mode);
    }
    changes_.clear();
}

void EntryChecks::QsoLogged(const QString &call, const QString &band, const QString &mode) {
    Follow();
    if (!logCalls_) {
        NoteChangedMeanwhile({call});
        return;
    }
    changes_.push_back({call, band, mode, std::nullopt});
    ApplyChanges(false);
}

void EntryChecks::CallsChanged(const QStringList &calls) {
    Follow();
    if (!logCalls_) {
        NoteChangedMeanwhile(calls);
        return;
    }
    QStringList done;
    for (const QString &call : calls) {
        if (done.contains(call))
            continue;
        done << call;
        auto qsos = queries_.BandsAndModes(call);
        if (!qsos) {
            Report(queries_.LastError());
            logCalls_.reset();
            changes_.clear();
            return;
        }
        changes_.push_back({call, {}, {}, std::move(qsos)});
    }
    ApplyChanges(false);
}

void EntryChecks::NoteChangedMeanwhile(const QStringList &calls) {
    for (const QString &call : calls)
        changedMeanwhile_.insert(call);
    // So many that reading the log again costs less than reading each of them.
    if (changedMeanwhile_.size() > kChangedMeanwhileMost)
        LogChanged();
}

void EntryChecks::LogChanged() {
    Follow();
    logCalls_.reset();
    changes_.clear();
    changedMeanwhile_.clear();
    ++generation_;
}

void EntryChecks::FollowLog(const LogEvent &e) {
    using Kind = LogEvent::Kind;
    switch (e.kind) {
    case Kind::QsoLogged:
        QsoLogged(e.qso.Callsign, e.qso.Band, e.qso.Mode);
        break;
    case Kind::QsoEdited:
        if (e.beforeRow.Empty())
            LogChanged();
        else if (e.before.Callsign != e.qso.Callsign || e.before.Band != e.qso.Band ||
                 e.before.Mode != e.qso.Mode)
            CallsChanged({e.before.Callsign, e.qso.Callsign});
        break;
    case Kind::QsoDeleted:
        CallsChanged({e.qso.Callsign});
        break;
    case Kind::LogOpened:
    case Kind::LogReloaded:
        LogChanged();
        break;
    case Kind::QsoRescored:
    case Kind::NoteAdded:
        break;
    }
}

} // namespace tarvik::entry
