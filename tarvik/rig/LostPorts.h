#pragma once
// Serial devices that went away: the radio, the keyer, the router and the TNC.
// A lost port (closed by the port itself) is reported to the operator once,
// "TRCVR port lost: <port>: <reason>" with the device's own word, and tried
// again every few seconds on the clock's timers; once it opens again the
// device's start-up runs and the report is withdrawn. Nothing waits and
// nothing spins meanwhile.

#include "tarvik/rig/StepRunner.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace TRCVR {

class LostPorts {
public:
    static constexpr int kRetryMs = 3000;

    struct Device {
        QString word;                  // how the operator knows it: "TRCVR", "WinKey", "microHAM", "TNC"
        std::function<bool()> isOpen;  // the port is open (set up anew meanwhile)
        std::function<bool()> reopen;  // opens the port again without a word to the operator
        std::function<void()> restart; // the device's start-up once its port is back
    };

    // `tell` shows a report; `withdraw` takes back the report it was given once the
    // device is back.
    LostPorts(std::function<Clock &()> clock, std::function<void(const QString &)> tell,
              std::function<void(const QString &)> withdraw = {});

    // The text the operator is told.
    static QString Message(const QString &word, const QString &port, const QString &reason);

    void Add(int id, Device device);
    // The port of the device went away: the operator is told, the port tried again.
    void Lost(int id, const QString &port, const QString &reason);
    // The device is waiting to come back.
    bool Waiting(int id) const;

private:
    void Retry(int id);

    struct Entry {
        Device device;
        std::unique_ptr<StepRunner> steps;
        bool waiting = false;
        QString told; // the report shown while it is away
    };
    void Back(Entry &e);
    std::function<Clock &()> clock_;
    std::function<void(const QString &)> tell_;
    std::function<void(const QString &)> withdraw_;
    std::map<int, Entry> devices_;
};

} // namespace TRCVR
