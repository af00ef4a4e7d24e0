// Received lines read as spots: a table of real-format lines (tests/data/cluster/spots.txt)
// with the fields, band, mode and continents each must give, with the shipped country list.
#include "tarvik/cluster/SpotParser.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Paths.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvik::cluster;

namespace {

struct Case {
    QString line, call, qrg, spotter, time, band, mode, dxCont, spotterCont;
};

std::vector<Case> Cases() {
    QFile f(qEnvironmentVariable("TARVIK_TEST_DATA") + "/cluster/spots.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<Case> out;
    for (const QString &row : QString::fromUtf8(f.readAll()).split('\n')) {
        if (row.isEmpty() || row.startsWith('#'))
            continue;
        const QStringList c = row.split('\t');
        out.push_back({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6),
                       c.value(7), c.value(8)});
    }
    return out;
}

class SpotLines : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(DXCC::LoadTables(fw::Paths::ResourceFile("DXCC.rsd")).ok());
        DXCC::ResetQrgToDefaults();
    }
    static void TearDownTestSuite() { DXCC::ClearTables(); }
};

QString Continent(const QString &call) {
    return DXCC::xToCont(DXCC::ContToX(DXCC::GetDXCC(call, QDate(2024, 1, 1)).Cnt));
}

TEST_F(SpotLines, EveryFixtureLineReadsAsExpected) {
    const std::vector<Case> cases = Cases();
    ASSERT_GE(std::count_if(cases.begin(), cases.end(), [](const Case &c) { return c.call != "-"; }), 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const std::optional<SpotLine> s = ParseSpotLine(c.line + '\r');
        if (c.call == "-") {
            EXPECT_FALSE(s.has_value());
            continue;
        }
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->call, c.call);
        EXPECT_EQ(s->qrgText, c.qrg);
        EXPECT_DOUBLE_EQ(s->kHz, c.qrg.toDouble());
        EXPECT_EQ(s->spotter, c.spotter);
        EXPECT_EQ(s->time, c.time);
        EXPECT_EQ(s->fullLine, c.line + '\r');
        const SpotClass k = ClassifySpot(s->kHz, s->comment);
        EXPECT_EQ(k.bandWord, c.band);
        EXPECT_EQ(k.modeText, c.mode);
        EXPECT_EQ(Continent(s->call), c.dxCont);
        EXPECT_EQ(Continent(SpotterBaseCall(s->spotter)), c.spotterCont);
    }
}

TEST_F(SpotLines, TheCommentStopsAtTheTimeStampAndTheLocatorIsNoComment) {
    const auto s = ParseSpotLine("DX de N0CALL:    14070.5  ZZ9ZZ        PSK31 up 1   1234Z FN20\r");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->comment, "PSK31 up 1");
    EXPECT_EQ(s->time, "1234");
    const auto none = ParseSpotLine("DX de N0CALL:    14070.5  ZZ9ZZ\r");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->comment, "");
    EXPECT_EQ(none->time, "");
}

// A node that sends its time stamp without the Z: four digits at the end of the line, or before a
// locator that ends it, are the time, and no comment (they refuse the spot where they are no time
// of day: UnusableFrequenciesTimesAndCallsAreRefused); four digits that stand elsewhere are
// comment; a stamp with its Z comes first wherever it stands.
TEST_F(SpotLines, ATimeStampWithoutItsZIsTheTime) {
    const struct {
        const char *tail, *comment, *time;
    } cases[] = {
        {"CW 1234", "CW", "1234"},
        {"CW 1234 JO40", "CW", "1234"},
        {"CW 1234 jo40xa", "CW", "1234"},
        {"1234", "", "1234"},
        {"QSX 1820 up", "QSX 1820 up", ""},
        {"CW 1234 JO40 73", "CW 1234 JO40 73", ""},
        {"QSX 1820 0915Z", "QSX 1820", "0915"},
        {"CW 0915Z 1234", "CW", "0915"},
        {"CW 12345", "CW 12345", ""},
    };
    for (const auto &c : cases) {
        const QString line = QStringLiteral("DX de W3LPL:     14025.0  DL1ABC       %1\r").arg(c.tail);
        SCOPED_TRACE(line.toStdString());
        const auto s = ParseSpotLine(line);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->comment, c.comment);
        EXPECT_EQ(s->time, c.time);
    }
}

