// The digital modes' own parts of the main window: the modem bridge, the sound-card
// spectrum, the picked-call rows, the transmit guard and the look-ups of the call
// pick-up.
#pragma once

#include "tarvik/digital/ModemBridge.h"
#include "tarvik/digital/Spectrum.h"
#include "tarvik/digital/TextRouting.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace tarvik {

struct WinMain::DigitalSide {
    DigitalSide() { clock.start(); }
    std::unique_ptr<digital::ModemBridge> modem;
    std::unique_ptr<digital::SpectrumSource> spectrum;
    QString modemStatus; // what the status line last said of the modem
    digital::TxGuard guard;
    std::unique_ptr<QTimer> watchdog; // checks the guard every second while a route is keyed
    QElapsedTimer clock;
    QImage pic, tones; // the tuning aid's pictures (186 x 54)
};

// A route keyed the transmitter: the guard starts counting and its watchdog runs.
void DigitalKeyed(WinMain &w);
// The K3 panel's poll on or off (when the panel is open).
void K3PanelPoll(bool on);

} // namespace tarvik
