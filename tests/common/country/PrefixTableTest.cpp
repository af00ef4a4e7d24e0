// The compact prefix table hands back the rows it was given, looks them up by upper-case key
// and keeps the order of rows with one text when sorted.

#include "common/country/PrefixTable.h"

#include <gtest/gtest.h>

namespace {

using DXCC::PrefixTable;

TEST(PrefixTable, RowsComeBackAsGiven) {
    const std::vector<Prefixtype> rows{
        {"DL", "DL", "1900-01-01", "9999-12-31"},
        {"kl7", "KL7", "1959-01-03", "9999-12-31"}, // lower case: kept, keyed upper-case
        {"Stra\u00dfe", "\u00c4", "", ""},          // grows when upper-cased, empty dates
        {"", "", "", ""},
    };
    PrefixTable t(1);
    for (const Prefixtype &r : rows)
        t.push_back(r);
    ASSERT_EQ(t.size(), rows.size() + 1);
    EXPECT_EQ(t[0].Pre, "");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Prefixtype got = t[i + 1];
        EXPECT_EQ(got.Pre, rows[i].Pre) << i;
        EXPECT_EQ(got.DXCC, rows[i].DXCC) << i;
        EXPECT_EQ(got.fromdate, rows[i].fromdate) << i;
        EXPECT_EQ(got.todate, rows[i].todate) << i;
        EXPECT_EQ(QString::fromUtf8(t.Key(i + 1)), rows[i].Pre.toUpper()) << i;
    }
}

TEST(PrefixTable, SortKeepsTheOrderOfRowsOfOneTextAndChangesTheVersion) {
    PrefixTable t(1);
    for (const char *dxcc : {"B1", "A1", "B2", "A2"})
        t.push_back(Prefixtype{QString(QLatin1Char(dxcc[0])), dxcc, "", ""});
    const quint64 before = t.Version();
    t.SortByPre(1);
    EXPECT_NE(t.Version(), before);
    QStringList order;
    for (size_t i = 1; i < t.size(); ++i)
        order << t.Dxcc(i);
    EXPECT_EQ(order, QStringList({"A1", "A2", "B1", "B2"}));
    EXPECT_EQ(t[0].Pre, ""); // the placeholder row stays first
}

} // namespace
