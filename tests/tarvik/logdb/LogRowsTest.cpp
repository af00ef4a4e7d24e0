// The exports' row reader: both row types see the same values, columns found by name in any
// case and order, NULLs and missing columns empty, failures reported.
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "framework/core/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using DBModul::LogRow;
using DBModul::LogRowReader;
using DBModul::LogRowUtf8;

class LogRows : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(db, dir);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(db.SQLExecute(
            "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, points, "
            "m1, m2, qrgtx, qrgrx, doub, dxcc, cq, cnt, trcvr, op, note, prefix, callarea) VALUES "
            "(2, '2016-05-28 00:00:03', 'QA1AA', '20m', 'CW', 599, '002', 579, '014', 3, 'QA1', NULL, "
            "'14025.0', 14021.5, '', 'QA', 14, 'Eu', 'Run', 'Jörg', 'a, \"b\"\r\nc', 'QA1', NULL),"
            "(1, '2016-05-28 00:00:03', 'QB2BB', '40m', 'SSB', NULL, NULL, 59, '', 0, '', '', "
            "'', '', 'double', '', 0, '', '', '', '', '', '')"));
    }
    QTemporaryDir dir;
    fw::Database db;
};

TEST_F(LogRows, BothRowTypesSeeTheSameValuesInTimeOrder) {
    LogRowReader a, b;
    ASSERT_TRUE(a.OpenAll(db));
    ASSERT_TRUE(b.OpenAll(db));
    LogRow r;
    LogRowUtf8 u;
    QList<std::int64_t> ids;
    while (a.Next(r)) {
        ASSERT_TRUE(b.Next(u));
        ids << r.id;
        for (const QString &name : a.Columns()) {
            const int m = DBModul::LogColumnIndex(name);
            ASSERT_GE(m, 0) << name.toStdString();
            const DBModul::LogColumnValue v = DBModul::LogColumnUtf8(u, m);
            const QString text = v.isNumber ? QString::number(v.number) : QString::fromUtf8(v.text);
            EXPECT_EQ(text, DBModul::LogColumnText(r, m)) << name.toStdString();
        }
    }
    EXPECT_FALSE(b.Next(u));
    EXPECT_FALSE(a.Failed());
    EXPECT_EQ(ids, QList<std::int64_t>({1, 2})) << "same time: by id";
    ASSERT_TRUE(a.OpenBand(db, "20m"));
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r.op, "Jörg");
    EXPECT_EQ(r.note, "a, \"b\"\r\nc");
    EXPECT_EQ(r.qrgrx, "14021.5") << "a number in a text column reads as its text";
    EXPECT_EQ(r.rstrx, 579);
    EXPECT_TRUE(r.m2.isEmpty());
    EXPECT_FALSE(a.Next(r));
}

TEST_F(LogRows, ColumnsByNameInAnyCaseAndOrder) {
    LogRowReader rows;
    ASSERT_TRUE(rows.OpenQuery(
        db, {"SELECT note AS NOTE, callsign AS Callsign, rstrx AS rstRX, 7 AS extra FROM logbook "
             "WHERE id = ?1",
             {fw::SqlValue(2)}}));
    EXPECT_EQ(rows.Columns(), QStringList({"NOTE", "Callsign", "rstRX", "extra"}));
    EXPECT_TRUE(rows.Has("callsign"));
    EXPECT_FALSE(rows.Has("band"));
    LogRowUtf8 u;
    ASSERT_TRUE(rows.Next(u));
    EXPECT_EQ(u.callsign, "QA1AA");
    EXPECT_EQ(u.rstrx, 579);
    EXPECT_TRUE(u.band.isEmpty());
    EXPECT_EQ(u.id, 0);
    EXPECT_EQ(DBModul::LogColumnIndex("extra"), -1);
    EXPECT_TRUE(DBModul::LogColumnUtf8(u, -1).text.isEmpty());
    EXPECT_FALSE(rows.Next(u));
}

// The whole log comes in the database's order of datetime then id, whatever order the rows
// were stored in and whatever the stored values are.
TEST_F(LogRows, WholeLogInTheDatabasesTimeOrder) {
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO logbook (id, datetime, callsign) VALUES (10, '2016-05-27 23:59:59', 'QC1'), "
        "(11, NULL, 'QC2'), (5, '2016-05-28 00:00:03', 'QC3'), (12, 20160101, 'QC4'), "
        "(13, 2015.5, 'QC5'), (14, '2016-05-28 00:00:02', 'QC6'), (15, '', 'QC7'), "
        "(16, X'00', 'QC8'), (3, '2016-05-27 23:59:59', 'QC9'), (17, '2016-05-28 00:00:03 ', 'QCA')"));
    QList<std::int64_t> want;
    fw::Statement st(db, "SELECT id FROM logbook ORDER BY datetime, id");
    while (st.Step())
        want << st.ColumnInt(0);
    ASSERT_EQ(want.size(), 12);
    for (const QStringList &columns :
         {QStringList(), QStringList({"callsign", "nosuch", "datetime", "id"})}) {
        LogRowReader rows;
        ASSERT_TRUE(columns.isEmpty() ? rows.OpenAll(db) : rows.OpenAll(db, columns));
        QList<std::int64_t> got;
        LogRowUtf8 u;
        while (rows.Next(u))
            got << u.id;
        EXPECT_FALSE(rows.Failed());
        EXPECT_EQ(got, want) << columns.join(',').toStdString();
    }
    LogRowReader some;
    ASSERT_TRUE(some.OpenAll(db, {"callsign", "nosuch", "datetime"}));
    EXPECT_EQ(some.Columns(), QStringList({"callsign", "datetime"}));
    LogRow r;
    ASSERT_TRUE(some.Next(r));
    EXPECT_EQ(r.callsign, "QC2");
    EXPECT_EQ(r.id, 0) << "not read";
    // Without the date-time column the database sorts.
    ASSERT_TRUE(some.OpenAll(db, {"callsign"}));
    QStringList calls;
    while (some.Next(r))
        calls << r.callsign;
    EXPECT_EQ(calls.size(), 12);
    EXPECT_EQ(calls.first(), "QC2");
}

TEST_F(LogRows, FailuresAreReported) {
    LogRowReader rows;
    EXPECT_FALSE(rows.OpenQuery(db, {"SELECT * FROM nowhere", {}}));
    EXPECT_TRUE(rows.Failed());
    EXPECT_TRUE(rows.Error().contains("nowhere")) << rows.Error().toStdString();
    LogRow r;
    EXPECT_FALSE(rows.Next(r));
    // An error while stepping (a function that fails on the second row).
    ASSERT_TRUE(rows.OpenQuery(db, {"SELECT *, json(CASE WHEN id = 2 THEN '{' ELSE '1' END) FROM logbook "
                                    "ORDER BY id",
                                    {}}));
    EXPECT_TRUE(rows.Next(r));
    EXPECT_FALSE(rows.Next(r));
    EXPECT_TRUE(rows.Failed());
    EXPECT_FALSE(rows.Error().isEmpty());
    db.Close();
    EXPECT_FALSE(rows.OpenAll(db));
    EXPECT_EQ(rows.Error(), "No database");
}

} // namespace
