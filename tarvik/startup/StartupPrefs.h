#pragma once
// The logger's preferences as the start-up reads them: the shared state's keys go into the
// state, the rest (menu check marks, the windows to reopen, the log to open, the band
// edges) into a record the window applies. Reads only: a default given for a missing key
// lives in the tree in memory and is never saved from here.

#include "tarvik/core/MainState.h"

#include "common/country/DXCC.h"

#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class plistDict;

namespace tarvik {

struct StartupPreferences {
    // Check marks of menu items, by item name, in reading order.
    std::vector<std::pair<QString, bool>> marks;
    bool txLock = false;
    int spectrumWidth = 0;           // PopFilter row
    int spectrumDB = 2;              // PopDB row
    int tuningAidType = 0;           // PopSpectrum row
    std::array<int, 6> tuningStep{}; // Hz per step, 0 off; CW, RTTY, SSB, BPSK, FM, HELL
    bool ctSpacing = false;          // contest word spacing (CWModeBit5)
    int rttyTrxMode = 0;
    int radioType = 0;            // TRCVRType: 0 no radio
    bool rttyPortMissing = false; // the RTTY TNC's port is not among the computer's ports
    QString logFileName;
    bool winTermIsOpen = false, winMapIsOpen = false, winBandMapIsOpen = false, winK3IsOpen = false;
    DXCC::QrgTable qrg{};
    bool qrgDefaulted = false; // an edge was missing or not positive: the built-in value stands in

    bool Mark(const QString &item, bool fallback) const;
};

// Reads the keys of the start-up into the state and the record. systemOffsetMinutes is the
// computer's offset from UTC (used when AutoUTC is on); portExists tells whether a serial
// port of that name exists.
StartupPreferences ReadStartupPreferences(plistDict &root, MainState &state, int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists);

// The WinKeyer mode register: bits 7 and 6 from modeBits 0 and 1, the keyer mode as two
// binary digits, then modeBits 2 to 5.
QString BuildModestring(const std::array<bool, 6> &modeBits, int keyerMode);
// SunBelow 0, 1, 2 -> -6, -12, -18; any other value keeps `current`.
int TwilightFromSunBelow(int sunBelow, int current);
// The number a text begins with (leading blanks skipped), 0 when none ("250Hz" -> 250).
int LeadingNumber(const QString &text);

} // namespace tarvik
