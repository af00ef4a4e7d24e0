// The one conversion between a `logbook` row and the QSO record, and the row read by id in
// every layout.
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/QsoWrites.h"

#include "framework/core/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using DBModul::LogRow;

LogRow FullRow() {
    LogRow r;
    r.id = 42;
    r.datetime = "2024-03-16 10:00:00";
    r.callsign = "DL1ABC";
    r.band = "20m";
    r.mode = "CW";
    r.dxcc = "DL";
    r.cnt = "Eu";
    r.cq = 14;
    r.numrx = "28";
    r.rsttx = 599;
    r.numtx = "001";
    r.rstrx = 579;
    r.points = 3;
    r.m1 = "DL";
    r.m2 = "14";
    r.qtc = "3/10";
    r.qrgtx = "14025.0";
    r.qrgrx = "14021.5";
    r.doub = "double";
    r.trcvr = "Station 2";
    r.op = "DK2XY";
    r.note = "loud";
    r.prefix = "DL1";
    r.callarea = "DL1";
    return r;
}

bool SameRow(const LogRow &a, const LogRow &b) {
    return a.id == b.id && a.datetime == b.datetime && a.callsign == b.callsign && a.band == b.band &&
           a.mode == b.mode && a.dxcc == b.dxcc && a.cnt == b.cnt && a.cq == b.cq && a.numrx == b.numrx &&
           a.rsttx == b.rsttx && a.numtx == b.numtx && a.rstrx == b.rstrx && a.points == b.points &&
           a.m1 == b.m1 && a.m2 == b.m2 && a.qtc == b.qtc && a.qrgtx == b.qrgtx && a.qrgrx == b.qrgrx &&
           a.doub == b.doub && a.trcvr == b.trcvr && a.op == b.op && a.note == b.note &&
           a.prefix == b.prefix && a.callarea == b.callarea;
}

// The row has no ITU zone and no locator: only the IARU exchange carries the zone and only
// the VHF exchange the locator, after the serial number.
TEST(QsoFromRow, ItuZoneAndLocatorComeFromTheExchangeOfTheirContest) {
    struct Case {
        int contest;
        const char *numrx;
        int itu;
        const char *locator;
    } const cases[] = {
        {3, "28", 28, ""},
        {3, "DARC", 0, ""}, // an HQ society
        {3, "", 0, ""},
        {10, "001 JO31AB", 0, "JO31AB"},
        {10, "012 JO31", 0, "JO31"},          // four characters: not "2 JO31"
        {10, "1234 JO31AB12", 0, "JO31AB12"}, // eight characters: not "31AB12"
        {10, "001 ", 0, ""},                  // no locator was typed
        {10, "001", 0, ""},
        {10, "001 jo31ab", 0, "JO31AB"}, // in capitals
        {10, "012 X", 0, ""},            // no whole locator: no square
        {10, "012 JO3", 0, ""},
        {10, "012 JO31A", 0, ""},
        {10, "012 ZZ31AB", 0, ""},
        {10, "2A EPA", 0, ""},
        {1, "14", 0, ""}, // WWDX: the CQ zone is no ITU zone
        {6, "001 JO31AB", 0, ""},
        {99, "28", 0, ""}, // a definition-file contest reads its exchange by its own rules
        {99, "001 JO31AB", 0, ""},
    };
    for (const Case &c : cases) {
        LogRow row;
        row.numrx = c.numrx;
        const QSO q = DBModul::QsoFromRow(row, c.contest);
        EXPECT_EQ(q.ITU, c.itu) << c.contest << " " << c.numrx;
        EXPECT_EQ(q.Locator, c.locator) << c.contest << " " << c.numrx;
        EXPECT_EQ(q.NumRX, c.numrx) << "the exchange itself is kept";
    }
}

