#pragma once
// The logger's preferences as the start-up takes them: the settings window's keys go
// into the shared state (Preferences::ApplyTo), the rest (menu check marks, the
// tuning-aid controls, the windows to reopen, the log to open, the band edges, the
// radio type) into a record the window applies. Nothing is saved from here; a file that
// cannot be read is set aside first (plistPreferences), so the defaults stand.

#include "tarvik/core/MainState.h"
#include "tarvik/settings/OptionKeys.h"
#include "tarvik/settings/Preferences.h"

#include "common/country/DXCC.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tarvik {

struct StartupPreferences {
    // Check marks of menu items, by item name, in reading order.
    std::vector<std::pair<QString, bool>> marks;
    bool txLock = false;
    int spectrumWidth = 0;        // PopFilter row
    int spectrumDB = 2;           // PopDB row
    int tuningAidType = 0;        // PopSpectrum row
    int radioType = 0;            // TRCVRType: 0 no radio
    bool rttyPortMissing = false; // the RTTY TNC's port is not among the computer's ports
    QString logFileName;
    bool winTermIsOpen = false, winMapIsOpen = false, winBandMapIsOpen = false, winK3IsOpen = false;
    DXCC::QrgTable qrg = DXCC::DefaultQrgTable();
    bool qrgDefaulted = false; // an edge was missing or not positive: the built-in value stands in
    // Keys stored with a type their reader cannot take: their defaults stand in.
    QStringList unreadableKeys;

    bool Mark(const QString &item, bool fallback) const;
};

// What the start-up takes from the values read: the shared state is filled, the rest
// returned. systemOffsetMinutes is the computer's offset from UTC (used when AutoUTC is
// on); portExists tells whether a serial port of that name exists.
StartupPreferences TakeStartupPreferences(const Preferences &prefs, const OptionStates &options,
                                          MainState &state, int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists);
// The same, read from the preferences file at path (no file: every key at its default; a
// damaged file is renamed to "<name>.damaged" and reported, then read as none).
StartupPreferences ReadStartupPreferences(const QString &path, MainState &state, int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists);
// What the operator is told once about the unreadable keys of the preferences file at path.
QString UnreadablePreferencesMessage(const QString &path, const QStringList &keys);

} // namespace tarvik
