// The shipped country databases made from cty.dat: their layout, and real calls
// resolved against them.

#include "tests/common/country/CountryTestSupport.h"

#include "common/country/Calculations.h"

#include <QFileInfo>

using namespace countrytest;

namespace {

// Tests the built DXCC.rsd and WAE.rsd in two ways. The layout test opens them read-only and
// queries them with SQL for columns, references between tables, dates, locators and continents.
// The other tests resolve calls through DXCC: CountryRealCalls loads DXCC.rsd once for its whole
// suite, while the WAE test sets up a folder with both files and selects a WAE contest through the
// environment. The loaded tables are global, so both clear them at the end.
QStringList Columns(fw::Database &db, const char *table) {
    return db.ColumnNamesOf(table);
}

TEST(CountryGeneratedDb, LayoutOfBothFiles) {
    fw::Database dx(Resource("DXCC.rsd"));
    ASSERT_TRUE(dx.ConnectReadOnly()) << Resource("DXCC.rsd").toStdString();
    // The lists are compared as a whole, so an added, renamed or moved column fails the test.
    EXPECT_EQ(Columns(dx, "dxcc"), (QStringList{"dxcc", "cntry", "zone", "itu", "cnt", "adif", "locator"}));
    EXPECT_EQ(Columns(dx, "prefix"), (QStringList{"prefix", "dxcc", "fromdate", "todate"}));
    EXPECT_EQ(Columns(dx, "fullcalls"), (QStringList{"prefix", "dxcc", "fromdate", "todate", "privat"}));
    EXPECT_EQ(Columns(dx, "area"), (QStringList{"dxcc", "area", "zone", "itu", "cnt", "locator"}));
    EXPECT_FALSE(dx.TableExists("template"));
    // Lower bounds, not exact counts: the number of rows may change with cty.dat, but a largely
    // empty table must not pass.
    EXPECT_GT(dx.SQLScalar("SELECT count(*) FROM prefix").IntegerValue(), 5000);
    EXPECT_GT(dx.SQLScalar("SELECT count(*) FROM fullcalls").IntegerValue(), 10000);
    // The United States are keyed W and Alaska KL7 here, so K and KL must not turn up as entity
    // keys.
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM dxcc WHERE dxcc = 'K' OR dxcc = 'KL' OR dxcc LIKE '*%'")
                  .IntegerValue(),
              0);
    // Every row points to an entity, and every entity has a valid locator.
    EXPECT_EQ(
        dx.SQLScalar("SELECT count(*) FROM prefix WHERE dxcc NOT IN (SELECT dxcc FROM dxcc)").IntegerValue(),
        0);
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM fullcalls WHERE dxcc NOT IN (SELECT dxcc FROM dxcc)")
                  .IntegerValue(),
              0);
    EXPECT_EQ(
        dx.SQLScalar("SELECT count(*) FROM area WHERE dxcc NOT IN (SELECT dxcc FROM dxcc)").IntegerValue(),
        0);
    // Since every prefix row is valid for all dates, a result that depends on the date cannot come
    // from this table: UA9XYZ is UA9 in 2010 and UA in 2023.
    EXPECT_EQ(
        dx.SQLScalar("SELECT count(*) FROM prefix WHERE fromdate <> '1900-01-01' OR todate <> '9999-12-31'")
            .IntegerValue(),
        0);
    // Finds prefixes with at least one character outside the set. GLOB respects case, so a
    // lower-case letter counts as outside.
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM prefix WHERE prefix GLOB '*[^A-Z0-9/]*'").IntegerValue(), 0);
    fw::RecordSet rs = dx.SQLSelect("SELECT dxcc, locator, cnt FROM dxcc");
    for (; !rs.AtEOF(); rs.MoveNext()) {
        EXPECT_TRUE(Calculations::CheckLocatorIsValid(rs.Field("locator").StringValue()))
            << rs.Field("dxcc").StringValue().toStdString();
        // ContToX gives 0 for a code it does not know, so 1 or more means a known continent.
        EXPECT_GE(DXCC::ContToX(rs.Field("cnt").StringValue()), 1)
            << rs.Field("dxcc").StringValue().toStdString();
    }
    // With the rows for single calls and prefixes filtered out, the ten plain call areas of W
    // remain.
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM area WHERE dxcc = 'W' AND area NOT LIKE '=%' AND "
                           "area NOT LIKE '%*'")
                  .IntegerValue(),
              10);
    // cty.dat's zones of single calls and of prefixes, as area rows of their entity
    fw::RecordSet z = dx.SQLSelect("SELECT dxcc, zone, itu, cnt FROM area WHERE area = '=AL7V'");
    // The fields below are read from the current row, so the test stops here if there is none.
    ASSERT_FALSE(z.AtEOF());
    // The call looks Alaskan, and AL7XYZ does resolve to KL7, but this single call belongs to W
    // and has its own zones.
    EXPECT_EQ(z.Field("dxcc").StringValue(), "W");
    EXPECT_EQ(z.Field("zone").IntegerValue(), 4);
    EXPECT_EQ(z.Field("itu").IntegerValue(), 7);
    EXPECT_EQ(z.Field("cnt").StringValue(), "NA");
    z = dx.SQLSelect("SELECT dxcc, zone, itu FROM area WHERE area = 'UA9X*'");
    ASSERT_FALSE(z.AtEOF());
    EXPECT_EQ(z.Field("dxcc").StringValue(), "UA");
    EXPECT_EQ(z.Field("zone").IntegerValue(), 17);
    EXPECT_EQ(z.Field("itu").IntegerValue(), 20);
    // every such row has its call or prefix in the table of its entity (NOT IN reads each table
    // once; NULLs are kept out of it, where they would hide every row that is missing)
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM area a WHERE a.area LIKE '=%' AND (a.dxcc IS NULL OR "
                           "(substr(a.area, 2), a.dxcc) NOT IN (SELECT prefix, dxcc FROM fullcalls "
                           "WHERE prefix IS NOT NULL AND dxcc IS NOT NULL))")
                  .IntegerValue(),
              0);
    // Here the star is added to the prefix instead: UA9X of UA becomes UA9X* before the pairs are
    // compared.
    EXPECT_EQ(dx.SQLScalar("SELECT count(*) FROM area a WHERE a.area LIKE '%*' AND (a.dxcc IS NULL OR "
                           "(a.area, a.dxcc) NOT IN (SELECT prefix || '*', dxcc FROM prefix "
                           "WHERE prefix IS NOT NULL AND dxcc IS NOT NULL))")
                  .IntegerValue(),
              0);
    EXPECT_EQ(dx.SQLScalar("SELECT adif FROM dxcc WHERE dxcc = 'DL'").IntegerValue(), 230);
    EXPECT_EQ(dx.SQLScalar("SELECT locator FROM dxcc WHERE dxcc = 'DL'").StringValue(), "JO51AA");

    fw::Database wae(Resource("WAE.rsd"));
    ASSERT_TRUE(wae.ConnectReadOnly());
    EXPECT_EQ(Columns(wae, "fullcalls"), (QStringList{"prefix", "dxcc", "fromdate", "todate"}));
    EXPECT_FALSE(wae.TableExists("area"));
    EXPECT_FALSE(wae.TableExists("template"));
    EXPECT_EQ(wae.SQLScalar("SELECT cnt FROM dxcc WHERE dxcc = 'TA1'").StringValue(), "Eu");
    // WAE.rsd does not repeat DL, so in a WAE contest DL1ABC still has to be resolved from
    // DXCC.rsd.
    EXPECT_EQ(wae.SQLScalar("SELECT count(*) FROM dxcc WHERE dxcc = 'DL'").IntegerValue(), 0);
}

