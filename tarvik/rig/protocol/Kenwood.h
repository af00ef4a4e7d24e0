#pragma once
// Kenwood text commands and replies: TS-570 (radio type 1) and TS-590S (16).

#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::Kenwood {

enum class Vfo { A, B };

// "FA"/"FB", 11 digits of Hz, ";"; nothing for a frequency the field cannot hold.
std::optional<QByteArray> SetFrequency(Vfo vfo, qint64 hz);
// The mode command and its "FS" companion in one write ("MD3;FS1;"); nothing
// for a mode or setting without a row.
std::optional<QByteArray> SetMode(const ModeRequest &req);
// VFO B := VFO A (when known), the mode command with VFO B receiving, split on,
// and the question for VFO B.
Sequence SplitOn(std::optional<qint64> vfoAHz, const std::optional<QByteArray> &modeCommand);
QByteArray SplitOff(); // "FR0;FT0;"
Sequence StartUp(qint32 type, qint32 cwInterface);
Sequence ShutDown(); // "AI0;"

QByteArray ReadStatus();     // "IF;"
QByteArray ReadVfoB();       // "FB;"
QByteArray ReadKeyerSpeed(); // "KS;"
// "KS" and the speed in three digits; nothing outside 1..999 wpm. Also the K3's.
std::optional<QByteArray> KeyerSpeed(qint32 wpm);
// One word for the radio's keyer: "KY ", the word padded to 24 characters, ";".
QByteArray KeyerText(const QByteArray &word);

// The logger mode for a Kenwood mode digit (0 none).
qint32 LoggerMode(qint32 type, qint32 digit);

// Decodes one reply ("IF", "FA", "FB", "MD", "KS", "KY"; others are Other).
std::optional<RigReport> Parse(const QByteArray &reply, qint32 type);

} // namespace TRCVR::Kenwood