TEST_F(SpotLines, ModeWordsCountOnlyInTheDigitalSegment) {
    EXPECT_EQ(ClassifySpot(14085.0, "tnx").modeText, "Digi");
    EXPECT_EQ(CheckMode("Digi"), "RTTY");
    EXPECT_EQ(CheckMode("BPSK"), "BPSK");
    EXPECT_EQ(ClassifySpot(14085.0, "rtty contest").modeText, "RTTY");
    EXPECT_EQ(ClassifySpot(14085.0, "qpsk").modeText, "BPSK");
    EXPECT_EQ(ClassifySpot(14025.0, "RTTY").modeText, "CW");
    EXPECT_EQ(ClassifySpot(14200.0, "PSK").modeText, "SSB");
    const SpotClass none = ClassifySpot(0.5, "");
    EXPECT_EQ(none.band, 0);
    EXPECT_EQ(none.mode, 0);
    EXPECT_EQ(none.modeText, "?");
}

// Lines no operator could use are no spots: a frequency in no amateur band, a time stamp that
// is no time of day, a call the entry line would not take.
TEST_F(SpotLines, UnusableFrequenciesTimesAndCallsAreRefused) {
    const struct {
        const char *qrg, *call, *time;
        bool spot;
    } cases[] = {
        {"14025.0", "DL1ABC", "1234Z", true},
        {"99999999999999", "DL1ABC", "1234Z", false},
        {"0.0001", "DL1ABC", "1234Z", false},
        {"0", "DL1ABC", "1234Z", false},
        {"12000.0", "DL1ABC", "1234Z", false}, // between 30 m and 20 m
        {"136.0", "DL1ABC", "1234Z", true},    // 2200 m
        {"5357.0", "DL1ABC", "1234Z", true},   // 60 m, outside the logger's band edges
        {"7200.0", "DL1ABC", "1234Z", true},   // 40 m phone in region 2
        {"144300.0", "DL1ABC", "1234Z", true},
        {"10368100.0", "DL1ABC", "1234Z", true},
        {"14025.0", "DL1ABC", "2400Z", false},
        {"14025.0", "DL1ABC", "9999Z", false},
        {"14025.0", "DL1ABC", "1260Z", false},
        {"14025.0", "DL1ABC", "2561Z", false},
        {"14025.0", "DL1ABC", "2359Z", true},
        {"14025.0", "DL1ABC", "0000Z", true},
        // The stamp without its Z, also before a locator.
        {"14025.0", "DL1ABC", "1299", false},
        {"14025.0", "DL1ABC", "2400", false},
        {"14025.0", "DL1ABC", "2561 JO40", false},
        {"14025.0", "DL1ABC", "2359", true},
        {"14025.0", "DL1ABC", "0000 JO40", true},
        {"14025.0", "////1A////", "1234Z", false},
        {"14025.0", "DL1ABC/", "1234Z", false},
        {"14025.0", "DL//1ABC", "1234Z", false},
        {"14025.0", "/DL1ABC", "1234Z", false},
        {"14025.0", "VP2E/DL1ABC/P", "1234Z", true},
        {"14025.0", "ABCDEFGHIJKLMNO1", "1234Z", true}, // 16 characters
        {"14025.0", "ABCDEFGHIJKLMNOP1", "1234Z", false},
    };
    for (const auto &c : cases) {
        const QString line = QStringLiteral("DX de W3LPL:  %1  %2  cq  %3\r").arg(c.qrg, c.call, c.time);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(ParseSpotLine(line).has_value(), c.spot);
    }
    const QString longCall(600, QLatin1Char('A'));
    EXPECT_FALSE(ParseSpotLine("DX de W3LPL:  14025.0  " + longCall + "1  cq  1234Z\r"));
}

TEST_F(SpotLines, TheCallIsTakenUpperCased) {
    const auto s = ParseSpotLine("DX de k1ttt:  14030.0  dl2xx/p  cq  1111z\r");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->call, "DL2XX/P");
}

TEST_F(SpotLines, AVhfContestTakesItsOwnBandsAndNoMode) {
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->vhfContest = true;
    env->contestIdx = 10;
    CountryEnv::SetEnvironment(env);
    const SpotClass two = ClassifySpot(144300.0, "tropo");
    const SpotClass ten = ClassifySpot(10368100.0, "EME");
    const SpotClass hf = ClassifySpot(14025.0, "");
    CountryEnv::SetEnvironment(nullptr);
    EXPECT_EQ(two.bandWord, "2m");
    EXPECT_EQ(two.modeText, "?");
    EXPECT_EQ(ten.bandWord, "3cm");
    EXPECT_EQ(hf.band, 0);
}

} // namespace
