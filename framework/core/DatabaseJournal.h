#pragma once
// Which journal files (-wal, -shm) this process's connections to a database file use.
//
// On Linux, closing any descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included. Another program then believes it is alone: it checkpoints, deletes the
// write-ahead log and its index and starts new ones, while the connections here still use the
// old ones. A connection that went on writing or checkpointing from its old journal would copy
// the wrong pages into the file. The first connection of the process to a file notes the files'
// identities; every connection checks them before it commits, checkpoints or closes.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace fw {

class JournalWatch {
public:
    JournalWatch() = default;
    ~JournalWatch() { Detach(); }
    JournalWatch(const JournalWatch &) = delete;
    JournalWatch &operator=(const JournalWatch &) = delete;

    // Counts a connection to the database file at path (nothing when it does not exist).
    void Attach(const QByteArray &path);
    void Detach();
    // True once the -wal or the -shm of the file is no longer the one this process's
    // connections opened (removed or made anew by another program). It stays true until every
    // connection of the process to the file has closed.
    bool Gone();
    // What the operator is told of a write refused for it.
    QString GoneText() const;

private:
    QByteArray path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool attached_ = false;
};

// Whether a file is one that this process's connections have open as a database, or one of
// such a database's journal files (-wal, -shm, -journal). Anything else that opened and closed
// such a file would drop SQLite's locks on it; a file dialog's choice is checked with this.
enum class OpenHere { No, Database, Journal };
OpenHere OpenedHere(const QString &path);

} // namespace fw
