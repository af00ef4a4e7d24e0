// How long the GUI thread takes to answer: a thread of its own posts a call to it every 10 ms
// and keeps the longest wait until one ran (a call still waiting counts as well).
#pragma once

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace testsupport {

class GuiLatencyProbe {
public:
    GuiLatencyProbe() : context_(std::make_unique<QObject>()) {
        thread_ = std::thread([this] { Run(); });
    }
    ~GuiLatencyProbe() {
        stop_ = true;
        thread_.join();
        context_.reset(); // calls not yet run go with it
    }
    GuiLatencyProbe(const GuiLatencyProbe &) = delete;
    GuiLatencyProbe &operator=(const GuiLatencyProbe &) = delete;

    long long LongestMs() const {
        const long long posted = posted_;
        const long long waiting = posted ? Now() - posted : 0;
        return std::max<long long>(longest_, waiting);
    }

private:
    static long long Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Run() {
        while (!stop_) {
            if (!posted_) {
                posted_ = Now();
                QMetaObject::invokeMethod(
                    context_.get(),
                    [this] {
                        longest_ = std::max<long long>(longest_, Now() - posted_);
                        posted_ = 0;
                    },
                    Qt::QueuedConnection);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::unique_ptr<QObject> context_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> posted_{0}; // when the call on its way was posted, 0: none
    std::atomic<long long> longest_{0};
};

} // namespace testsupport
