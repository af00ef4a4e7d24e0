/*
 * Holds one process-wide host pointer and looks it up on each call, with a do-nothing host behind
 * it.
 */
#include "tarvik/settings/SettingsHost.h"

#include "framework/core/SerialPort.h"

namespace tarvik::settings {

namespace {

// Stands in while no logger runs: nothing is shown or restarted.
class NoHost final : public SettingsHost {
public:
    const MainState &State() const override { return state_; }
    QStringList SerialPorts() const override { return fw::SerialPort::PortNames(); }
    void ApplySettings(const ApplyInput &) override {}
    void ReopenPorts(const PortRestart &) override {}

private:
    MainState state_;
};

// Returns the pointer by reference so that SetHost can assign through it.
SettingsHost *&Installed() {
    static SettingsHost *host = nullptr;
    return host;
}

} // namespace

SettingsHost &Host() {
    // A reference fetched before SetHost keeps naming the earlier host, so ask again after a
    // change.
    static NoHost none;
    SettingsHost *host = Installed();
    return host ? *host : none;
}

void SetHost(SettingsHost *host) {
    Installed() = host;
}

SettingsHost *InstalledHost() {
    return Installed();
}

} // namespace tarvik::settings
