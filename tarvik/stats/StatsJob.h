#pragma once
// One statistics computation at a time, off the main thread.
//
// Start() cancels the computation under way (a newer request always replaces an older
// one), then runs compute on a worker with its own read-only connection to the log and
// hands the result to deliver on the main thread. A result is delivered only while it
// belongs to the newest request and the job still exists: a replaced or cancelled
// computation never reaches the window, and a window that closed gets nothing.
//
//   stats::StatsJob job;
//   job.Start<int>(logPath,
//       [](fw::Database &db, const stats::Cancelled &c) { return CountSomething(db, c); },
//       [this](int n) { Show(n); });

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
    StatsJob() : token_(std::make_shared<Token>()) {}
    ~StatsJob() {
        token_->alive = false;
        thread_.Kill();
        thread_.Wait();
    }
    StatsJob(const StatsJob &) = delete;
    StatsJob &operator=(const StatsJob &) = delete;

    // Runs compute(connection, cancelled) on the worker; logPath empty or unreadable gives an
    // unconnected database (compute reports that in its result). Returns the request's serial.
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
            auto result = std::make_shared<R>(compute(th.DB(), cancelled));
            // What the reading held (the connection's pages, the rows it gathered) goes back to
            // the system, not only to the worker's heap.
            th.DB().Close();
            fw::ReleaseFreedMemory();
            if (cancelled())
                return;
            fw::Thread::PostToMain([token, serial, result, deliver]() mutable {
                if (token->alive && token->serial == serial) {
                    token->running = false;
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
    }

    // A request is under way (started and not yet delivered or cancelled).
    bool Busy() const { return token_->running; }
    // Serial of the newest request.
    quint64 Serial() const { return token_->serial; }

private:
    struct Token {
        std::atomic<quint64> serial{0};
        bool alive = true;    // main thread only
        bool running = false; // main thread only
    };
    std::shared_ptr<Token> token_;
    fw::Thread thread_;
};

} // namespace tarvik::stats
