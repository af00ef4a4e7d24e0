// Band, mode and continent words and indices, the band-edge table and the
// frequency rules.

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <cmath>
#include <limits>

namespace DXCC {

namespace {

// Translates band, mode and continent words to numeric indices and back, and finds the band and
// mode of a frequency. The word tables keep slot 0 empty, so an entry's position is its index,
// counted from 1. mBandtox, XtoMband and QRGtoxBand ask the environment on each call whether the
// contest is VHF, so index 1 means 160m or 2m depending on that setting. HF frequency lookups read
// the changeable table qrg, VHF lookups the fixed ranges.
const char *const kHfBands[11] = {"", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char *const kHfCabrillo[11] = {"",      "1800",  "3500",  "7000",  "10100", "14000",
                                     "18000", "21000", "24900", "28000", "50"};
const char *const kVhfBands[11] = {"",    "2m",  "70cm",   "23cm", "13cm", "9cm",
                                   "6cm", "3cm", "1.25cm", "6mm",  "4mm"};
// MHz, both ends inside the band.
const double kVhfRanges[11][2] = {{0, 0},         {144, 148},     {430, 440},    {1240, 1300},
                                  {2320, 2450},   {3400, 3475},   {5650, 5850},  {10000, 10500},
                                  {24000, 24250}, {47000, 47200}, {76000, 81000}};
// The order matters: QRGtoxMode returns 1, 2 or 3 as indices into this table.
const char *const kModes[7] = {"", "CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
const char *const kContinents[8] = {"", "Eu", "NA", "SA", "Af", "As", "Oc", "An"};

bool Vhf() {
    return CountryEnv::Env().VHFContest();
}

const char *const *BandTable() {
    return Vhf() ? kVhfBands : kHfBands;
}

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The number at the start of a text (blanks skipped), 0 when there is none.
double LeadingNumber(const QString &text) {
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const int start = i;
    while (i < n && t[i].isDigit())
        ++i;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit())
            ++i;
    }
    // A sign, a point or both without a digit is no number: "-." stops here with 0, while "14025.5
    // kHz" goes on as 14025.5.
    if (i == start || (i == start + 1 && t[start] == QLatin1Char('.')))
        return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

// The built-in band edges (kHz).
constexpr QrgTable kDefaultQrg = {{
    {0, 0, 0, 0, 0},
    {0, 1810, 1835, 1835, 1950},
    {0, 3500, 3580, 3600, 3800},
    {0, 7000, 7035, 7040, 7100},
    {0, 10100, 10130, 10150, 10150},
    {0, 14000, 14068, 14100, 14350},
    {0, 18068, 18110, 18130, 18168},
    {0, 21000, 21068, 21150, 21450},
    {0, 24890, 24920, 24930, 24990},
    {0, 28000, 28068, 28300, 29700},
    {0, 50080, 50150, 51000, 51000},
}};

// Working copy of the edges, read by the HF branch of the frequency lookups. constinit fills it
// before any dynamic initialisation runs, so start-up code can already use it.
constinit QrgTable qrg = kDefaultQrg;

const QrgTable &DefaultQrgTable() {
    return kDefaultQrg;
}

double DefaultQrg(int band, int column) {
    if (band < 1 || band > 10 || column < 1 || column > 4)
        return 0;
    return kDefaultQrg[band][column];
}

void ResetQrgToDefaults() {
    qrg = kDefaultQrg;
}

qint32 mBandtox(const QString &band) {
    return BandIndexOf(band, Vhf());
}

// Takes the VHF choice as an argument, so a caller can look up either table whatever the current
// contest is.
qint32 BandIndexOf(const QString &band, bool vhf) {
    const char *const *table = vhf ? kVhfBands : kHfBands;
    for (int i = 1; i <= 10; ++i)
        if (Same(band, table[i]))
            return i;
    return 0;
}

QString XtoMband(qint32 band) {
    if (band < 1 || band > 10)
        return QString();
    return QLatin1String(BandTable()[band]);
}

// An unknown mode gives -1, unlike an unknown band or continent, which gives 0.
qint32 Modetox(const QString &mode) {
    for (int i = 1; i <= 6; ++i)
        if (Same(mode, kModes[i]))
            return i;
    return -1;
}

QString XtoMode(qint32 mode) {
    return mode >= 1 && mode <= 6 ? QString::fromLatin1(kModes[mode]) : QString();
}

qint32 QRGtoxBand(double kHz) {
    if (Vhf()) {
        const double mhz = kHz / 1000.0;
        for (int i = 1; i <= 10; ++i)
            if (kVhfRanges[i][0] <= mhz && mhz <= kVhfRanges[i][1])
                return i;
        return -1;
    }
    // Columns 1 and 4 are the band edges, both inclusive. With the defaults 7100 is still 40m and
    // 7101 lies in no band.
    for (int i = 1; i <= 10; ++i)
        if (qrg[i][1] <= kHz && kHz <= qrg[i][4])
            return i;
    return -1;
}

std::pair<double, double> VhfRangeKHz(qint32 band) {
    if (band < 1 || band > 10)
        return {0, 0};
    return {kVhfRanges[band][0] * 1000.0, kVhfRanges[band][1] * 1000.0};
}

// Within a band, column 2 is where mode 2 starts and column 3 where mode 3 starts. By default
// 14067 gives 1, 14068 gives 2 and 14100 gives 3. On 160m both columns are 1835, so mode 2 does
// not occur there.
qint32 QRGtoxMode(double kHz) {
    if (Vhf())
        return -1;
    const int b = QRGtoxBand(kHz);
    if (b < 1)
        return -1;
    if (kHz < qrg[b][2])
        return 1;
    if (kHz < qrg[b][3])
        return 2;
    return 3;
}

QString mBand2CabrilloQRG(const QString &kHzText, const QString &band) {
    const double v = std::round(LeadingNumber(kHzText));
    const double lim = std::numeric_limits<qint32>::max();
    // The range is checked before the cast, because converting a double that does not fit is
    // undefined. The replacement 0 lies in no band, so the band word decides.
    const qint32 k = (v > lim || v < -lim) ? 0 : static_cast<qint32>(v);
    const qint32 b = QRGtoxBand(k);
    // A frequency in no band never matches, not even an empty band word.
    if (b >= 1 && XtoMband(b).compare(band, Qt::CaseInsensitive) == 0)
        return QString::number(k);
    // Without a frequency that fits the band word, the word alone picks a fixed value: "20m" with
    // an empty frequency gives "14000".
    for (int i = 1; i <= 10; ++i)
        if (Same(band, kHfBands[i]))
            return QLatin1String(kHfCabrillo[i]);
    return QString();
}

QString Mode2CabrilloMode(const QString &mode) {
    if (Same(mode, "RTTY") || Same(mode, "HELL"))
        return QStringLiteral("RY");
    if (Same(mode, "SSB"))
        return QStringLiteral("PH");
    if (Same(mode, "BPSK"))
        return QStringLiteral("PS");
    // Other modes, such as CW and FM, pass through unchanged, including their letter case.
    return mode;
}

qint32 ContToX(const QString &cont) {
    for (int i = 1; i <= 7; ++i)
        if (Same(cont, kContinents[i]))
            return i;
    return 0;
}

QString xToCont(qint32 idx) {
    if (idx < 1 || idx > 7)
        return QString();
    return QLatin1String(kContinents[idx]);
}

} // namespace DXCC
