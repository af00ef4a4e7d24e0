#pragma once
// Yaesu text commands and replies: FT-2000/FT-450/FT-950 (radio type 13).

#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::YaesuText {

std::optional<QByteArray> SetFrequency(qint64 hz); // "FA", 8 digits of Hz, ";"
Sequence SplitOn();                                // "AB;" (A to B), "FT1;", "FB;"
QByteArray SplitOff();                             // "FT0;"
Sequence StartUp();                                // wait 15 ms, "AI1;", wait 15 ms, "IF;"
Sequence ShutDown();                               // "AI0;"
QByteArray ReadStatus();                           // "IF;"

// Decodes one reply: "IF" and "FA" (VFO A), "FB" (VFO B), "MD" (mode, not
// followed by the logger), "FT" (split); anything else is Other.
std::optional<RigReport> Parse(const QByteArray &reply);

} // namespace TRCVR::YaesuText
