/*
 * Turns values read from the main window into plans that the caller carries out; no window is
 * touched here. A band-map placement starts from the typed call or else from the newest QSO, and
 * the automatic fill chooses between leaving a typed call behind and letting go one taken from the
 * map. Memory-pad notes go through one shared slot, with a sink that does nothing as the fallback.
 */
#include "tarvik/bandmap/MainHooks.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <cmath>

namespace tarvik::bandmap {

std::optional<AddPlan> PlanAddToBandMap(const AddInputs &in) {
    AddPlan plan;
    Placement &p = plan.placement;
    p.call = in.callField.trimmed();
    if (!p.call.isEmpty()) {
        p.kHz = in.radioKHz;
        plan.typedCall = true;
        p.colour = ColourGrey();
    } else if (in.hasLatest) {
        p.call = in.latestCall;
        p.kHz = fw::Val(in.latestQrgrx);
        p.colour = ColourWorked();
    }
    // The negated comparison also refuses a NaN frequency. With neither a typed call nor a QSO the
    // call is still empty and ends here.
    if (p.call.trimmed().isEmpty() || !(p.kHz > 1000))
        return std::nullopt;
    p.band = DXCC::QRGtoxBand(p.kHz);
    p.rxnum = in.numField.trimmed();
    // An empty string, not an unset value: SpotStore::Place then clears the line kept with a spot
    // already on the map, where an unset one would leave it.
    p.fullspot = QString();
    return plan;
}

int LatestQrgrxColumn(int contestIdx) {
    return ContestCaps(contestIdx).recent.vfoA;
}

AutoFillPlan PlanAutoFill(const AutoFillInputs &in) {
    AutoFillPlan plan;
    const double threshold = in.mode == QLatin1String("SSB") ? 500 : 300;
    const double radioHz = in.radioKHz * 1000;
    // A distance of exactly the threshold does not count as moved: in SSB, 14200000 to 14200500 Hz
    // stays, 14200501 has moved.
    const bool moved = in.callField.size() > 0 && in.searchAndPounce && in.radioKHz > 0 &&
                       in.lastCheckedHz > 0 && std::fabs(in.lastCheckedHz - radioHz) > threshold + 1e-6;
    if (!moved)
        return plan;
    if (in.autoFill && !in.callAutoAdded) {
        const QString call = in.callField.trimmed();
        if (call.isEmpty())
            return plan; // a field of blanks holds no call to leave on the map
        Placement p;
        p.call = call;
        p.kHz = in.lastCheckedHz / 1000;
        p.band = DXCC::QRGtoxBand(p.kHz);
        const bool needed = in.status.contains(QLatin1String("needed"), Qt::CaseInsensitive) &&
                            !in.status.contains(QLatin1String("call"), Qt::CaseInsensitive);
        p.colour = needed ? ColourMulti() : ColourGrey();
        p.rxnum = in.numField.trimmed();
        p.fullspot = QString();
        plan.fill = std::move(p);
    } else if (in.takeOver && in.callAutoAdded) {
        plan.release = true;
    }
    return plan;
}

QString SpotLine(const QString &qrgrx, const QString &call) {
    return QStringLiteral("dx ") + fw::Format(fw::Val(qrgrx), QStringLiteral("#.0")) + QLatin1Char(' ') +
           call;
}

MemPadNote MakeMemPadNote(const QString &call, const QString &band, const QString &mode,
                          const QString &radioText, const QDateTime &utc) {
    return {call, band, mode, radioText,
            fw::Format(utc.time().hour(), QStringLiteral("00")) +
                fw::Format(utc.time().minute(), QStringLiteral("00")) + QLatin1Char('z')};
}

namespace {
MemPadSink *&MemPadSlot() {
    static MemPadSink *slot = nullptr;
    return slot;
}
} // namespace

MemPadSink &MemPad() {
    static MemPadSink none;
    MemPadSink *s = MemPadSlot();
    return s ? *s : none;
}

// The slot holds a bare pointer, so the sink must outlive its installation; null brings back the
// fallback.
void SetMemPad(MemPadSink *sink) {
    MemPadSlot() = sink;
}

} // namespace tarvik::bandmap
