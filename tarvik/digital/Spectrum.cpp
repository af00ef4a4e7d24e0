/*
 * Computes everything the tuning display draws from one spectrum line and a ReceiveWindow.
 * WindowFor chooses the audio range, which ColumnLevels and TraceValues use to gather bins into
 * columns and ToneColumn and ClickTone use to convert between Hz and pixels. The step functions
 * change only the Tones passed in; no state is kept here.
 */
#include "tarvik/digital/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace tarvik::digital {

// binsPerColumn must suit the width: 186 columns of 4 bins at 2.692 Hz cover about 2003 Hz, of 2
// bins about 1001 Hz and of 1 bin about 501 Hz. Changing one without the other would shift the
// picture against the tone markers.
ReceiveWindow WindowFor(int filterIndex, int tones) {
    switch (filterIndex) {
    case 1:
        return {500, 1000, 2};
    case 2:
        return {1500, 1000, 2};
    case 3:
        // Both ranges are centred on their pair: 1110 to 1610 around 1360, the middle of 1275 and
        // 1445, and 1960 to 2460 around 2210.
        return {tones == 0 ? 1110.0 : 1960.0, 500, 1};
    default:
        return {500, 2000, 4};
    }
}

int FirstPosition(const ReceiveWindow &w) {
    return static_cast<int>(std::lround(w.low / kBinHz));
}

namespace {
int CodeAt(const QByteArray &line, int pos1) {
    // Positions outside the line read as level 0, so a short or empty line needs no check
    // elsewhere. The unsigned cast keeps levels above 127 from turning negative.
    const int k = pos1 - 1;
    return k >= 0 && k < line.size() ? static_cast<unsigned char>(line.at(k)) : 0;
}
} // namespace

std::array<int, kColumns> ColumnLevels(const QByteArray &line, const ReceiveWindow &w) {
    std::array<int, kColumns> out{};
    const int first = FirstPosition(w);
    const int count = w.binsPerColumn;
    for (int i = 0; i < kColumns; ++i) {
        int sum = 0;
        for (int j = 0; j < count; ++j)
            sum += CodeAt(line, first + count * i + j);
        out[static_cast<size_t>(i)] = static_cast<int>(std::lround(double(sum) / count));
    }
    return out;
}

std::array<double, kColumns> TraceValues(const QByteArray &line, const ReceiveWindow &w) {
    std::array<double, kColumns> out{};
    const int first = FirstPosition(w);
    const int count = w.binsPerColumn;
    for (int i = 0; i < kColumns; ++i) {
        double sum = 0;
        // Level 0 gives -4 per bin and a height of -5.2, which TraceRow puts at row 58, below the
        // picture. Level 100 in every bin gives about 40.8 and row 12.
        for (int j = 0; j < count; ++j)
            sum += std::sqrt(double(CodeAt(line, first + count * i + j))) * 14.14 * 0.25 - 4;
        out[static_cast<size_t>(i)] = 1.3 * (sum / count);
    }
    return out;
}

int TraceRow(double value) {
    return static_cast<int>(std::trunc(double(kRows - 1) - value));
}

double ColourExponent(int dB) {
    if (dB > 89)
        return 0.8403361344537815;
    if (dB >= 80)
        return 1.1;
    if (dB >= 70)
        return 1.39;
    if (dB >= 60)
        return 1.614;
    if (dB >= 50)
        return 1.88;
    return 2.3;
}

std::array<QColor, 256> ColourTable(int dB) {
    const double e = ColourExponent(dB);
    const QColor a[5] = {QColor(0, 0, 76), QColor(0, 25, 204), QColor(0, 127, 127), QColor(178, 178, 0),
                         QColor(255, 0, 0)};
    std::array<QColor, 256> t;
    for (int l = 0; l < 256; ++l) {
        // The exponent both scales the level and bends the curve, so a larger one darkens low
        // levels. For 80 dB, level 128 gives p of about 0.52, and u is capped at 0.65. The cap
        // stops the last blend at 0.55 / 0.9, making the hottest colour (225, 69, 0) rather than
        // pure red.
        const double p = std::pow(l * e / 256.0, e);
        double u = std::min(2 * p, 0.65);
        double s;
        QColor from, to;
        if (u < 0.01) {
            s = u / 0.01, from = a[0], to = a[1];
        } else if (u < 0.05) {
            s = (u - 0.01) / 0.04, from = a[1], to = a[2];
        } else if (u < 0.1) {
            s = (u - 0.05) / 0.05, from = a[2], to = a[3];
        } else {
            s = (u - 0.1) / 0.9, from = a[3], to = a[4];
        }
        auto mix = [s](int f, int to) { return static_cast<int>(std::trunc((1 - s) * f + s * to)); };
        t[static_cast<size_t>(l)] =
            QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
    }
    return t;
}

