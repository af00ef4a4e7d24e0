// Writes of logged QSOs: they report what happened instead of showing it, a refused write
// changes nothing, an edit names its row by id; the next sent serial is the numeric maximum;
// the same-time view.
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QsoWrites : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(db, dir);
        ASSERT_FALSE(HasFatalFailure());
    }
    std::int64_t Add(const QString &time, const QString &call, const QString &numtx = "001",
                     const QString &band = "20m") {
        fw::DatabaseRecord r;
        r.Column("datetime", time);
        r.Column("callsign", call);
        r.Column("band", band);
        r.Column("mode", "CW");
        r.Column("numtx", numtx);
        const DBModul::WriteResult w = DBModul::InsertQso(db, r);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.id;
    }
    QString Text(const QString &sql) { return db.SQLScalar(sql).StringValue(); }
    int Count() { return int(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue()); }

    QTemporaryDir dir;
    fw::Database db;
};

TEST_F(QsoWrites, InsertGivesTheNewId) {
    const std::int64_t a = Add("2024-03-16 10:00:00", "W1AW");
    const std::int64_t b = Add("2024-03-16 10:00:00", "K1ABC");
    EXPECT_GT(b, a);
    EXPECT_EQ(Text(QString("SELECT callsign FROM logbook WHERE id = %1").arg(b)), "K1ABC");
}

TEST_F(QsoWrites, RefusedInsertReportsAndStoresNothing) {
    Add("2024-03-16 10:00:00", "W1AW");
    // A log that may not be written, and a full one.
    for (const char *limit : {"PRAGMA query_only = 1", "PRAGMA max_page_count = 1"}) {
        ASSERT_TRUE(db.SQLExecute(limit));
        fw::DatabaseRecord r;
        r.Column("callsign", QString(5000, 'X'));
        const DBModul::WriteResult w = DBModul::InsertQso(db, r);
        EXPECT_FALSE(w.ok) << limit;
        EXPECT_FALSE(w.error.isEmpty()) << limit;
        db.SQLExecute("PRAGMA query_only = 0");
        EXPECT_EQ(Count(), 1) << limit;
        EXPECT_FALSE(db.InTransaction());
    }
}

