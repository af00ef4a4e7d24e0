// Loading the country tables: which files are read, and what a missing or
// broken file does.

#include "common/country/CountryDbRead.h"
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"
#include "tests/common/country/CountryTestSupport.h"

#include <atomic>
#include <thread>

using namespace countrytest;

namespace {

const char *const D = "2023-06-01";

class CountryLoader : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a folder that
    // was not made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The loaded tables and the environment are global. Without this the next test would still
    // find the rows of this one.
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ClearTables();
    }
    QString Path(const char *name) const { return dir.filePath(name); }
    // Each test gets its own fixture object and so an empty folder, which is deleted with its
    // files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(CountryLoader, MissingDxccFileIsReportedAndEverythingIsUnknown) {
    UseEnvironment(dir.path());
    const DXCC::LoadReport r = DXCC::DXCCInit();
    EXPECT_EQ(r.messages, QStringList{"Can't open DXCC Data File!"});
    EXPECT_FALSE(DXCC::DXCCBaseValid);
    EXPECT_EQ(DXCC::dxcount, 0);
    EXPECT_EQ(DXCC::prefixcount, 0);
    // A lookup on empty tables still answers, with the unknown country, so a failed load needs no
    // special handling by the one who asks.
    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", D).DXCC, "??");
}

TEST_F(CountryLoader, WaeFileIsOnlyOpenedInWaeContests) {
    MakeCountryFile(Path("DXCC.rsd"), TestData("dxcc_fixture.sql"), false);
    auto env = UseEnvironment(dir.path(), 0); // no WAE.rsd in the folder
    // WAE.rsd is missing throughout, so a report without complaint shows that these contests never
    // tried to open it.
    for (int contest : {0, 2, 3, 6, 7, 8, 9, 10, 99}) {
        env->contestIdx = contest;
        EXPECT_TRUE(DXCC::DXCCInit().ok()) << contest;
    }
    for (int contest : {1, 4, 5}) {
        env->contestIdx = contest;
        const DXCC::LoadReport r = DXCC::DXCCInit();
        EXPECT_EQ(r.messages, QStringList{"Can't open WAE Data File!"}) << contest;
        // The missing WAE list does not stop the load: the DXCC list is read after all and calls
        // resolve from it.
        EXPECT_TRUE(DXCC::DXCCBaseValid);
        EXPECT_EQ(DXCC::GetDXCC("DL1ABC", D).DXCC, "DL");
    }
}

TEST_F(CountryLoader, BothFilesMissingGiveBothMessagesInOrder) {
    // Contest 5 is one of those that want WAE.rsd, so both files are looked for, the WAE list
    // first.
    UseEnvironment(dir.path(), 5);
    const DXCC::LoadReport r = DXCC::DXCCInit();
    EXPECT_EQ(r.messages, (QStringList{"Can't open WAE Data File!", "Can't open DXCC Data File!"}));
}

TEST_F(CountryLoader, FileWithoutFullcallsTableLoadsTheRest) {
    MakeCountryFile(Path("DXCC.rsd"), TestData("dxcc_fixture.sql"), false, /*withFullcalls=*/false);
    EXPECT_TRUE(DXCC::LoadTables(Path("DXCC.rsd")).ok());
    EXPECT_EQ(DXCC::FullCallCount, 0);
    EXPECT_GT(DXCC::prefixcount, 0);
    // The full call DL7ZZ gives PA in the ResolverTest cases. With no full calls loaded, the
    // search falls through to the prefix DL.
    EXPECT_EQ(DXCC::GetDXCC("DL7ZZ", D).DXCC, "DL");
}

