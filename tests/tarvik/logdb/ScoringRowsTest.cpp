// The scoring's statements on the log: the columns each layout has, the columns the scoring
// manages, and a refused write that writes nothing.
#include "tarvik/logdb/ScoringRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/QsoWrites.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScoringRowsTest : public ::testing::Test {
protected:
    void Make(int contest) {
        ASSERT_TRUE(dir.isValid());
        db.DatabaseFile = dir.filePath(QString("log%1.rsd").arg(contest));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest))
            ASSERT_TRUE(db.SQLExecute(sql));
        for (const char *call : {"DL1ABC", "dl1abc", "F5AA"}) {
            fw::DatabaseRecord r;
            r.Column("callsign", call);
            r.Column("band", "20m");
            r.Column("doub", "double");
            if (contest != 0) {
                r.Column("numrx", "14");
                r.Column("m1", "old");
                r.Column("m2", "old");
                r.IntegerColumn("points", 7);
            }
            ASSERT_TRUE(DBModul::InsertQso(db, r).ok);
        }
    }
    QString Row(std::int64_t id) {
        fw::RecordSet rs = db.SQLSelect("SELECT * FROM logbook WHERE id = ?1", {static_cast<long long>(id)});
        return rs.Field("doub").StringValue() + "|" + rs.Field("points").StringValue() + "|" +
               rs.Field("m1").StringValue() + "|" + rs.Field("m2").StringValue();
    }
    QTemporaryDir dir;
    fw::Database db;
    DBModul::ScoringRows rows;
};

TEST_F(ScoringRowsTest, WritesDoubAndOnlyTheManagedColumns) {
    Make(6);
    ASSERT_TRUE(rows.Open(db, {true, false, true}));
    EXPECT_TRUE(rows.HasPoints());
    ASSERT_TRUE(rows.Write({{1, "", 3, "DL", "14"}}));
    EXPECT_EQ(Row(1), "|3|old|14");

    bool ok = false;
    const std::optional<DBModul::LogRow> r = rows.Read(1, ok);
    ASSERT_TRUE(ok && r);
    EXPECT_EQ(r->callsign, "DL1ABC");
    EXPECT_EQ(r->numrx, "14");
    EXPECT_EQ(r->points, 3);
    EXPECT_TRUE(r->note.isEmpty()) << "the scoring reads its own columns only";
    EXPECT_FALSE(rows.Read(99, ok));
    EXPECT_TRUE(ok);

    const std::vector<std::int64_t> ids = rows.IdsOfCall(" dl1abc ", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids.size(), 2u) << "as typed and upper case";
    int n = 0;
    EXPECT_TRUE(rows.ReadAll([&](const DBModul::LogRow &) { ++n; }));
    EXPECT_EQ(n, 3);
}

TEST_F(ScoringRowsTest, TheDxPeditionLogHasOnlyTheDupeMark) {
    Make(0);
    ASSERT_TRUE(rows.Open(db, {true, true, true}));
    EXPECT_FALSE(rows.HasPoints());
    ASSERT_TRUE(rows.Write({{2, "", 3, "DL", "14"}}));
    EXPECT_EQ(db.SQLScalar("SELECT doub FROM logbook WHERE id = 2").StringValue(), "");
    EXPECT_FALSE(rows.Qtc().ok) << "no qtc table";
}

TEST_F(ScoringRowsTest, ARefusedWriteWritesNoneOfItsRows) {
    Make(5);
    ASSERT_TRUE(rows.Open(db, {true, true, true}));
    EXPECT_TRUE(rows.Qtc().ok);
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE UPDATE ON logbook WHEN NEW.id = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(rows.Write({{1, "", 1, "a", "b"}, {3, "", 1, "a", "b"}}));
    EXPECT_EQ(Row(1), "double|7|old|old");
    EXPECT_FALSE(rows.LastError().isEmpty());
    EXPECT_FALSE(db.InTransaction());
}

} // namespace
