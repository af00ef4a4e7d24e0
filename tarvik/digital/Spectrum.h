#pragma once
// The tuning aid without a window: which audio range each filter shows, a spectrum line
// cut into the picture's pixel columns, the trace, the waterfall colours and the tone
// markers. The main window only paints what these give.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace tarvik::digital {

constexpr int kSpectrumBins = 1024;
constexpr double kBinHz = 2.692;
constexpr int kColumns = 186;
constexpr int kRows = 54;

struct ReceiveWindow {
    double low = 500;
    double width = 2000;
    int binsPerColumn = 4;
    double High() const { return low + width; }
};
// The audio range of the filter pop-up's item: 0 "Wide", 1 "Narrow Low", 2 "Narrow High",
// 3 "FSK" (around the RTTY pair of the tone set).
ReceiveWindow WindowFor(int filterIndex, int tones);
// Where column 0's first bin stands in the line, counting the line's first byte as 1.
int FirstPosition(const ReceiveWindow &w);
// Level of each column: the mean of its bins, rounded (halves away from zero).
std::array<int, kColumns> ColumnLevels(const QByteArray &line, const ReceiveWindow &w);
// Height of the trace over each column, growing with the square root of its bins' levels.
std::array<double, kColumns> TraceValues(const QByteArray &line, const ReceiveWindow &w);
// The row of a trace height on the 54-row picture (may lie outside it).
int TraceRow(double value);

// The waterfall's colour of each level, from dark blue to red; the dB range chosen sets
// how fast the colours climb.
double ColourExponent(int dB);
std::array<QColor, 256> ColourTable(int dB);

// Pixel column of an audio tone in the window.
int ToneColumn(double hz, const ReceiveWindow &w);
// The audio tone under a click at pixel column x.
double ClickTone(int x, const ReceiveWindow &w);
// Replay seconds for a click at row y on a canvas `height` rows high.
double ReplaySeconds(int y, int height);

struct ToneMark {
    enum class Kind {
        Line,
        Below,
        Above
    } kind = Kind::Line; // Below: "<--" at (1, y); Above: "-->" at (165, y)
    int x = 0;
    int y = 0;
    QColor color;
};
struct Tones {
    double markRX = 0, spaceRX = 0, markTX = 0, spaceTX = 0; // RTTY
    double toneRX = 0, toneTX = 0;                           // PSK
};
// The markers for the mode ("RTTY" or "BPSK"; none for other modes), in drawing order.
std::vector<ToneMark> ToneMarks(const QString &mode, const Tones &t, const ReceiveWindow &w);

// Key tuning: the tones after a step down (left arrow) or up (right arrow) of `step` Hz;
// with the transmit lock the transmit tones stay.
void StepRtty(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock);
void StepPsk(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock);
// The RTTY pair of a tone set: mark 1275/space 1445 for 0, else 2125/2295.
double SetMark(int tones);
double SetSpace(int tones);

} // namespace tarvik::digital
