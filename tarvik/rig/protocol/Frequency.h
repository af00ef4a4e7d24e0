#pragma once
// Frequencies: kHz to whole Hz, the frequency fields of the commands and
// replies, and the texts the logger shows ("14025.500", "Split: -2.5").
// Hz are 64-bit throughout, so microwave frequencies do not overflow.

#include "tarvik/rig/protocol/RadioTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace TRCVR {

// Highest frequency any field can carry (11 digits of Hz).
constexpr qint64 kMaxHz = 99'999'999'999LL;

// kHz to the nearest whole Hz; nothing for NaN, infinity, 0, negatives and
// values beyond kMaxHz.
std::optional<qint64> KHzToHz(double kHz);
// The leading decimal number of a kHz text ("7000.01", "14025.500", "1822")
// read exactly to the nearest Hz; a comma counts as the decimal point. Nothing
// when the text does not begin with a number or the number is 0.
std::optional<qint64> KHzTextToHz(QStringView text);
double HzToKHz(qint64 hz);

// The kHz text of the rig state: kHz with exactly three decimals and a point.
QString FrequencyText(qint64 hz);
// The main window's split line: "Split: " and VFO A minus VFO B in kHz with
// one decimal and a sign ("+#.0": -2.5, +.5). An empty text counts as 0.
QString SplitLine(const QString &vfoA, const QString &vfoB);

// A frequency offset in kHz with one decimal and a sign; minIntDigits 0 gives
// "+#.0" (+.5, -2.5), 1 gives "+##0.0" (+0.5).
QString OffsetText(qint64 hz, int minIntDigits);

// The value written for `hz` in the radio type's frequency field (Hz or 10 Hz
// units, rounded to the nearest unit), or nothing when the type has no field or
// the value is 0 or needs more digits than the field has.
std::optional<qint64> FieldValue(qint32 type, qint64 hz);

// Decimal digits of `value`, zero-padded to `width`; nothing when it does not fit.
std::optional<QByteArray> Digits(qint64 value, int width);
// `value` as `bytes` BCD bytes, two digits a byte; nothing when it does not fit.
std::optional<QByteArray> Bcd(qint64 value, int bytes, bool leastSignificantFirst);

// Reply fields. Each gives Hz, or nothing for a field of the wrong length or
// with a nibble that is no decimal digit.
std::optional<qint64> ReadDigits(const QByteArray &text, int from, int count); // from: 0-based
std::optional<qint64> MakeQRG(const QByteArray &field,
                              qint32 type);                  // CI-V BCD, LSB first: 5 bytes, 4 for the IC-735
std::optional<qint64> MakeYaesuQRG(const QByteArray &field); // FT-1000MP: 4 bytes binary in 0.625 Hz
std::optional<qint64>
MakeYaesuTwoQRG(const QByteArray &field); // FT-897/857/817: 4 BCD bytes in 10 Hz, MSB first
std::optional<qint64> MakeYaesu990QRG(const QByteArray &field); // FT-990: 3 bytes binary in 10 Hz

} // namespace TRCVR
