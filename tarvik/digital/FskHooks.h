#pragma once
// The microHAM keyer's FSK channel as the digital text routing uses it: key and unkey
// the transmitter, send one character (the driver converts it to Baudot and answers
// the feeder's next period: 180, 360 or 540 ms, 0 when the character has no code),
// and the transmit reverse setting. The keyer driver installs these; until it does
// they do nothing.

#include <QChar>

#include <functional>

namespace tarvik::digital::fsk {

struct Hooks {
    std::function<void()> pttOn;
    std::function<void()> pttOff;
    std::function<int(QChar c)> sendChar;
    std::function<void(bool reverse)> setRevers;
};

Hooks &Keyer();

} // namespace tarvik::digital::fsk
