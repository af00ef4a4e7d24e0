#pragma once
// The files beside a database file, and which database files this process has open.
//
// Every database here is kept in SQLite's rollback-journal mode: what is committed is in the
// file itself, and a "-journal" exists beside it only while a write runs (or, after a crash,
// as SQLite's own recovery of the write that was cut off). Such a file never has a write-ahead
// log of its own, yet SQLite would take in any "X-wal" it finds beside it at its next
// transaction (and make it permanent with the next write). So:
// - the connections of this program never see a "-wal" beside a file in rollback mode (the
//   file system they open files through hides it from them);
// - before a file is opened, and before each write on it, one stat looks for such a "-wal";
//   one found is moved aside with its "-shm" (X-wal -> X.rsd-wal.foreign), so that no other
//   program takes it in either, and the handler set here is told;
// - a "-journal" is rolled back into the file only when it is shown to be the file's own (the
//   commit stamps and the pages of RollbackJournal.h); any other, one whose bytes can't show whose
//   it is, and anything under that name that is no regular file, is moved aside
//   (X-journal -> X.rsd-journal.foreign) and told before SQLite sees it;
// - the connections of this program stamp every write (Database.h), so that their journals show it.
//
// On Linux, closing any descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included: OpenedHere tells a file dialog which files it must not open and close.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>

namespace fw {

// How the header of the database file at path says it is journaled.
enum class FileJournal {
    Unknown,  // no file, too short, or no SQLite database
    Rollback, // rollback journal (bytes 18 and 19 of the header are 1)
    Wal,      // write-ahead log (made by a program that switched it to WAL mode)
};
FileJournal JournalOfFile(const QString &path);

// A file beside a database file that is not the database's own journal, and where it was moved:
// a write-ahead log beside a file in rollback mode (with its index), a rollback journal not shown to
// be the file's own (RollbackJournal.h), or anything under either name that is no
// regular file. fileTo / shmTo are empty when that file was not moved; error then says why (the
// file stays where it was, hidden from this program's connections or, for a rollback journal,
// keeping them from writing the database while it lies there).
struct ForeignJournal {
    QString database;        // the database file's path, as SQLite names it (links resolved)
    QString file, fileTo;    // "X.rsd-wal" -> "X.rsd-wal.foreign", "X.rsd-journal" -> "X.rsd-journal.foreign"
    QString shm, shmTo;      // "X.rsd-shm" -> "X.rsd-shm.foreign"
    QString what;            // what the file is when it is no regular file ("a folder"); else empty
    QString error;           // what kept it from being moved
    QString why;             // for a rollback journal, why it is not taken for the file's own
    bool undecided = false;  // a rollback journal whose bytes can't show whose it is (JournalJudgement)
    bool rollback = false;   // a rollback journal; else a write-ahead log
    bool toldBefore = false; // one that could not be moved and was told already (it is told once)
    bool Found() const { return !file.isEmpty(); }
};

// One stat: when the database file at path is in rollback mode and a "-wal" lies beside it, it
// and its "-shm" are moved aside (a name taken already gets a number: X.rsd-wal.foreign.2). The
// look is beside the file SQLite opens (a link to the log resolved; resolved: path is that file's
// already). Nothing found: a ForeignJournal that is not Found().
ForeignJournal SetAsideForeignJournal(const QString &path, bool resolved = false);

// Why no write may go to the database whose full path (as SQLite names it) is sqlitePath: a
// "-journal" beside it that is no regular file, or a rollback journal of another file, that could
// not be moved aside (told once). Anything under that name that is no regular file is moved aside
// (and told) now. Empty when writes may go on.
QString JournalBlocksWrites(const QString &sqlitePath);

// How many hot journals beside the database whose full path (as SQLite names it) is sqlitePath the
// connections of this program rolled back into it or moved aside since the program started. Once
// either happened the file may not be what its last commit left (a journal that was its own but
// could not show it leaves a write half done): its indexes are to be checked against its tables.
std::uint64_t JournalsRecovered(const QString &sqlitePath);

// Told of every foreign journal a connection of this program moved aside, on the thread that
// found it. Programs that tell their operator set it once at start; nullptr: nobody is told.
using ForeignJournalHandler = std::function<void(const ForeignJournal &)>;
void SetForeignJournalHandler(ForeignJournalHandler handler);
// Tells the handler of what was found, except what was told before and still lies there.
void TellForeignJournal(const ForeignJournal &found);

// The name of the SQLite file system (VFS) this program's connections use: the system's own,
// except that a "-wal" beside a database in rollback mode does not exist for them, and that a
// "-journal" is looked at before SQLite sees it: one that is no regular file does not exist for
// them (and is never opened: a fifo would keep the reader waiting), and one that SQLite would roll
// back into the file is first checked to be the file's own. Anything else is moved aside and told
// (ForeignJournal) before SQLite reads it.
const char *RollbackOnlyVfs();

// What a connection of this process notes of the database file it opened: it counts towards
// ConnectionsTo and OpenedHere, and while the file is in rollback mode (SetRollback) its "-wal"
// is hidden from this program's connections.
class OpenFileMark {
public:
    OpenFileMark() = default;
    // sqlitePath: the file's full path as SQLite names it (sqlite3_db_filename).
    OpenFileMark(const QString &path, const QByteArray &sqlitePath);
    ~OpenFileMark();
    OpenFileMark(const OpenFileMark &) = delete;
    OpenFileMark &operator=(const OpenFileMark &) = delete;
    void SetRollback(bool rollback);
    // Whether the file now under SQLite's path is another one than the file opened (replaced
    // under its name, as rsync puts a file in place, or removed).
    bool Replaced() const;
    // The opened file's permission bits as last seen under its name (Replaced() looks), and the
    // file system it is on.
    unsigned Mode() const { return mode_; }
    std::uint64_t Device() const { return dev_; }

private:
    std::uint64_t dev_ = 0, ino_ = 0;
    mutable unsigned mode_ = 0;
    QByteArray sqlitePath_;
    bool marked_ = false, rollback_ = false;
};

// Connections of this process to the database file at path (0 when none or no file).
int ConnectionsTo(const QString &path);

// Whether a file is one that this process's connections have open as a database, or one of
// such a database's journal files (-journal, -wal, -shm). Anything else that opened and closed
// such a file would drop SQLite's locks on it; a file dialog's choice is checked with this.
enum class OpenHere { No, Database, Journal };
OpenHere OpenedHere(const QString &path);

// The other programs that have the file at path open, by name, each once: another logger, a
// station program, sqlite3 (this one: OpenedHere). Seen in /proc for the processes of this user;
// empty when none or no file.
QStringList ProgramsHolding(const QString &path);

} // namespace fw
