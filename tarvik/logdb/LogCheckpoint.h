#pragma once
// The checkpoints of the open log's write-ahead log, kept off the path of a QSO. SQLite
// copies the write-ahead log into the log file in the commit that fills it past a
// threshold, so that one QSO in a few hundred waits for the copy and its sync. Here the
// log's connection copies it from a timer instead, once nothing was written for a moment
// (and while writes keep coming, every few seconds), as a passive checkpoint, which waits
// for no reader and no writer. A commit is on the disk when it returns either way
// (synchronous=FULL): a checkpoint only moves committed pages from the write-ahead log into
// the log file. Only a write-ahead log that grew very large, with no event loop to run the
// timer, is copied in a commit.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

struct sqlite3;

namespace fw {
class Database;
}

namespace DBModul {

class LogCheckpoints : public QObject {
public:
    static constexpr int kIdleMs = 1000;          // a checkpoint once nothing was written for this long
    static constexpr int kBusyMs = 10000;         // and at the latest this long after the last one
    static constexpr int kBackstopFrames = 10000; // a commit checkpoints beyond this many frames

    // Takes over the checkpoints of db's connection (which must outlive this).
    explicit LogCheckpoints(fw::Database &db);
    ~LogCheckpoints() override;
    LogCheckpoints(const LogCheckpoints &) = delete;
    LogCheckpoints &operator=(const LogCheckpoints &) = delete;

    // Frames of the write-ahead log not yet copied into the log file, as far as known here.
    int Pending() const { return pending_; }
    // Copies the write-ahead log into the log file now; true when all of it was copied.
    bool Checkpoint();

private:
    static int Committed(void *self, sqlite3 *db, const char *name, int frames);
    void Tick();

    fw::Database &db_;
    sqlite3 *handle_ = nullptr;
    int pending_ = 0;
    QElapsedTimer sinceWrite_;
    QElapsedTimer sinceCheckpoint_;
    QTimer timer_;
};

} // namespace DBModul
