#pragma once
// The tuning aid's maths: receive windows, spectrum line to pixel columns, the trace,
// the waterfall colour table and the tone markers. Pure; the window paints.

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
// PopFilter index 0 "Wide", 1 "Narrow Low", 2 "Narrow High", 3 "FSK" (by the tone set).
ReceiveWindow WindowFor(int filterIndex, int tones);
// 1-based position in the line of column 0's first bin.
int FirstPosition(const ReceiveWindow &w);
// Level of each column: the rounded mean of its bins (halves away from zero).
std::array<int, kColumns> ColumnLevels(const QByteArray &line, const ReceiveWindow &w);
// The trace's value of each column: 1.3 x mean of (sqrt(code) x 14.14 x 0.25 - 4).
std::array<double, kColumns> TraceValues(const QByteArray &line, const ReceiveWindow &w);
// The row of a trace value on the 54-row picture (may lie outside it).
int TraceRow(double value);

double ColourExponent(int dB);
std::array<QColor, 256> ColourTable(int dB);

// Pixel column of an audio tone in the window.
int ToneColumn(double hz, const ReceiveWindow &w);
// The click's tone: low edge + x * width / 186.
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

// Key tuning: the new tones after a left (down) or right step.
struct KeyTuning {
    double step = 5; // 150 with the Command key
};
void StepRtty(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock);
void StepPsk(Tones &t, bool up, double step, const ReceiveWindow &w, bool txLock);
// The RTTY pair of a tone set: mark 1275/space 1445 for 0, else 2125/2295.
double SetMark(int tones);
double SetSpace(int tones);

} // namespace tarvik::digital
