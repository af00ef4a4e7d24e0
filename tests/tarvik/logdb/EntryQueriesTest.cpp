// The entry line's queries on a log: served by an index (added where a log lacks one),
// typed text only ever bound, and the recent-QSO list query.
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EntryQueriesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A log of the contest; without the log's own index when plain.
    void Make(int contest, bool withoutIndex = false) {
        db.DatabaseFile = dir.filePath("log.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest)) {
            if (!(withoutIndex && sql.contains("INDEX Indexe"))) {
                ASSERT_TRUE(db.SQLExecute(sql)) << sql.toStdString();
            }
        }
    }
    void Add(const QString &call, const QString &band, const QString &mode, const QString &time) {
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES (?1, ?2, ?3, ?4)",
                          {time, call, band, mode}));
    }
    // The query plan of the count query names an index.
    bool CountUsesIndex() {
        const fw::RecordSet rs = db.SQLSelect("EXPLAIN QUERY PLAN SELECT count(*) FROM logbook WHERE "
                                              "callsign IN (?1, ?2) AND band = ?3 AND mode = ?4",
                                              {"A", "A", "20m", "CW"});
        QString plan;
        for (fw::RecordSet r = rs; !r.AtEOF(); r.MoveNext())
            plan += r.Field(3).StringValue() + "\n";
        return plan.contains("INDEX");
    }
    QTemporaryDir dir;
    fw::Database db;
};

TEST_F(EntryQueriesTest, IndexesAddedWhereMissing) {
    Make(1, true);
    EXPECT_FALSE(CountUsesIndex());
    EXPECT_TRUE(DBModul::EnsureEntryIndexes(db));
    EXPECT_TRUE(CountUsesIndex());
    const auto indexes = [&] {
        return db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE type = 'index'").IntegerValue();
    };
    const auto before = indexes();
    EXPECT_TRUE(DBModul::EnsureEntryIndexes(db)); // a second time adds nothing
    EXPECT_EQ(indexes(), before);
}

TEST_F(EntryQueriesTest, TheLogsOwnIndexServes) {
    Make(5);
    EXPECT_TRUE(CountUsesIndex());
    EXPECT_TRUE(DBModul::EnsureEntryIndexes(db));
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE name = 'EntryCallIndex'").IntegerValue(),
              0);
    EXPECT_EQ(
        db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE name = 'EntryQtcCallIndex'").IntegerValue(),
        1);
}

TEST_F(EntryQueriesTest, ReadOnlyLogWorksWithoutNewIndexes) {
    Make(1, true);
    Add("DL1ABC", "20m", "CW", "2024-03-16 10:00:00");
    db.Close();
    fw::Database ro(dir.filePath("log.rsd"));
    ASSERT_TRUE(ro.ConnectReadOnly());
    EXPECT_FALSE(DBModul::EnsureEntryIndexes(ro));
    DBModul::EntryQueries q;
    q.Use(&ro);
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "CW", false), 1);
}

TEST_F(EntryQueriesTest, CountsHistoryAndTypedText) {
    Make(5);
    Add("DL1ABC", "20m", "CW", "2024-03-16 10:00:00");
    Add("DL1ABC", "20m", "SSB", "2024-03-16 11:00:00");
    Add("O'NEIL", "20m", "CW", "2024-03-16 12:00:00");
    ASSERT_TRUE(db.SQLExecute("INSERT INTO qtc (callsign) VALUES ('DL1ABC'), ('DL1ABC')"));
    DBModul::EntryQueries q;
    q.Use(&db);
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "CW", false), 1);
    EXPECT_EQ(q.CountQsos("dl1abc", "20m", "CW", false), 1); // calls are stored upper case
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "", true), 2);
    EXPECT_EQ(q.CountQsos("O'NEIL", "20m", "CW", false), 1);
    EXPECT_EQ(q.CountQsos("'; DROP TABLE logbook; --", "20m", "CW", false), 0);
    EXPECT_EQ(q.CountQsos("%", "20m", "CW", false), 0);
    EXPECT_TRUE(db.TableExists("logbook"));
    const auto history = q.History("DL1ABC");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[0][1], "2024-03-16 11:00:00");
    EXPECT_EQ((*history)[0].size(), db.ColumnNamesOf("logbook").size());
    EXPECT_EQ(q.QtcCount("DL1ABC"), 2);
    int n = 0;
    EXPECT_TRUE(q.EachQso([&](const QString &, const QString &, const QString &) { return ++n < 2; }));
    EXPECT_EQ(n, 2);
}

TEST_F(EntryQueriesTest, FollowsAReconnectedDatabase) {
    Make(1);
    Add("DL1ABC", "20m", "CW", "2024-03-16 10:00:00");
    DBModul::EntryQueries q;
    q.Use(&db);
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "CW", false), 1);
    db.Close();
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "CW", false), -1);
    EXPECT_FALSE(q.LastError().isEmpty());
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(q.CountQsos("DL1ABC", "20m", "CW", false), 1);
    EXPECT_FALSE(q.QtcCount("DL1ABC")); // no qtc table in this contest
}

TEST(RecentQsos, StationOrAll) {
    const DBModul::BoundQuery all = DBModul::RecentQsos(true, "A", 150);
    EXPECT_TRUE(all.sql.contains("LIMIT 151"));
    EXPECT_EQ(all.params.size(), 1u);
    const DBModul::BoundQuery one = DBModul::RecentQsos(false, "Station 2", 0);
    EXPECT_TRUE(one.sql.contains("trcvr = ?1"));
    EXPECT_EQ(one.params[0].StringValue(), "Station 2");
}

} // namespace