TEST(QsoFromRow, EveryColumnReachesItsFieldAndComesBack) {
    const LogRow row = FullRow();
    const QSO q = DBModul::QsoFromRow(row, 3);
    EXPECT_EQ(q.id, 42);
    EXPECT_EQ(q.DateTime, "2024-03-16 10:00:00");
    EXPECT_EQ(q.Callsign, "DL1ABC");
    EXPECT_EQ(q.DXCC, "DL");
    EXPECT_EQ(q.cq, 14);
    EXPECT_EQ(q.rstTX, 599);
    EXPECT_EQ(q.rstRX, 579);
    EXPECT_EQ(q.NumTX, "001");
    EXPECT_EQ(q.points, 3);
    EXPECT_EQ(q.QTC, "3/10");
    EXPECT_EQ(q.QRGTX, "14025.0");
    EXPECT_EQ(q.doubble, "double");
    EXPECT_EQ(q.trcvr, "Station 2");
    EXPECT_EQ(q.WPXPrefix, "DL1");
    EXPECT_EQ(q.CallArea, "DL1");
    EXPECT_TRUE(q.Country.isEmpty());
    EXPECT_TRUE(SameRow(DBModul::RowFromQso(q), row));
}

TEST(QsoFromRow, AnUnplacedCallIsStoredWithoutItsQuestionMarks) {
    QSO q;
    q.DXCC = "??";
    EXPECT_TRUE(DBModul::RowFromQso(q).dxcc.isEmpty());
    LogRow row;
    EXPECT_TRUE(DBModul::QsoFromRow(row, 1).DXCC.isEmpty());
}

// A row read by id fills what its layout has; the rest stays empty.
TEST(ReadLogRow, ReadsEachLayoutByColumnName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int contest : {0, 5, 6}) {
        fw::Database db(dir.filePath(QString("log%1.rsd").arg(contest)));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest))
            ASSERT_TRUE(db.SQLExecute(sql));
        const QStringList have = db.ColumnNamesOf("logbook");
        const LogRow full = FullRow();
        fw::DatabaseRecord rec;
        rec.Column("callsign", full.callsign);
        rec.Column("datetime", full.datetime);
        rec.IntegerColumn("rsttx", 599);
        rec.Column("note", full.note);
        if (have.contains("numrx"))
            rec.Column("numrx", full.numrx);
        if (have.contains("qtc"))
            rec.Column("qtc", full.qtc);
        if (have.contains("callarea"))
            rec.Column("callarea", full.callarea);
        const DBModul::WriteResult w = DBModul::InsertQso(db, rec);
        ASSERT_TRUE(w.ok) << w.error.toStdString();

        const std::optional<LogRow> row = DBModul::ReadLogRow(db, w.id);
        ASSERT_TRUE(row) << contest;
        EXPECT_EQ(row->id, w.id);
        EXPECT_EQ(row->callsign, "DL1ABC");
        EXPECT_EQ(row->rsttx, 599);
        EXPECT_EQ(row->note, "loud");
        EXPECT_EQ(row->numrx, contest == 0 ? "" : "28") << contest;
        EXPECT_EQ(row->qtc, contest == 5 ? "3/10" : "") << contest;
        EXPECT_EQ(row->callarea, contest == 6 ? "DL1" : "") << contest;
        EXPECT_TRUE(row->band.isEmpty()) << "NULL reads as empty";
        EXPECT_EQ(row->points, 0);

        QString error;
        EXPECT_FALSE(DBModul::ReadLogRow(db, w.id + 1, &error));
        EXPECT_TRUE(error.isEmpty()) << "a missing row is no failure";
        ASSERT_TRUE(db.SQLExecute("DROP TABLE logbook"));
        EXPECT_FALSE(DBModul::ReadLogRow(db, w.id, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

namespace {

// The column lists the open-time check uses are those the new-log statements create.
TEST(LayoutColumns, AreTheColumnsANewLogGets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int contest : {0, 1, 5, 6, 10, 99}) {
        fw::Database db(dir.filePath(QString("log%1.rsd").arg(contest)));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest))
            ASSERT_TRUE(db.SQLExecute(sql));
        EXPECT_EQ(db.ColumnNamesOf("logbook"), DBModul::LayoutColumns(contest)) << contest;
        if (contest == 5) {
            EXPECT_EQ(db.ColumnNamesOf("qtc"), DBModul::QtcColumns());
        }
    }
}

} // namespace
