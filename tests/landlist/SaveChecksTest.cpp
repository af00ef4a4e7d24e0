// Checks run before the country database is saved: entity keys, date order, overlaps.
#include "landlist/core/SaveChecks.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace landlist;

namespace {

std::vector<int> markedRows(const SaveChecks::Result &r) {
    std::vector<int> out;
    for (size_t i = 0; i < r.marked.size(); ++i)
        if (r.marked[i])
            out.push_back(int(i));
    return out;
}

TEST(SaveChecks, EntityKeysCompareWithoutLetterCase) {
    const QStringList entities{"DL", "F", "VK"};
    auto r = SaveChecks::entityKeysKnown({"dl", "F", "XX", "vk", "", "D"}, entities);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(markedRows(r), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(r.lastMarked, 5);

    EXPECT_TRUE(SaveChecks::entityKeysKnown({}, {}).ok);
    EXPECT_FALSE(SaveChecks::entityKeysKnown({"DL"}, {}).ok); // empty entity list fails any row
}

TEST(SaveChecks, DatesMustRunForwards) {
    struct Case {
        const char *from;
        const char *until;
        bool ok;
    } cases[] = {
        {"2010-01-01", "2009-12-31", false},
        {"2010-01-01", "2010-01-01", true},
        {"2010-01-01", "", false}, // an empty Until sorts before any From
        {"", "", true},
        {"1978-01-01", "2030-12-31", true},
    };
    for (const auto &c : cases) {
        auto r = SaveChecks::datesInSequence({c.from}, {c.until});
        EXPECT_EQ(r.ok, c.ok) << c.from << ".." << c.until;
    }
}

TEST(SaveChecks, OverlapsShareAtLeastOneDayInEitherOrder) {
    struct Case {
        QStringList keys, from, until;
        std::vector<int> marked;
    } cases[] = {
        // the shared day counts
        {{"DL", "DL"}, {"1978-01-01", "2000-12-31"}, {"2000-12-31", "2030-12-31"}, {0, 1}},
        // adjacent ranges do not overlap
        {{"DL", "DL"}, {"1978-01-01", "2001-01-01"}, {"2000-12-31", "2030-12-31"}, {}},
        // a range inside another conflicts whichever comes first, letter case ignored
        {{"DL", "dl"}, {"1978-01-01", "2000-01-01"}, {"2030-12-31", "2000-12-31"}, {0, 1}},
        {{"dl", "DL"}, {"2000-01-01", "1978-01-01"}, {"2000-12-31", "2030-12-31"}, {0, 1}},
        // other keys never conflict; a key is compared whole
        {{"DL", "DA", "DL1"},
         {"1978-01-01", "1978-01-01", "1978-01-01"},
         {"2030-12-31", "2030-12-31", "2030-12-31"},
         {}},
        // three rows of one key: all conflicting rows turn red, the unrelated one stays
        {{"K", "K", "K", "K"},
         {"2000-01-01", "1990-01-01", "2005-01-01", "2020-01-01"},
         {"2010-01-01", "2000-06-01", "2006-01-01", "2021-01-01"},
         {0, 1, 2}},
        // identical rows conflict
        {{"W1AW", "W1AW"}, {"1978-01-01", "1978-01-01"}, {"2030-12-31", "2030-12-31"}, {0, 1}},
    };
    for (const auto &c : cases) {
        auto r = SaveChecks::noOverlaps(c.keys, c.from, c.until);
        EXPECT_EQ(markedRows(r), c.marked) << c.keys.join(",").toStdString();
        EXPECT_EQ(r.ok, c.marked.empty());
    }
}

// The sweep must find exactly what the plain pairwise definition finds.
TEST(SaveChecks, OverlapsAgreeWithPairwiseDefinition) {
    QRandomGenerator rng(4711);
    for (int round = 0; round < 50; ++round) {
        QStringList keys, from, until;
        const int n = 2 + int(rng.bounded(30));
        for (int i = 0; i < n; ++i) {
            keys << QString("K%1").arg(rng.bounded(4));
            int a = int(rng.bounded(60)), b = int(rng.bounded(60));
            if (a > b)
                std::swap(a, b);
            from << QString("2000-%1-01").arg(a + 10);
            until << QString("2000-%1-01").arg(b + 10);
        }
        std::vector<bool> expect(n, false);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (keys[i] == keys[j] && from[i] <= until[j] && from[j] <= until[i])
                    expect[i] = expect[j] = true;
        auto r = SaveChecks::noOverlaps(keys, from, until);
        ASSERT_EQ(r.marked, expect) << "round " << round;
    }
}

} // namespace
