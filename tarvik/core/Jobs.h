// The main window's background jobs. Their bodies come with the parts that
// own them (partial-call search, statistics); the keying job has none.
#pragma once

#include "framework/core/Thread.h"

#include <QString>

namespace tarvik {

// Partial-call search over the log and the callsign database.
class CheckPartitial : public fw::Thread {};

// The statistics table. With BandMode set a run recomputes only `band`.
class StatThread : public fw::Thread {
public:
    bool BandMode = false;
    QString band;
};

// Never started.
class CWThread : public fw::Thread {};

// A job is never queued: a running one is cancelled and waited for, then run anew.
inline void Restart(fw::Thread &job) {
    if (job.State() == fw::Thread::Running) {
        job.Kill();
        job.Wait();
    }
    job.Run();
}

} // namespace tarvik
