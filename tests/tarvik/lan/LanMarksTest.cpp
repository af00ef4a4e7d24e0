// The log's memory of deleted and moved QSO keys and of changes that wait for their QSO: which
// keys a mark covers, what gives way to what, the cap, and who clears them.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Apply.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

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

// A log whose marks were made before the marks kept their sender's order gets what is new
// on first use and keeps its marks.
TEST_F(Marks, TheMarksOfAnOlderLogAreKept) {
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE lanmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, kind VarChar, "
                      "datetime VarChar, callsign VarChar, band VarChar, mode VarChar, todatetime VarChar, "
                      "tocallsign VarChar, toband VarChar, tomode VarChar, vals VarChar, source VarChar)"));
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE lanpending (id INTEGER PRIMARY KEY AUTOINCREMENT, kind VarChar, "
                      "datetime VarChar, callsign VarChar, band VarChar, mode VarChar, value VarChar, "
                      "source VarChar)"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO lanmarks (kind, datetime, callsign, band, mode, source) "
                              "VALUES ('deleted', ?1, ?2, ?3, ?4, 'xB')",
                              {cw.datetime, cw.call, cw.band, *cw.mode}));
    const auto m = Find(cw);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Mark::Kind::Deleted);
    EXPECT_FALSE(m->stamp.seq);
    EXPECT_FALSE(m->MadeBefore("xB", 5)) << "a mark of no number stops every change";
    EXPECT_FALSE(m->MadeAfter("xB", 5));
    ASSERT_TRUE(LanMarks::Applied(db, "xC", 7));
    ASSERT_TRUE(LanMarks::SetDeleted(db, ssb, "xB", {9, true}));
    const Mark n = *Find(ssb);
    EXPECT_TRUE(n.MadeBefore("xB", 10));
    EXPECT_TRUE(n.MadeAfter("xB", 9));
    EXPECT_TRUE(n.MadeBefore("xC", 8)) << "xC's changes up to 7 had come";
    EXPECT_TRUE(n.MadeAfter("xC", 7));
    EXPECT_FALSE(n.MadeBefore("xD", 1)) << "nothing of xD had come: not known";
    EXPECT_FALSE(n.MadeAfter("xD", 1));
    EXPECT_EQ(n.seen.value("xC"), 7);
}

TEST_F(Marks, KeptChangesWaitInOrder) {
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
}

// A partner that sends more deletions and edits of QSOs this log does not hold than the
// tables keep is refused past the cap (not acknowledged, so it keeps them); nothing kept is
// dropped to make room, and the other partners' changes still go in.
TEST_F(Marks, APartnerOverTheCapIsRefusedAndNothingIsDropped) {
    tarvik::LogEvents events;
    tarvik::lan::ApplyContext ctx;
    ctx.contestIdx = 6;
    using tarvik::lan::Applied;
    using tarvik::lan::EntryKind;
    using Received = tarvik::lan::Applier::Received;
    const auto at = [](int i) {
        return QString("2024-03-16 %1:%2:%3")
            .arg(10 + i / 3600, 2, 10, QChar('0'))
            .arg(i / 60 % 60, 2, 10, QChar('0'))
            .arg(i % 60, 2, 10, QChar('0'));
    };
    const int extra = 3;
    for (const EntryKind kind : {EntryKind::DeleteQSO, EntryKind::EditQSO}) {
        SCOPED_TRACE(int(kind));
        ASSERT_TRUE(LanMarks::ClearAll(db));
        std::vector<Received> burst;
        for (int i = 0; i < LanMarks::kMaxRows + extra; ++i) {
            const QString key = tarvik::logging::QsoKey(at(i), "K1AA", "20m", "CW");
            const QString value =
                kind == EntryKind::DeleteQSO
                    ? key
                    : tarvik::logging::EditValue(key, {at(i), "K1AB", "20m", "CW", "599", "599", "5", "K",
                                                       "NA", "B", "OP", "1", "2"});
            burst.push_back({kind, value, "xB", qint64(i + 1)});
        }
        burst.push_back({kind, burst.front().value, "xC", qint64(1)}); // another partner
        const auto out = tarvik::lan::Applier(db, events, ctx).Burst(burst);
        int full = 0;
        for (size_t i = 0; i < burst.size() - 1; ++i)
            if (out[i].result == Applied::Full) {
                ++full;
                EXPECT_GE(i, size_t(LanMarks::kMaxRows));
            }
        EXPECT_EQ(full, extra);
        EXPECT_NE(out.back().result, Applied::Full);
        EXPECT_NE(out.back().result, Applied::Failed);
        if (kind == EntryKind::DeleteQSO) {
            EXPECT_TRUE(Find(Key{at(0), "K1AA", "20m", QString("CW")})); // the first mark stays
            // Its QSO sent again stays deleted.
            QSO q;
            q.DateTime = at(0);
            q.Callsign = "K1AA";
            q.Band = "20m";
            q.Mode = "CW";
            q.trcvr = "B";
            const auto added =
                tarvik::lan::Applier(db, events, ctx)
                    .Burst({{EntryKind::AddQSO, tarvik::lan::AddQsoRecord(q, 6), "xB", qint64(1)}});
            EXPECT_EQ(added[0].result, Applied::AlreadyDone);
            EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 0);
        } else {
            EXPECT_EQ(LanMarks::PendingFor(db, Key{at(0), "K1AA", "20m", QString("CW")}).value().size(), 2u);
        }
    }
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