// A file that is there but no database, cut short, with its first page zeroed, a link to a file
// that is not there, or a named pipe (never opened: it would keep the load waiting) cannot serve: it is named
// with the reason (so that the caller can offer the shipped file), never merely "not opened", and it is left
// as it is.
TEST_F(CountryLoader, ADamagedFileIsNamedWithItsReasonAndKept) {
    const QString shipped = Resource("DXCC.rsd");
    if (!QFileInfo::exists(shipped))
        TARVIK_SKIP_WITHOUT_PEER("no shipped DXCC.rsd in " << shipped.toStdString());
    using testsupport::Damage;
    for (const Damage damage : {Damage::Text, Damage::Truncated, Damage::ZeroedFirstPage,
                                Damage::DanglingLink, Damage::Fifo, Damage::LinkToFifo}) {
        for (const char *name : {"DXCC.rsd", "WAE.rsd"}) {
            SCOPED_TRACE(std::string(testsupport::DamageName(damage)) + " " + name);
            // Both files are made anew in each round, as the round before left one of them
            // damaged. The old one must go first because QFile::copy does not overwrite.
            for (const char *file : {"DXCC.rsd", "WAE.rsd"}) {
                QFile::remove(Path(file));
                ASSERT_TRUE(QFile::copy(Resource(file), Path(file)));
                // QFile::copy takes over the permissions of the source, so a copy of a read-only
                // file could not be damaged without this.
                QFile::setPermissions(Path(file), QFile::ReadOwner | QFile::WriteOwner);
            }
            const QString path = Path(name);
            QFile::remove(path + ".pipe");
            ASSERT_TRUE(testsupport::DamageFile(path, damage));
            const auto bytes = [&path] { return testsupport::FileBytes(path); };
            const QByteArray before = bytes();
            // Shared by two threads: the load runs on this one while the helper watches the flag
            // to learn that it may stop.
            std::atomic<bool> done{false};
            const QString fifo = testsupport::DamageFifo(path, damage);
            int released = 0;
            std::thread unblock([&] {
                if (!fifo.isEmpty()) // a load that waited on it goes on after 3 s, counted
                    released = testsupport::UnblockFifo(fifo, done);
            });
            const DXCC::LoadReport r = DXCC::LoadTables(Path("DXCC.rsd"), Path("WAE.rsd"));
            // Must be set before the join, so that the helper learns that the load is over. After
            // the join, released can be read without a lock, as no other thread writes it any
            // more.
            done = true;
            unblock.join();
            EXPECT_EQ(released, 0) << "the load waited on the file";
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
            // ASSERT, not EXPECT: the lines below index the first entry, which must exist.
            ASSERT_EQ(r.unusable.size(), 1u);
            EXPECT_EQ(r.unusable[0].path, path);
            EXPECT_TRUE(r.unusable[0].problem.startsWith(testsupport::DamageProblemStart(damage)))
                << r.unusable[0].problem.toStdString();
            // UsableProblem gives the same reason without a load, so a caller can ask about one
            // file on its own.
            EXPECT_EQ(CountryDb::UsableProblem(path), r.unusable[0].problem);
            // DXCCBaseValid speaks for the DXCC file alone: it stays true when WAE.rsd is damaged,
            // and is false when DXCC.rsd is, even though the WAE list was read.
            EXPECT_EQ(DXCC::DXCCBaseValid, QString(name) == "WAE.rsd") << "the other file is read as usual";
            EXPECT_EQ(QFileInfo(path).isSymLink(), testsupport::IsLinkDamage(damage));
            EXPECT_EQ(bytes(), before);
        }
    }
    // A missing file is only not opened.
    QFile::remove(Path("DXCC.rsd"));
    EXPECT_EQ(DXCC::LoadTables(Path("DXCC.rsd")).messages, QStringList{"Can't open DXCC Data File!"});
}

