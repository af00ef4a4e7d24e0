// The radio capability table: each row fits its family, and the text radios'
// shared mode-digit table read through each model's differences.

#include "tarvik/rig/protocol/RadioTypes.h"
#include "tarvik/rig/protocol/TextModes.h"

#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

TEST(RadioCaps, EveryRowFitsItsFamily) {
    EXPECT_EQ(Radio(0), nullptr);
    EXPECT_EQ(Radio(kRadioTypeCount + 1), nullptr);
    EXPECT_EQ(Caps(99).family, Family::None);
    EXPECT_EQ(RadioNames().size(), kRadioTypeCount + 1);
    for (qint32 t = 1; t <= kRadioTypeCount; ++t) {
        const RadioType &r = Caps(t);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.type, t);
        const bool icom = r.family == Family::Icom;
        const bool yaesuBinary = r.family == Family::YaesuBinary;
        const bool text = !icom && !yaesuBinary;
        EXPECT_EQ(r.civAddress != 0, icom);
        EXPECT_EQ(r.yaesu.set != YaesuSet::None, yaesuBinary);
        EXPECT_EQ(r.yaesu.status != YaesuStatus::None, yaesuBinary);
        EXPECT_EQ(r.keepAlive == KeepAlive::Status, text);
        EXPECT_EQ(r.keepAlive == KeepAlive::CivFrequency, icom);
        // Only the Kenwood and Elecraft radios have a VFO B command and a keyer the logger feeds.
        const bool kenwoodProtocol = r.family == Family::Kenwood || r.family == Family::K3;
        EXPECT_EQ(r.vfoB, kenwoodProtocol);
        EXPECT_EQ(r.keyer.wordLimit > 0, kenwoodProtocol);
        EXPECT_EQ(r.keyer.speed, kenwoodProtocol);
        EXPECT_LE(r.highestBand, 10);
        if (!icom) {
            EXPECT_EQ(r.icom.txStatusPauseMs, -1);
            EXPECT_EQ(r.icom.startItemLength, 0);
        }
    }
}

// Mode digits 0..9 as the TS-570, TS-590S, K3 and FT-2000 report them: one
// family table, the models' differences applied.
TEST(RadioCaps, TextModeDigitsPerModel) {
    const qint32 C = Mode::CW, S = Mode::SSB, F = Mode::FM, R = Mode::RTTY;
    struct Row {
        qint32 type;
        qint32 modes[10];
    };
    const Row rows[] = {
        {1, {0, 0, 0, C, F, 0, R, C, 0, R}},  // TS-570: no sideband followed
        {16, {S, S, S, C, F, S, R, C, S, R}}, // TS-590S
        {12, {S, S, S, C, F, S, 0, C, S, 0}}, // K3: data modes by their sub-mode
        {13, {0, S, S, C, F, 0, R, C, 0, R}}, // FT-2000
    };
    for (const Row &row : rows)
        for (qint32 digit = 0; digit <= 9; ++digit)
            EXPECT_EQ(TextMode::LoggerMode(Caps(row.type).text, digit), row.modes[digit])
                << Caps(row.type).name << " digit " << digit;
    EXPECT_EQ(TextMode::LoggerMode(Caps(16).text, -1), Mode::SSB);
    EXPECT_EQ(TextMode::LoggerMode(Caps(13).text, 12), 0);
}

} // namespace
