/*
 * Feeds generated sine tones through SpectrumFft and checks how the line of level bytes becomes
 * what a receive window shows. WindowFor picks the stretch of the line, ColumnLevels and
 * TraceValues reduce it to pixel columns, and ToneColumn and ClickTone convert between frequency
 * and column. The tone test compares levels with scale, so it fails if the two disagree. The other
 * tests use hand-made lines or plain numbers, and no state passes between tests.
 */
#include "tarvik/digital/Spectrum.h"
#include "tarvik/digital/SpectrumFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tarvik::digital;

namespace {
QByteArray Tone(double hz, double amplitude = 0.5) {
    std::vector<float> s(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / kSampleRate));
    SpectrumFft fft;
    return fft.Line(s.data());
}
int PeakBin(const QByteArray &line) {
    int best = 0;
    // Where char is signed, a level above 127 would compare as negative and lose to silence, hence
    // the unsigned casts. On a tie the lowest bin wins.
    for (int k = 1; k < line.size(); ++k)
        if (static_cast<unsigned char>(line[k]) > static_cast<unsigned char>(line[best]))
            best = k;
    return best;
}
int PeakColumn(const std::array<int, kColumns> &levels) {
    int best = 0;
    for (int i = 1; i < kColumns; ++i)
        if (levels[static_cast<size_t>(i)] > levels[static_cast<size_t>(best)])
            best = i;
    return best;
}
} // namespace

// A generated tone lands in its bin and in its pixel column in every receive window
// that holds it.
TEST(Spectrum, ToneInBinAndColumn) {
    struct Case {
        double hz;
        int filter, tones;
        bool inside;
    } cases[] = {
        {1000, 0, 0, true},  {1000, 1, 0, true}, {1000, 2, 0, false}, {1000, 3, 0, false},
        {1000, 3, 1, false}, {2125, 0, 0, true}, {2125, 1, 0, false}, {2125, 2, 0, true},
        {2125, 3, 1, true},  {1275, 3, 0, true},
    };
    for (const Case &c : cases) {
        const QByteArray line = Tone(c.hz);
        ASSERT_EQ(line.size(), kSpectrumBins);
        // A tone rarely falls on a whole bin: 1000 Hz at 2.692 Hz a bin is 371.5, so the peak may
        // be 371 or 372 and the tolerance must allow both.
        EXPECT_NEAR(PeakBin(line), c.hz / (double(kSampleRate) / kFftSize), 1.0) << c.hz;
        const ReceiveWindow w = WindowFor(c.filter, c.tones);
        const auto levels = ColumnLevels(line, w);
        if (c.inside) {
            // One column of 2.692 Hz bins; the window's own scale puts the tone at ToneColumn.
            EXPECT_NEAR(PeakColumn(levels), ToneColumn(c.hz, w), 2) << c.hz << " filter " << c.filter;
            EXPECT_GT(levels[static_cast<size_t>(PeakColumn(levels))], 200);
        } else {
            EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 100) << c.hz << " filter " << c.filter;
        }
    }
}

TEST(Spectrum, SilenceIsLow) {
    const QByteArray line = Tone(1000, 0.0);
    for (char c : line)
        EXPECT_EQ(static_cast<unsigned char>(c), 0);
}

TEST(Spectrum, WindowsAndPositions) {
    EXPECT_EQ(FirstPosition(WindowFor(0, 0)), 186);
    EXPECT_EQ(FirstPosition(WindowFor(2, 0)), 557);
    EXPECT_EQ(FirstPosition(WindowFor(3, 0)), 412);
    EXPECT_EQ(FirstPosition(WindowFor(3, 1)), 728);
    // "Narrow High": column 0 is the mean of the line's bytes 557 and 558 (counted from 1);
    // halves round away from zero.
    QByteArray line(kSpectrumBins, '\0');
    // Index 556 is the byte counted as 557. The mean is 10.5, so truncating instead of rounding
    // would give 10.
    line[556] = 10;
    line[557] = 11;
    EXPECT_EQ(ColumnLevels(line, WindowFor(2, 0))[0], 11);
    // A flat line of code 100 lies at row 12.
    const auto v = TraceValues(QByteArray(kSpectrumBins, char(100)), WindowFor(0, 0));
    EXPECT_EQ(TraceRow(v[0]), 12);
    EXPECT_EQ(TraceRow(v[185]), 12);
}