TEST_F(QsoWrites, UpdateByIdAmongEqualTimes) {
    const std::int64_t a = Add("2024-03-16 10:00:00", "W1AW");
    const std::int64_t b = Add("2024-03-16 10:00:00", "W1AW");
    fw::DatabaseRecord c;
    c.Column("callsign", "K1ABC");
    c.Column("note", "it's \"quoted\"");
    EXPECT_EQ(DBModul::UpdateQso(db, b, c).status, DBModul::RowWrite::Written);
    EXPECT_EQ(Text(QString("SELECT callsign FROM logbook WHERE id = %1").arg(a)), "W1AW");
    EXPECT_EQ(Text(QString("SELECT callsign FROM logbook WHERE id = %1").arg(b)), "K1ABC");
    EXPECT_EQ(*DBModul::QsoNote(db, b), "it's \"quoted\"");
    EXPECT_EQ(DBModul::UpdateQso(db, 999, c).status, DBModul::RowWrite::Missing);
    EXPECT_FALSE(DBModul::QsoNote(db, 999));
    fw::DatabaseRecord odd;
    odd.Column("qtc", "x"); // not a column of this log's layout
    EXPECT_EQ(DBModul::UpdateQso(db, a, odd).status, DBModul::RowWrite::Incompatible);
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 1"));
    const DBModul::UpdateResult refused = DBModul::UpdateQso(db, a, c);
    EXPECT_EQ(refused.status, DBModul::RowWrite::Failed);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST_F(QsoWrites, DeleteAndNotes) {
    const std::int64_t a = Add("2024-03-16 10:00:00", "W1AW");
    const std::int64_t b = Add("2024-03-16 10:01:00", "K1ABC");
    ASSERT_TRUE(
        db.SQLExecute("UPDATE logbook SET note = ?1 WHERE id = ?2", {"QSL via bureau", (long long)b}));
    ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET note = NULL WHERE id = ?1", {(long long)a}));
    const auto noted = DBModul::NotedQsos(db);
    ASSERT_TRUE(noted);
    ASSERT_EQ(noted->size(), 1u);
    EXPECT_EQ((*noted)[0].callsign, "K1ABC");
    EXPECT_EQ((*noted)[0].note, "QSL via bureau");
    EXPECT_EQ(DBModul::DeleteQso(db, a).status, DBModul::RowWrite::Written);
    EXPECT_EQ(DBModul::DeleteQso(db, a).status, DBModul::RowWrite::Missing);
    EXPECT_EQ(Count(), 1);
}

TEST_F(QsoWrites, NextSerialIsTheNumericMaximum) {
    EXPECT_EQ(SetupQueries::NextTxSerial(db, std::nullopt), 1);
    Add("2024-03-16 10:00:00", "A1A", "998");
    Add("2024-03-16 10:01:00", "A1B", "1000");
    Add("2024-03-16 10:02:00", "A1C", "999");
    Add("2024-03-16 10:03:00", "A1D", "");
    Add("2024-03-16 10:04:00", "A1E", "NY");
    EXPECT_EQ(SetupQueries::NextTxSerial(db, std::nullopt), 1001);
    Add("2024-03-16 10:05:00", "A1F", "007 NY", "2m");
    Add("2024-03-16 10:06:00", "A1G", "012", "2m");
    Add("2024-03-16 10:07:00", "A1H", "005", "70cm");
    EXPECT_EQ(SetupQueries::NextTxSerial(db, QString("70cm")), 6);
    EXPECT_EQ(SetupQueries::NextTxSerial(db, QString("2m")), 13);
    EXPECT_EQ(SetupQueries::NextTxSerial(db, QString("6m")), 1);
}

TEST_F(QsoWrites, TheNewestQsoIsTheLatestByTimeWhoeverLoggedIt) {
    EXPECT_FALSE(SetupQueries::NewestQso(db).has_value());
    Add("2024-03-16 10:05:00", "K1ABC");
    const std::int64_t later = Add("2024-03-16 10:07:00", "W1AW");
    Add("2024-03-16 10:06:00", "OH2XX"); // typed last, logged earlier
    ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET qrgrx = '14025.345' WHERE id = ?1", {qint64(later)}));
    const auto newest = SetupQueries::NewestQso(db);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->call, "W1AW");
    EXPECT_EQ(newest->qrgrx, "14025.345");
}

TEST_F(QsoWrites, SameTimeOfDay) {
    for (const char *t : {"2024-03-15 12:03:59", "2024-03-15 12:04:00", "2024-03-16 13:03:59",
                          "2024-03-16 13:04:00", "2024-03-16 23:50:00", "2024-03-17 00:10:00"})
        Add(t, "W1AW");
    auto count = [&](const QString &from, const QString &to) {
        const DBModul::BoundQuery q = DBModul::SameTimeQsos(from, to);
        return db.SQLSelect(q.sql, q.params).RecordCount();
    };
    EXPECT_EQ(count("12:04", "13:04"), 2);
    EXPECT_EQ(count("23:20", "00:20"), 2); // over midnight: both sides
}

} // namespace

namespace {

TEST_F(QsoWrites, PrefsRowsAreSetOrAddedAndARefusalStoresNone) {
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO prefs (entry, value) VALUES ('MyCall', 'OLD'), ('AppName', 'Tarvik2011')"));
    QString error;
    ASSERT_TRUE(SetupQueries::StorePrefsRows(db, {{"MyCall", "DL1ABC"}, {"MyLocator", "JO62QM'--"}}, &error))
        << error.toStdString();
    auto rows = SetupQueries::PrefsRows(db);
    EXPECT_EQ(rows["MyCall"], "DL1ABC");
    EXPECT_EQ(rows["MyLocator"], "JO62QM'--") << "added as a value";
    EXPECT_EQ(rows["AppName"], "Tarvik2011");

    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON prefs "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(SetupQueries::StorePrefsRows(db, {{"MyCall", "W1AW"}, {"MyInfo_1", "NA"}}, &error));
    EXPECT_TRUE(error.contains("refused"));
    rows = SetupQueries::PrefsRows(db);
    EXPECT_EQ(rows["MyCall"], "DL1ABC") << "the update before the refused insert went back";
    EXPECT_EQ(rows.count("MyInfo_1"), 0u);
    EXPECT_FALSE(db.InTransaction());
}

} // namespace
