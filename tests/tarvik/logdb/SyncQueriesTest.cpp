// The LAN's statements: which tables are sync tables, the queue of one partner (ids that
// never come back, entries in order, the bookkeeping rows never counted or deleted), the
// partner's address, and the look-ups of the QSOs the partners' changes name.
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logdb/LogSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace SyncQueries;

class SyncQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.DatabaseFile = dir.filePath("log.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(0))
            ASSERT_TRUE(db.SQLExecute(sql));
    }
    QStringList Ids(const QString &table) {
        QStringList out;
        const auto entries = EntriesAfter(db, table, 0, 100);
        for (const Entry &e : *entries)
            out << QString::number(e.id) + ":" + e.kind + ":" + e.value;
        return out;
    }
    QTemporaryDir dir;
    fw::Database db;
};

TEST(SyncTableNames, EveryTableButTheLogsOwn) {
    struct {
        const char *name;
        bool sync;
    } cases[] = {{"xRun_1_CQWW", true}, {"logbook", false}, {"Logbook", false}, {"QTC", false},
                 {"prefs", false},      {"PREFS", false},   {"qtc2", true},     {"sqlite_sequence", false},
                 {"SQLITE_x", false},   {"sqlitex", true}};
    for (const auto &c : cases)
        EXPECT_EQ(IsSyncTableName(c.name), c.sync) << c.name;
}

// Only the program's own tables are queues: virtual tables of every module the library has
// (fts4, fts5, rtree) and their shadow tables, and another program's plain tables, are none.
TEST_F(SyncQueriesTest, OnlyTheProgramsOwnTablesAreQueues) {
    ASSERT_TRUE(CreateSyncTable(db, "xA_log", "log A", "A"));
    for (const char *sql :
         {"CREATE VIRTUAL TABLE f USING fts5(call, note)", "CREATE VIRTUAL TABLE g USING fts4(call, note)",
          "CREATE VIRTUAL TABLE r USING rtree(id, minX, maxX)",
          "CREATE TABLE notes (id INTEGER PRIMARY KEY, text)", "CREATE TABLE kv (entry, value)",
          "CREATE TABLE \"x B\" (ID INTEGER, Entry, VALUE)"})
        ASSERT_TRUE(db.SQLExecute(sql)) << sql << ": " << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.SQLExecute("INSERT INTO f (call, note) VALUES ('DL1ABC', 'text')"));
    EXPECT_EQ(*SyncTables(db), (QStringList{"xA_log", "x B"}));
    EXPECT_GT(
        db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'f\\_%' ESCAPE '\\'").IntegerValue(),
        2);
}

TEST_F(SyncQueriesTest, TableWithBookkeepingRowsListedInCatalogueOrder) {
    EXPECT_EQ(*SyncTables(db), QStringList{});
    ASSERT_TRUE(CreateSyncTable(db, "xB_log", "log B", "B"));
    ASSERT_TRUE(CreateSyncTable(db, "xA_log", "log A", "A"));
    ASSERT_TRUE(CreateSyncTable(db, "xB_log", "other", "other")); // exists: untouched
    EXPECT_EQ(*SyncTables(db), (QStringList{"xB_log", "xA_log"}));
    const Partner b = *PartnerOf(db, "xB_log");
    EXPECT_EQ(b.station, "B");
    EXPECT_EQ(b.logname, "log B");
    EXPECT_TRUE(b.hasStation && b.hasLogname);
    EXPECT_TRUE(HasTable(db, "xA_log"));
    EXPECT_FALSE(HasTable(db, "XA_LOG")); // the name exactly
    EXPECT_EQ(PendingCount(db, "xA_log"), 0);
    EXPECT_EQ(PendingCount(db, "missing"), -1);
    EXPECT_FALSE(PartnerOf(db, "missing"));
}

