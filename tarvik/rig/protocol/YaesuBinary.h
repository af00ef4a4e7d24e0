#pragma once
// Yaesu five-byte command blocks (four parameter bytes, then the opcode) and
// their binary status replies: FT-1000MP (7), FT-897 (8), FT-857 (9), FT-817 (10)
// and FT-990 (14).

#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <optional>

namespace TRCVR::YaesuBinary {

QByteArray Block(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 opcode);

// Opcode 0A with the frequency in 10 Hz, least significant byte first (FT-1000MP,
// FT-990), or opcode 01 most significant byte first (FT-897/857/817).
std::optional<QByteArray> SetFrequency(qint32 type, qint64 hz);
std::optional<QByteArray> SetMode(qint32 type, const ModeRequest &req);
Sequence SplitOn(qint32 type);
std::optional<QByteArray> SplitOff(qint32 type);
// The status request of the periodic poll: 00 00 00 02 10 or 00 00 00 00 03.
std::optional<QByteArray> StatusPoll(qint32 type);
// Length of the radio's status reply: 16, 32 or 5 bytes (0 for other types).
int StatusLength(qint32 type);

// Decodes one status block of the radio type's length.
std::optional<RigReport> Parse(const QByteArray &block, qint32 type);

} // namespace TRCVR::YaesuBinary
