#include "tarvik/logdb/LogCheckpoint.h"

#include "framework/core/Database.h"

#include <QThread>

#include <sqlite3.h>

namespace DBModul {

LogCheckpoints::LogCheckpoints(fw::Database &db) : db_(db), handle_(db.Handle()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    sinceWrite_.start();
    sinceCheckpoint_.start();
    if (handle_)
        sqlite3_wal_hook(handle_, &LogCheckpoints::Committed, this); // in place of the automatic checkpoint
}

LogCheckpoints::~LogCheckpoints() {
    if (handle_ && db_.Handle() == handle_)
        sqlite3_wal_hook(handle_, nullptr, nullptr);
}

int LogCheckpoints::Committed(void *self, sqlite3 *, const char *, int frames) {
    auto *c = static_cast<LogCheckpoints *>(self);
    c->pending_ = frames;
    c->sinceWrite_.restart();
    if (frames >= kBackstopFrames)
        c->Checkpoint();
    else if (!c->timer_.isActive() && QThread::currentThread() == c->thread())
        c->timer_.start(kIdleMs);
    return SQLITE_OK;
}

bool LogCheckpoints::Checkpoint() {
    if (!handle_ || db_.Handle() != handle_)
        return false;
    // Never from a write-ahead log that another program has taken away from the file.
    if (!db_.JournalIntact())
        return false;
    int left = -1;
    const bool all = db_.Checkpoint(&left);
    sinceCheckpoint_.restart();
    if (left >= 0)
        pending_ = left;
    return all;
}

void LogCheckpoints::Tick() {
    if (pending_ <= 0)
        return;
    const qint64 idle = sinceWrite_.elapsed();
    if (idle < kIdleMs && sinceCheckpoint_.elapsed() < kBusyMs) {
        timer_.start(static_cast<int>(kIdleMs - idle));
        return;
    }
    // A reader that holds an older view keeps some frames back: tried again after a while.
    if (!Checkpoint())
        timer_.start(kBusyMs);
}

} // namespace DBModul
