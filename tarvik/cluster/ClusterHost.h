// What the spot feed and the cluster windows read and ask of the main window. The
// application hands its implementation to the feed when it makes it; the windows reach it
// through the feed (SpotFeed::Logger).
#pragma once

#include <QString>

namespace tarvik {
class LogEvents;
class Scoring;
} // namespace tarvik

namespace tarvik::cluster {

class Host {
public:
    virtual ~Host() = default;
    virtual QString MyCall() const = 0;
    // Minutes to subtract from the computer clock for UTC.
    virtual int UtcOffset() const = 0;
    // The main window's band and mode ("20m", "CW").
    virtual QString Band() const = 0;
    virtual QString Mode() const = 0;
    // The open log's scoring; null while no log is open.
    virtual const Scoring *LogScoring() const = 0;
    virtual bool PluginContest() const = 0;
    // The definition file's dupe rule (3: one QSO per station in the whole contest).
    virtual int PluginQSOsPerModeOrBand() const = 0;
    // Spots come from another station of the LAN.
    virtual bool LanUseDX() const = 0;
    // The open log's changes; null when there is no main window.
    virtual LogEvents *Events() = 0;
    // Tunes the logger and the radio; band and mode follow the frequency.
    virtual void QRGInput(double kHz) = 0;
    // The call into the entry line (its live check runs), the main window to the front, the
    // caret at the end of the call, the focus in the call field.
    virtual void TakeCall(const QString &call) = 0;
    // The main window to the front, the focus in the call field.
    virtual void FocusEntry() = 0;
    // The settings window, when it opens next, shows its DX Cluster page.
    virtual void SettingsOnClusterPage() = 0;
};

} // namespace tarvik::cluster
