// The digital modes' own parts of the main window: the modem bridge, the sound-card
// spectrum, the picked-call rows, the transmit guard and the look-ups of the call
// pick-up.
#pragma once

#include "tarvik/digital/ModemBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/digital/Spectrum.h"
#include "tarvik/digital/TextRouting.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <functional>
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
    std::function<qint64()> now; // the guard's clock in ms (tests set their own)
    qint64 Now() const { return now ? now() : clock.elapsed(); }
    QImage pic, tones;          // the tuning aid's pictures (186 x 54)
    digital::LineEnds lineEnds; // of the text the received text shows
};

// A route keyed the transmitter: the guard starts counting and its watchdog runs.
void DigitalKeyed(WinMain &w);
// Something to send (text handed over, typed or echoed): the guard counts from now.
void DigitalActivity(WinMain &w);
// The watchdog's check: a keyed route that has had nothing to send for its time ends.
void DigitalWatch(WinMain &w);
// The K3 panel's poll on or off (when the panel is open).
void K3PanelPoll(bool on);

} // namespace tarvik
