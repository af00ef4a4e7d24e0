// A background job on its own OS thread: the thread is made by the first Run() and waits
// for the next one between runs, until the Thread goes.
//
// The body never touches a control: it hands results to the main thread with
// PostToMain(). When DatabasePath is set the worker opens its own connection
// (read-only unless ReadOnlyDatabase is false) before the body runs and closes
// it afterwards; the body reaches it through DB(). Kill() only sets the cancel
// flag; the body checks Cancelled() (or the result of Yield()/Sleep()) at its
// yield points and returns.
//
//   fw::Thread t;
//   t.DatabasePath = logPath;
//   t.Body = [](fw::Thread& th) {
//       auto rs = th.DB().SQLSelect("SELECT count(*) FROM logbook");
//       int n = rs.Field(0).IntegerValue();
//       if (!th.Cancelled()) fw::Thread::PostToMain([n] { /* fill the control */ });
//   };
//   t.Run();
#pragma once

#include "framework/core/Database.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fw {

class Thread {
public:
    enum ThreadState { Running = 0, NotRunning = 4 }; // the values callers compare with

    Thread();
    explicit Thread(std::function<void(Thread &)> body);
    ~Thread(); // Kill() and Wait()
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    std::function<void(Thread &)> Body;
    // Runs on the main thread (queued) after the body returned, also after Kill().
    std::function<void()> Finished;
    QString DatabasePath; // worker opens its own connection when set
    bool ReadOnlyDatabase = true;

    // Starts the body. false when it is still running.
    bool Run();
    void Kill();
    bool Cancelled() const { return cancel_; }
    int State() const { return running_ ? Running : NotRunning; }
    // Waits for the body to end; ms < 0 waits without limit. true when it ended.
    bool Wait(int ms = -1);

    // Worker side: the connection opened for this run (not connected when
    // DatabasePath is empty or the open failed; see DB().ErrorMessage()).
    Database &DB() { return *db_; }
    // Cancellation points: return false when Kill() was called.
    bool Yield() const { return !cancel_; }
    bool Sleep(int ms); // wakes early on Kill()

    // Queues fn to run on the main (GUI) thread's event loop. Callable from any
    // thread; needs a QCoreApplication. Runs nothing when there is none.
    static void PostToMain(std::function<void()> fn);
    static bool IsMainThread();

    // Before the program ends (the application object calls it): cancels every job that
    // still runs and waits for it, then waits for Qt's global thread pool (image scaling
    // and conversion run there) until its threads have left the process. Nothing of the
    // background work is left to race the exit. Call it on the main thread.
    static void StopAll();
    // Cancels every job whose connection is to the database file at path (DatabasePath) and
    // waits for it: its connection is closed on return. Call it on the main thread.
    static void StopJobsOn(const QString &path);
    // Jobs that exist (running or not).
    static int Count();
    // Jobs whose body runs now.
    static int RunningCount();

    // What made the last run's body fail with an exception (empty when it returned
    // normally). The failure is also written to the program's error output.
    QString LastFailure() const;

private:
    void Serve(); // the worker: one run per Run(), until quit_
    void RunOnce();

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    bool due_ = false;  // a run was asked for (guarded by mutex_)
    bool busy_ = false; // a run is due or under way, Finished not yet posted (guarded by mutex_)
    bool quit_ = false; // the worker ends (guarded by mutex_)
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::unique_ptr<Database> db_ = std::make_unique<Database>();
    QString failure_; // guarded by mutex_
};

} // namespace fw
