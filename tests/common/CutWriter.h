// A writer of a database cut off inside a commit: another program (sqlite3, tarvik-lanstation)
// killed with SIGKILL as it asks for its Nth sync to the disk, or before its Kth write into the
// database file (tests/tools/KillAtSync.cpp), so that what it wrote before is in the files and
// nothing after. sqlite3 commits one write with four syncs: the journal's pages, its folder, the
// journal's header (from then on the journal is hot), the database's pages (written just before,
// one write each, the first page first).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// The library loaded into the writer; empty when it is not built.
QString KillAtSyncLibrary();

struct CutRun {
    bool started = false;
    bool killed = false; // false: it ended before its nth sync
    int exitCode = 0;
    QByteArray out, err;
};

// Runs program with args and input on its standard input (closed after), killed at its nth sync.
CutRun RunCutAtSync(const QString &program, const QStringList &args, int nth, const QByteArray &input = {});

// Where a writer is cut off or looked at: at its nth sync, or before its kth write into the
// database file `file`; or not cut at all, the file copied to copyTo before that kth write.
struct CutPoint {
    int sync = 0;   // kill at this sync (0: none)
    int write = 0;  // kill before this write into file (0: none)
    QString file;   // the database file whose writes count
    int copyAt = 0; // copy the file before this write into it, and go on
    QString copyTo;
    QString Name() const; // "sync 3", "write 2", "copy before write 4"
};
CutRun RunCut(const QString &program, const QStringList &args, const CutPoint &at,
              const QByteArray &input = {});

// sqlite3 running sql on file, killed at its nth sync (4: the commit's database pages are written,
// not yet synced; 5 and later: sql commits whole). It waits for another program's lock (a busy
// timeout of 10 s), as the README tells an operator's tools to.
CutRun Sqlite3CutAtSync(const QString &file, const QString &sql, int nth);
// sqlite3 running sql on file (or the dot-commands and sql given as its input when sql is empty),
// cut off or copied as at says.
CutRun Sqlite3Cut(const QString &file, const QString &sql, const CutPoint &at, const QByteArray &input = {});

// What SQLite itself makes of a database file and the journal beside it: both copied to a folder
// of their own and opened there with the sqlite3 program, which rolls a hot journal back. The
// file as it is then (empty when sqlite3 failed); *check gets its integrity check.
QByteArray RolledBackBySqlite(const QString &file, const QString &journal, QString *check = nullptr);
// Whether SQLite's rollback of the journal beside file would change no page of it but page 1 (the
// file's size kept): a rollback that changes none of what the file holds.
bool RollbackChangesOnlyPageOne(const QString &file, const QString &journal);
// Every row of every table of a database file as the sqlite3 program reads it (a journal beside
// it rolled back first), one line each, ordered: for comparing two files by what they hold.
QStringList RowsOf(const QString &file);

// A journal beside file that SQLite would roll back (its first byte is not 0).
bool HotJournalBeside(const QString &file);

// SQLite's change counter of the database file (its header's bytes 24 to 27).
quint32 ChangeCounter(const QString &file);

// The page numbers of the records of a journal's first segment, as its header counts them.
QList<quint32> JournalRecordPages(const QString &journal);
// A journal crafted from one: its header's size of the file in pages set to pages, or the first
// page of another database (file) added as its last record of the first segment, with the
// journal's own checksum. False when the journal can't be read or written.
bool SetJournalPageCount(const QString &journal, quint32 pages);
bool AddPageOneOf(const QString &journal, const QString &file);

} // namespace testsupport
