#pragma once
// Elecraft K3 text commands and its VFO, mode, split and transmit replies
// (radio type 12). The replies for the K3 panel alone are in K3Panel.h.

#include "tarvik/rig/protocol/Kenwood.h"
#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace TRCVR::K3 {

// "FA"/"FB", 11 digits of Hz, ";".
std::optional<QByteArray> SetFrequency(Kenwood::Vfo vfo, qint64 hz);
Sequence SplitOn();    // "SWT13;" (A to B), "FT1;", "FB;"
QByteArray SplitOff(); // "FR0;"
Sequence StartUp(qint32 cwInterface);
Sequence ShutDown(); // "AI0;", wait 15 ms, "K30;"
// One word for the radio's keyer: "KY ", the word (at most 23 characters), " ;".
QByteArray KeyerText(const QByteArray &word);

// The panel text of a mode digit ("LSB", ..., "Data-R"); nothing for 0, 8 and others.
std::optional<QString> ModeText(qint32 digit);
// The panel text of a data sub-mode digit ("Data A", "AFSK A", "FSK D", "PSK D").
std::optional<QString> SubModeText(qint32 digit);
// The logger mode of a data sub-mode digit (0 none).
qint32 SubModeLoggerMode(qint32 digit);

// Decodes one K3 reply: "IF", "FA", "FB", "FR0"/"FT0", "FT1", "DT", "MD$", "MD",
// "TQ1", "TQ0", "KS", "KY" and the panel replies; anything else is Other.
std::optional<RigReport> Parse(const QByteArray &reply);

} // namespace TRCVR::K3
