#pragma once
// Tuning VFO A with the mouse wheel: one step of the mode's tuning step per
// wheel line, ten steps with Alt held; down raises the frequency.

#include <QString>
#include <array>
#include <optional>

namespace TRCVR {

// The new VFO A frequency in Hz, or nothing when the wheel does not tune: no
// mode selected (modeItem -1) or its step off, no radio (VFO A unknown), no
// vertical movement, or a result at or below 0 Hz or beyond what any radio takes.
std::optional<qint64> WheelTune(qint32 modeItem, const std::array<qint32, 6> &steps, const QString &vfoA,
                                bool altDown, qint32 lines);

// The tuning step of a settings text ("50Hz" gives 50, "Off" 0).
qint32 TuningStepOf(const QString &text);

} // namespace TRCVR
