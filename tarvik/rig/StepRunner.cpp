/*
 * Works through a queue of actions until a pause, then resumes from a clock callback. The flags
 * waiting_ and pumping_ keep a second pass from starting during a pause or inside an action.
 */
#include "tarvik/rig/StepRunner.h"

namespace TRCVR {

StepRunner::StepRunner(std::function<Clock &()> clock) : clock_(std::move(clock)) {}

void StepRunner::Run(std::vector<Step> steps) {
    for (Step &s : steps)
        steps_.push_back(std::move(s));
    Pump();
}

void StepRunner::Clear() {
    steps_.clear();
    waiting_ = false;
    // Replacing the token expires the weak copies held by earlier callbacks, so a late one cannot
    // end a newer pause.
    token_ = std::make_shared<char>();
}

void StepRunner::Pump() {
    if (pumping_ || waiting_)
        return;
    pumping_ = true;
    while (!steps_.empty()) {
        // Taken off the queue before it runs, since the action may add steps or clear the queue.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.action) {
            step.action();
            continue;
        }
        waiting_ = true;
        pauseMs_ = step.pauseMs;
        std::weak_ptr<char> alive = token_;
        clock_().After(step.pauseMs, [this, alive] {
            if (alive.expired())
                return;
            waiting_ = false;
            Pump();
        });
        break;
    }
    pumping_ = false;
}

void StepRunner::Finish(const std::function<void(int ms)> &sleep) {
    // The pause under way is slept in full: how much of it has passed is not known.
    if (waiting_ && sleep && pauseMs_ > 0)
        sleep(pauseMs_);
    waiting_ = false;
    token_ = std::make_shared<char>();
    // When an action calls Finish, the pass around it still owns pumping_ and resets it itself.
    const bool outer = !pumping_;
    pumping_ = true;
    while (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.action)
            step.action();
        else if (sleep && step.pauseMs > 0)
            sleep(step.pauseMs);
    }
    if (outer)
        pumping_ = false;
}

} // namespace TRCVR
