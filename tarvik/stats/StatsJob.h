#pragma once
// One statistics computation at a time, off the main thread.
//
// Start() cancels the computation under way (a newer request always replaces an older
// one), then runs compute on a worker with its own read-only connection to the log and
// hands the result to deliver on the main thread. A result is delivered only while it
// belongs to the newest request and the job still exists: a replaced or cancelled
// computation never reaches the window, and a window that closed gets nothing.
//
// A reading that meets another program's lock on the log (its connection waited for it as long
// as a busy wait lasts, then gave up) is not delivered as a failure: the job tells Waiting(true)
// once on the main thread, reads again on the worker until the lock is gone, and tells
// Waiting(false) with the result. What this brings with it:
// - a lock that never ends: the window says that it waits until it is closed or counts anew;
//   nothing on the window's thread waits, the worker sleeps between tries;
// - a newer request or a cancel ends the waiting one (its result and its Waiting(true) are
//   dropped with it); Waiting(false) is told when the newer one delivers, or at the cancel;
// - a lock taken again between two tries makes one more wait, never a failure;
// - any other failure (a damaged log, a file gone) ends the request as before: compute's result
//   says so.
//
//   stats::StatsJob job;
//   job.Start<int>(logPath,
//       [](fw::Database &db, const stats::Cancelled &c) { return CountSomething(db, c); },
//       [this](int n) { Show(n); });

#include "tarvik/logdb/QsoWrites.h"

#include "framework/core/Database.h"
#include "framework/core/Memory.h"
#include "framework/core/Thread.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace tarvik::stats {

// Asked by a computation as it goes: true when it should stop (its result is not wanted).
using Cancelled = std::function<bool()>;

class StatsJob {
public:
    StatsJob() : token_(std::make_shared<Token>()) { token_->waiting = &Waiting; }
    ~StatsJob() {
        token_->alive = false;
        token_->waiting = nullptr;
        thread_.Kill();
        thread_.Wait();
    }
    StatsJob(const StatsJob &) = delete;
    StatsJob &operator=(const StatsJob &) = delete;

    // Told on the main thread when a request's reading meets another program's lock (true: it
    // waits and reads again) and when that wait is over (false: the result comes, or the request
    // was cancelled). Set by the owner before its first Start.
    std::function<void(bool)> Waiting;

    // Runs compute(connection, cancelled) on the worker; logPath empty or unreadable gives an
    // unconnected database (compute reports that in its result), another program's lock a wait
    // (above). Returns the request's serial.
    template <class R>
    quint64 Start(const QString &logPath, std::function<R(fw::Database &, const Cancelled &)> compute,
                  std::function<void(R)> deliver) {
        const quint64 serial = ++token_->serial;
        thread_.Kill();
        thread_.Wait();
        thread_.DatabasePath = logPath;
        thread_.ReadOnlyDatabase = true; // the readings go in pieces, so that Return never waits
        thread_.Finished = nullptr;
        std::shared_ptr<Token> token = token_;
        thread_.Body = [token, serial, compute = std::move(compute),
                        deliver = std::move(deliver)](fw::Thread &th) mutable {
            const Cancelled cancelled = [&th, token, serial] {
                return th.Cancelled() || token->serial != serial;
            };
            bool told = false;
            std::shared_ptr<R> result;
            for (;;) {
                result = std::make_shared<R>(compute(th.DB(), cancelled));
                const bool locked = DBModul::LockedOut(th.DB());
                // What the reading held (the connection's pages, the rows it gathered) goes back to
                // the system, not only to the worker's heap.
                th.DB().Close();
                fw::ReleaseFreedMemory();
                if (cancelled())
                    return;
                if (!locked)
                    break;
                result.reset();
                if (!told) {
                    told = true;
                    fw::Thread::PostToMain([token, serial] {
                        if (token->alive && token->serial == serial)
                            token->Tell(true);
                    });
                }
                if (!th.Sleep(kLockRetryMs) || cancelled())
                    return;
                th.DB().ConnectReadOnly(); // waits for the lock as long as a busy wait lasts
            }
            fw::Thread::PostToMain([token, serial, result, deliver]() mutable {
                if (token->alive && token->serial == serial) {
                    token->running = false;
                    token->Tell(false);
                    deliver(std::move(*result));
                }
                // And what of the result the window did not keep (a few milliseconds at most,
                // once per count).
                result.reset();
                fw::ReleaseFreedMemory();
            });
        };
        token_->running = true;
        thread_.Run();
        return serial;
    }

    // Drops the request under way: its result will not be delivered.
    void Cancel() {
        ++token_->serial;
        token_->running = false;
        thread_.Kill();
        token_->Tell(false);
    }

    // A request is under way (started and not yet delivered or cancelled).
    bool Busy() const { return token_->running; }
    // Serial of the newest request.
    quint64 Serial() const { return token_->serial; }

private:
    // The pause between two tries of a reading that met a lock (each try waits for the lock as
    // long as the connection's busy wait).
    static constexpr int kLockRetryMs = 250;

    struct Token {
        std::atomic<quint64> serial{0};
        bool alive = true;                                  // main thread only
        bool running = false;                               // main thread only
        bool waitingTold = false;                           // main thread only
        const std::function<void(bool)> *waiting = nullptr; // the job's, while alive
        void Tell(bool on) {
            if (on == waitingTold)
                return;
            waitingTold = on;
            if (waiting && *waiting)
                (*waiting)(on);
        }
    };
    std::shared_ptr<Token> token_;
    fw::Thread thread_;
};

} // namespace tarvik::stats
