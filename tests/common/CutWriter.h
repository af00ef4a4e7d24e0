// A writer of a database cut off inside a commit: another program (sqlite3, tarvik-lanstation)
// killed with SIGKILL as it asks for its Nth sync to the disk (tests/tools/KillAtSync.cpp), so
// that what it wrote before is in the files and nothing after. sqlite3 commits one write with
// four syncs: the journal's pages, its folder, the journal's header (from then on the journal is
// hot), the database's pages (written just before).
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

// sqlite3 running sql on file, killed at its nth sync (4: the commit's database pages are written,
// not yet synced; 5 and later: sql commits whole). It waits for another program's lock (a busy
// timeout of 10 s), as the README tells an operator's tools to.
CutRun Sqlite3CutAtSync(const QString &file, const QString &sql, int nth);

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
