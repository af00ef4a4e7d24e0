// Band, mode and continent codes and the frequency rules.

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the conversions between band, mode and continent words and their number codes, the
// mapping of a frequency to band and mode, and the fields written for Cabrillo. The DXCC functions
// consult the installed environment, so SetUp installs a fresh one for each test, and a test
// switches the rules by setting a flag through env. The band edges are global and can be edited,
// so they are reset before and after each test.
class CountryBands : public ::testing::Test {
protected:
    void SetUp() override {
        env = std::make_shared<CountryEnv::FixedEnvironment>();
        CountryEnv::SetEnvironment(env);
        DXCC::ResetQrgToDefaults();
    }
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ResetQrgToDefaults();
    }
    // Shared with the installed environment: setting vhfContest here changes the result of the
    // next DXCC call.
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

TEST_F(CountryBands, WordsAndIndices) {
    EXPECT_EQ(DXCC::mBandtox("20M"), 5);
    EXPECT_EQ(DXCC::mBandtox("160m"), 1);
    // 2m is not in the default band list and gets 0, like an empty word. Under the VHF flag the
    // list is another one: 2m becomes 1 and 160m becomes the unknown band.
    EXPECT_EQ(DXCC::mBandtox("2m"), 0);
    EXPECT_EQ(DXCC::mBandtox(""), 0);
    EXPECT_EQ(DXCC::XtoMband(10), "6m");
    EXPECT_EQ(DXCC::XtoMband(0), "");
    EXPECT_EQ(DXCC::XtoMband(11), "");
    env->vhfContest = true;
    EXPECT_EQ(DXCC::mBandtox("2m"), 1);
    EXPECT_EQ(DXCC::mBandtox("1.25CM"), 8);
    EXPECT_EQ(DXCC::mBandtox("160m"), 0);
    EXPECT_EQ(DXCC::XtoMband(2), "70cm");

    EXPECT_EQ(DXCC::Modetox("rtty"), 2);
    EXPECT_EQ(DXCC::Modetox("HELL"), 6);
    // An unknown mode is -1, while an unknown band or continent word is 0.
    EXPECT_EQ(DXCC::Modetox("PSK"), -1);
    EXPECT_EQ(DXCC::Modetox(""), -1);

    EXPECT_EQ(DXCC::ContToX("oc"), 6);
    EXPECT_EQ(DXCC::ContToX("EU"), 1);
    EXPECT_EQ(DXCC::ContToX("??"), 0);
    EXPECT_EQ(DXCC::xToCont(7), "An");
    EXPECT_EQ(DXCC::xToCont(0), "");
    EXPECT_EQ(DXCC::xToCont(8), "");
}

TEST_F(CountryBands, FrequencyToBandAndModeWithDefaultEdges) {
    struct Case {
        double kHz;
        int band, mode;
    };
    // Band edges are inclusive: 1810 and 29700 are inside, 1809.9 is outside. A mode edge belongs
    // to the mode above it: 14067.9 is mode 1, 14068 is mode 2.
    const Case cases[] = {
        {1810, 1, 1},   {1809.9, -1, -1}, {1950, 1, 3},    {5000, -1, -1}, {29700, 9, 3},
        {1834.9, 1, 1}, {1835, 1, 3},     {14067.9, 5, 1}, {14068, 5, 2},  {14100, 5, 3},
        {10150, 4, 3},  {51000, 10, 3},   {3579.99, 2, 1}, {3580, 2, 2},   {7040, 3, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DXCC::QRGtoxBand(c.kHz), c.band) << c.kHz;
        EXPECT_EQ(DXCC::QRGtoxMode(c.kHz), c.mode) << c.kHz;
    }
}

TEST_F(CountryBands, EditedEdgesApplyAndOverlapsGoToTheLowerBand) {
    // 3550 now lies within both bands, and the reset below must give it back to 80m.
    DXCC::qrg[1][4] = 3600; // 160m reaching into 80m
    EXPECT_EQ(DXCC::QRGtoxBand(3550), 1);
    EXPECT_EQ(DXCC::QRGtoxMode(3550), 3);
    DXCC::ResetQrgToDefaults();
    EXPECT_EQ(DXCC::QRGtoxBand(3550), 2);
    EXPECT_EQ(DXCC::DefaultQrg(5, 2), 14068);
    EXPECT_EQ(DXCC::DefaultQrg(0, 1), 0);
}

TEST_F(CountryBands, VhfBands) {
    env->vhfContest = true;
    EXPECT_EQ(DXCC::QRGtoxBand(144000), 1);
    EXPECT_EQ(DXCC::QRGtoxBand(148000), 1);
    EXPECT_EQ(DXCC::QRGtoxBand(148000.5), -1);
    EXPECT_EQ(DXCC::QRGtoxBand(432200), 2);
    EXPECT_EQ(DXCC::QRGtoxBand(14000), -1);
    // A VHF frequency yields no mode even when it has a band: 144050 lies in band 1.
    EXPECT_EQ(DXCC::QRGtoxMode(144050), -1);
    EXPECT_EQ(DXCC::QRGtoxMode(14000), -1);
}

TEST_F(CountryBands, CabrilloFields) {
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("14025.6", "20m"), "14026");
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("", "20m"), "14000");
    // A frequency outside the named band is dropped for the band's default, just as an empty one
    // is.
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("7010", "20m"), "14000");
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("50100", "6m"), "50100");
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("", "6m"), "50");
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("144300", "2m"), "");
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("abc", ""), "");
    // This parses as a number but is far beyond 40m, so the default is used here too.
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("1e40", "40m"), "7000");
    env->vhfContest = true;
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("144300", "2m"), "144300");
    // With the VHF flag, 2m has no default to fall back on.
    EXPECT_EQ(DXCC::mBand2CabrilloQRG("", "2m"), "");

    EXPECT_EQ(DXCC::Mode2CabrilloMode("Hell"), "RY");
    EXPECT_EQ(DXCC::Mode2CabrilloMode("RTTY"), "RY");
    EXPECT_EQ(DXCC::Mode2CabrilloMode("ssb"), "PH");
    EXPECT_EQ(DXCC::Mode2CabrilloMode("BPSK"), "PS");
    // A mode without a translation comes back as it was given, lower case included.
    EXPECT_EQ(DXCC::Mode2CabrilloMode("cw"), "cw");
    EXPECT_EQ(DXCC::Mode2CabrilloMode("FM"), "FM");
}

} // namespace
