#pragma once
// The partial-call search as a background job: one search at a time on the main window's
// job, a newer text cancels the search under way, and the result reaches the main thread,
// which shows it only while it is the newest search's. When the log's calls and the
// callsign database are both in memory, the search reads nothing and takes microseconds:
// it is done at once on the main thread then (SearchNow), without the round trip.
//
// The worker never touches a control or the main thread's log connection: it searches the
// calls in memory it was given and, when the log's calls are not in memory yet, reads them
// on its own read-only connection to the log (they go back to the main thread with the
// result); the callsign database it reads through the shared CallVault.

#include "tarvik/entry/CallTable.h"
#include "tarvik/entry/CallVault.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fw {
class Database;
class Thread;
} // namespace fw

namespace tarvik::entry {

class EntryChecks;

struct PartialRequest {
    QString text;       // the call field's text
    QString band, mode; // the pop-ups' texts
    int contestIdx = 0;
    QString logPath; // empty: no log open
    std::shared_ptr<const CallTable> logCalls;
    quint64 logGeneration = 0;
    std::shared_ptr<CallVault> vault;
};

struct PartialResult {
    quint64 serial = 0;
    QString text; // the text searched for (as typed)
    PartialRuns runs;
    // The log's calls the worker read, and the generation they belong to.
    std::shared_ptr<const CallTable> loadedLog;
    quint64 logGeneration = 0;
};

// A request for the entry line as it stands.
PartialRequest MakePartialRequest(EntryChecks &checks, const QString &text, const QString &band,
                                  const QString &mode);

// The search itself (the worker's body): nothing for a text of two characters or fewer,
// without a log, or when the text is only a portable mark. cancelled() is asked as it goes.
// The log's calls, when the request has none, are read on logConnection (a read-only
// connection to the log), or on one opened here when that is null.
PartialResult RunPartialSearch(const PartialRequest &req, const std::function<bool()> &cancelled = {},
                               fw::Database *logConnection = nullptr);

// What the searches and the similar calls read, read ahead of the first of them (the worker's
// body when a log opens): the callsign database, which the vault keeps, and the log's calls on
// log (a read-only connection to it), returned for EntryChecks::AdoptLogCalls. Null when the
// log's calls could not be read or cancelled() said so.
std::shared_ptr<const CallTable> ReadTablesAhead(fw::Database *log, CallVault *vault,
                                                 const std::function<bool()> &cancelled);

class PartialSearch {
public:
    using Deliver = std::function<void(const PartialResult &)>;

    // Starts a search on job, after cancelling and waiting for the one under way. deliver runs
    // on the main thread when the search completes (not when it was cancelled). Returns the
    // search's serial number.
    quint64 Start(fw::Thread &job, PartialRequest req, Deliver deliver);
    // The search done at once when it reads nothing (see RunPartialSearch for what it finds):
    // the result, which is the newest search's, or nullopt when the log's calls or the
    // callsign database must be read first (Start does that).
    std::optional<PartialResult> SearchNow(const PartialRequest &req);
    // The result of serial belongs to the newest search.
    bool IsCurrent(quint64 serial) const { return serial == serial_; }
    // Makes every search under way stale (the list was emptied meanwhile).
    void Invalidate() { ++serial_; }

private:
    quint64 serial_ = 0;
};

} // namespace tarvik::entry
