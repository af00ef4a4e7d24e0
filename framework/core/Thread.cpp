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
}

bool Thread::Run() {
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    cancel_ = false;
    running_ = true;
    db_ = std::make_unique<Database>();
    thread_ = std::thread([this] {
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failure_ = failure;
            running_ = false;
        }
        cv_.notify_all();
        // Finished runs with the job already marked ended, so it may start the next run.
        if (Finished)
            PostToMain(Finished);
    });
    return true;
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
            cv_.wait(lock, [this] { return !running_; });
        else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !running_; }))
            return false;
    }
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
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