// An acknowledged entry's id is not handed out again, even when the queue ran empty: a late
// acknowledgement of it can never remove a newer entry.
TEST_F(SyncQueriesTest, QueueIdsOnlyGrow) {
    ASSERT_TRUE(CreateSyncTable(db, "xA_log", "log", "A"));
    ASSERT_TRUE(Enqueue(db, {"xA_log"}, "AddQSO", "q1"));
    ASSERT_TRUE(Enqueue(db, {"xA_log"}, "DeleteQSO", "k1"));
    EXPECT_EQ(Ids("xA_log"), (QStringList{"3:AddQSO:q1", "4:DeleteQSO:k1"}));
    EXPECT_EQ(PendingCount(db, "xA_log"), 2);
    ASSERT_TRUE(DeleteEntries(db, "xA_log", {3, 4, 1, 2})); // the bookkeeping rows stay
    EXPECT_EQ(PendingCount(db, "xA_log"), 0);
    EXPECT_TRUE(PartnerOf(db, "xA_log")->hasLogname);
    ASSERT_TRUE(EnqueueMany(db, "xA_log", "AddQSO", {"q2", "q3"}));
    EXPECT_EQ(Ids("xA_log"), (QStringList{"5:AddQSO:q2", "6:AddQSO:q3"}));
    ASSERT_EQ(EntriesAfter(db, "xA_log", 5, 10)->size(), 1u);
    EXPECT_EQ(EntriesAfter(db, "xA_log", 0, 1)->front().id, 5);
}

// One entry for every table; a table that refuses does not take the entry from the others,
// and inside an open transaction the entries go or stay with it.
TEST_F(SyncQueriesTest, EnqueueForEveryTable) {
    ASSERT_TRUE(CreateSyncTable(db, "xA_log", "log", "A"));
    ASSERT_TRUE(CreateSyncTable(db, "xB_log", "log", "B"));
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE xC_log (id INTEGER PRIMARY KEY, entry VarChar NOT NULL "
                              "CHECK (entry <> 'AddNote'), value VarChar)"));
    QStringList failed;
    QString error;
    EXPECT_FALSE(Enqueue(db, *SyncTables(db), "AddNote", "n", &failed, &error));
    EXPECT_EQ(failed, QStringList{"xC_log"});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(PendingCount(db, "xA_log"), 1);
    EXPECT_EQ(PendingCount(db, "xB_log"), 1);
    {
        fw::Transaction outer(db);
        ASSERT_TRUE(Enqueue(db, {"xA_log", "xB_log"}, "AddQSO", "q"));
        outer.Rollback();
    }
    EXPECT_EQ(PendingCount(db, "xA_log"), 1);
}

TEST_F(SyncQueriesTest, PartnerAddressIsKeptUntilTheTableGoes) {
    ASSERT_TRUE(CreateSyncTable(db, "xA_log", "log", "A"));
    EXPECT_EQ(PartnerAddress(db, "xA_log"), "");
    ASSERT_TRUE(SetPartnerAddress(db, "xA_log", "10.0.0.2"));
    ASSERT_TRUE(SetPartnerAddress(db, "xA_log", "10.0.0.3"));
    EXPECT_EQ(PartnerAddress(db, "xA_log"), "10.0.0.3");
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM prefs").IntegerValue(), 1);
    ASSERT_TRUE(DropSyncTable(db, "xA_log"));
    EXPECT_FALSE(HasTable(db, "xA_log"));
    EXPECT_EQ(PartnerAddress(db, "xA_log"), "");
}

TEST_F(SyncQueriesTest, QsoLookUps) {
    const char *insert =
        "INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES (?1, ?2, ?3, ?4, ?5)";
    ASSERT_TRUE(db.SQLExecute(insert, {"2024-01-01 10:00:00", "W1AW", "20m", "CW", "Run"}));
    ASSERT_TRUE(db.SQLExecute(insert, {"2024-01-01 10:00:00", "W1AW", "20m", "SSB", "Mult"}));
    ASSERT_TRUE(db.SQLExecute(insert, {"2024-01-01 09:00:00", "K1ABC", "40m", "CW", "Run"}));
    EXPECT_EQ(*QsoIds(db, "2024-01-01 10:00:00", "W1AW", "20m", std::nullopt),
              (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(*QsoIds(db, "2024-01-01 10:00:00", "W1AW", "20m", QString("SSB")),
              (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(
        QsoIds(db, "2024-01-01 10:00:00", "w1aw", "20m", std::nullopt)->empty()); // stored texts exactly
    EXPECT_TRUE(*HasQso(db, "2024-01-01 10:00:00", "W1AW", "20m", "CW", "Run"));
    EXPECT_FALSE(*HasQso(db, "2024-01-01 10:00:00", "W1AW", "20m", "CW", "Mult"));
    const auto own = *QsosOf(db, "Run");
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].Value("callsign"), "K1ABC"); // oldest first
    EXPECT_EQ(own[1].Value("mode"), "CW");
}

} // namespace
