#pragma once
// What the entry line asks of parts of the logger that are built elsewhere: the radio
// (TRCVR), the external modem program, speech, the world map and the LAN. The base class
// answers as if none of them were there and does nothing, except for the world map, which it
// reaches when one is open (tarvik/geo's MapLink); each part overrides what it provides.

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik::entry {

class EntryLinks {
public:
    virtual ~EntryLinks() = default;

    // Radio: what it reported last, and the commands the entry line sends.
    virtual QString AVFOQRG() const { return {}; } // VFO A in kHz as text, empty while unknown
    virtual bool SplitOn() const { return false; }
    virtual int TRXType() const { return 0; }
    virtual void SetVFOA(double kHz) { (void)kHz; }
    virtual void SetMode(int mode, int band) { (void)mode, (void)band; }
    virtual void SplitOnn() {}
    virtual void SplitOff() {}

    // Keying on the rig port's lines: its queue is emptied.
    virtual void ClearRigCwQueue() {}

    // External modem program: drop the named modem's pending transmit text.
    virtual void FlushCocoa(const QString &modem) { (void)modem; }

    // Speech, queued behind what is being spoken.
    virtual void Speak(const QString &text) { (void)text; }

    // World map window: the open map (tarvik/geo's MapLink), if any.
    virtual bool WinMapIsOpen() const;
    virtual void DrawStation(const QString &locator);
    virtual void DrawPath(const QString &from, const QString &to);

    // LAN: tell the other stations the new operator.
    virtual void NewOp(const QString &op) { (void)op; }
};

// The shared do-nothing links.
EntryLinks &NoLinks();

} // namespace tarvik::entry