int ToneColumn(double hz, const ReceiveWindow &w) {
    // Truncation gives every tone within a column the same pixel: in the wide window 1510 Hz falls
    // in column 93, and ClickTone turns 93 back into 1500 Hz.
    return static_cast<int>(std::trunc(kColumns / w.width * (hz - w.low)));
}

double ClickTone(int x, const ReceiveWindow &w) {
    return w.low + x * w.width / kColumns;
}

double ReplaySeconds(int y, int height) {
    // The top row is 20 seconds and the bottom edge 0; row 25 of 50 gives 10. A height of zero
    // gives 20 instead of dividing by it.
    return height > 0 ? 20.0 - (y * 20.0) / height : 20.0;
}

std::vector<ToneMark> ToneMarks(const QString &mode, const Tones &t, const ReceiveWindow &w) {
    using K = ToneMark::Kind;
    std::vector<ToneMark> out;
    const QColor rx(250, 20, 250), tx(10, 200, 10);
    if (mode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0) {
        auto pair = [&](double mark, double space, int y, const QColor &c) {
            // An arrow appears only when the whole pair is outside, which relies on mark being the
            // lower tone. A pair across an edge gets both lines, one of them off the picture: mark
            // 450 and space 620 in the wide window give columns -4 and 11.
            if (space < w.low)
                out.push_back({K::Below, 1, y, c});
            else if (w.High() < mark)
                out.push_back({K::Above, 165, y, c});
            else {
                out.push_back({K::Line, ToneColumn(mark, w), 0, c});
                out.push_back({K::Line, ToneColumn(space, w), 0, c});
            }
        };
        pair(t.markRX, t.spaceRX, 45, rx);
        pair(t.markTX, t.spaceTX, 25, tx);
    } else if (mode.compare(QLatin1String("BPSK"), Qt::CaseInsensitive) == 0) {
        auto one = [&](double f, int y, const QColor &c) {
            if (f < w.low)
                out.push_back({K::Below, 1, y, c});
            else if (f > w.High())
                out.push_back({K::Above, 165, y, c});
            else
                out.push_back({K::Line, ToneColumn(f, w), 0, c});
        };
        one(t.toneRX, 45, rx);
        one(t.toneTX, 25, tx);
    }
    return out;
}

double SetMark(int tones) {
    return tones == 0 ? 1275 : 2125;
}
double SetSpace(int tones) {
    return tones == 0 ? 1445 : 2295;
}

void StepRtty(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock) {
    const double d = up ? step : -step;
    t.markRX += d;
    t.spaceRX += d;
    // At an edge the pair moves as a whole, keeping its 170 Hz shift: mark 510 stepped down by 20
    // in a window from 500 becomes 500 and 670. The transmit pair is copied after this, so it gets
    // the limited tones.
    if (t.markRX < w.low) {
        t.markRX = w.low;
        t.spaceRX = w.low + 170;
    }
    if (t.spaceRX > w.High()) {
        t.markRX = w.High() - 170;
        t.spaceRX = w.High();
    }
    if (!txLock) {
        t.markTX = t.markRX;
        t.spaceTX = t.spaceRX;
    }
}

void StepPsk(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock) {
    // Only the edge in the direction of the step limits the tone.
    t.toneRX = up ? std::min(t.toneRX + step, w.High()) : std::max(t.toneRX - step, w.low);
    if (!txLock)
        t.toneTX = t.toneRX;
}

} // namespace tarvik::digital
