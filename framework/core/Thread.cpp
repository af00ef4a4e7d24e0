#include "framework/core/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <exception>

namespace fw {

Thread::~Thread() {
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
