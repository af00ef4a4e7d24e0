#pragma once
// Icom CI-V frames: IC-706MKIIG (2), IC-7400 (3), IC-7000 (4), IC-756 PRO III (5),
// IC-7700 (6), IC-765 (11), IC-735 (15). A frame is FE FE, the radio address,
// the controller address, the command, optional sub-command and data, FD.

#include "tarvik/rig/protocol/Report.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <initializer_list>
#include <optional>

namespace TRCVR::Icom {

// FE FE, `radio`, `controller`, the body bytes, FD.
QByteArray Frame(quint8 radio, quint8 controller, const QByteArray &body);
// A frame from the controller address E0 to the radio of `type`.
QByteArray Command(qint32 type, std::initializer_list<quint8> body);

// Command 00 with five BCD bytes; the IC-735 gets command 05 with four, a pause,
// a read-back and a restart of the keep-alive count. Empty when the frequency
// does not fit the field or the type is no CI-V radio.
Sequence SetFrequency(qint32 type, qint64 hz);
// The mode frame (command 06), for the IC-7400, IC-756 PRO III and IC-7700 with
// the data-mode frame (1A 06) where RTTY or PSK runs on a sideband; state steps
// set IcomDataMode where that stands for a data mode. No frame for a mode
// without a mode byte.
Sequence SetMode(qint32 type, const ModeRequest &req);
Sequence SplitOn(qint32 type);                   // copy A to B, select A, split on (07 A0, 07 00, 0F 01)
std::optional<QByteArray> SplitOff(qint32 type); // 0F 00; nothing for the IC-735
Sequence AskForTxStatus(qint32 type);            // 1C 00 for types 3, 4, 5, 6, 11
Sequence StartUp(qint32 type);                   // setting frame, read frequency, read mode
QByteArray ReadFrequency(qint32 type);           // 03
QByteArray ReadMode(qint32 type);                // 04

// The logger mode of a CI-V mode byte.
qint32 LoggerMode(quint8 modeByte);

// Decodes one whole frame from the radio of `type`. Frames from any other
// address (among them the echo of the logger's own commands on a one-wire bus)
// give nothing, as do malformed frames.
std::optional<RigReport> Parse(const QByteArray &frame, qint32 type);

} // namespace TRCVR::Icom
