// Format, Val, Str and CDbl; outside text as the boxes show it.
#include "framework/core/Format.h"
#include "framework/core/ShownText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(CoreFormat, Patterns) {
    struct Case {
        double v;
        const char *pattern;
        const char *expected;
    } cases[] = {
        // Serial numbers.
        {7, "#000", "007"},
        {42, "#000", "042"},
        {999, "#000", "999"},
        {1000, "#000", "1000"},
        {12345, "#000", "12345"},
        {0, "#000", "000"},
        // Scores and counts: grouped, zero prints nothing.
        {1234, "#,###", "1,234"},
        {56, "#,###", "56"},
        {0, "#,###", ""},
        {69104, "###,###,###", "69,104"},
        {1234567890, "###,###,###", "1,234,567,890"},
        {1234.5, "#,##0.00", "1,234.50"},
        // Decimals.
        {0.5, "#.0", ".5"},
        {1.0, "#.0", "1.0"},
        {2.5, "#.0", "2.5"},
        {10, "#.0", "10.0"},
        {0, "#.0", ".0"},
        {0.04, "#.0", ".0"},
        {0.05, "#.0", ".1"},
        {14025, "#####.0", "14025.0"},
        {14025.04, "#.000", "14025.040"},
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},
        {5, "#.##", "5"},
        {5.1, "#.##", "5.1"},
        // Signs.
        {-3.7, "-#", "-4"},
        {3.2, "-#", "3"},
        {-5, "#", "5"},
        {2.5, "+#.0", "+2.5"},
        {-2.5, "+#.0", "-2.5"},
        {0, "+#.0", "+.0"},
        {-0.04, "-#.0", ".0"},
        // Percent, escapes, literal text.
        {0.256, "#%", "26%"},
        {0.285, "0%", "29%"}, // the digits move, so the value rounds as typed
        {0.00125, "0.00%", "0.13%"},
        {5, "\\#0", "#5"},
        {5, "0 \\k\\H\\z", "5 kHz"},
        {12.5, "Rate: #.0/h", "Rate: 12.5/h"},
        // Sections.
        {-5, "#;(#)", "(5)"},
        {5, "#;(#)", "5"},
        {0, "#;-#;zero", "zero"},
        {-1.5, "0.0;-0.0;nil", "-1.5"},
        // Big values keep all digits.
        {1e15, "#", "1000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::Format(c.v, c.pattern).toStdString(), c.expected) << c.v << " with " << c.pattern;
}

TEST(CoreFormat, PercentOfTheLargestValuesKeepsItsDigits) {
    // A hundredfold value beyond the double range is still the value's digits and "00".
    for (double v : {-1.28e307, 1.7e308, -1.7976931348623157e308}) {
        const QString percent = fw::Format(v, "-0%");
        EXPECT_FALSE(percent.contains("inf")) << v;
        EXPECT_EQ(percent, fw::Format(v, "-0") + "00%") << v;
        EXPECT_GT(percent.size(), 300) << v;
    }
    EXPECT_EQ(fw::Format(-1.28e307, "0%"), fw::Format(1.28e307, "0") + "00%");
}

