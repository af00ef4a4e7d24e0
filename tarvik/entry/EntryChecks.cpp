#include "tarvik/entry/EntryChecks.h"

#include "tarvik/entry/EntryTexts.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"
#include "tarvik/logdb/DBModul.h"

#include "common/country/DXCC.h"
#include "framework/core/Report.h"

#include <QDateTime>

namespace tarvik::entry {

namespace {

void Report(const QString &error) {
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
    const QString date =
        q.DateTime.isEmpty() ? QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd") : q.DateTime.left(10);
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

int EntryChecks::CountQsos(const QString &call, const QString &band, const QString &mode, bool anyMode) {
    if (!LogOpen())
        return 0;
    const int n = queries_.CountQsos(call, band, mode, anyMode);
    if (n < 0)
        Report(queries_.LastError());
    return n;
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
    if (logCalls_)
        return logCalls_;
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
    return logCalls_;
}

void EntryChecks::AdoptLogCalls(std::shared_ptr<const CallTable> calls, quint64 generation) {
    Follow();
    if (calls && !logCalls_ && generation == generation_)
        logCalls_ = std::const_pointer_cast<CallTable>(std::move(calls));
}

void EntryChecks::QsoLogged(const QString &call, const QString &band, const QString &mode) {
    Follow();
    // A search worker may still hold the table: it keeps its own, the log's gets a copy.
    if (logCalls_ && logCalls_.use_count() == 1)
        logCalls_->Add(call, band, mode);
    else if (logCalls_)
        logCalls_ = std::const_pointer_cast<CallTable>(logCalls_->With(call, band, mode));
    ++generation_;
}

void EntryChecks::LogChanged() {
    Follow();
    logCalls_.reset();
    ++generation_;
}

} // namespace tarvik::entry