TEST(Spectrum, ColourTable) {
    const auto t60 = ColourTable(60);
    EXPECT_EQ(t60[0], QColor(0, 0, 76));
    EXPECT_EQ(t60[16], QColor(0, 125, 128));
    EXPECT_EQ(t60[32], QColor(182, 167, 0));
    EXPECT_EQ(t60[64], QColor(208, 106, 0));
    EXPECT_EQ(t60[200], QColor(225, 69, 0));
    // A larger argument moves the same code further along the ramp: code 16 is blue at 40,
    // blue-green at 60 and yellow at 90, while the exponent falls.
    EXPECT_EQ(ColourTable(40)[16], QColor(0, 58, 178));
    EXPECT_EQ(ColourTable(90)[16], QColor(183, 164, 0));
    EXPECT_DOUBLE_EQ(ColourExponent(45), 2.3);
    EXPECT_DOUBLE_EQ(ColourExponent(89), 1.1);
}

TEST(Spectrum, ToneMarks) {
    using K = ToneMark::Kind;
    Tones t;
    // Both pairs lie wholly outside this window of about 1500 to 2500 Hz, receive below and
    // transmit above. Each pair then gives one mark, not one per tone, with receive first.
    t.markRX = 1230, t.spaceRX = 1400, t.markTX = 2600, t.spaceTX = 2770;
    auto m = ToneMarks("rtty", t, WindowFor(2, 0));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].kind, K::Below);
    EXPECT_EQ(m[0].y, 45);
    EXPECT_EQ(m[1].kind, K::Above);
    EXPECT_EQ(m[1].x, 165);
    t.toneRX = 2600, t.toneTX = 1000;
    m = ToneMarks("BPSK", t, WindowFor(0, 0));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].kind, K::Above);
    EXPECT_EQ(m[1].kind, K::Line);
    EXPECT_EQ(m[1].x, 46);
    EXPECT_EQ(m[1].color, QColor(10, 200, 10));
    EXPECT_TRUE(ToneMarks("HELL", t, WindowFor(0, 0)).empty());
    EXPECT_EQ(ToneColumn(500, WindowFor(0, 0)), 0);
    EXPECT_EQ(ToneColumn(2500, WindowFor(0, 0)), 186);
}

TEST(Spectrum, KeyAndClickTuning) {
    const ReceiveWindow wide = WindowFor(0, 0);
    struct Case {
        double mark, space;
        bool up;
        double step, wantMark, wantSpace;
    } cases[] = {
        {502, 672, false, 5, 500, 670},
        {2325, 2495, true, 150, 2330, 2500},
        {1000, 1200, true, 5, 1005, 1205},
    };
    // A step stops at the window edge and keeps the shift: 2495 + 150 would pass 2500, so both
    // tones move by 5 and stay 170 apart. Unlocked, the transmit mark takes the new receive value.
    for (const Case &c : cases) {
        Tones t;
        t.markRX = c.mark, t.spaceRX = c.space;
        StepRtty(t, c.up, c.step, wide, false);
        EXPECT_DOUBLE_EQ(t.markRX, c.wantMark);
        EXPECT_DOUBLE_EQ(t.spaceRX, c.wantSpace);
        EXPECT_DOUBLE_EQ(t.markTX, c.wantMark);
    }
    Tones p;
    p.toneRX = 1497, p.toneTX = 800;
    StepPsk(p, true, 150, WindowFor(1, 0), true);
    EXPECT_DOUBLE_EQ(p.toneRX, 1500);
    EXPECT_DOUBLE_EQ(p.toneTX, 800); // locked
    // Column 93 is half of the 186 that span 500 to 2500 Hz, so the click gives 500 + 1000 = 1500.
    EXPECT_DOUBLE_EQ(ClickTone(93, wide), 1500);
    EXPECT_DOUBLE_EQ(ReplaySeconds(27, 54), 10);
    EXPECT_DOUBLE_EQ(ReplaySeconds(0, 54), 20);
}
