/*
 * Looks up the typed text among the log's calls and the callsign database, either at once on the
 * caller's thread or in a background job. MakePartialRequest first gathers what the search needs,
 * so the worker reads nothing from the entry line. Start and SearchNow each give their result a
 * new serial number, and that number tells whether the result is still the newest.
 */
#include "tarvik/entry/PartialSearch.h"

#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryTexts.h"

#include "tarvik/core/MainState.h"
#include "tarvik/logdb/EntryQueries.h"

#include "framework/core/Database.h"
#include "framework/core/Thread.h"

namespace tarvik::entry {

PartialRequest MakePartialRequest(EntryChecks &checks, const QString &text, const QString &band,
                                  const QString &mode) {
    PartialRequest req;
    req.text = text;
    req.band = band;
    req.mode = mode;
    req.contestIdx = checks.State().contest.ContestIdx;
    req.logPath = checks.LogPath();
    req.logCalls = checks.LogCallsInMemory();
    req.logGeneration = checks.LogGeneration();
    req.vault = checks.Vault();
    return req;
}

namespace {

// Gives null when the read fails or is cancelled, so a table lacking some of the log's calls is
// never passed on.
std::shared_ptr<const CallTable> ReadLogCalls(fw::Database &db, const std::function<bool()> &cancelled) {
    DBModul::EntryQueries queries;
    queries.Use(&db);
    CallTableBuilder builder;
    int rows = 0;
    bool stopped = false;
    const bool ok = queries.EachQso([&](const QString &call, const QString &band, const QString &mode) {
        builder.AddQso(call, band, mode);
        // The mask leaves 0 only at rows 1024, 2048 and so on, which keeps the question to
        // cancelled() rare; an empty function is not called.
        if ((++rows & 1023) == 0 && cancelled && cancelled())
            stopped = true;
        return !stopped;
    });
    if (!ok || stopped)
        return nullptr;
    return builder.Build();
}

// A text that is searched for: longer than two characters and more than a portable mark,
// with a log open.
bool Searched(const PartialRequest &req) {
    return req.text.size() > 2 && !req.logPath.isEmpty() && !WithoutPortable(req.text, true).isEmpty();
}

// What the search for a searched text finds in the tables (either may be null).
PartialRuns Search(const PartialRequest &req, const CallTable *log, const CallTable *vault,
                   const std::function<bool()> &cancelled) {
    return SearchPartial(WithoutPortable(req.text, true), req.band, req.mode, req.contestIdx, log, vault,
                         cancelled);
}

} // namespace

PartialResult RunPartialSearch(const PartialRequest &req, const std::function<bool()> &cancelled,
                               fw::Database *logConnection) {
    // Text and generation are set before any return, so an empty result still tells which text and
    // which state of the log it belongs to.
    PartialResult out;
    out.text = req.text;
    out.logGeneration = req.logGeneration;
    if (!Searched(req))
        return out;
    std::shared_ptr<const CallTable> log = req.logCalls;
    if (!log) {
        fw::Database own(req.logPath);
        fw::Database *db = logConnection;
        if (!db && own.ConnectReadOnly())
            db = &own;
        if (db)
            log = out.loadedLog = ReadLogCalls(*db, cancelled);
    }
    // A cancelled read leaves log null; without this test the search would go on without the log's
    // calls.
    if (cancelled && cancelled())
        return out;
    const std::shared_ptr<const CallTable> vault = req.vault ? req.vault->Calls(cancelled) : nullptr;
    out.runs = Search(req, log.get(), vault.get(), cancelled);
    return out;
}

// A log table completed before cancelled() turned true is still returned; only the callsign
// database is skipped then.
std::shared_ptr<const CallTable> ReadTablesAhead(fw::Database *log, CallVault *vault,
                                                 const std::function<bool()> &cancelled) {
    std::shared_ptr<const CallTable> calls = log ? ReadLogCalls(*log, cancelled) : nullptr;
    if (vault && !(cancelled && cancelled()))
        vault->Calls(cancelled);
    return calls;
}

std::optional<PartialResult> PartialSearch::SearchNow(const PartialRequest &req) {
    PartialResult out;
    out.text = req.text;
    out.logGeneration = req.logGeneration;
    if (Searched(req)) {
        // Giving up comes before the serial number is raised, so a search under way stays current.
        if (!req.logCalls)
            return std::nullopt;
        std::shared_ptr<const CallTable> vault;
        if (req.vault) {
            auto inMemory = req.vault->CallsInMemory();
            if (!inMemory)
                return std::nullopt;
            vault = std::move(*inMemory);
        }
        out.runs = Search(req, req.logCalls.get(), vault.get(), {});
    }
    out.serial = ++serial_; // a search under way is stale now
    return out;
}

quint64 PartialSearch::Start(fw::Thread &job, PartialRequest req, Deliver deliver) {
    // Raised before the old job is stopped: a result that job has already posted to the main
    // thread then fails IsCurrent.
    const quint64 serial = ++serial_;
    job.Kill();
    // The old worker may still be using the body and settings that are replaced below.
    job.Wait();
    job.DatabasePath = req.logCalls ? QString() : req.logPath;
    job.ReadOnlyDatabase = true;
    job.Finished = nullptr;
    job.Body = [req = std::move(req), serial, deliver = std::move(deliver)](fw::Thread &th) mutable {
        fw::Database *db = th.DB().IsConnected() ? &th.DB() : nullptr;
        PartialResult r = RunPartialSearch(
            req, [&th] { return th.Cancelled(); }, db);
        // The job keeps its body until the next search: it lets go of the tables now, so that
        // the log's calls are changed in place, not copied, when the next QSO is logged.
        req.logCalls.reset();
        req.vault.reset();
        if (th.Cancelled())
            return;
        r.serial = serial;
        // The posted call holds its own copies of deliver and r, as the job's body may be replaced
        // before the main thread runs it.
        fw::Thread::PostToMain([deliver, r] { deliver(r); });
    };
    job.Run();
    return serial;
}

} // namespace tarvik::entry
