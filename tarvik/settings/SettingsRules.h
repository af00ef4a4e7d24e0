// Conversions between what the settings store or show and what the running
// logger uses: numbers read from texts whatever the desktop's locale, the
// keyer's mode register, tuning steps, twilight angle, the UTC popup position
// and the auto-CQ pause label.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tarvik::settings {

// The number a text begins with (leading blanks skipped), 0 when it begins
// with none. A decimal point or a decimal comma is taken; no digit grouping.
double LeadingNumber(const QString &text);
// The same, when the text holds nothing but that number (blanks around it
// allowed); nullopt for an empty text or one with anything else in it.
std::optional<double> WholeNumber(const QString &text);
// LeadingNumber as an integer (the fraction cut off).
int LeadingInt(const QString &text);
// A number as the settings write it: point as decimal mark, no trailing zeros
// (1810, 14000.5).
QString NumberText(double value);

// The WinKeyer mode register as eight "0"/"1", most significant bit first:
// mode bits 0 and 1, the key mode as two binary digits, mode bits 2 to 5.
QString Modestring(const std::array<bool, 6> &modeBits, int keyerMode);
// A tuning-step item ("250Hz", "Off") as hertz; 0 for "Off".
int TuningStepHz(const QString &item);
// The stored twilight position (0, 1, 2) as degrees (-6, -12, -18); nullopt
// for any other value.
std::optional<int> TwilightDegrees(int sunBelow);
// Minutes of the computer clock ahead of UTC for a stored UTC position
// (12 is UTC): (position - 12) x 60.
int UtcMinutes(int utcPosition);
// The UTC popup position (0 "-12" .. 24 "+12") for an offset of the computer
// in seconds: whole hours rounded towards zero, kept inside the popup.
int UtcPosition(int offsetSeconds);
// An auto-CQ pause in milliseconds as its label shows it: seconds with one
// decimal and no digit before the point below one second (".5 sec", "2.5 sec").
QString AutoCqLabel(int ms);

// Whether two port names (a listed name such as "ttyUSB0", or a typed path
// such as a /dev/serial/by-id/ link) name the same device: equal names
// (letter case ignored), or names that lead to the same device file. Empty
// names name nothing.
bool SamePort(const QString &a, const QString &b);

} // namespace tarvik::settings
