#pragma once
// Kenwood text commands and replies: TS-570 (radio type 1) and TS-590S (16).

#include "tarvik/rig/protocol/RadioTypes.h"
#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::Kenwood {

enum class Vfo { A, B };

// "FA"/"FB", 11 digits of Hz, ";"; nothing for a frequency the field cannot hold.
std::optional<QByteArray> SetFrequency(Vfo vfo, qint64 hz);
// VFO B := VFO A (when known), the mode command with VFO B receiving, split on,
// and the question for VFO B.
Sequence SplitOn(std::optional<qint64> vfoAHz, const std::optional<QByteArray> &modeCommand);
QByteArray SplitOff(); // "FR0;FT0;"
// Status first (TS-590S), automatic reports on, and with the radio's keyer as
// the CW interface its speed asked for once or polled.
Sequence StartUp(const RadioType &radio, qint32 cwInterface);
Sequence ShutDown(); // "AI0;"

QByteArray ReadStatus();     // "IF;"
QByteArray ReadVfoB();       // "FB;"
QByteArray ReadKeyerSpeed(); // "KS;"
// "KS" and the speed in three digits; nothing outside 1..999 wpm. Also the K3's.
std::optional<QByteArray> KeyerSpeed(qint32 wpm);
// One word for the radio's keyer: "KY ", the word padded to 24 characters, ";".
QByteArray KeyerText(const QByteArray &word);

// Decodes one reply ("IF", "FA", "FB", "MD", "KS", "KY"; others are Other).
std::optional<RigReport> Parse(const QByteArray &reply, qint32 type);

} // namespace TRCVR::Kenwood
