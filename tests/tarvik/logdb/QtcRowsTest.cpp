// The QTC rows of a WAEDC log: the count for a station, the next series number from the
// series this station sent, the QSOs not yet reported, a series stored whole or not at all,
// the list by direction and order, and corrections and deletions by a bound id.
#include "tarvik/logdb/QtcRows.h"
#include "tarvik/logdb/LogSchema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using DBModul::QtcRow;

class QtcRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.DatabaseFile = dir.filePath("wae.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("PRAGMA synchronous = OFF");
        for (const QString &sql : DBModul::SchemaStatements(5))
            ASSERT_TRUE(db.SQLExecute(sql)) << sql.toStdString();
    }
    std::int64_t Qso(const QString &time, const QString &call, const QString &numrx, const QString &qtc = {},
                     int points = 1) {
        EXPECT_TRUE(
            db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, numrx, qtc, points) "
                          "VALUES (?1, ?2, '20m', 'CW', ?3, ?4, ?5)",
                          {time, call, numrx, qtc.isNull() ? fw::SqlValue() : fw::SqlValue(qtc), points}));
        return db.LastRowID();
    }
    static QtcRow Row(const QString &station, const QString &series, const QString &trx,
                      const QString &dx = "DL1ABC", const QString &when = "2026-08-08 10:00:00") {
        return {when, station, "20m", "CW", series, "0705", dx, "012", 1, trx};
    }
    std::int64_t Count(const QString &sql) { return db.SQLScalar(sql).IntegerValue(); }

    QTemporaryDir dir;
    fw::Database db;
};

TEST_F(QtcRowsTest, CountForAStationTakesBothDirections) {
    ASSERT_TRUE(
        DBModul::StoreQtcSeries(db, {Row("QQ1AB", "1/2", "TX"), Row("QQ1AB", "1/2", "TX")}, {}, "1/2"));
    ASSERT_TRUE(
        DBModul::StoreQtcSeries(db, {Row("QQ1AB", "7/1", "RX"), Row("QQ2CD", "7/1", "RX")}, {}, "7/1"));
    EXPECT_EQ(DBModul::QtcCountFor(db, "QQ1AB"), 3);
    EXPECT_EQ(DBModul::QtcCountFor(db, "qq1ab"), 3);
    EXPECT_EQ(DBModul::QtcCountFor(db, "QQ9ZZ"), 0);
    EXPECT_EQ(DBModul::QtcCountFor(db, "X' OR '1'='1"), 0); // a typed call is only ever bound
}

TEST_F(QtcRowsTest, NextSeriesComesFromTheSeriesThisStationSent) {
    EXPECT_EQ(DBModul::LastSentSeries(db), 0);
    ASSERT_TRUE(DBModul::StoreQtcSeries(db, {Row("QQ1AB", "12/10", "TX")}, {}, "12/10"));
    ASSERT_TRUE(DBModul::StoreQtcSeries(db, {Row("QQ2CD", "3/1", "TX")}, {}, "3/1"));
    // a received series carries the other station's number and is stored last
    ASSERT_TRUE(DBModul::StoreQtcSeries(db, {Row("QQ3EF", "40/1", "RX")}, {}, "40/1"));
    EXPECT_EQ(DBModul::LastSentSeries(db), 12);
}

TEST_F(QtcRowsTest, CandidatesAreTheOldestUnreportedQsosOfOtherStations) {
    Qso("2026-08-08 07:03:00", "K1ABC", "3");
    const std::int64_t reported = Qso("2026-08-08 07:00:00", "K1OLD", "1", "1/1");
    Qso("2026-08-08 07:01:00", "QQ1AB", "2");       // the station itself
    Qso("2026-08-08 07:01:30", "K9NA", "5", {}, 0); // no points (two NA stations in CW): none to report
    const std::int64_t empty = Qso("2026-08-08 07:02:00", "K2XYZ", "7", "");
    Qso("2026-08-08 07:04:00", "K3LR", "4");
    const auto withoutIndex = DBModul::QtcCandidates(db, "QQ1AB", 2);
    ASSERT_TRUE(withoutIndex);
    ASSERT_TRUE(DBModul::EnsureQtcIndexes(db));
    const auto c = DBModul::QtcCandidates(db, "qq1ab", 2);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 2u);
    EXPECT_EQ(c->at(0).id, empty);
    EXPECT_EQ(c->at(0).numrx, "7");
    EXPECT_EQ(c->at(1).callsign, "K1ABC");
    EXPECT_NE(c->at(0).id, reported);
    EXPECT_TRUE(DBModul::QtcCandidates(db, "QQ1AB", 0)->empty());
    ASSERT_EQ(withoutIndex->size(), 2u); // the same without the index
    EXPECT_EQ(withoutIndex->at(0).id, empty);
    EXPECT_EQ(withoutIndex->at(1).callsign, "K1ABC");
}

