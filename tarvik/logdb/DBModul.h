#pragma once

#include "tarvik/logdb/LeftLogs.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogGuard.h"
#include "tarvik/logdb/LogHistory.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/NewLogRows.h"

#include "framework/core/Database.h"
#include "framework/core/DatabaseJournal.h"
#include "framework/core/FolderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The one open contest log of the logger: opening and creating it. The queries and writes on
// it are named functions of their own (EntryQueries, QsoWrites, LogWriter, ScoringRows,
// ExportRows, SetupQueries); values always travel as bound parameters. While no log is
// connected the operations do nothing.
namespace DBModul {

extern std::unique_ptr<fw::Database> DBase; // connection to the open log
extern fw::FolderItem DBfile;               // the log file; invalid when none is selected
extern bool DBisConnected;

// Opens the log file at path as the current log; heldNote: what the box about a log that does not
// open adds (the QSOs typed for it that wait).
void DBInit(const QString &path, const QString &heldNote = {});

// (The two operator-facing steps, CreateDB and AskNewLogFile, live with the new-log dialog.)
// Asks the operator for a new log file and creates it with the schema of the contest and
// the given prefs rows. The file is built beside the target under a temporary name and
// renamed into place only when complete; a file that exists is replaced only when the
// operator agrees, and never a log that this or another program has open. On success the new log is the open
// log and true is returned. On cancel or failure (reported to the operator) nothing changes: the log open
// before stays open.
bool CreateDB(int contestIndex, const QList<PrefsRow> &prefs = {});

// The pieces of CreateDB.
// The chosen path completed with ".rsd" and confirmed; empty when cancelled or refused.
QString AskNewLogFile();
// Builds a complete log at path (schema and prefs rows), with the permissions the operator's
// umask gives new files. Reports and returns false on failure, leaving any file at path untouched;
// a file that this or another program has open is never replaced (HeldOpenText).
bool CreateLogFile(const QString &path, int contestIndex, const QList<PrefsRow> &prefs);

// Opens an existing log file on a connection of its own, in SQLite's rollback-journal mode
// (synchronous=FULL): what is stored is in the file itself. nullptr when the file is missing, is
// not an SQLite database, lacks tables or columns the logger needs (LogCheck.h), or when its
// folder is not writable (the log writes its journal beside it while it writes): then *problem
// says so for the operator, naming the file. A refused file is read only, never written.
// Before it is opened a write-ahead log found beside a log in rollback mode is moved aside and
// told (ForeignJournalText). A log of an earlier release, in WAL mode, is taken back to the
// rollback journal when no other program has it open; otherwise it is used as it is, the
// operator is told, and KeepOneFile() takes it back as soon as it can.
std::unique_ptr<fw::Database> OpenLog(const QString &path, QString *problem = nullptr);
// Its two steps, for a program that keeps its own connection: why the file at path is refused as
// a log (read only; empty when it is not), and connecting db to it (false and *problem when the
// file turns out to be no log once a write cut off by a crash was rolled back).
QString LogFileProblem(const QString &path);
bool ConnectLog(fw::Database &db, const QString &path, QString *problem = nullptr);
// The operator's text when the folder of the log at path is not writable; empty when it is.
QString FolderProblem(const QString &path);
// True when path names the open log.
bool IsOpenLog(const QString &path);
// The operator's text when other programs have the log file at path open (another logger, the
// station program, sqlite3): it is then never replaced. Empty when none has.
QString HeldOpenText(const QString &path);
// Makes db (opened from path) the open log, closing the one before.
void Adopt(std::unique_ptr<fw::Database> db, const QString &path);
// What the operator is told goes to tell (on the main thread when there is an application): a
// write-ahead log found beside a log and moved aside, a log another program holds in WAL mode,
// a log of an earlier release whose ids could not be made to be given once (GiveIdsOnce).
// Set once by the program; until then nothing is told.
void SetTeller(std::function<void(const QString &)> tell);
// The full check of a log (every index against its table) runs when the log opens, on a worker's
// read-only connection: the window's thread goes on meanwhile. What it finds damaged goes to the
// damage handler, on the main thread, once, while that log is still the open one (set once by the
// program; by default the operator is told: DamagedLogText). A log whose pages SQLite's quick check
// finds damaged, or one beside which a journal was rolled back or set aside, is checked whole as it
// opens, and what is found is handled at once.
using DamageHandler = std::function<void(const QString &path, const LogDamage &damage)>;
void SetDamageHandler(DamageHandler handler);
// A log whose tables the check finds damaged is first kept as found, byte for byte, as
// "X.rsd.damaged" (LogDamage::kept), and nothing is written into it (no mark, country, rescoring or
// stamp: DamagedWritesHeldText) until the operator chose to store QSOs in it all the same
// (WriteDamagedLog, for the log at path while the opening asked about is the open one) or another
// log is opened.
void WriteDamagedLog(const QString &path, std::uint64_t opening);
// The opening of the log open now: each opening of a log has its own, the same file opened again
// too, so that an answer given for one is never applied to the next.
std::uint64_t LogOpening();
// What the check of the open log did once it ended: counted its indexes alone (the file byte for
// byte as this program last left it sound, its index counts agreeing) or ran SQLite's full check;
// None while it runs, and where the log was checked whole as it opened.
enum class CheckTaken { None, Counted, Full };
CheckTaken LastCheckTaken();
// Waits up to ms for the check of the open log; true when none runs (any more).
bool WaitForCheck(int ms);
// A log whose indexes alone are damaged (LogDamage::indexesOnly): the open log's file is kept as
// "X.rsd.damaged" (numbered, beside it) and its indexes are built again from its tables (REINDEX),
// then it is checked again. The operator's text: what was done and where the copy is, or why
// nothing was changed.
QString RebuildIndexes();
// What the full check of the log on db finds wrong (LogCheck.h) when a hot journal beside it was
// rolled back into it or set aside since the last look at that file (its first: since the program
// started); empty when none was or the log is sound.
QString DamageAfterJournal(fw::Database &db);
// The texts.
QString ForeignJournalText(const fw::ForeignJournal &found);
QString HeldInWalText(const QString &path);
QString IdsNotKeptText(const QString &path, const QString &why);

// What the window's one-second timer runs on the open log: a write-ahead log found beside it is
// moved aside and told (one stat), so is anything under the name of its rollback journal that is
// no regular file, and a log still in WAL mode is taken back to the rollback journal once no other
// program has it open (the operator is told once when another program switched it to WAL mode).
// Once a connection rolled a journal back into the log or set one aside (another program's write
// cut off), the log is checked whole and a damage found is told.
// True when the log file was replaced under its name or went back to an earlier state
// (ReopenReplaced says what then).
bool KeepOneFile();

// The log file replaced under its name while it was open (a restore, rsync, a sync tool), or gone
// from it (removed, moved, its disk unmounted with umount -l): what the open connection still reads
// of the file it had open is kept as "X.rsd.replaced" (numbered, with the log's permissions) beside
// it, or in the data folder where the log's folder is no longer on the log's disk, and the file now
// under the name is opened as the log. db is that log (nullptr when the file is gone or no log, or
// when what the log held could not be kept: then the open log stays as it is); kept names the copy
// (empty when none was made); text tells the operator, naming the copy in full.
struct ReplacedLog {
    std::unique_ptr<fw::Database> db;
    QString kept;
    QString text;
};
//
// The log file gone back to an earlier state in place (an earlier copy put back over it with cp, a
// backup restored into it): the QSOs it lost (LogHistory.h: of rows, those the file never saw as
// this program left them) are named, and what the logger holds of them is kept in "X.rsd.replaced"
// (numbered, with the log's permissions): a copy of the log as it is now with those rows in it as
// left. The file as it is now is opened as the log, and the ids the logger knew are not given again
// in it.
ReplacedLog ReopenReplaced(const StoredRows &rows = {});

struct BoundQuery;

// The rows of one of this layer's list queries, each field as text; nothing when no log is
// connected or the query failed (reported).
std::optional<std::vector<QStringList>> ListRows(const BoundQuery &query);

// Makes sure the sync table of the partner exists (named by SyncTableName), with its rows
// "logname" and "station" when it is new. True when the table exists afterwards. The table
// and its two rows are made in one transaction: a failure is reported, leaves nothing behind
// and gives false.
bool CreateSyncTable(const QString &logname, const QString &station);

// Tells the operator of a failure on the open log, unless it is the damage told when the log
// opened (SQLite's corruption error, or what its check found): that is told once per log.
void ReportLogError(const QString &error);
// The text SQLite gives for another connection's lock.
bool LockedText(const QString &error);
// The text of a read or write the file system refused (an I/O error: the file made immutable or
// read-only while open, a share gone; a file it cannot open): no damage, told by no box.
bool FileSystemRefusedText(const QString &error);
// The longest the window's connection waits for another connection's lock (a keystroke's time).
// Once a wait gave up, what meets the lock within the hold-off gives up at once: a lock held long
// costs one such wait per hold-off, not one per statement of a keystroke.
inline constexpr int kWindowBusyMs = 100;
inline constexpr int kWindowBusyHoldOffMs = 500;

// Closes the open log (program end, tests); the end of the program's event loop (its quit) closes it
// by itself.
void Close();

} // namespace DBModul
