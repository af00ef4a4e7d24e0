// The wall clock every program of the suite reads.
//
// It runs with the system's clock, moved by an offset: a test sets the moment it starts from
// (SetNow), and a process started with TARVIK_NOW=<ISO date and time, UTC if no zone is given>
// starts at that moment and goes on from there, so that tests and CI run on any date they
// choose without touching the system's clock (TLS certificates and file times keep the real one).
// Intervals are measured with QElapsedTimer or the event loop's timers, never with this clock.
#pragma once

#include <QDate>
#include <QDateTime>

namespace fw {

QDateTime Now();    // local time
QDateTime NowUtc(); // the same moment in UTC
qint64 NowMSecs();  // milliseconds since 1970-01-01 UTC
QDate Today();      // the local date

// From here on the clock runs from `moment`; ResetNow goes back to the system's clock (or to
// TARVIK_NOW's offset, where that is set).
void SetNow(const QDateTime &moment);
void ResetNow();

} // namespace fw