// A file that opens but cannot serve: it is not read, it is named with the reason (apart from
// the messages, so that the caller can offer the shipped file), and it is left as it is.
TEST_F(CountryLoader, UnusableFileIsNamedWithItsReasonAndKept) {
    // Only dxcc and prefix are required. The last case drops fullcalls and area too, yet the
    // reason names just the two that a load cannot do without.
    const struct {
        const char *name;
        QStringList dropTables; // from a whole file; "*" for a file of no bytes
        const char *problem;
    } cases[] = {
        {"empty file", {"*"}, "the file is empty"},
        {"no prefix table", {"prefix"}, "it has no table prefix"},
        {"no dxcc table", {"dxcc"}, "it has no table dxcc"},
        {"no tables", {"dxcc", "prefix", "fullcalls", "area"}, "it has no tables dxcc, prefix"},
    };
    for (const auto &c : cases) {
        for (const bool wae : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (wae ? " (WAE.rsd)" : " (DXCC.rsd)"));
            const QString name = wae ? "WAE.rsd" : "DXCC.rsd";
            QFile::remove(Path("DXCC.rsd"));
            QFile::remove(Path("WAE.rsd"));
            MakeCountryFile(Path("DXCC.rsd"), TestData("dxcc_fixture.sql"), false);
            MakeCountryFile(Path("WAE.rsd"), TestData("wae_fixture.sql"), true);
            const QString path = Path(wae ? "WAE.rsd" : "DXCC.rsd");
            if (c.dropTables == QStringList{"*"}) {
                // SQLite takes a file of no bytes for a valid empty database, so this case checks
                // that it is reported as empty and not as lacking tables.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            } else {
                fw::Database db(path);
                ASSERT_TRUE(db.Connect());
                // IF EXISTS lets one list of tables serve both fixtures, whether or not a file has
                // each table.
                for (const QString &t : c.dropTables)
                    db.SQLExecute("DROP TABLE IF EXISTS " + t);
                db.Close();
            }
            // Taken after the damage and before the load, so the comparison at the end shows
            // whether the load itself wrote to the file.
            const QByteArray before = [&] {
                QFile f(path);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
            }();

            // The contest has to be one that reads the WAE list when that is the broken file. With
            // 0 it would not be opened and nothing would be reported.
            UseEnvironment(dir.path(), wae ? 1 : 0);
            const DXCC::LoadReport r = DXCC::DXCCInit();
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
            ASSERT_EQ(r.unusable.size(), 1u);
            EXPECT_EQ(r.unusable[0].path, path);
            EXPECT_EQ(r.unusable[0].problem.toStdString(), c.problem);
            EXPECT_EQ(CountryDb::UsableProblem(path).toStdString(), c.problem);
            EXPECT_EQ(CountryDb::UnusableText(name, c.problem),
                      "The file '" + name + "' can't be read as a country database (" + c.problem + ").");
            // The other file is read as usual.
            EXPECT_EQ(DXCC::DXCCBaseValid, wae);
            // False for two reasons: with contest 0 the WAE list is not wanted, with contest 1 it
            // is the unusable file.
            EXPECT_EQ(r.waeRead, false);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
    }
}

