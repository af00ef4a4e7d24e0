// Another logger on the same log: its commits are noticed once, the own ones are not.
#include "tarvik/logdb/LogWatch.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "framework/core/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LogWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(mine, dir);
        ASSERT_FALSE(HasFatalFailure());
        theirs.DatabaseFile = mine.DatabaseFile;
        ASSERT_TRUE(theirs.Connect());
    }
    static bool Log(fw::Database &db, const QString &call) {
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        return DBModul::InsertQso(db, r).ok;
    }
    QTemporaryDir dir;
    fw::Database mine, theirs;
    DBModul::LogWatch watch;
};

TEST_F(LogWatchTest, AnotherConnectionsCommitIsSeenOnce) {
    watch.Use(&mine);
    EXPECT_FALSE(watch.Changed());
    ASSERT_TRUE(Log(mine, "DL1ABC"));
    EXPECT_FALSE(watch.Changed()) << "the own write";
    ASSERT_TRUE(Log(theirs, "W1AW"));
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed()) << "seen already";

    ASSERT_TRUE(theirs.SQLExecute("UPDATE logbook SET note = 'x'"));
    ASSERT_TRUE(theirs.SQLExecute("DELETE FROM logbook WHERE callsign = 'W1AW'"));
    EXPECT_TRUE(watch.Changed()) << "edits and deletions too, two of them as one";
    EXPECT_FALSE(watch.Changed());
}

TEST_F(LogWatchTest, AnUncommittedChangeIsNotSeenUntilItsCommit) {
    watch.Use(&mine);
    fw::Transaction tx(theirs);
    ASSERT_TRUE(tx.IsActive());
    ASSERT_TRUE(theirs.SQLExecute("INSERT INTO logbook (callsign) VALUES ('K1ABC')"));
    EXPECT_FALSE(watch.Changed());
    ASSERT_TRUE(tx.Commit());
    EXPECT_TRUE(watch.Changed());
}

TEST_F(LogWatchTest, ANewConnectionStartsAnewAndNoneSeesNothing) {
    watch.Use(&mine);
    ASSERT_TRUE(Log(theirs, "W1AW"));
    // The log is opened again (another log, or the same one): what came before counts as seen.
    mine.Close();
    ASSERT_TRUE(mine.Connect());
    EXPECT_FALSE(watch.Changed());
    ASSERT_TRUE(Log(theirs, "K1ABC"));
    EXPECT_TRUE(watch.Changed());

    watch.Use(nullptr);
    ASSERT_TRUE(Log(theirs, "G4XYZ"));
    EXPECT_FALSE(watch.Changed());
    mine.Close();
    watch.Use(&mine);
    EXPECT_FALSE(watch.Changed()) << "a closed connection";
}

} // namespace
