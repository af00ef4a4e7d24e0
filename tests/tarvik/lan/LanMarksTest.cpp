// The log's memory of deleted and moved QSO keys and of changes that wait for their QSO: which
// keys a mark covers, what gives way to what, the cap, and who clears them.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"

namespace {

using LanMarks::Key;
using LanMarks::Mark;

class Marks : public ::testing::Test {
protected:
    void SetUp() override {
        db.DatabaseFile = dir.filePath("log.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(6))
            ASSERT_TRUE(db.SQLExecute(sql));
    }
    std::optional<Mark> Find(const Key &k) { return LanMarks::Find(db, k).value(); }

    QTemporaryDir dir;
    fw::Database db;
    const Key cw{"2024-03-16 10:00:01", "K1AA", "20m", QString("CW")};
    const Key ssb{"2024-03-16 10:00:01", "K1AA", "20m", QString("SSB")};
    const Key anyMode{"2024-03-16 10:00:01", "K1AA", "20m", std::nullopt};
};

TEST_F(Marks, AKeyWithoutAModeCoversEveryMode) {
    EXPECT_FALSE(LanMarks::Exists(db));
    EXPECT_FALSE(Find(cw)); // no tables yet: no mark, nothing made
    EXPECT_FALSE(LanMarks::Exists(db));

    ASSERT_TRUE(LanMarks::SetDeleted(db, cw, "xB_b_rsd"));
    EXPECT_TRUE(Find(cw));
    EXPECT_FALSE(Find(ssb));
    EXPECT_TRUE(Find(anyMode)); // a note names no mode

    ASSERT_TRUE(LanMarks::SetDeleted(db, anyMode, {}));
    EXPECT_TRUE(Find(ssb));
    // A newer mark of the key stands before the older ones: the move after the deletion.
    const Key to{"2024-03-16 10:00:01", "K1AB", "20m", QString("CW")};
    ASSERT_TRUE(LanMarks::SetMoved(db, cw, to, "values", {}));
    ASSERT_TRUE(Find(cw));
    EXPECT_EQ(Find(cw)->kind, Mark::Kind::Moved);
    EXPECT_EQ(Find(cw)->to, to);
    EXPECT_EQ(Find(cw)->values, "values");
    // The QSO stands under the key again: its marks go.
    ASSERT_TRUE(LanMarks::ClearKey(db, cw));
    EXPECT_FALSE(Find(cw));
    // The tables are none of the sync tables.
    EXPECT_EQ(SyncQueries::SyncTables(db).value(), QStringList());
}

TEST_F(Marks, KeptChangesWaitInOrderAndMakeRoomForNewOnes) {
    ASSERT_TRUE(LanMarks::Keep(db, "EditQSO", cw, "edit", "xB"));
    ASSERT_TRUE(LanMarks::Keep(db, "AddNote", anyMode, "note", "xC"));
    ASSERT_TRUE(LanMarks::Keep(db, "EditQSO", ssb, "other mode", "xB"));
    const auto due = LanMarks::PendingFor(db, cw).value();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].value, "edit");
    EXPECT_EQ(due[1].value, "note");
    EXPECT_EQ(due[1].source, "xC");
    ASSERT_TRUE(LanMarks::ForgetKey(db, anyMode));
    EXPECT_EQ(LanMarks::PendingCount(db), 0);

    fw::Transaction tx(db);
    int dropped = 0, total = 0;
    for (int i = 0; i < LanMarks::kMaxRows + 5; ++i) {
        ASSERT_TRUE(LanMarks::Keep(db, "AddNote", cw, QString::number(i), "xB", &dropped));
        total += dropped;
    }
    ASSERT_TRUE(tx.Commit());
    EXPECT_EQ(total, 5);
    EXPECT_EQ(LanMarks::PendingCount(db), LanMarks::kMaxRows);
    EXPECT_EQ(LanMarks::PendingFor(db, cw).value().front().value, "5"); // the oldest went
}

TEST_F(Marks, WhatCameFromAPartnerGoesWithItsSyncTable) {
    ASSERT_TRUE(LanMarks::SetDeleted(db, cw, "xB_b_rsd"));
    ASSERT_TRUE(LanMarks::SetDeleted(db, ssb, {}));
    ASSERT_TRUE(LanMarks::Keep(db, "AddNote", anyMode, "note", "xB_b_rsd"));
    ASSERT_TRUE(LanMarks::ClearSource(db, "xB_b_rsd"));
    EXPECT_FALSE(Find(cw));
    EXPECT_TRUE(Find(ssb));
    EXPECT_EQ(LanMarks::PendingCount(db), 0);
    ASSERT_TRUE(LanMarks::ClearAll(db));
    EXPECT_EQ(LanMarks::MarkCount(db), 0);
}

// The unsync dialog's removal of a sync table takes that partner's marks and kept changes;
// the last one takes all.
TEST_F(FakeLan, RemovingASyncTableClearsWhatThatPartnerLeft) {
    LanStation &a = Add("A");
    Add("B");
    Add("C");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Pair(0, 2));
    const QString tableB = DBModul::SyncTableName("B", "B.rsd"),
                  tableC = DBModul::SyncTableName("C", "C.rsd");
    const Key k1{"2024-03-16 10:00:01", "K1AA", "20m", QString("CW")};
    const Key k2{"2024-03-16 10:00:02", "K1AB", "20m", QString("CW")};
    ASSERT_TRUE(LanMarks::SetDeleted(a.Db(), k1, tableB));
    ASSERT_TRUE(LanMarks::SetDeleted(a.Db(), k2, tableC));
    ASSERT_TRUE(LanMarks::Keep(a.Db(), "AddNote", k1, "note", tableB));
    ASSERT_TRUE(a.Link().DropSyncTable(tableB));
    EXPECT_EQ(LanMarks::MarkCount(a.Db()), 1);
    EXPECT_EQ(LanMarks::PendingCount(a.Db()), 0);
    ASSERT_TRUE(a.Link().DropSyncTable(tableC));
    EXPECT_EQ(LanMarks::MarkCount(a.Db()), 0);
}

} // namespace