TEST_F(CountryLoader, ReloadReplacesRowsAndReadsColumnsByName) {
    MakeCountryFile(Path("DXCC.rsd"), TestData("dxcc_fixture.sql"), false);
    ASSERT_TRUE(DXCC::LoadTables(Path("DXCC.rsd")).ok());
    const int before = DXCC::prefixcount;

    // A smaller file whose columns stand in another order, with NULLs.
    fw::Database db(Path("small.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    // Reading by position would take the locator for another field, as it stands first here and
    // dxcc last.
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE dxcc (locator varchar, adif integer, cnt varchar, itu integer, "
                              "zone integer, cntry varchar, dxcc varchar)"));
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE prefix (todate date, fromdate date, dxcc varchar, prefix varchar)"));
    // SQLite keeps the text 'n/a' even in an integer column. It is read as 0, as is the NULL itu,
    // and the NULL cnt becomes an empty text.
    ASSERT_TRUE(
        db.SQLExecute("INSERT INTO dxcc VALUES ('JN47', 'n/a', NULL, NULL, 15, 'Switzerland', 'HB')"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO prefix VALUES ('9999-12-31', '1900-01-01', 'HB', 'HB')"));
    db.Close();
    ASSERT_TRUE(DXCC::LoadTables(Path("small.rsd")).ok());
    EXPECT_LT(DXCC::prefixcount, before);
    EXPECT_EQ(DXCC::prefixcount, 1);
    EXPECT_EQ(DXCC::dxcount, 1);
    // DL was in the first file only. Finding it here would mean that the second load had added to
    // the old rows instead of replacing them.
    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", D).DXCC, "??");
    const Country hb = DXCC::GetDXCC("HB9ABC", D);
    EXPECT_EQ(hb.DXCC, "HB");
    EXPECT_EQ(hb.Zone, 15);
    EXPECT_EQ(hb.ITU, 0);
    EXPECT_EQ(hb.Cnt, "");
    EXPECT_EQ(hb.ADIF, 0);
    EXPECT_EQ(hb.Locator, "JN47");
}

TEST_F(CountryLoader, TablesAreOneBasedInStoredOrder) {
    MakeCountryFile(Path("DXCC.rsd"), TestData("dxcc_fixture.sql"), false);
    ASSERT_TRUE(DXCC::LoadTables(Path("DXCC.rsd")).ok());
    ASSERT_GE(DXCC::dxcount, 2);
    EXPECT_EQ(DXCC::DXEntry[1].DXCC, "DL");
    EXPECT_EQ(DXCC::DXEntry[2].DXCC, "W");
    EXPECT_EQ(DXCC::Prefix[1].Pre, "DL");
    EXPECT_EQ(DXCC::FullCall[1].Pre, "DL7ZZ");
    // Row 0 is a placeholder, so the vector holds one element more than the count and valid rows
    // run from 1 to dxcount.
    EXPECT_EQ(static_cast<int>(DXCC::DXEntry.size()), DXCC::dxcount + 1);
}

// A table broken off by a bad page is never taken for a shorter one: the load says so, and
// the rows before the damage are still used.
TEST_F(CountryLoader, DamagedTableIsReportedAndTheRowsBeforeTheDamageAreUsed) {
    const QString shipped = Resource("DXCC.rsd");
    if (!QFileInfo::exists(shipped))
        TARVIK_SKIP_WITHOUT_PEER("no shipped DXCC.rsd in " << shipped.toStdString());
    ASSERT_TRUE(QFile::copy(shipped, Path("DXCC.rsd")));
    QFile::setPermissions(Path("DXCC.rsd"), QFile::ReadOwner | QFile::WriteOwner);
    qint64 prefixes = 0, entities = 0;
    {
        // The counts of the whole file are the measure for the checks below. The block ends the
        // life of this connection before the page is damaged.
        fw::Database db(Path("DXCC.rsd"));
        ASSERT_TRUE(db.Connect());
        prefixes = db.SQLScalar("select count(*) from prefix").IntegerValue();
        entities = db.SQLScalar("select count(*) from dxcc").IntegerValue();
    }
    ASSERT_GT(testsupport::DamageTablePage(Path("DXCC.rsd"), "prefix"), 0);

    const DXCC::LoadReport r = DXCC::LoadTables(Path("DXCC.rsd"));
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
    // Unlike a file without its tables, this one is listed as unusable although its rows are in
    // use, so entries in unusable do not mean that nothing was loaded.
    ASSERT_EQ(r.unusable.size(), 1u) << "the file can be set aside for the shipped one";
    EXPECT_EQ(r.unusable[0].path, Path("DXCC.rsd"));
    EXPECT_TRUE(r.unusable[0].problem.startsWith("it is damaged: prefix: "))
        << r.unusable[0].problem.toStdString();
    EXPECT_TRUE(DXCC::DXCCBaseValid);
    EXPECT_GT(DXCC::prefixcount, 0);
    EXPECT_LT(DXCC::prefixcount, prefixes);
    // Only a page of prefix was damaged, so the entities must all be there: a break in one table
    // does not cut the other short.
    EXPECT_EQ(DXCC::dxcount, entities);
}

} // namespace
