#pragma once
// What a file must be before the logger uses it as its log: an SQLite database, with the tables
// and columns the logger reads and writes. The texts name the file and what is wrong.

#include "tarvik/logdb/LogGuard.h" // the SQL a log holds of its own (CodeOfLog)

#include <QString>

namespace fw {
class Database;
}

namespace DBModul {

enum class FileKind {
    Missing,      // no file at that path
    NotADatabase, // a file that SQLite cannot read as a database
    Database,
};
// Opens the file read-only on a connection of its own and reads its table list.
FileKind ProbeDatabase(const QString &path);

// What the log's tables lack of what the logger reads and writes: `prefs` (entry, value) and
// `logbook` with the columns of the layout of the log's contest (its prefs row
// ContestNumber; the plain layout's columns when that row is missing), except `prefix`, which
// nothing reads, and `callarea`, which only a definition-file log writes; a WAEDC log also
// needs its `qtc` table. Empty when nothing is missing, else the reason for the operator
// ("its table logbook lacks the columns numrx, points").
QString SchemaProblem(fw::Database &db);

// What SQLite's quick check of the open log finds wrong with its pages and indexes (the first
// few findings, joined), or the error that stopped the check; empty when the log is sound.
// It reads every page once: about a tenth of a second for a 50,000-QSO log. full: SQLite's
// integrity check, which also compares every index with its table (after a journal was rolled
// back or set aside beside the log: DamageAfterJournal).
QString DamageFound(fw::Database &db, bool full = false);
// The operator's text for a log that opened but is damaged (DamageFound gave `found`).
QString DamagedLogText(const QString &path, const QString &found);

// What the full check of a log found: empty when it is sound. indexesOnly: its tables are sound
// (SQLite's quick check finds nothing in them) and only its indexes disagree with them (a QSO
// missing from the lists by call and time and from the dupe check): REINDEX builds them again
// from the tables.
struct LogDamage {
    QString found;
    bool indexesOnly = false;
    // Its tables damaged, on the open log: the file as it was found, kept before anything else (empty
    // when it could not be; keptError says why).
    QString kept, keptError;
    // Indexes only: QSOs the indexes hold that the table lacks (its page older than theirs, as in a
    // copy taken while a write went in): the table lost them. Each named as the index holds it
    // (call, time, band, mode); a REINDEX would drop them from the indexes too.
    QStringList onlyIndexed;
    bool Damaged() const { return !found.isEmpty(); }
};
// SQLite's integrity check of the log on db (every page, every index against its table), then,
// where it finds something, its quick check. A read-only connection will do; it reads every page.
LogDamage CheckLog(fw::Database &db);
// The question for a log whose tables are damaged (the file as found kept as d.kept): whether QSOs
// are to be stored in it all the same; until the answer nothing is written into it.
QString DamagedTableQuestion(const QString &path, const LogDamage &d);
// Told where no one can choose (no program's handler): written into no more.
QString DamagedTableText(const QString &path, const LogDamage &d);
// Why a write into such a log is refused until the operator chose.
QString DamagedWritesHeldText(const QString &path);
// Whether every index of the log holds as many entries as its table holds rows (each counted
// through its own b-tree: about what SQLite's quick check reads). A torn copy's table older or
// newer than its indexes, a write cut off between them, disagree. True when they agree.
bool IndexCountsAgree(fw::Database &db);
// The question for a log whose indexes alone are damaged, the file to be kept as keep first.
QString DamagedIndexesQuestion(const QString &path, const QString &found, const QString &keep,
                               const QStringList &onlyIndexed = {});
// The QSOs the log's index by call, time, band and mode (Indexe) holds whose rows its table lacks,
// read through that index, each as "CALL TIME BAND MODE"; empty when there are none or the log has no
// such index.
QStringList OnlyIndexedQsos(fw::Database &db);

// The operator's text when the log at path can't be opened for reason:
// The log "<file name>" can't be opened: <reason>
QString CantOpenText(const QString &path, const QString &reason);
// The reasons for a missing file and for a file that is no SQLite database; both name the path.
// Names and paths are shown as they stand (fw::ShownText).
QString MissingFileReason(const QString &path);
QString ShownPath(const QString &path); // full, as a message names it
QString NotADatabaseReason(const QString &path);

} // namespace DBModul
