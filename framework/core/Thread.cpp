#include "framework/core/Thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>
#include <vector>

namespace fw {

namespace {

// Every job that exists, for StopAll().
std::mutex &RegistryLock() {
    static std::mutex lock;
    return lock;
}
std::set<Thread *> &Registry() {
    static std::set<Thread *> jobs;
    return jobs;
}

// Threads of Qt's thread pools ("Thread (pooled)") that still run. Qt starts its threads
// detached: a pool's wait ends before they have left the process, and until then they run.
// An idle thread of another pool (name lookups) sleeps and is not counted.
int RunningPooledThreads() {
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // gone meanwhile
        // "<tid> (<name>) <state> ..."; the name may hold parentheses itself.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || close + 2 >= line.size())
            continue;
        if (line.mid(open + 1, close - open - 1) == "Thread (pooled)" && line.at(close + 2) == 'R')
            ++n;
    }
    return n;
}

} // namespace

Thread::Thread() {
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry().insert(this);
}

Thread::Thread(std::function<void(Thread &)> body) : Thread() {
    Body = std::move(body);
}

Thread::~Thread() {
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        Registry().erase(this);
    }
    Kill();
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    else if (thread_.joinable())
        thread_.detach();
}

void Thread::StopAll() {
    // Jobs are made and destroyed on the main thread, so none goes while this runs.
    std::vector<Thread *> jobs;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        jobs.assign(Registry().begin(), Registry().end());
    }
    for (Thread *t : jobs)
        t->Kill();
    for (Thread *t : jobs)
        t->Wait();
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    pool->waitForDone(5000);
    // Quiet in three looks a millisecond apart: a thread on its way out may wait a moment.
    QElapsedTimer waited;
    waited.start();
    for (int quiet = 0; quiet < 3 && waited.elapsed() < 2000;) {
        quiet = RunningPooledThreads() == 0 ? quiet + 1 : 0;
        QThread::msleep(1);
    }
}

void Thread::StopJobsOn(const QString &path) {
    const QFileInfo file(path);
    std::vector<Thread *> jobs;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        for (Thread *t : Registry())
            if (!t->DatabasePath.isEmpty() && QFileInfo(t->DatabasePath) == file)
                jobs.push_back(t);
    }
    for (Thread *t : jobs)
        t->Kill();
    for (Thread *t : jobs)
        t->Wait();
}

int Thread::Count() {
    std::lock_guard<std::mutex> lock(RegistryLock());
    return static_cast<int>(Registry().size());
}

int Thread::RunningCount() {
    std::lock_guard<std::mutex> lock(RegistryLock());
    return static_cast<int>(std::count_if(Registry().begin(), Registry().end(),
                                          [](const Thread *t) { return t->running_.load(); }));
}

bool Thread::Run() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_)
            return false;
        cancel_ = false;
        running_ = true;
        db_ = std::make_unique<Database>();
        due_ = true;
        busy_ = true;
    }
    // One thread for every run of this job: making a thread per run costs more than many a body.
    if (!thread_.joinable())
        thread_ = std::thread([this] { Serve(); });
    cv_.notify_all();
    return true;
}

void Thread::Serve() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return due_ || quit_; });
            if (!due_)
                return;
            due_ = false;
        }
        RunOnce();
    }
}

void Thread::RunOnce() {
    if (!DatabasePath.isEmpty()) {
        db_->DatabaseFile = DatabasePath;
        if (ReadOnlyDatabase)
            db_->ConnectReadOnly();
        else
            db_->Connect();
    }
    QString failure;
    if (Body) {
        // A failing job must not take the program down; it ends and says why.
        try {
            Body(*this);
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown exception");
        }
        if (!failure.isEmpty())
            qWarning("Background job failed: %s", qPrintable(failure));
    }
    db_->Close();
    // Once the run is marked ended the caller may set the next Body and Finished.
    const std::function<void()> finished = Finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = failure;
        running_ = false;
    }
    cv_.notify_all();
    // Finished runs with the job already marked ended, so it may start the next run.
    if (finished)
        PostToMain(finished);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = due_; // Wait() returns once Finished is posted, unless the next run is due
    }
    cv_.notify_all();
}

QString Thread::LastFailure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void Thread::Kill() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
    }
    cv_.notify_all();
}

bool Thread::Wait(int ms) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ms < 0)
            cv_.wait(lock, [this] { return !busy_; });
        else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !busy_; }))
            return false;
    }
    return true;
}

bool Thread::Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancel_.load(); });
    return !cancel_;
}

void Thread::PostToMain(std::function<void()> fn) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool Thread::IsMainThread() {
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace fw
