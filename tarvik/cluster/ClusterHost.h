// What the cluster windows use of the rest of the logger, behind interfaces that the parts
// providing it install: the main window (Host), the band map (BandMapEntry) and the LAN
// (LanRelay). Until one is installed its base does nothing and answers with empty values.
#pragma once

#include "common/country/Records.h"

#include <QByteArray>
#include <QString>

namespace tarvik {
class LogEvents;
class Scoring;
} // namespace tarvik

namespace tarvik::cluster {

class Host {
public:
    virtual ~Host() = default;
    virtual QString MyCall() const { return {}; }
    // Minutes to subtract from the computer clock for UTC.
    virtual int UtcOffset() const { return 0; }
    // The main window's band and mode ("20m", "CW").
    virtual QString Band() const { return {}; }
    virtual QString Mode() const { return {}; }
    // The open log's scoring; null while no log is open.
    virtual const Scoring *LogScoring() const { return nullptr; }
    virtual bool PluginContest() const { return false; }
    // The definition file's dupe rule (3: one QSO per station in the whole contest).
    virtual int PluginQSOsPerModeOrBand() const { return 0; }
    // Spots come from another station of the LAN.
    virtual bool LanUseDX() const { return false; }
    // The open log's changes; null when there is no main window.
    virtual LogEvents *Events() { return nullptr; }
    // Tunes the logger and the radio; band and mode follow the frequency.
    virtual void QRGInput(double kHz) { (void)kHz; }
    // The call into the entry line (its live check runs), the main window to the front, the
    // caret at the end of the call, the focus in the call field.
    virtual void TakeCall(const QString &call) { (void)call; }
    // The main window to the front, the focus in the call field.
    virtual void FocusEntry() {}
    // The settings window, when it opens next, shows its DX Cluster page.
    virtual void SettingsOnClusterPage() {}
};

// The band map's entry point for an accepted spot on a band: the spot is entered (or the
// station's earlier spot on that band updated) and the map redrawn.
class BandMapEntry {
public:
    virtual ~BandMapEntry() = default;
    virtual void Enter(const DxSpot &spot) { (void)spot; }
};

// The LAN's part: received cluster text for the other stations, and a command of a terminal
// that works via the LAN for the station that has the link.
class LanRelay {
public:
    virtual ~LanRelay() = default;
    virtual void SendCluster(const QString &text) { (void)text; }
    virtual void AskCluster(const QByteArray &line) { (void)line; }
};

// The installed parts (never null); null installs the do-nothing base again.
Host &CurrentHost();
void SetHost(Host *host);
BandMapEntry &BandMap();
void SetBandMap(BandMapEntry *entry);
LanRelay &Lan();
void SetLan(LanRelay *relay);

} // namespace tarvik::cluster
