// Number <-> text conversions by pattern (Format, Val, Str, CDbl). Always "." as decimal
// point and "," as thousands separator, whatever the locale.
#pragma once

#include <QString>

#include <cstdint>

namespace fw {

// Formats a number by a pattern:
//   #    optional digit          0   required digit (pads with zeros: "#000" -> 007)
//   .    decimal point           ,   thousands separator in the integer part
//   -    "-" for a negative value, nothing otherwise
//   +    "+" for a positive value or zero, "-" for a negative one
//   %    the value times 100, followed by "%"
//   \c   the character c literally; any other character is copied as it is
//   a;b;c  sections: a for positive values, b for negatives, c for zero.
// Without "-" or "+" a negative value prints without its sign (use "-#" or a
// second section). Digits beyond the placeholders are never cut ("#000" with
// 12345 gives "12345"); an integer part of 0 printed only by "#" is empty
// ("#.0" with 0.5 gives ".5", "#,###" with 0 gives ""). Rounding is half away
// from zero. A decimal point followed only by "#" that print nothing is dropped.
QString Format(double value, const QString &pattern);

// The number at the start of a text: leading blanks skipped, then an optional
// sign, digits, a "." fraction and an exponent ("1.5e3"); "&h"/"&o"/"&b"
// introduce hexadecimal/octal/binary integers. 0 when the text starts with no number.
double Val(const QString &text);

// The shortest text that reads back as the same number: integers without ".0"
// ("42", "-3"), otherwise the shortest round-trip form ("0.1", "1.5e+20").
QString Str(double value);
QString Str(std::int64_t value);
inline QString Str(int value) {
    return Str(static_cast<std::int64_t>(value));
}

// Text to number: like Val, but "," thousands separators
// in the integer part are skipped ("1,234.5" -> 1234.5).
double CDbl(const QString &text);

// Helpers often needed with the above.
std::int64_t ValInt(const QString &text); // Val, truncated toward zero, clamped to int64

} // namespace fw
