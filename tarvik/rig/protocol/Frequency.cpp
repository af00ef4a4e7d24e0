/*
 * Converts frequencies between kHz numbers, display texts, whole Hz and the digit or binary fields
 * of radio commands and replies. Whole Hz is the common form: input is first brought to Hz, and
 * output is made from Hz. Outgoing values pass FieldValue, which picks unit and limit by radio
 * type, before Digits or Bcd lays them out. Failures come back as an empty optional, so a bad
 * field is not mistaken for a frequency.
 */
#include "tarvik/rig/protocol/Frequency.h"

#include <algorithm>
#include <cmath>

namespace TRCVR {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Sign, integer part (at least minIntDigits digits) and one decimal of a value
// in tenths.
QString SignedTenths(qint64 tenths, int minIntDigits) {
    const QChar sign = tenths < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The sign is split off first, so that division and remainder work on a positive number. 5
    // gives +.5 with no minimum digits and +0.5 with one.
    const qint64 a = tenths < 0 ? -tenths : tenths;
    const qint64 whole = a / 10;
    QString intPart = whole == 0 ? QString() : QString::number(whole);
    while (intPart.size() < minIntDigits)
        intPart.prepend(QLatin1Char('0'));
    return sign + intPart + QLatin1Char('.') + QString::number(a % 10);
}

// Hz difference to tenths of kHz, halves away from zero.
qint64 HzToTenthsKHz(qint64 hz) {
    // -2500 gives -25, but -40 gives 0, which SignedTenths then shows with a plus sign.
    return hz >= 0 ? (hz + 50) / 100 : -((-hz + 50) / 100);
}

qint64 TextHzOrZero(const QString &text) {
    return KHzTextToHz(text).value_or(0);
}

} // namespace

std::optional<qint64> KHzToHz(double kHz) {
    if (!std::isfinite(kHz) || kHz <= 0)
        return std::nullopt;
    const double hz = std::round(kHz * 1000.0);
    // Tested after rounding: 0.0004 kHz is positive but rounds to 0 Hz, so it gives nothing.
    if (hz < 1 || hz > static_cast<double>(kMaxHz))
        return std::nullopt;
    return static_cast<qint64>(hz);
}

std::optional<qint64> KHzTextToHz(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    qint64 whole = 0;
    int intDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++intDigits) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Checked at each digit, so that a long run of digits stops here before it can overflow.
        if (whole > kMaxHz / 1000)
            return std::nullopt;
    }
    qint64 frac = 0; // in Hz
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))) {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fracDigits) {
            const int d = text[i].unicode() - '0';
            // Three decimals are whole Hz, the fourth decides the rounding and further ones are
            // skipped. "7000.0196" gives 7000000 + 19 + 1 = 7000020 Hz.
            if (fracDigits < 3)
                frac = frac * 10 + d;
            else if (fracDigits == 3)
                roundUp = d >= 5;
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    // Missing decimals count as zeros: "14025.5" has read 5 so far and needs 500 Hz.
    for (int k = std::min(fracDigits, 3); k < 3; ++k)
        frac *= 10;
    const qint64 hz = whole * 1000 + frac + (roundUp ? 1 : 0);
    if (hz <= 0 || hz > kMaxHz)
        return std::nullopt;
    return hz;
}

double HzToKHz(qint64 hz) {
    return static_cast<double>(hz) / 1000.0;
}

QString FrequencyText(qint64 hz) {
    const qint64 a = hz < 0 ? -hz : hz;
    return QStringLiteral("%1%2.%3")
        .arg(hz < 0 ? QStringLiteral("-") : QString())
        .arg(a / 1000)
        .arg(a % 1000, 3, 10, QLatin1Char('0'));
}

QString OffsetText(qint64 hz, int minIntDigits) {
    return SignedTenths(HzToTenthsKHz(hz), minIntDigits);
}

QString SplitLine(const QString &vfoA, const QString &vfoB) {
    return QStringLiteral("Split: ") + OffsetText(TextHzOrZero(vfoA) - TextHzOrZero(vfoB), 0);
}

