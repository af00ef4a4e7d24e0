// Event-loop wait and the program clock.
#pragma once

#include <cstdint>
#include <functional>

namespace fw {

// Runs the event loop for `ms` milliseconds (0: just the pending events) while
// timers, data and input keep arriving.
void DoEvents(int ms = 0);

// Time since program start in 1/60 s and in microseconds.
std::int64_t Ticks();
double Microseconds();

// Called once before DoEvents first runs the loop (the GUI layer installs its
// keyboard tracking there).
void SetEventLoopStartHook(std::function<void()> hook);

} // namespace fw
