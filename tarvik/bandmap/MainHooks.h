// The main window's band-map and spot commands as decisions on values: what "Add to Band Map"
// places, what the automatic fill does when the radio moves away from a typed call, the
// cluster line of "Spot last QSO" and the memory-pad row of "Add to Memory Pad". The main
// window reads its fields and state into these inputs and carries out the result.
#pragma once

#include "tarvik/bandmap/SpotStore.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvik::bandmap {

// "Add to Band Map": the entry line's call (trimmed) at the radio's frequency, or, with an
// empty call field, the newest QSO of the recent-QSO list at its receive frequency (in the
// worked colour). Nothing without a call or at 1000 kHz or below.
struct AddInputs {
    QString callField, numField;
    double radioKHz = 0;
    bool hasLatest = false; // the recent-QSO list shows a QSO
    QString latestCall, latestQrgrx;
};
struct AddPlan {
    Placement placement;    // colour: worked for the newest QSO
    bool typedCall = false; // the colour follows the worked-before check: worked or grey
};
std::optional<AddPlan> PlanAddToBandMap(const AddInputs &in);
// The recent-QSO list's column of the receive frequency for a contest index.
int LatestQrgrxColumn(int contestIdx);

// The automatic fill on a change of the radio's frequency. The radio has moved away when it
// lies more than 500 Hz (mode SSB) or 300 Hz (other modes) from the frequency at which the
// call was last edited.
struct AutoFillInputs {
    bool autoFill = false, takeOver = false, searchAndPounce = false, callAutoAdded = false;
    QString callField, numField, mode, status;
    double radioKHz = 0, lastCheckedHz = 0;
};
struct AutoFillPlan {
    // A typed call left on the band map where it was typed (red when the call check reported
    // a needed multiplier, else grey); then the number and call fields are emptied and the
    // focus goes to the call field.
    std::optional<Placement> fill;
    // A call taken from the band map is let go: call and number emptied, the flag cleared.
    bool release = false;
};
AutoFillPlan PlanAutoFill(const AutoFillInputs &in);

// "Spot last QSO": "dx ", the receive frequency with one decimal, a blank, the call (the
// cluster link ends the line).
QString SpotLine(const QString &qrgrx, const QString &call);

// "Add to Memory Pad": call, band, mode, the radio's frequency text and "HHMMz" of utc.
struct MemPadNote {
    QString call, band, mode, frequency, utc;
};
MemPadNote MakeMemPadNote(const QString &call, const QString &band, const QString &mode,
                          const QString &radioText, const QDateTime &utc);

// The memory pad's side of "Add to Memory Pad", installed by the pad: a noted row, and the
// pad's "Diff." column filled again soon. Until one is installed nothing is noted.
class MemPadSink {
public:
    virtual ~MemPadSink() = default;
    virtual void AddNote(const MemPadNote &note) { (void)note; }
    virtual void RefreshSoon() {}
};
MemPadSink &MemPad();
void SetMemPad(MemPadSink *sink);

} // namespace tarvik::bandmap