std::optional<qint64> FieldValue(qint32 type, qint64 hz) {
    const RadioType *r = Radio(type);
    if (!r || hz <= 0)
        return std::nullopt;
    qint64 value = hz;
    qint64 limit = 0;
    switch (r->field) {
    case FreqField::Text11Hz:
        limit = 99'999'999'999LL;
        break;
    case FreqField::Bcd5Hz:
        limit = 9'999'999'999LL;
        break;
    case FreqField::Text8Hz:
    case FreqField::Bcd4Hz:
        limit = 99'999'999LL;
        break;
    case FreqField::Bcd4TenHzLsbFirst:
    case FreqField::Bcd4TenHzMsbFirst:
        // Rounds to the nearest 10 Hz: 14025506 gives 1402551. The checks below see the rounded
        // value, so 3 Hz becomes 0 and is refused.
        value = (hz + 5) / 10;
        limit = 99'999'999LL;
        break;
    case FreqField::None:
        return std::nullopt;
    }
    if (value <= 0 || value > limit)
        return std::nullopt;
    return value;
}

std::optional<QByteArray> Digits(qint64 value, int width) {
    if (value < 0)
        return std::nullopt;
    QByteArray d = QByteArray::number(value);
    if (d.size() > width)
        return std::nullopt;
    return QByteArray(width - d.size(), '0') + d;
}

std::optional<QByteArray> Bcd(qint64 value, int bytes, bool leastSignificantFirst) {
    // Two digits a byte: 14025500 in four bytes is 14 02 55 00, or 00 55 02 14 with the least
    // significant byte first.
    const auto d = Digits(value, bytes * 2);
    if (!d)
        return std::nullopt;
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        const int hi = d->at(2 * i) - '0';
        const int lo = d->at(2 * i + 1) - '0';
        out.append(static_cast<char>(hi * 16 + lo));
    }
    if (leastSignificantFirst)
        std::reverse(out.begin(), out.end());
    return out;
}

std::optional<qint64> ReadDigits(const QByteArray &text, int from, int count) {
    if (from < 0 || count <= 0 || from + count > text.size())
        return std::nullopt;
    qint64 v = 0;
    for (int i = from; i < from + count; ++i) {
        const char c = text.at(i);
        // One character that is no digit rejects the whole field; a partly read number is not
        // returned.
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

namespace {

// BCD bytes, most significant first in `order`; nothing for a nibble above 9.
std::optional<qint64> FromBcd(const QByteArray &field, bool leastSignificantFirst) {
    qint64 v = 0;
    for (int k = 0; k < field.size(); ++k) {
        // Walks from the most significant byte in either order, so the sum below is the same for
        // both.
        const int i = leastSignificantFirst ? static_cast<int>(field.size()) - 1 - k : k;
        const auto b = static_cast<unsigned char>(field.at(i));
        const int hi = b >> 4, lo = b & 0x0F;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        v = v * 100 + hi * 10 + lo;
    }
    return v;
}

quint32 BigEndian(const QByteArray &field) {
    quint32 v = 0;
    for (char c : field)
        v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

} // namespace

std::optional<qint64> MakeQRG(const QByteArray &field, qint32 type) {
    // The length must fit the type exactly, since a missing or extra byte would shift the value by
    // a factor of 100.
    const int n = Caps(type).field == FreqField::Bcd4Hz ? 4 : 5;
    if (field.size() != n)
        return std::nullopt;
    return FromBcd(field, true);
}

std::optional<qint64> MakeYaesuQRG(const QByteArray &field) {
    if (field.size() != 4)
        return std::nullopt;
    // Sixteen units of 0.625 Hz make 10 Hz: 22440800 / 16 * 10 = 14025500. The division drops the
    // remainder, so the result is in whole 10 Hz steps.
    return static_cast<qint64>(BigEndian(field) / 16) * 10;
}

std::optional<qint64> MakeYaesuTwoQRG(const QByteArray &field) {
    if (field.size() != 4)
        return std::nullopt;
    const auto v = FromBcd(field, false);
    if (!v)
        return std::nullopt;
    // Bytes 01 40 25 50 read as 1402550, which is 14025500 Hz.
    return *v * 10;
}

std::optional<qint64> MakeYaesu990QRG(const QByteArray &field) {
    if (field.size() != 3)
        return std::nullopt;
    return static_cast<qint64>(BigEndian(field)) * 10;
}

} // namespace TRCVR
