#pragma once
// CW keyed on a modem-control line of the rig CAT port: DTR for CW interface 3,
// RTS for 4. A Morse table by character code, element timing from a speed in
// words per minute, and a queue keyed in steps on the clock's timers: a call
// queues its text and returns; the elements, gaps and spaces follow from
// timers, and text queued meanwhile is keyed after what is queued before it.
//
// The line is asserted for each dit and dah and released after it; the line
// released is always the one that was asserted, whatever the interface says by
// then. A cancel, an abort, a refused line change or the end of the keyer
// leaves both lines released.

#include "tarvik/rig/StepRunner.h"

#include <QString>
#include <array>
#include <functional>

namespace TRCVR {

class Clock;
class Port;

class LineKeyer {
public:
    LineKeyer();
    ~LineKeyer();
    LineKeyer(const LineKeyer &) = delete;
    LineKeyer &operator=(const LineKeyer &) = delete;

    static constexpr qint32 kInitialWpm = 28;
    static constexpr qint32 kMinWpm = 1;
    static constexpr qint32 kMaxWpm = 99;

    std::array<QString, 101> CWcode; // pattern of "." and "-" by character code
    QString CWtoSend;                // text still to key, next character first
    double dit = 0;                  // ms
    double dah = 0;                  // ms
    double pause = 0;                // ms, the wait for a space
    bool CTSpacing = false;          // contest spacing: a space is 6 dits instead of 7

    std::function<qint32()> cwInterface; // 3 DTR, 4 RTS, else no line
    std::function<bool()> cancelled;     // the operator asked to stop (asked before each character)

    // Fills the Morse table and sets the timing for 28 wpm.
    void CWInit();
    // Timing for `wpm`; a speed outside kMinWpm..kMaxWpm changes nothing (false).
    bool SetSpeed(qint32 wpm);
    // Queues the text and, unless the queue is being keyed, starts keying it:
    // the first element goes out now, the rest from timers of `clock`.
    void SendInternalCW(const QString &text, Port &port, Clock &clock);
    // Escape: empties the queue; the character being keyed is finished.
    void Abort() { CWtoSend.clear(); }
    bool Keying() const { return working_; }
    // Releases an asserted line at once (the port closes, the program quits).
    void Release();

private:
    void NextCharacter();
    bool KeyDown(qint32 iface);
    bool KeyUp();
    void End();
    void Stop();

    bool working_ = false;
    char asserted_ = 0; // 'D' or 'R' while a line is held
    Port *port_ = nullptr;
    Clock *clock_ = nullptr;
    StepRunner steps_;
};

} // namespace TRCVR
