// A writer of a database cut off inside a commit: another program (sqlite3, tarvik-lanstation)
// killed with SIGKILL as it asks for its Nth sync to the disk (tests/tools/KillAtSync.cpp), so
// that what it wrote before is in the files and nothing after. sqlite3 commits one write with
// four syncs: the journal's pages, its folder, the journal's header (from then on the journal is
// hot), the database's pages (written just before).
#pragma once

#include <QByteArray>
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
// not yet synced; 5 and later: sql commits whole).
CutRun Sqlite3CutAtSync(const QString &file, const QString &sql, int nth);

// A journal beside file that SQLite would roll back (its first byte is not 0).
bool HotJournalBeside(const QString &file);

// SQLite's change counter of the database file (its header's bytes 24 to 27).
quint32 ChangeCounter(const QString &file);

} // namespace testsupport
