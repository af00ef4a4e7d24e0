// The WPX prefix of a call: every case of the rule, as one table.

#include "tarvik/contest/WPXPrefix.h"

#include <gtest/gtest.h>

namespace {

struct PrefixCase {
    const char *call;
    const char *prefix;
};
void PrintTo(const PrefixCase &c, std::ostream *os) {
    *os << c.call;
}

class WPXPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(WPXPrefix, OfCall) {
    EXPECT_EQ(tarvik::MakePrefix(GetParam().call), GetParam().prefix) << GetParam().call;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WPXPrefix,
    ::testing::Values(
        // first digit from position 2 on, with the digits right after it
        PrefixCase{"K1ABC", "K1"}, PrefixCase{"WB8XYZ", "WB8"}, PrefixCase{"9A1XYZ", "9A1"},
        PrefixCase{"3DA0XY", "3DA0"}, PrefixCase{"2E0XYZ", "2E0"}, PrefixCase{"E73XY", "E73"},
        PrefixCase{"LZ1000X", "LZ1000"},
        // no digit: two characters and 0; short calls
        PrefixCase{"GBABC", "GB0"}, PrefixCase{"DL", "DL0"}, PrefixCase{"K2", "K2"}, PrefixCase{"K", "K0"},
        PrefixCase{"", "0"},
        // portable designators choose the part before the slash, whatever its length
        PrefixCase{"DL1ABC/P", "DL1"}, PrefixCase{"DL1ABC/QRP", "DL1"}, PrefixCase{"DL1ABC/MM", "DL1"},
        PrefixCase{"DL1ABC/AM", "DL1"}, PrefixCase{"DL1ABC/M", "DL1"}, PrefixCase{"DL1ABC/A", "DL1"},
        PrefixCase{"dl1abc/p", "dl1"}, PrefixCase{"/P", "0"},
        // one area digit replaces the digits of the call
        PrefixCase{"DL1ABC/3", "DL3"}, PrefixCase{"K1ABC/4", "K4"}, PrefixCase{"9A1XYZ/3", "9A3"},
        PrefixCase{"LZ1000X/2", "LZ2"}, PrefixCase{"K2/3", "K2"}, PrefixCase{"GBABC/3", "GB0"},
        // otherwise the shorter part, the part before on equal lengths
        PrefixCase{"EA8/DL1ABC", "EA8"}, PrefixCase{"DL1ABC/EA8", "EA8"}, PrefixCase{"K1ABC/KH9", "KH9"},
        PrefixCase{"PA/K1ABC", "PA0"}, PrefixCase{"F/DL1ABC", "F0"}, PrefixCase{"VP2E/K1AB", "VP2"},
        PrefixCase{"K1AB/VP2E", "K1"}, PrefixCase{"DL1ABC/33", "33"},
        // an empty part after the slash; marks after a designator
        PrefixCase{"DL1ABC/", "DL1"}, PrefixCase{"GB/DL1ABC/P", "GB0"},
        // two or more marks, marks around an area digit or a designator, two area digits
        PrefixCase{"HB9BE/P/P", "HB9"}, PrefixCase{"DL1ABC/P/QRP", "DL1"}, PrefixCase{"DL1ABC/QRP/P", "DL1"},
        PrefixCase{"DL1ABC/MM/P", "DL1"}, PrefixCase{"DL1ABC/AM/QRP", "DL1"}, PrefixCase{"dl1abc/p/m", "dl1"},
        PrefixCase{"DL1ABC/B", "DL1"}, PrefixCase{"DL1ABC/B/P", "DL1"}, PrefixCase{"DL1ABC/LH", "DL1"},
        PrefixCase{"DL1ABC/3/P", "DL3"}, PrefixCase{"DL1ABC/P/3", "DL3"}, PrefixCase{"RV0AL/0/P", "RV0"},
        PrefixCase{"W9FFA/4/8", "W4"}, PrefixCase{"NH6HE/NQ7/M", "NQ7"}, PrefixCase{"DL1ABC/EA8/QRP", "EA8"},
        PrefixCase{"EA8/DL1ABC/P", "EA8"}, PrefixCase{"EA8/DL1ABC/3", "EA8"},
        PrefixCase{"VE3/K1ABC/4", "VE3"}, PrefixCase{"K1ABC/VE3/P/QRP", "VE3"},
        PrefixCase{"DL1ABC//P", "DL1"}));

} // namespace
