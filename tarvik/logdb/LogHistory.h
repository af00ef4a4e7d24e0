#pragma once
// Whether a log file is still this program's history: every row this program stored, changed,
// deleted or noted in it (each as it left it) is held to the file, at any size of the session.
//
// The rule. Each opening of a log by this program (a run) writes, in every one of its write
// transactions, the number of its commits so far into the log's table `logruns` (one row per run,
// written with the change itself: SQLite commits both or neither). A file whose row of a run
// counts that run's commit c holds a history that went through commit c, whatever happened since.
// So a row this program left as it is at its run's commit c is lost only where the file's count of
// that run is below c (the file never saw the change, or went back to before it: a copy put back)
// and the file does not hold the row as this program left it (what was logged of it and its note;
// not the marks and country, which rescoring works out again). A change the file saw and that a
// later writer changed again (another logger on this very file, sqlite3, the LAN station, the
// program of a copy that saw it) is that writer's change, never named.
//
// Its failures, each tested in the seeded put-back and log-session tests:
// - A bound: none. Every row stays until the log closes (and is carried on at the next open):
//   its memory is some 200 bytes a row (2 MB at 10,000), the notice names the first kNamedMost and
//   gives the count, and the rest are in the kept file.
// - A change that is not an edit: a note is judged as an edit is; the marks, points and country of
//   a rescoring are kept with the row (for the kept copy) but not judged; an import's rows are
//   written by a connection of their own and are not this run's: not judged (what it misses).
// - A row carried from an earlier session: kept with the run and commit that left it, and judged by
//   that run's count in the file: a copy that saw the earlier session's end lacks nothing of it,
//   even where its program deleted or changed its rows on purpose.
// - Another writer on the file: its commits carry this run's count as it found it, so nothing it
//   changed is taken for a copy put back; a writer that rewrites or drops the table `logruns`
//   (sqlite3 by hand) makes this program's changes look unseen: they are named where the file no
//   longer holds them as left.
// - A cost that grows with the session: none per outside change while the file's count of every
//   run is the one this program left (one read of `logruns`); where it is below, the rows changed
//   since are read in one read transaction (a put-back). The close writes the rows kept once (some
//   2 ms at 10,000 rows), the next open reads them.
// - What it misses: a run cut off (no record of its rows: judged by nothing at the next start), a
//   copy made while a write went in half-way (a torn file: SQLite's check tells it).

#include "framework/core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {
struct LogEvent;
class LogEvents;
} // namespace tarvik

