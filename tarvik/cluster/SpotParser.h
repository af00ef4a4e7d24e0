// Received cluster lines read as spots, and a spot's band and mode from its frequency.
//
// A spot line starts with "DX de " (letter case ignored) and carries the spotter (ended by a
// colon), the frequency in kHz, the spotted call, a comment and the node's time stamp
// ("1234Z"), which a locator or other text may follow:
//
//     DX de N0CALL:    14025.0  ZZ9ZZ        CQ WW TEST                     1234Z
//     DX de DK9IP-#:   7018.5  OK1FFU       CW 21 dB 24 WPM CQ              1234Z JO40
//
// The fields are found by the line's structure (colon, blanks, the last time stamp), so long
// spotter calls that touch the frequency, VHF frequencies and trailing locators read alike. A
// node that sends its time stamp without the Z ("... CW 1234", "... CW 1234 JO40") is read with
// that time.
#pragma once

#include <QString>

#include <optional>

namespace tarvik::cluster {

struct SpotLine {
    QString spotter;  // as sent, without its colon ("DK9IP-#")
    QString qrgText;  // the frequency field as sent ("14025.0")
    double kHz = 0;   // its value
    QString call;     // the spotted call, upper-cased
    QString comment;  // the text between the call and the time stamp, trimmed
    QString time;     // the four digits of the time stamp; empty when the line has none
    QString fullLine; // the line as received
};

// The longest call the logger takes (the entry line's call field).
constexpr int kMaxCall = 16;

// The line read as a spot; nullopt when it is none: no "DX de " at its start, or no spotter,
// frequency (a number in an amateur band, InAmateurBand) or call (at most kMaxCall letters,
// digits and "/" between its parts, with a letter and a digit) where the structure puts them,
// or a time stamp that is no time of day ("2400Z").
std::optional<SpotLine> ParseSpotLine(const QString &line);

// The frequency lies in a band of the logger's band edges (those in force and the VHF
// bands) or in another band of the amateur service (2200 m ... 1.2 mm).
bool InAmateurBand(double kHz);

// The spotter's call for its country: without a "-#" or "-1" suffix.
QString SpotterBaseCall(const QString &spotter);

// A spot's band and mode.
struct SpotClass {
    int band = 0;     // 1..10 (DXCC::QRGtoxBand), 0 when no band holds the frequency
    int mode = 0;     // 1 CW, 2 digital, 3 phone segment; 0 none (no band, or a VHF contest)
    QString modeText; // "?", "CW", "BPSK", "RTTY", "Digi" or "SSB"
    QString bandWord; // "20m", ...; empty for band 0
};

// In the digital segment the comment decides: "PSK" anywhere gives BPSK, else "RTTY" gives
// RTTY, else Digi.
SpotClass ClassifySpot(double kHz, const QString &comment);

// The mode a spot stands for in the multiplier and worked-before checks: "RTTY" for "Digi".
QString CheckMode(const QString &modeText);

} // namespace tarvik::cluster