TEST_F(QtcRowsTest, ASeriesIsStoredWholeOrNotAtAll) {
    const std::int64_t a = Qso("2026-08-08 07:00:00", "K1ABC", "1");
    const std::int64_t b = Qso("2026-08-08 07:01:00", "K2XYZ", "2");
    const auto marked = DBModul::StoreQtcSeries(
        db, {Row("QQ1AB", "1/2", "TX"), Row("QQ1AB", "1/2", "TX", "K2XYZ")}, {a, b, 999}, "1/2");
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, (std::vector<std::int64_t>{a, b})); // 999 is no QSO
    EXPECT_EQ(Count("SELECT count(*) FROM logbook WHERE qtc = '1/2'"), 2);

    // A refused insert leaves neither QTC rows nor logbook marks.
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON qtc WHEN NEW.dxcall = 'BAD' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const std::int64_t c = Qso("2026-08-08 07:02:00", "K3LR", "3");
    QString error;
    EXPECT_FALSE(DBModul::StoreQtcSeries(db, {Row("QQ2CD", "2/2", "TX"), Row("QQ2CD", "2/2", "TX", "BAD")},
                                         {c}, "2/2", &error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM qtc WHERE callsign = 'QQ2CD'"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM logbook WHERE qtc IS NOT NULL AND qtc <> ''"), 2);
}

TEST_F(QtcRowsTest, ListByDirectionAndOrderUpdateAndDelete) {
    ASSERT_TRUE(
        DBModul::StoreQtcSeries(db, {Row("QQ2CD", "1/1", "TX", "K1ABC", "2026-08-08 09:00:00")}, {}, "1/1"));
    ASSERT_TRUE(
        DBModul::StoreQtcSeries(db, {Row("QQ1AB", "5/1", "RX", "K2XYZ", "2026-08-08 11:00:00")}, {}, "5/1"));
    auto all = DBModul::QtcListRows(db, "", DBModul::QtcOrder::Time);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(all->at(0).size(), 11);
    EXPECT_EQ(all->at(0)[2], "QQ2CD");
    EXPECT_EQ(DBModul::QtcListRows(db, "", DBModul::QtcOrder::Station)->at(0)[2], "QQ1AB");
    const auto rx = DBModul::QtcListRows(db, "RX", DBModul::QtcOrder::Time);
    ASSERT_EQ(rx->size(), 1u);
    EXPECT_EQ(rx->at(0)[10], "RX");

    const std::int64_t id = rx->at(0)[0].toLongLong();
    QtcRow edit = Row("QQ1AB", "5/1", "TX", "K2XYZ", "2026-08-08 11:00:00");
    edit.points = 0;
    edit.num = "099";
    ASSERT_TRUE(DBModul::UpdateQtcRow(db, id, edit));
    const QStringList after = DBModul::QtcListRows(db, "RX", DBModul::QtcOrder::Time)->at(0);
    EXPECT_EQ(after[8], "099");
    EXPECT_EQ(after[9], "0");
    EXPECT_EQ(after[10], "RX"); // the direction is never rewritten

    EXPECT_TRUE(DBModul::DeleteQtcRow(db, id));
    EXPECT_FALSE(DBModul::DeleteQtcRow(db, id));
    EXPECT_FALSE(DBModul::UpdateQtcRow(db, id, edit));
    EXPECT_EQ(Count("SELECT count(*) FROM qtc"), 1);
}

} // namespace
