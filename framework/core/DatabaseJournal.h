#pragma once
// Which journal files (-wal, -shm) this process's connections to a database file use, and
// which rows they changed that may be in the write-ahead log only.
//
// On Linux, closing any descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included, and any program may delete a file: another program may checkpoint,
// delete or replace the write-ahead log and its index while the connections here still use
// the old ones. A connection that went on writing or checkpointing from its old journal would
// copy the wrong pages into the file. The first connection of the process to a file notes the
// files' identities; every connection checks them before it commits, checkpoints or closes.
// What was committed since the last checkpoint is then in the old write-ahead log only: the
// rows changed since are noted here, so that they can be read through the old connection and
// written again into the file opened anew.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace fw {

// A row of a table (by its rowid) that this process changed (inserted, updated or deleted).
struct ChangedRow {
    QByteArray table;
    std::int64_t rowid = 0;
    bool inserted = false; // its first change since the last whole checkpoint inserted it
    bool operator==(const ChangedRow &o) const = default;
};

class JournalWatch {
public:
    JournalWatch() = default;
    ~JournalWatch() { Detach(); }
    JournalWatch(const JournalWatch &) = delete;
    JournalWatch &operator=(const JournalWatch &) = delete;

    // Counts a connection to the database file at path (nothing when it does not exist).
    void Attach(const QByteArray &path);
    // The last connection of the process to leave a file whose write-ahead log was taken away
    // removes the index (-shm) left beside it: it describes a write-ahead log that is no longer
    // the file's, and a connection opened next, here or in another program, would read it.
    void Detach();
    // True once the -wal or the -shm of the file is no longer the one this process's
    // connections opened (removed or made anew by another program). It stays true until every
    // connection of the process to the file has closed.
    bool Gone();
    // The journal files no longer the ones in use ("X.rsd-wal"), empty while none is.
    QStringList Taken() const;
    // What the operator is told of a write refused for it.
    QString GoneText() const;

    // Rows changed by this connection in the transaction being committed.
    void Committed(std::vector<ChangedRow> rows);
    // Every row changed by this process's connections to the file since its last checkpoint
    // that copied the whole write-ahead log (and maybe some that the file holds already).
    std::vector<ChangedRow> Unsaved() const;
    // A stamp to take before a checkpoint, and what the checkpoint copied when it copied the
    // whole write-ahead log: what this connection and those closed before committed.
    std::uint64_t Stamp() const;
    void Saved(std::uint64_t stamp);

private:
    QByteArray path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool attached_ = false;
};

// Connections of this process to the database file at path (0 when none or no file).
int ConnectionsTo(const QString &path);

// Whether a file is one that this process's connections have open as a database, or one of
// such a database's journal files (-wal, -shm, -journal). Anything else that opened and closed
// such a file would drop SQLite's locks on it; a file dialog's choice is checked with this.
enum class OpenHere { No, Database, Journal };
OpenHere OpenedHere(const QString &path);

} // namespace fw
