// Numbers from texts whatever the locale, the keyer register and the other
// conversions, and the checks Save makes before it stores anything.
#include "tarvik/settings/SettingsRules.h"
#include "tarvik/settings/SettingsChecks.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using namespace tarvik::settings;

TEST(SettingsRules, NumbersAreReadAndWrittenAlikeInEveryLocale) {
    const QLocale before;
    for (const char *locale : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const struct {
            const char *text;
            double leading;
            std::optional<double> whole;
        } cases[] = {
            {"1810", 1810, 1810},
            {" 14000.5", 14000.5, 14000.5},
            {"14000,5", 14000.5, 14000.5},
            {"3580 kHz", 3580, {}},
            {"", 0, {}},
            {"abc", 0, {}},
            {"-1", -1, -1},
            {",5", 0.5, 0.5},
            {"1.000,5", 1, {}},
            {"250Hz", 250, {}},
            {" -6 deg (civil)", -6, {}},
            {"7 ", 7, 7},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(LeadingNumber(c.text), c.leading);
            EXPECT_EQ(WholeNumber(c.text), c.whole);
        }
        EXPECT_EQ(NumberText(14000.5), "14000.5");
        EXPECT_EQ(NumberText(1810), "1810");
        EXPECT_EQ(NumberText(50080), "50080");
    }
    QLocale::setDefault(before);
}

TEST(SettingsRules, KeyerRegister) {
    EXPECT_EQ(Modestring({}, 0), "00000000");
    EXPECT_EQ(Modestring({false, false, false, false, false, true}, 3),
              "00110001"); // bug, contest spacing: 49
    EXPECT_EQ(Modestring({false, false, true, false, false, true}, 2), "00101001");
    EXPECT_EQ(Modestring({true, true, false, false, false, false}, 1), "11010000");
}

TEST(SettingsRules, SmallConversions) {
    EXPECT_EQ(TuningStepHz("Off"), 0);
    EXPECT_EQ(TuningStepHz("12500Hz"), 12500);
    EXPECT_EQ(TwilightDegrees(0), -6);
    EXPECT_EQ(TwilightDegrees(2), -18);
    EXPECT_EQ(TwilightDegrees(3), std::nullopt);
    EXPECT_EQ(UtcMinutes(12), 0);
    EXPECT_EQ(UtcMinutes(14), 120);
    EXPECT_EQ(UtcMinutes(9), -180);
    EXPECT_EQ(UtcPosition(0), 12);
    EXPECT_EQ(UtcPosition(2 * 3600), 14);
    EXPECT_EQ(UtcPosition(5 * 3600 + 1800), 17); // +5:30 shows as +5
    EXPECT_EQ(UtcPosition(-3 * 3600 - 1800), 9);
    EXPECT_EQ(UtcPosition(14 * 3600), 24); // beyond the list: its last item
    EXPECT_EQ(AutoCqLabel(500), ".5 sec");
    EXPECT_EQ(AutoCqLabel(1000), "1.0 sec");
    EXPECT_EQ(AutoCqLabel(2500), "2.5 sec");
    EXPECT_EQ(AutoCqLabel(10000), "10.0 sec");
}

