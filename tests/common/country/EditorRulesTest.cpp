// The country editor's loading and resolution rules, switched on beside the logger's.

#include "tests/common/country/CountryTestSupport.h"

using countrytest::MakeCountryFile;
using countrytest::TestData;
using countrytest::UseEnvironment;

namespace {

class EditorRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        MakeCountryFile(dir.filePath("DXCC.rsd"), TestData("editor_fixture.sql"), false);
        MakeCountryFile(dir.filePath("WAE.rsd"), TestData("wae_fixture.sql"), true);
        env = UseEnvironment(dir.path(), 5); // a WAE contest: the editor still reads DXCC.rsd alone
        DXCC::SetRules(DXCC::Rules::Editor);
        report = DXCC::DXCCInit();
        ASSERT_TRUE(report.ok()) << report.details.join("; ").toStdString();
    }
    void TearDown() override {
        DXCC::SetRules(DXCC::Rules::Logger);
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ClearTables();
    }
    QTemporaryDir dir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
    DXCC::LoadReport report;
};

struct Case {
    const char *call;
    const char *date;
    const char *key;
};

TEST_F(EditorRules, ResolvesCallsByTheEditorsRules) {
    const char *const D = "2010-06-01";
    const Case cases[] = {
        {"DL1ABC", D, "DL"},
        {"dl1abc", D, "DL"},
        // maritime mobile: never an entity, not even through the full-call table
        {"DL1ABC/MM", D, "??"},
        {"DL2MM/MM", D, "??"},
        // portable marks are cut off or ignored
        {"DL1ABC/P", D, "DL"},
        {"DL1ABC/M", D, "DL"},
        {"DL1ABC/QRP", D, "DL"},
        {"DL1ABC/AM", D, "DL"},
        {"DL1ABC/A", D, "DL"},
        {"DL1ABC/B", D, "DL"},
        // a full call with its marker is a call of its own
        {"DL0ABC/P", D, "F"},
        {"DL0ABC", D, "DL"},
        // foreign prefix on either side; equal lengths take the left part
        {"F/DL1ABC", D, "F"},
        {"DL1ABC/F", D, "F"},
        {"DL/VK", D, "DL"},
        // a call-area digit drops out of the base, with no special entity rules
        {"KL7AB/6", D, "KL7"},
        {"EA8AB/5", D, "EA8"},
        {"DL1ABC/05", D, "??"}, // "05" is no plain number: the shorter part counts
        // trailing slash: searched as it stands
        {"DL1ABC/", D, "DL"},
        // full call valid only in 2010
        {"DL3FC", "2010-03-01", "EA8"},
        {"DL3FC", "2011-03-01", "DL"},
        // contacts of 1978 and earlier fall back on 1978-01-01; later ones do not
        {"DL1ABC", "1975-05-01", "DL"},
        {"DL1ABC", "2035-05-01", "??"},
        // Russian call areas from the UA entity only; full calls keep their entity
        {"UA1ABC", D, "UA"},
        {"UA6ABC", D, "UA"},
        {"UA9ABC", D, "UA9"},
        {"UA0ABC", D, "UA9"},
        {"UA7ABC", D, "UA9"},
        {"RZ9ABC", D, "UA9"},
        {"RZ3ABC", D, "UA"},
        {"UA0AAA", D, "UA"},
        {"", D, "??"},
    };
    for (const Case &c : cases) {
        const Country r = DXCC::GetDXCC(c.call, QString(c.date));
        EXPECT_EQ(r.DXCC, c.key) << c.call << " @ " << c.date;
        if (QString(c.key) == "??") {
            EXPECT_EQ(r.Cnt, "??") << c.call;
            EXPECT_EQ(r.Cntry, "Unknown DXCC") << c.call;
        }
    }
}

