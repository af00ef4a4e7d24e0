/*
 * Reports a lost serial port and tries it again on a timer until it is open. Lost starts a chain
 * of tries in the device's own step runner, and Retry either ends the chain through Back or queues
 * the next try.
 */
#include "tarvik/rig/LostPorts.h"

namespace TRCVR {

LostPorts::LostPorts(std::function<Clock &()> clock, std::function<void(const QString &)> tell,
                     std::function<void(const QString &)> withdraw)
    : clock_(std::move(clock)), tell_(std::move(tell)), withdraw_(std::move(withdraw)) {}

QString LostPorts::Message(const QString &word, const QString &port, const QString &reason) {
    // A single arg call fills the three places in one pass, so a "%3" inside a port name is not
    // replaced.
    return QStringLiteral("%1 port lost: %2: %3").arg(word, port, reason);
}

void LostPorts::Add(int id, Device device) {
    Entry &e = devices_[id];
    e.device = std::move(device);
    e.steps = std::make_unique<StepRunner>(clock_);
    e.waiting = false;
}

void LostPorts::Lost(int id, const QString &port, const QString &reason) {
    const auto it = devices_.find(id);
    if (it == devices_.end())
        return;
    Entry &e = it->second;
    e.told = Message(e.device.word, port, reason);
    if (tell_)
        tell_(e.told);
    // A further loss while waiting renews the report but must not start a second chain of tries.
    if (e.waiting)
        return;
    e.waiting = true;
    e.steps->Run({StepRunner::Pause(kRetryMs), StepRunner::Do([this, id] { Retry(id); })});
}

bool LostPorts::Waiting(int id) const {
    const auto it = devices_.find(id);
    return it != devices_.end() && it->second.waiting;
}

void LostPorts::Retry(int id) {
    Entry &e = devices_.at(id);
    if (!e.waiting)
        return;
    // A port set up anew by the operator meanwhile needs nothing more.
    if (e.device.isOpen && e.device.isOpen()) {
        Back(e);
        return;
    }
    if (e.device.reopen && e.device.reopen()) {
        // Back comes before the restart, so a port lost again during start-up finds the flag clear
        // and gets a new chain.
        Back(e);
        if (e.device.restart)
            e.device.restart();
        return;
    }
    e.steps->Run({StepRunner::Pause(kRetryMs), StepRunner::Do([this, id] { Retry(id); })});
}

void LostPorts::Back(Entry &e) {
    e.waiting = false;
    if (withdraw_ && !e.told.isEmpty())
        withdraw_(e.told);
    e.told.clear();
}

} // namespace TRCVR
