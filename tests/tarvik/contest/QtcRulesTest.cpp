// The WAEDC QTC rules as tables: received lines as typed, the points of a received series,
// what a series needs before it is stored, numbering and candidates of a sent series, the
// texts keyed in CW and RTTY, and what Escape stops.
#include "tarvik/contest/QtcRules.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::qtc;

TEST(QtcRules, LinesAsTypedAndCompleted) {
    struct Case {
        const char *typed, *above;
        std::optional<Line> line;
    } cases[] = {
        {"1234 QQ1AB 7", "", Line{"1234", "QQ1AB", "007"}},
        {"56 QQ2CD 12", "1234", Line{"1256", "QQ2CD", "012"}},
        {"8 QQ3EF 3", "1256", Line{"1258", "QQ3EF", "003"}},
        {"45 QQ1AB 7", "", Line{"45", "QQ1AB", "007"}},
        {"4 QQ1AB 7", "123", Line{"1234", "QQ1AB", "007"}},
        {"6 QQ1AB 7", "45", Line{"456", "QQ1AB", "007"}},
        {"  1234   QQ1AB    7  ", "", Line{"1234", "QQ1AB", "007"}},
        {"1234 QQ1AB X", "", Line{"1234", "QQ1AB", "000"}},
        {"1234 QQ1AB 12 34", "", Line{"1234", "QQ1AB", "012"}},
        {"1234 QQ1AB 1234", "", Line{"1234", "QQ1AB", "1234"}},
        {"12345 QQ1AB 5", "1234", Line{"12345", "QQ1AB", "005"}},
        {"1234 QQ1AB", "", std::nullopt},
        {"1234", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseLine(c.typed, c.above), c.line) << c.typed;
}

TEST(QtcRules, ReceivedPointsCountEveryLineTowardsTheTen) {
    const Line ok{"1234", "QQ1AB", "007"};
    const Line own{"1234", "dl1own", "007"};
    const Line noNum{"1234", "QQ1AB", ""};
    struct Case {
        int before;
        std::vector<Line> lines;
        std::vector<int> points;
    } cases[] = {
        {0, {ok, ok, ok}, {1, 1, 1}},
        {9, {ok, ok, ok}, {1, 0, 0}},
        {7, {ok, ok, ok, ok, ok}, {1, 1, 1, 0, 0}},
        {10, {ok}, {0}},
        {12, {ok}, {0}},
        {8, {own, ok, ok}, {0, 1, 0}}, // the own call uses one of the ten
        {0, {noNum, ok}, {0, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReceivedPoints(c.before, c.lines, "DL1OWN"), c.points) << c.before;
}

TEST(QtcRules, WhatASeriesNeedsBeforeItIsStored) {
    struct Case {
        const char *call, *series;
        int lines;
        bool log;
        Refusal refusal;
    } cases[] = {
        {"QQ1AB", "12/10", 3, true, Refusal::None},   {"QQ1AB", "12/10", 0, true, Refusal::NoLines},
        {"QQ", "12/10", 3, true, Refusal::ShortCall}, {"QQ1AB", "1/", 3, true, Refusal::ShortSeries},
        {"QQ", "1/", 3, true, Refusal::ShortCall}, // in this order
        {"QQ1AB", "12/10", 3, false, Refusal::NoLog},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckSeries(c.call, c.series, c.lines, c.log), c.refusal) << c.call << " " << c.series;
}

TEST(QtcRules, ReceivedRowsCarryTheSeriesAndPoints) {
    const auto rows = ReceivedRows("2026-12-17 12:00:00", "qq1ab", "20m", "CW", "12/3",
                                   {{"1234", "qq2cd", "007"}, {"1235", "DL1OWN", "008"}}, 0, "DL1OWN");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].callsign, "QQ1AB");
    EXPECT_EQ(rows[0].dxcall, "QQ2CD");
    EXPECT_EQ(rows[0].points, 1);
    EXPECT_EQ(rows[1].points, 0);
    EXPECT_EQ(rows[1].trx, "RX");
    EXPECT_EQ(rows[1].qtcnumber, "12/3");
    EXPECT_EQ(rows[1].datetime, "2026-12-17 12:00:00");
}

TEST(QtcRules, SentSeriesNumberingAndCandidates) {
    struct Case {
        int stored, offered;
        std::vector<QString> numbers;
    } cases[] = {
        {0, 12, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {3, 20, {"4", "5", "6", "7", "8", "9", "10"}},
        {9, 5, {"10"}},
        {10, 5, {}},
        {2, 2, {"3", "4"}},
    };
    for (const Case &c : cases) {
        std::vector<DBModul::QtcCandidate> qsos;
        for (int i = 0; i < c.offered; ++i)
            qsos.push_back({i + 1, QString("2026-08-08 07:%1:33").arg(i, 2, 10, QChar('0')), "K1ABC", "123"});
        const auto lines = CandidateLines(c.stored, qsos);
        std::vector<QString> numbers;
        for (const SendLine &l : lines)
            numbers.push_back(l.number);
        EXPECT_EQ(numbers, c.numbers) << c.stored;
        if (!lines.empty()) {
            EXPECT_EQ(lines.front().time, "0700");
        }
    }
    EXPECT_EQ(Room(3), 7);
    EXPECT_EQ(Room(11), 0);
    EXPECT_EQ(QsoTime("2026-08-08 07:05:33"), "0705");
    EXPECT_EQ(SeriesText(0, 7), "1/7");
    EXPECT_EQ(SeriesText(12, 10), "13/10");
    EXPECT_EQ(LeadingNumber("12/10"), 12);
    EXPECT_EQ(LeadingNumber("/5"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LineText("0705", "K1ABC", "123"), "0705 K1ABC 123");
}

TEST(QtcRules, RouteByTheMainWindowsModeAndInterfaces) {
    struct Case {
        const char *mode;
        int cw, rtty;
        Route route;
    } cases[] = {
        {"CW", 1, 0, Route::Cw},     {"cw", 3, 0, Route::Cw},     {"CW", 0, 3, Route::None},
        {"RTTY", 0, 3, Route::Rtty}, {"RTTY", 1, 0, Route::None}, {"SSB", 1, 1, Route::None},
        {"BPSK", 1, 1, Route::None}, {"FM", 1, 1, Route::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteFor(c.mode, c.cw, c.rtty), c.route) << c.mode;
}

TEST(QtcRules, TextsOfTheDialogue) {
    struct Case {
        Texts texts;
        const char *cw, *rtty;
    } cases[] = {
        {ReceiveMessage(1, false), "TIME ?", "TIME ? K"},
        {ReceiveMessage(5, false), "r", "r K"},
        {ReceiveMessage(5, true), "R", "R K"},
        {ReceiveMessage(6, false), "cfm 73 tu", "cfm 73 tu K"},
        {ReceiveMessage(6, true), "cfm 73 tu", "cfm 73 tu"},
        {ReceiveClosing("DL1OWN"), "tu 73 de DL1OWN", "\n\rtu 73 de DL1OWN"},
        {Announce("QQ1AB", "K1OWN", "12/7"), "QTC 12/7 r?", "QQ1AB de K1OWN QTC 12/7 ready? K"},
        {SendLineText("0705 DL1ABC 123"), "0705 DL1ABC 123", " \r\n0705 DL1ABC 123"},
        {SendMacro(2, {"4", "0705", "DL1ABC", "123", 9}, "12/7"), "DL1ABC", "DL1ABC K"},
        {SendMacro(4, {"4", "0705", "DL1ABC", "123", 9}, "12/7"), "0705 DL1ABC 123", "0705 DL1ABC 123 K"},
        {SendMacro(5, {"4", "0705", "DL1ABC", "123", 9}, "12/7"), "QTC 12/7", "QTC 12/7 K"},
        {SendClosing("QQ1AB", "K1OWN", "13/7"), "QTC 13/7 73 TU", " \r\nQQ1AB de K1OWN QTC 13/7 73 TU"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.texts.For(Route::Cw), c.cw);
        EXPECT_EQ(c.texts.For(Route::Rtty), c.rtty);
        EXPECT_TRUE(c.texts.For(Route::None).isEmpty());
    }
}

TEST(QtcRules, EscapeStopsWhatTheModeKeys) {
    using K = AbortStep::Kind;
    struct Case {
        AbortInputs in;
        std::vector<AbortStep> steps;
    } cases[] = {
        {{"CW", false, false, 1, 0, 0, false}, {{K::ClearLineQueue, {}}, {K::KeyerClear, "\n"}}},
        {{"CW", true, false, 0, 0, 0, false}, {{K::ClearLineQueue, {}}, {K::KeyerClear, "\n"}}},
        {{"CW", false, false, 2, 0, 12, false}, {{K::ClearLineQueue, {}}, {K::RigCommand, "RX;"}}},
        {{"CW", false, false, 2, 0, 16, false}, {{K::ClearLineQueue, {}}, {K::RigCommand, "KY0;"}}},
        {{"CW", false, false, 3, 0, 12, false}, {{K::ClearLineQueue, {}}}},
        {{"RTTY", false, true, 0, 3, 0, false}, {{K::ClearRttyQueue, {}}}},
        {{"RTTY", false, false, 0, 1, 0, false},
         {{K::TncWrite, "\x03"}, {K::TncWrite, "TC\r"}, {K::TncWrite, "R\r"}}},
        {{"RTTY", false, false, 0, 2, 0, false},
         {{K::TncWrite, "\x1b"
                        "cl\r\r\x19"}}},
        {{"RTTY", false, false, 0, 2, 0, true},
         {{K::TncWrite, "\x1b"
                        "cl\r\x04"}}},
        {{"RTTY", false, false, 0, 4, 0, false}, {{K::FlushModem, "WIDERTTY"}}},
        {{"RTTY", false, false, 0, 5, 0, false}, {}},
        {{"SSB", false, false, 0, 0, 1, false}, {{K::RigCommand, "PB0;"}}},
        {{"FM", false, false, 0, 0, 12, false}, {{K::RigCommand, "RX;"}}},
        {{"BPSK", false, false, 1, 1, 12, false}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AbortPlan(c.in), c.steps) << c.in.mode.toStdString() << " " << c.in.cwInterface << " "
                                            << c.in.rttyInterface << " " << c.in.trxType;
}

TEST(QtcRules, SeriesStampFollowsTheLogsClock) {
    const QDateTime local(QDate(2026, 8, 8), QTime(9, 0, 0));
    EXPECT_EQ(SeriesStamp(local, 120, 5), "2026-08-08 07:00:05");
    EXPECT_EQ(SeriesStamp(local, -60, 0), "2026-08-08 10:00:00");
}

} // namespace