TEST_F(EditorRules, ZonesFollowTheCallAreaWithoutTouchingTheTable) {
    const Country w1 = DXCC::GetDXCC("W1ABC", QString("2010-06-01"));
    const Country w6 = DXCC::GetDXCC("W1ABC/6", QString("2010-06-01"));
    EXPECT_EQ(w1.DXCC, "W");
    EXPECT_EQ(w6.DXCC, "W");
    EXPECT_EQ(w1.Zone, DXCC::GetWCQ("W1ABC"));
    EXPECT_EQ(w6.Zone, DXCC::GetWCQ("W1ABC/6"));
    EXPECT_EQ(w6.Locator, DXCC::GetWLocator("W1ABC/6"));
    EXPECT_NE(w1.Locator, w6.Locator);
    EXPECT_EQ(DXCC::SearchForDXCC("W").Zone, 5);
    EXPECT_EQ(DXCC::SearchForDXCC("W").Locator, "EM47BO");

    EXPECT_EQ(DXCC::GetDXCC("TA1ABC", QString("2010-06-01")).Cnt, "Eu");
    EXPECT_EQ(DXCC::GetDXCC("TA2ABC", QString("2010-06-01")).Cnt, "As");

    // Russian default locators: the square of the ITU zone with the sub-square "II".
    const Country ua = DXCC::GetDXCC("UA1NAA", QString("2010-06-01"));
    EXPECT_EQ(ua.ITU, 19);
    EXPECT_EQ(ua.Locator, "KP71II");
    const Country ua9 = DXCC::GetDXCC("UA9ABC", QString("2010-06-01"));
    EXPECT_EQ(ua9.ITU, DXCC::GetUA9ITU("UA9ABC"));
    EXPECT_EQ(ua9.Locator, DXCC::GetUA9Locator(ua9.ITU).left(4) + "II");
}

TEST_F(EditorRules, NamesAnEntityTheEntityTableLacks) {
    QString missing = "stale";
    const Country r = DXCC::GetDXCC("XQ1ABC", QString("2010-06-01"), &missing);
    EXPECT_EQ(r.DXCC, "??");
    EXPECT_EQ(missing, "NOWHERE");
    DXCC::GetDXCC("DL1ABC", QString("2010-06-01"), &missing);
    EXPECT_EQ(missing, "");
}

TEST_F(EditorRules, LoadsDxccAloneWithPrefixesSorted) {
    EXPECT_FALSE(report.waeRead);
    EXPECT_TRUE(report.dxccRead);
    ASSERT_EQ(DXCC::prefixcount, 12);
    for (int i = 2; i <= DXCC::prefixcount; ++i)
        EXPECT_LE(DXCC::Prefix[i - 1].Pre, DXCC::Prefix[i].Pre);
    // Entities keep the file's order.
    EXPECT_EQ(DXCC::DXEntry[1].DXCC, "DL");
    EXPECT_EQ(DXCC::DXEntry[DXCC::dxcount].DXCC, "EA8");
}

TEST_F(EditorRules, AdifNumbersConvertWithTheUnknownMark) {
    const Country w = DXCC::ADIFtoCountry(291);
    EXPECT_EQ(w.DXCC, "W");
    EXPECT_EQ(w.Zone, 5);
    EXPECT_EQ(w.ITU, 8);
    EXPECT_EQ(w.Cnt, "NA");
    EXPECT_EQ(w.ADIF, 291);
    EXPECT_EQ(w.Cntry, "");
    EXPECT_EQ(w.Locator, "");
    for (int n : {0, -4, 9999}) {
        EXPECT_EQ(DXCC::ADIFtoCountry(n).DXCC, "##") << n;
        EXPECT_EQ(DXCC::ADIFtoCountry(n).ADIF, 0) << n;
        EXPECT_EQ(DXCC::AdifToDXCC(n), "##") << n;
    }
    EXPECT_EQ(DXCC::AdifToDXCC(230), "DL");

    DXCC::ClearTables();
    EXPECT_EQ(DXCC::AdifToDXCC(230), "##");
    EXPECT_EQ(DXCC::ADIFtoCountry(230).DXCC, "##");
    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", QString("2010-06-01")).DXCC, "??");
}

TEST_F(EditorRules, LoggerRulesStayAsTheyWere) {
    DXCC::SetRules(DXCC::Rules::Logger);
    EXPECT_EQ(DXCC::ADIFtoCountry(9999).DXCC, "");
    EXPECT_EQ(DXCC::ADIFtoCountry(291).ADIF, 0);
    QString missing = "x";
    EXPECT_EQ(DXCC::GetDXCC("XQ1ABC", QString("2010-06-01"), &missing).DXCC, "??");
    EXPECT_EQ(missing, "");
    env->contestIdx = 5;
    EXPECT_TRUE(DXCC::DXCCInit().waeRead);
}

} // namespace
