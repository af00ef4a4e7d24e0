// Reading the sub-areas of a country database: the zone rows of one call or prefix stay out.
#include "common/country/CountryDbRead.h"
#include "framework/core/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes small databases into a temporary folder and checks which rows of the area table
// ReadSubAreas returns, and what it reports when the column or the whole table is absent. Labels
// reduces a result to its area texts, or to whole rows joined by a bar if there is no such column,
// so that a test can compare content and order at once.
QStringList Labels(const CountryDb::TableRows &t) {
    const int c = t.columns.indexOf(QStringLiteral("area"));
    QStringList out;
    for (const QStringList &row : t.rows)
        out << (c >= 0 ? row.at(c) : row.join(QLatin1Char('|')));
    return out;
}

} // namespace

TEST(CountryDbRead, SubAreasLeaveOutTheZoneRowsOfOneCallOrPrefix) {
    QTemporaryDir dir;
    fw::Database db(dir.filePath("DXCC.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE area (dxcc varchar, area varchar, zone integer, itu integer, "
                              "cnt varchar, locator varchar)"));
    // A leading = marks a single call and a trailing * a prefix, also with blanks around them. The
    // star inside VE*X is not at the end, so that row stays.
    for (const char *label : {"W1", "=W1AW", " =K1ABC ", "UA9X*", "UA9X* ", "VE*X", "=", "Alaska"})
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO area (dxcc, area) VALUES ('W', ?1)", {QString::fromUtf8(label)}));
    const CountryDb::TableRows t = CountryDb::ReadSubAreas(db);
    EXPECT_TRUE(t.Complete());
    EXPECT_EQ(Labels(t), (QStringList{"W1", "VE*X", "Alaska"}));
}

TEST(CountryDbRead, SubAreasOfATableWithoutAnAreaColumnAreAllItsRows) {
    QTemporaryDir dir;
    fw::Database db(dir.filePath("DXCC.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE area (dxcc varchar, zone integer)"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO area (dxcc, zone) VALUES ('W', 5)"));
    const CountryDb::TableRows t = CountryDb::ReadSubAreas(db);
    EXPECT_TRUE(t.Complete());
    EXPECT_EQ(t.rows.size(), 1u);
    fw::Database none(dir.filePath("empty.rsd"));
    ASSERT_TRUE(none.CreateDatabaseFile());
    // A file without the table is told apart from a table without rows by this flag.
    EXPECT_TRUE(CountryDb::ReadSubAreas(none).missing);
}
