/*
 * Runs the Qt event loop for a bounded time, after a one-time hook, and reads elapsed time from a
 * single monotonic timer shared by both clock functions.
 */
#include "framework/core/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace fw {

namespace {
QElapsedTimer &Clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
std::function<void()> &StartHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void SetEventLoopStartHook(std::function<void()> hook) {
    StartHook() = std::move(hook);
}

void DoEvents(int ms) {
    if (auto &hook = StartHook()) {
        // Emptied before the call, so a hook that itself calls DoEvents is not started again.
        auto h = std::move(hook);
        hook = nullptr;
        h();
    }
    if (!QCoreApplication::instance())
        return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - t.elapsed()));
        // processEvents returns once nothing is pending; without this pause the loop would keep a
        // processor busy.
        if (t.elapsed() < ms)
            QThread::msleep(1);
    }
}

std::int64_t Ticks() {
    return Clock().nsecsElapsed() * 60 / 1000000000LL;
}
double Microseconds() {
    return double(Clock().nsecsElapsed()) / 1000.0;
}

} // namespace fw