// Two port names clash when they name one device, however each was written.
TEST(SettingsRules, PortsNamingOneDevice) {
    testsupport::ScratchDir dir;
    const QString device = dir.File("ttyV0");
    const QString byId = dir.File("usb-FTDI-if00-port0");
    ASSERT_TRUE(QFile(device).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(device, byId));
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {"ttyUSB0", "TTYUSB0", true},
        {"ttyUSB0", "ttyUSB1", false},
        {byId, device, true},
        {device, byId, true},
        {byId, dir.File("ttyV1"), false},
        {dir.File("gone"), dir.File("gone2"), false},
        {"", "", false},
        {"ttyUSB0", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SamePort(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(SettingsChecks, ExchangeKeyFilter) {
    for (const char *refused : {"a", "Q", "7", " "})
        EXPECT_TRUE(RefusedExchangeKey(refused)) << refused;
    for (const char *taken : {"+", ";", "'", ",", ""})
        EXPECT_FALSE(RefusedExchangeKey(taken)) << taken;
}

std::array<std::array<QString, 5>, 10> BuiltInEdges() {
    const char *const rows[10][5] = {
        {"160m:", "1810", "1835", "1835", "1950"},    {"80m:", "3500", "3580", "3600", "3800"},
        {"40m:", "7000", "7035", "7040", "7100"},     {"30m:", "10100", "10130", "10150", "10150"},
        {"20m:", "14000", "14068", "14100", "14350"}, {"17m:", "18068", "18110", "18130", "18168"},
        {"15m:", "21000", "21068", "21150", "21450"}, {"12m:", "24890", "24920", "24930", "24990"},
        {"10m:", "28000", "28068", "28300", "29700"}, {"6m:", "50080", "50150", "51000", "51000"}};
    std::array<std::array<QString, 5>, 10> t;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 5; ++c)
            t[r][c] = rows[r][c];
    return t;
}

TEST(SettingsChecks, BandEdgeRows) {
    EXPECT_EQ(CheckBandEdges(BuiltInEdges()), std::nullopt) << "equal neighbours pass";
    const struct {
        int row, col;
        const char *text;
        int reportedRow;
        const char *message;
    } cases[] = {
        {1, 2, "3490", 1, "QRG wrong in selected line !"},
        {1, 4, "3580", 1, "QRG wrong in selected line !"},
        {4, 2, "14068,5", -1, nullptr},
        {1, 1, "", 1, "80m Lower edge (Frequencies) must be a number above 0!"},
        {9, 4, "51 MHz", 9, "6m Upper edge (Frequencies) must be a number above 0!"},
        {0, 3, "0", 0, "160m RTTY/SSB (Frequencies) must be a number above 0!"},
        {3, 2, "-10130", 3, "30m CW/RTTY (Frequencies) must be a number above 0!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto edges = BuiltInEdges();
        edges[c.row][c.col] = c.text;
        const auto refusal = CheckBandEdges(edges);
        if (!c.message) {
            EXPECT_EQ(refusal, std::nullopt);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->row, c.reportedRow);
        EXPECT_EQ(refusal->page, 7);
        EXPECT_EQ(refusal->message, c.message);
    }
    // The lower row is reported first.
    auto edges = BuiltInEdges();
    edges[5][2] = "1";
    edges[2][3] = "1";
    EXPECT_EQ(CheckBandEdges(edges)->row, 2);
}

TEST(SettingsChecks, LanPortAndClusterEntries) {
    for (const char *good : {"1", "9090", "65535"})
        EXPECT_EQ(CheckLanPort(good), std::nullopt) << good;
    for (const char *bad : {"", "0", "65536", "99999", "90a", "90.5"}) {
        SCOPED_TRACE(bad);
        const auto r = CheckLanPort(bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, "Port (Network) must be a number from 1 to 65535!");
        EXPECT_EQ(r->page, 9);
    }
    EXPECT_EQ(CheckCluster({{"DB0ABC", "db0abc.example.org", "7300"}, {"", "", ""}}), std::nullopt);
    auto r = CheckCluster({{"DB0ABC", "x", "1"}, {"A#B", "host", "23"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->row, 1);
    EXPECT_EQ(r->message, "Name (DX Cluster) must not contain \"#\": A#B");
    r = CheckCluster({{"DB0ABC", "host#2", "1"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Address (DX Cluster) must not contain \"#\": host#2");
}

// The order of the checks: the first refusal only.
TEST(SettingsChecks, SaveChecksInOrder) {
    SaveForm f;
    f.locator = "";
    f.op = "";
    EXPECT_EQ(CheckForSave(f)->message, "Locator is invalid !");
    f.locator = "JO62QM";
    EXPECT_EQ(CheckForSave(f)->message, "Do not let the op field empty!");
    f.op = "DL1ABC";
    f.qrg = BuiltInEdges();
    f.qrg[1][2] = "3490";
    f.lanPort = "0";
    f.cluster = {{"a#", "b", "1"}};
    EXPECT_EQ(CheckForSave(f), std::nullopt) << "pages not changed are not checked";
    f.clusterChanged = true;
    EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::Cluster);
    f.networkChanged = true;
    EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::LanPort);
    f.edgesChanged = true;
    f.op = "";
    EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::BandEdges);
    for (const char *loc : {"AA00", "SA00AA", "AA00AY", "JO62QMX"}) {
        f.locator = loc;
        EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::Locator) << loc;
    }
    f.locator = "aa00aa";
    EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::BandEdges);
    // An own call with a blank (keys meant for the entry line: "k1aa 5 ma" after it) comes first;
    // blanks around it are no part of it.
    for (const char *call : {"DL1ABCK1AA 5 MA", "DL1ABC K1AA", "DL1\tABC"}) {
        f.myCall = call;
        const auto r = CheckForSave(f);
        ASSERT_TRUE(r) << call;
        EXPECT_EQ(r->field, Refusal::Field::MyCall) << call;
        EXPECT_EQ(r->message, "The own call must not hold blanks!");
    }
    f.myCall = " DL1ABC ";
    EXPECT_EQ(CheckForSave(f)->field, Refusal::Field::BandEdges);
}

} // namespace
