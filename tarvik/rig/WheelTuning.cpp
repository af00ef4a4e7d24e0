/*
 * Turns wheel movement into a new frequency in Hz, or nothing when there is no valid step,
 * frequency or movement.
 */
#include "tarvik/rig/WheelTuning.h"

#include "framework/core/Format.h"
#include "tarvik/rig/protocol/Frequency.h"

namespace TRCVR {

std::optional<qint64> WheelTune(qint32 modeItem, const std::array<qint32, 6> &steps, const QString &vfoA,
                                bool altDown, qint32 lines) {
    if (modeItem < 0 || modeItem > 5)
        return std::nullopt;
    qint64 step = steps[static_cast<size_t>(modeItem)];
    if (step <= 0)
        return std::nullopt;
    const auto hz = KHzTextToHz(vfoA);
    if (!hz)
        return std::nullopt;
    if (altDown)
        step *= 10;
    if (lines == 0)
        return std::nullopt;
    // With a step of 10, Alt down and -2 lines, 14025000 becomes 14024800. The product is taken in
    // 64 bits, so it cannot overflow for steps from TuningStepOf.
    const qint64 tuned = *hz + static_cast<qint64>(lines) * step;
    if (tuned <= 0 || tuned > kMaxHz)
        return std::nullopt;
    return tuned;
}

qint32 TuningStepOf(const QString &text) {
    const std::int64_t v = fw::ValInt(text);
    return v > 0 && v < 1'000'000 ? static_cast<qint32>(v) : 0;
}

} // namespace TRCVR
