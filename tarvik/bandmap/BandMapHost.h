// What the band map windows use of the main window, behind an interface that the main
// window installs (tests install a fake). Until one is installed the base answers with
// empty values and does nothing.
#pragma once

#include <QString>

namespace tarvik::bandmap {

class Host {
public:
    virtual ~Host() = default;
    // The main window's band (1..10), 0 when none is chosen.
    virtual int BandIndex() const { return 0; }
    // The radio's VFO A in kHz, 0 while no radio reports.
    virtual double RadioKHz() const { return 0; }
    // Minutes to subtract from the computer clock for UTC.
    virtual int UtcOffset() const { return 0; }
    // Search-and-pounce operating, and the QSO menu's "Take Over from Band Map".
    virtual bool SearchAndPounce() const { return false; }
    virtual bool TakeOverOn() const { return false; }
    // The open log's contest counts a station once in the whole contest: a logged call is
    // marked worked on every band.
    virtual bool WorkedOnAllBands() const { return false; }
    // Tunes the logger and the radio to a frequency (band and mode follow it).
    virtual void QRGInput(double kHz) { (void)kHz; }
    // A click on a label: the received number (when not empty) and the call into the entry
    // line, the focus in the call field, the main window to the front; the call counts as
    // taken from the band map.
    virtual void TakeSpot(const QString &call, const QString &rxnum) { (void)call, (void)rxnum; }
    // The take-over while tuning: the same fields and flag, nothing brought to the front.
    virtual void FillFromMap(const QString &call, const QString &rxnum) { (void)call, (void)rxnum; }
};

// The installed host (never null); null installs the do-nothing base again.
Host &CurrentHost();
void SetHost(Host *host);

} // namespace tarvik::bandmap
