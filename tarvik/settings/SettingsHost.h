// What the settings window needs of the running logger, and nothing more: the
// shared state it shows, the serial ports it offers, the hand-over of saved
// settings and the restart of the ports. The main window implements it; a test
// installs a fake that records what was asked.
//
//     settings::SetHost(&myHost);           // the main window does this
//     settings::Host().State().own.MyCall;  // what the window reads
#pragma once

#include "tarvik/core/MainState.h"
#include "tarvik/settings/SettingsApply.h"

#include <QStringList>

namespace tarvik::settings {

// The ports a save re-opens from the preferences file just written.
struct PortRestart {
    bool radio = false; // the radio's CAT port, and the radio's start-up after it
    bool keyer = true;  // the CW keyer's port
    bool router = true; // the microHAM router's port
    bool operator==(const PortRestart &) const = default;
};

class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // The running logger's shared state, as the window shows it.
    virtual const MainState &State() const = 0;
    // The serial devices the logger can open, in the system's order.
    virtual QStringList SerialPorts() const = 0;
    // Hands saved settings to the running logger: its state, and what it shows
    // and runs (labels, the sent-exchange field, menu marks, timers, restarts).
    virtual void ApplySettings(const ApplyInput &input) = 0;
    // Re-opens the ports from the preferences file just written.
    virtual void ReopenPorts(const PortRestart &ports) = 0;
};

// The host the settings window works for. With none installed: a fresh state,
// the system's serial ports, and a hand-over and restart that do nothing.
SettingsHost &Host();
// Installs a host (null: none); the host outlives its installation.
void SetHost(SettingsHost *host);
// The installed host, or null.
SettingsHost *InstalledHost();

} // namespace tarvik::settings