TEST(CoreFormat, ValReadsTheLeadingNumber) {
    struct Case {
        const char *text;
        double expected;
    } cases[] = {
        {"41 OH", 41}, {"041", 41},      {"", 0},         {"abc", 0},      {"  12.5kHz", 12.5},
        {"-3", -3},    {"+7", 7},        {"1.5e3", 1500}, {"2E-2x", 0.02}, {"1e", 1},
        {"1e+", 1},    {".5", 0.5},      {"-.5", -0.5},   {".", 0},        {"-", 0},
        {"1,000", 1},  {"12.5.3", 12.5}, {"&hFF", 255},   {"&hce", 206},   {"&b101", 5},
        {"&o17", 15},  {"&hxyz", 0},     {"\t9", 9},      {"0615z", 615},  {"14025.0", 14025},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(fw::Val(c.text), c.expected) << c.text;
    EXPECT_EQ(fw::ValInt("12.9 dB"), 12);
    EXPECT_EQ(fw::ValInt("-12.9"), -12);
    EXPECT_EQ(fw::ValInt("1e300"), INT64_MAX);
}

TEST(CoreFormat, StrIsShortest) {
    struct Case {
        double v;
        const char *expected;
    } cases[] = {
        {42, "42"},           {-3, "-3"},      {0, "0"},
        {-0.0, "0"},          {0.1, "0.1"},    {2.5, "2.5"},
        {1e6, "1000000"},     {1e20, "1e+20"}, {1.0 / 3, "0.3333333333333333"},
        {14025.5, "14025.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::Str(c.v).toStdString(), c.expected) << c.v;
    EXPECT_EQ(fw::Str(std::int64_t{-9007199254740993}), "-9007199254740993");
    EXPECT_EQ(fw::Str(7), "7");
    // Str and Val round-trip.
    for (double v : {0.1, 1.0 / 7, 123456.789, -2.5e-7})
        EXPECT_EQ(fw::Val(fw::Str(v)), v);
}

TEST(CoreFormat, CDblSkipsThousandsSeparators) {
    EXPECT_DOUBLE_EQ(fw::CDbl("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(fw::CDbl("12,345,678"), 12345678);
    EXPECT_DOUBLE_EQ(fw::CDbl("-3.5"), -3.5);
    EXPECT_DOUBLE_EQ(fw::CDbl("abc"), 0);
    EXPECT_DOUBLE_EQ(fw::CDbl(",5"), 0);
}

// Every control character of an outside text shows as an escape, and so do the characters that
// break a line or turn the direction of what follows; a message keeps its own line breaks and
// tabs. Letters, accents and symbols of any script stay as they are.
TEST(CoreShownText, ControlCharactersShowAsEscapes) {
    const struct {
        QString text;
        const char *shown;   // ShownText
        const char *message; // ShownMessage
    } cases[] = {
        {"DL0HQ", "DL0HQ", "DL0HQ"},
        {QString::fromUtf8("Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x98\x80"),
         "Z\xc3\xbc"
         "rich \xe2\x82\xac \xf0\x9f\x98\x80",
         "Z\xc3\xbc"
         "rich \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd", "a\nb\tc\\rd"},
        {QString("nul") + QChar(0) + "esc\x1b" + "del\x7f", "nul\\x00esc\\x1Bdel\\x7F",
         "nul\\x00esc\\x1Bdel\\x7F"},
        {QString("next") + QChar(0x85) + "line" + QChar(0x2028) + "para" + QChar(0x2029),
         "next\\x85line\\u2028para\\u2029", "next\\x85line\\u2028para\\u2029"},
        {QString("ltr") + QChar(0x200E) + QChar(0x202E) + "cba" + QChar(0x2066) + QChar(0x061C),
         "ltr\\u200E\\u202Ecba\\u2066\\u061C", "ltr\\u200E\\u202Ecba\\u2066\\u061C"},
        {"<b>&lt;", "<b>&lt;", "<b>&lt;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(fw::ShownText(c.text), QString::fromUtf8(c.shown));
        EXPECT_EQ(fw::ShownMessage(c.text), QString::fromUtf8(c.message));
    }
}

// A name bounded for a title or a list row: escaped as ShownText, then cut to the limit at a
// whole character or escape, the cut marked.
TEST(CoreShownText, ANameIsEscapedAndBounded) {
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const struct {
        QString text;
        qsizetype limit;
        QString shown;
    } cases[] = {
        {"WPX", 64, "WPX"},
        {QString(64, 'A'), 64, QString(64, 'A')},
        {QString(5000, 'A'), 64, QString(63, 'A') + QChar(0x2026)},
        {QString(20, QChar(0x202E)), 64, QString("\\u202E").repeated(10) + QChar(0x2026)},
        {"abc" + QString(QChar(0x202E)) + "def", 8, "abc" + QString(QChar(0x2026))},
        {"abcdef" + emoji + emoji, 9, "abcdef" + emoji + QChar(0x2026)},
        {"abcdef" + emoji + "xy", 8, "abcdef" + QString(QChar(0x2026))},
        {"two\nlines", 64, "two\\nlines"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(fw::ShownName(c.text, c.limit), c.shown);
    }
}

// For any text and limit: the text as ShownText shows it when that fits, else the longest start
// of it that fits with the mark, ending at a whole character or escape.
TEST(CoreShownText, ANameIsTheLongestShownStartThatFits) {
    const QChar alphabet[] = {'a',           'Z',           ' ',           '\n',
                              QChar(0),      QChar(0x202E), QChar(0x2028), QChar(0xFC),
                              QChar(0xD83D), QChar(0xDE00), QChar(0xDE00), QChar(0x85)};
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::mt19937 rng(seed);
        QString text;
        for (int n = int(rng() % 40); n > 0; --n)
            text += alphabet[rng() % std::size(alphabet)];
        const qsizetype limit = 1 + rng() % 30;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " limit " << limit);
        const QString got = fw::ShownName(text, limit);
        const QString whole = fw::ShownText(text);
        if (whole.size() <= limit) {
            EXPECT_EQ(got, whole);
            continue;
        }
        ASSERT_TRUE(got.endsWith(QChar(0x2026)));
        EXPECT_LE(got.size(), limit);
        // The start of the text it shows: the longest that fits beside the mark, without
        // cutting a pair of halves.
        qsizetype k = 0, best = -1;
        for (; k <= text.size(); ++k) {
            if (k > 0 && k < text.size() && text[k - 1].isHighSurrogate() && text[k].isLowSurrogate())
                continue;
            if (fw::ShownText(text.left(k)).size() + 1 <= limit)
                best = k;
        }
        ASSERT_GE(best, 0);
        EXPECT_EQ(got, fw::ShownText(text.left(best)) + QChar(0x2026));
    }
}

} // namespace
