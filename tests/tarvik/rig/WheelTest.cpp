// Mouse-wheel tuning of VFO A.

#include "tarvik/rig/WheelTuning.h"

#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

// The VFO text is in kHz and the expected result in Hz. A positive lines count tunes upwards, and
// std::nullopt means that the wheel leaves the frequency alone.
struct WheelCase {
    const char *name;
    qint32 item;
    QString vfoA;
    bool alt;
    qint32 lines;
    std::optional<qint64> hz;
};

TEST(WheelTuning, StepsFromWhereItIs) {
    // The item is the index here. Item 0 takes 50 Hz, so 3 lines from 14025500 Hz give 14025650,
    // and Alt makes the step ten times as large: 14027000. A step of 0 and item -1 both give no
    // result.
    const std::array<qint32, 6> steps = {50, 0, 100, 25, 12500, 100};
    const WheelCase cases[] = {
        {"CW 3 lines down", 0, "14025.500", false, 3, 14025650},
        {"CW with Alt", 0, "14025.500", true, 3, 14027000},
        {"FM one line up", 4, "145500.000", false, -1, 145487500},
        {"not onto a multiple", 0, "14025.530", false, 1, 14025580},
        {"step off", 1, "14025.500", false, 1, std::nullopt},
        {"no mode selected", -1, "14025.500", false, 1, std::nullopt},
        {"no radio", 0, "", false, 1, std::nullopt},
        {"horizontal only", 0, "14025.500", false, 0, std::nullopt},
        {"not below 0 Hz", 4, "10.000", true, -1, std::nullopt},
        {"above 2.1 GHz", 2, "2400000.000", false, 1, 2400000100LL},
    };
    for (const WheelCase &c : cases)
        EXPECT_EQ(WheelTune(c.item, steps, c.vfoA, c.alt, c.lines), c.hz) << c.name;
}

TEST(WheelTuning, StepOfSettingsText) {
    EXPECT_EQ(TuningStepOf("50Hz"), 50);
    EXPECT_EQ(TuningStepOf("12500Hz"), 12500);
    EXPECT_EQ(TuningStepOf("Off"), 0);
    EXPECT_EQ(TuningStepOf(""), 0);
}

} // namespace
