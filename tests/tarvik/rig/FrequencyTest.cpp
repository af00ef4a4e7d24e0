// Frequency conversions, texts and the reply frequency fields.

#include "tarvik/rig/protocol/Frequency.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include <limits>

using namespace TRCVR;
using rigtest::Bytes;

namespace {

// Results are rounded to the nearest Hz, because a product such as 2048.2 * 1000 need not be exact
// in a double and truncating could lose one Hz. 0.0004 kHz is 0.4 Hz, rounds to 0 and is refused
// like zero itself. 1e12 kHz would still fit in a qint64, so the upper limit lies below that of
// the type.
TEST(RigFrequency, KHzToWholeHz) {
    struct Case {
        double kHz;
        std::optional<qint64> hz;
    };
    const Case cases[] = {
        {14007.0, 14007000},
        {2048.2, 2048200},
        {7000.01, 7000010},
        {144300.1, 144300100},
        {7007.5, 7007500},
        {2400000, 2400000000LL},
        {10368100.001, 10368100001LL},
        {0.001, 1},
        {0, std::nullopt},
        {-1, std::nullopt},
        {0.0004, std::nullopt},
        {1e12, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KHzToHz(c.kHz), c.hz) << c.kHz;
}

// A comma serves as the decimal point, and leading blanks are skipped. Half a Hz rounds up:
// 14025.5005 kHz is 14025500.5 Hz and gives 14025501. Reading stops at the first character that is
// not part of a number, so "12abc" is 12 kHz while "abc" has no value.
TEST(RigFrequency, KHzTextToHz) {
    struct Case {
        const char *text;
        std::optional<qint64> hz;
    };
    const Case cases[] = {
        {"14025.500", 14025500},
        {"7000.01", 7000010},
        {"144300.1", 144300100},
        {"1822", 1822000},
        {"14025,5", 14025500},
        {" 3507.000", 3507000},
        {"14025.5005", 14025501},
        {"14025.5004", 14025500},
        {"2400000.000", 2400000000LL},
        {".5", 500},
        {"12abc", 12000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"0", std::nullopt},
        {"0.000", std::nullopt},
        {"-7000", std::nullopt},
        {"0.0004", std::nullopt},
        {"999999999999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KHzTextToHz(QString::fromLatin1(c.text)), c.hz) << c.text;
}

TEST(RigFrequency, Texts) {
    EXPECT_EQ(FrequencyText(14025500), "14025.500");
    EXPECT_EQ(FrequencyText(14025000), "14025.000");
    EXPECT_EQ(FrequencyText(0), "0.000");
    EXPECT_EQ(FrequencyText(7), "0.007");
    EXPECT_EQ(FrequencyText(2400000000LL), "2400000.000");
    // The second frequency is subtracted from the first: 14025.0 - 14027.5 is -2.5. Offsets below
    // 1 kHz have no leading zero here, unlike in OffsetText.
    EXPECT_EQ(SplitLine("14025.000", "14027.500"), "Split: -2.5");
    EXPECT_EQ(SplitLine("14000.000", "14000.500"), "Split: -.5");
    EXPECT_EQ(SplitLine("7012.000", "7010.000"), "Split: +2.0");
    EXPECT_EQ(SplitLine("14000.000", "14000.000"), "Split: +.0");
    // An empty second text counts as zero.
    EXPECT_EQ(SplitLine("14025.000", ""), "Split: +14025.0");
    EXPECT_EQ(SplitLine("14025.000", "14025.250"), "Split: -.3");
    EXPECT_EQ(OffsetText(500, 1), "+0.5");
    EXPECT_EQ(OffsetText(-2500, 1), "-2.5");
}

TEST(RigFrequency, BcdAndDigitFields) {
    // The value is padded to 0014007000 and its digit pairs are stored lowest first. With false,
    // as on the next line, the highest pair comes first.
    EXPECT_EQ(Bcd(14007000, 5, true), Bytes("00 70 00 14 00"));
    EXPECT_EQ(Bcd(1400700, 4, false), Bytes("01 40 07 00"));
    // Ten digits do not fit in four bytes, and the result is empty rather than shortened.
    EXPECT_FALSE(Bcd(1234567890, 4, true).has_value());
    EXPECT_EQ(Digits(14007000, 8), "14007000");
    EXPECT_FALSE(Digits(100000000, 8).has_value());
    EXPECT_EQ(ReadDigits("FA00014025000;", 2, 11), 14025000);
    // Only ten digits follow "FA", one short of the eleven asked for.
    EXPECT_FALSE(ReadDigits("FA0001402500", 2, 11).has_value());
    EXPECT_FALSE(ReadDigits("FA 0014025000;", 2, 11).has_value());
}

TEST(RigFrequency, ReplyFieldDecoders) {
    // Read from the last byte back, the pairs give 0014025500. Type 15 has the same order in four
    // bytes, so the length must suit the type.
    EXPECT_EQ(MakeQRG(Bytes("00 55 02 14 00"), 3), 14025500);
    EXPECT_EQ(MakeQRG(Bytes("00 55 02 14"), 15), 14025500);
    EXPECT_EQ(MakeQRG(Bytes("00 00 10 50 01"), 2), 150100000);
    EXPECT_EQ(MakeQRG(Bytes("00 00 00 00 00"), 2), 0);
    EXPECT_EQ(MakeQRG(Bytes("00 00 00 00"), 15), 0);
    EXPECT_EQ(MakeQRG(Bytes("00 00 00 00 24"), 4), 2400000000LL);
    EXPECT_FALSE(MakeQRG(Bytes("00 55 02 14"), 3).has_value());
    // The A in 5A is not a decimal digit.
    EXPECT_FALSE(MakeQRG(Bytes("00 5A 02 14 00"), 3).has_value());

    // The four bytes are a binary count of 0.625 Hz steps, highest byte first: 0x01566B60 is
    // 22440800, times 0.625 is 14025500. Results are cut down to whole 10 Hz, so 0x0F (9.375 Hz)
    // gives 0 and 0x10 gives 10.
    EXPECT_EQ(MakeYaesuQRG(Bytes("01 56 6B 60")), 14025500);
    EXPECT_EQ(MakeYaesuQRG(Bytes("00 00 00 0F")), 0);
    EXPECT_EQ(MakeYaesuQRG(Bytes("00 00 00 10")), 10);
    EXPECT_EQ(MakeYaesuQRG(Bytes("FF FF FF FF")), 2684354550LL);
    EXPECT_FALSE(MakeYaesuQRG(Bytes("01 56 6B")).has_value());

    // Decimal digit pairs, highest first, in units of 10 Hz: 01402550 is 14025500 Hz.
    EXPECT_EQ(MakeYaesuTwoQRG(Bytes("01 40 25 50")), 14025500);
    EXPECT_EQ(MakeYaesuTwoQRG(Bytes("00 35 00 00")), 3500000);
    EXPECT_FALSE(MakeYaesuTwoQRG(Bytes("00 3F 00 00")).has_value());

    // Three binary bytes in units of 10 Hz: 0x1566B6 is 1402550.
    EXPECT_EQ(MakeYaesu990QRG(Bytes("15 66 B6")), 14025500);
    EXPECT_EQ(MakeYaesu990QRG(Bytes("00 00 01")), 10);
    EXPECT_EQ(MakeYaesu990QRG(Bytes("00 AA E6")), 437500);
    EXPECT_FALSE(MakeYaesu990QRG(Bytes("15 66")).has_value());
}

} // namespace