struct RealCase {
    const char *call;
    const char *date;
    const char *key;
    // -1 for a zone, or nullptr for the continent, means that the case does not check that field.
    int cq = -1;
    int itu = -1;
    const char *cnt = nullptr;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RealCase. It makes a failing case show its call and date instead of raw bytes.
void PrintTo(const RealCase &c, std::ostream *os) {
    *os << c.call << " @ " << c.date;
}

class CountryRealCalls : public ::testing::TestWithParam<RealCase> {
protected:
    // The load result is not looked at here. SetUp tests DXCCBaseValid before each case, so a file
    // that did not load is reported with its path and not as a wrong entity.
    static void SetUpTestSuite() { DXCC::LoadTables(Resource("DXCC.rsd")); }
    static void TearDownTestSuite() { DXCC::ClearTables(); }
    void SetUp() override { ASSERT_TRUE(DXCC::DXCCBaseValid) << Resource("DXCC.rsd").toStdString(); }
};

TEST_P(CountryRealCalls, Resolve) {
    const RealCase &c = GetParam();
    const Country r = DXCC::GetDXCC(c.call, QString(c.date));
    EXPECT_EQ(r.DXCC, c.key);
    if (c.cq >= 0) {
        EXPECT_EQ(r.Zone, c.cq);
    }
    if (c.itu >= 0) {
        EXPECT_EQ(r.ITU, c.itu);
    }
    if (c.cnt) {
        EXPECT_EQ(r.Cnt, c.cnt);
    }
}

// The date for cases that do not test date rules. It lies after the 2011 change for Russia, so
// UA9XYZ resolves to UA with it.
const char *const D = "2023-06-01";

// A digit after the slash can change the entity as well as the zones: KL7ABC/6 leaves Alaska for W
// with zones 3 and 6, and SV1ABC/9 becomes SV9. With two digits the first one counts: W9FFA/4/8
// gets 5 and 8, the zones of area 4. Marks such as /P keep the exceptions for single calls, so
// AL7V/P has the zones of AL7V.
INSTANTIATE_TEST_SUITE_P(
    CountryCtyDat, CountryRealCalls,
    ::testing::Values(
        RealCase{"DL1ABC", D, "DL", 14, 28, "Eu"}, RealCase{"DA0HQ", D, "DL"},
        RealCase{"G3ABC", D, "G", 14, 27, "Eu"}, RealCase{"K1ABC", D, "W", 5, 8, "NA"},
        RealCase{"W6XYZ", D, "W", 3, 6}, RealCase{"N0AX", D, "W", 4, 7},
        RealCase{"JA1ABC", D, "JA", 25, 45, "As"}, RealCase{"VK6ABC", D, "VK", 29, 58, "Oc"},
        RealCase{"ZL2ABC", D, "ZL", -1, -1, "Oc"}, RealCase{"PY2ABC", D, "PY", -1, -1, "SA"},
        RealCase{"LU1ABC", D, "LU", -1, -1, "SA"}, RealCase{"ZS6ABC", D, "ZS", -1, -1, "Af"},
        RealCase{"VE3ABC", D, "VE", 4, 4, "NA"}, RealCase{"VP2MAA", D, "VP2M"}, RealCase{"VP2EAA", D, "VP2E"},
        // portable forms and maritime mobile
        RealCase{"DL1ABC/P", D, "DL"}, RealCase{"PA3ABC/DL", D, "DL"}, RealCase{"F/DL1ABC", D, "F"},
        RealCase{"DL1ABC/MM", D, "??"}, RealCase{"EA8ABC/3", D, "EA"}, RealCase{"SV1ABC/9", D, "SV9"},
        RealCase{"HB9BE/P/P", D, "HB", 14, 28}, RealCase{"NH6HE/NQ7/M", D, "W", 3, 6},
        RealCase{"W9FFA/4/8", D, "W", 5, 8},
        // zones that cty.dat gives single calls and prefixes
        RealCase{"AL7V", D, "W", 4, 7}, RealCase{"AL7V/P", D, "W", 4, 7}, RealCase{"UA9XBJ", D, "UA", 17, 20},
        RealCase{"BA3KY", D, "BY", 23, 33}, RealCase{"UN7GN", D, "UN", 17, 31},
        RealCase{"PT8DX", D, "PY", 11, 12}, RealCase{"SV1ABC/5", D, "SV5"},
        // Alaska and Hawaii
        RealCase{"KL7ABC", D, "KL7", 1, 1, "NA"}, RealCase{"AL7XYZ", D, "KL7"},
        RealCase{"AL7AA", D, "W"} /* full-call exception */, RealCase{"KL7ABC/6", D, "W", 3, 6},
        RealCase{"KH6ABC", D, "KH6", 31, 61, "Oc"}, RealCase{"KH6ABC/4", D, "W", 5, 8},
        // Russia and the 2011 rule
        RealCase{"UA9XYZ", "2010-12-31", "UA9", 17, 20, "As"}, RealCase{"UA9XYZ", D, "UA", 17, 20, "Eu"},
        RealCase{"RA9FAA", D, "UA", 17, 30, "Eu"}, RealCase{"RA9FAA", "2010-01-01", "UA9"},
        RealCase{"UA3ABC", D, "UA", 16, 29, "Eu"}, RealCase{"UA0ABC", D, "UA9", 18, 32},
        RealCase{"RA2FAA", D, "UA2"},
        // Turkey and the WAE-only entities outside WAE contests
        RealCase{"TA1ABC", D, "TA", -1, -1, "Eu"}, RealCase{"TA2ABC", D, "TA", -1, -1, "As"},
        RealCase{"IT9ABC", D, "I"}, RealCase{"4U1ITU", D, "4U1I"},
        // unknown
        RealCase{"", D, "??"}, RealCase{"Q1ABC", D, "??"}));

TEST(CountryGeneratedDbWae, WaeEntitiesInWaeContests) {
    // DXCCInit takes its files from the environment's folder, so both must be there under these
    // names before it runs.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(Resource("DXCC.rsd"), dir.filePath("DXCC.rsd")));
    ASSERT_TRUE(QFile::copy(Resource("WAE.rsd"), dir.filePath("WAE.rsd")));
    // Index 5 is a WAE contest, unlike the default 0. It has to be set before DXCCInit, which
    // decides by it whether WAE.rsd is read.
    UseEnvironment(dir.path(), 5);
    ASSERT_TRUE(DXCC::DXCCInit().ok());
    EXPECT_EQ(DXCC::GetDXCC("TA1ABC", D).DXCC, "TA1");
    EXPECT_EQ(DXCC::GetDXCC("IT9ABC", D).DXCC, "IT9");
    EXPECT_EQ(DXCC::GetDXCC("IG9ABC", D).DXCC, "IG9");
    EXPECT_EQ(DXCC::GetDXCC("I1ABC", D).DXCC, "I");
    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", D).DXCC, "DL");
    // The temporary folder is deleted when the test returns, so the global environment must not go
    // on pointing to it.
    CountryEnv::SetEnvironment(nullptr);
    DXCC::ClearTables();
}

} // namespace