namespace DBModul {

// A row's values in one piece (each value's UTF-8 with its length before it): a tenth of what a
// list of texts takes.
QByteArray PackValues(const QStringList &values);
QStringList UnpackValues(const QByteArray &packed);

// A row as this program left it.
struct StoredRow {
    QByteArray values;       // PackValues in StoredRows::names' order; empty: not known
    bool deleted = false;    // deleted here: values are the row as it was
    std::int64_t run = 0;    // the run that left it so
    std::int64_t commit = 0; // that run's commit that did
    bool operator==(const StoredRow &) const = default;
};

// The rows this program stored, changed, deleted or noted in a log (not a sample: each of them),
// with the runs that did.
struct StoredRows {
    QStringList names;                      // the logbook's columns
    std::map<std::int64_t, StoredRow> rows; // by id
    std::int64_t maxId = 0;                 // the highest id this program knew in the log
    bool Empty() const { return rows.empty(); }
    QStringList Values(std::int64_t id) const; // in names' order; empty when not known
    // A row as stored (logged, edited, noted) or deleted (values: the row as it was) by the run's
    // commit.
    void Stored(const QStringList &columns, const QStringList &values, std::int64_t run, std::int64_t commit);
    void Deleted(std::int64_t id, const QStringList &columns, const QStringList &values, std::int64_t run,
                 std::int64_t commit);
    // A row rescored (marks written): its values kept anew where it is kept, run and commit stay.
    void Rescored(const QStringList &columns, const QStringList &values);
    // The rows of newer over these.
    void Merge(const StoredRows &newer);
    void Drop(const std::vector<std::int64_t> &ids);
    // These rows without the ids.
    StoredRows Without(const std::vector<std::int64_t> &ids) const;
    bool operator==(const StoredRows &) const = default;
};

// How many commits each run made in the log on db, as its table `logruns` holds them; nothing when
// it can't be read (a file without the table: none).
using RunCounts = std::map<std::int64_t, std::int64_t>;
std::optional<RunCounts> RunCountsOf(fw::Database &db);

// The rows of stored that the file on db (read in one read transaction) lost: those whose commit its
// history lacks and that it no longer holds as left (gone, another QSO under the id, what was
// logged of it or its note other; a row deleted here back in it). Ascending; nothing when the file
// can't be read. LostRowsIn opens the file at path read only, on a connection of its own.
std::optional<std::vector<std::int64_t>> LostRows(fw::Database &db, const StoredRows &stored);
std::optional<std::vector<std::int64_t>> LostRowsIn(const QString &path, const StoredRows &stored);

// At most this many lost QSOs are named in a text; the count names them all.
inline constexpr int kNamedMost = 12;
// "<n> QSO<s> <what>: A, B, C ... (and <m> more). " for the lost rows.
QString LostText(const StoredRows &stored, const std::vector<std::int64_t> &lost, const QString &one,
                 const QString &many);
// A copy of the file at file (read on a connection of its own) at keep, with the lost rows of stored
// put in it as this program left them (a row deleted here deleted in it).
bool KeepLost(const QString &file, const QString &keep, const StoredRows &stored,
              const std::vector<std::int64_t> &lost, QString *error);

// The log on db, at path, went back (FileWentBack): the QSOs it lost are named, and kept in
// "X.rsd.replaced" (a copy of the log as it is now with those rows in it as left). ok false when
// they could not be kept (the text says so; then the log stays as it is, written no more).
struct WentBackKept {
    bool ok = false;
    QString kept; // the copy; empty when nothing was lost
    QString text;
    std::vector<std::int64_t> lost; // told and kept: no longer judged
};
WentBackKept KeepWentBack(fw::Database &db, const QString &path, const StoredRows &rows);

// The log on db, at path, replaced under its name or gone from it (FileReplaced): what db still reads
// of the file it had open is kept as "X.rsd.replaced" (numbered, with the log's permissions) beside
// it, or in the data folder where the log's folder is no longer on the log's disk, and the QSOs the
// file now under the name lost are named. ok false when nothing could be kept (the text says so;
// the log then stays as it is, written no more).
struct ReplacedKept {
    bool ok = false;
    bool gone = false;              // no file under the name any more
    QString kept;                   // the copy
    QString said;                   // what happened and which QSOs the file now there lacks
    QString keptText;               // where what the log held is kept
    std::vector<std::int64_t> lost; // told and kept: no longer judged
};
ReplacedKept KeepReplaced(fw::Database &db, const QString &path, const StoredRows &rows);

// The keeper of one connection's history: the window's and the station program's. It follows the
// log's events (what this program stored, changed, deleted or noted, with the commit that did),
// writes its run's count with every write transaction of the connection and judges the file
// whenever another program changed it (fw::Database::SetHistoryCheck).
class LogHistory {
public:
    LogHistory();
    ~LogHistory();
    LogHistory(const LogHistory &) = delete;
    LogHistory &operator=(const LogHistory &) = delete;

    // Follows the log on db (nullptr: none), at path: a new run, the rows of runs before that the
    // file still holds (carried: JudgeLeft) kept on.
    // opening: the follower's number of this opening of the log (DBModul::LogOpening), 0 for none.
    void Follow(fw::Database *db, const QString &path, StoredRows carried = {}, std::uint64_t opening = 0);
    fw::Database *Db() const { return db_; }
    std::uint64_t Opening() const { return opening_; }
    QString Path() const { return path_; }
    // Hears the log's events: within the write (the commit that changes a row) and after it.
    void Listen(tarvik::LogEvents &events);
    void Heard(const tarvik::LogEvent &e);
    // The highest id known in the log (the ids not to be given again after a put-back).
    void KnowId(std::int64_t id);

    const StoredRows &Rows() const { return rows_; }
    std::int64_t Run() const { return run_; }
    std::int64_t Commits() const { return commits_; }
    // Whether the file (as SQLite named it) is still this history: none of the rows lost.
    bool SameHistory(const QString &file) const;
    // How it is left at the close (RecordLeft), while the connection is still open.
    void RecordLeft() const;

private:
    struct Listening;
    bool WriteCount(fw::Database &db);
    fw::Database *db_ = nullptr;
    QString path_;
    std::uint64_t opening_ = 0;
    StoredRows rows_;
    std::int64_t run_ = 0, commits_ = 0;
    // The highest commit of each run among the rows: a file whose count of each is that high or
    // higher lost none of them.
    std::map<std::int64_t, std::int64_t> highest_;
    std::map<std::int64_t, std::int64_t> within_; // rows changed in the open write: its commit
    std::shared_ptr<bool> alive_;
    std::unique_ptr<Listening> listening_;
};

} // namespace DBModul
