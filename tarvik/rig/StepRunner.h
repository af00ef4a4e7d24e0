#pragma once
// Steps on timers. Actions run one after the other; a pause ends the pass and
// the step after it is called from a timer of the clock, so no handler waits
// and none re-enters the event loop. Steps handed over while others are still
// waiting run after them, in order; an action may hand over more steps (they
// join the end). A pause at the end of a run keeps later steps back by its
// length, as a pause between two commands would.

#include "tarvik/rig/Clock.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace TRCVR {

class StepRunner {
public:
    using Action = std::function<void()>;
    struct Step {
        Action action; // empty: a pause
        int pauseMs = 0;
    };
    static Step Do(Action action) { return {std::move(action), 0}; }
    static Step Pause(int ms) { return {Action(), ms}; }

    // `clock` is asked at each pause (the clock may be replaced meanwhile).
    explicit StepRunner(std::function<Clock &()> clock);
    StepRunner(const StepRunner &) = delete;
    StepRunner &operator=(const StepRunner &) = delete;

    // Runs the steps up to their first pause now, unless steps are waiting.
    void Run(std::vector<Step> steps);
    // Steps are waiting or a pause is under way.
    bool Busy() const { return waiting_ || !steps_.empty(); }
    // Drops the waiting steps and the pause under way.
    void Clear();
    // Runs the waiting steps at once, each pause through `sleep`: for the end
    // of the program, when no event loop turns any more.
    void Finish(const std::function<void(int ms)> &sleep);

private:
    void Pump();

    std::function<Clock &()> clock_;
    std::deque<Step> steps_;
    bool waiting_ = false;
    int pauseMs_ = 0; // length of the pause under way
    bool pumping_ = false;
    // Calls of the clock made for an earlier pause hold a weak copy: a Clear or
    // the end of the runner makes them do nothing.
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

} // namespace TRCVR
