// The writes that publish: each event comes after its commit and carries the row as stored;
// a refused write publishes nothing; an edit carries the row before and after; a deletion
// the row as it was.
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/ScoringRows.h"
#include "tarvik/logdb/StoredValues.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tarvik::LogEvent;
using Kind = tarvik::LogEvent::Kind;

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(db, dir);
        ASSERT_FALSE(HasFatalFailure());
        other.DatabaseFile = db.DatabaseFile;
        ASSERT_TRUE(other.ConnectReadOnly());
        sub = hub.Subscribe([this](const LogEvent &e) {
            events.push_back(e);
            // What another connection sees while the event is heard: the change is committed.
            seenElsewhere.push_back(
                other.SQLScalar("SELECT count(*) FROM logbook WHERE id = ?1", {qint64(e.qso.id)})
                    .IntegerValue());
        });
    }
    fw::DatabaseRecord Row(const QString &call, const QString &cq = "05") {
        fw::DatabaseRecord r;
        r.Column("datetime", "2024-03-16 10:00:00");
        r.Column("callsign", call);
        r.Column("band", "20m");
        r.Column("mode", "CW");
        r.Column("numrx", "007");
        r.Column("cq", cq);
        r.Column("trcvr", "Station 1");
        return r;
    }

    QTemporaryDir dir;
    fw::Database db, other;
    tarvik::LogEvents hub;
    tarvik::LogEvents::Subscription sub;
    std::vector<LogEvent> events;
    std::vector<qint64> seenElsewhere;
};

TEST_F(LogWriterTest, LoggedQsoIsPublishedOnceAfterItsCommitAsStored) {
    DBModul::LogWriter w(db, hub);
    const DBModul::WriteResult r = w.Insert(Row("W1AW"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(events.size(), 1u);
    const LogEvent &e = events[0];
    EXPECT_EQ(e.kind, Kind::QsoLogged);
    EXPECT_EQ(e.origin, LogEvent::Origin::Local);
    EXPECT_EQ(e.qso.id, r.id);
    EXPECT_EQ(e.qso.Callsign, "W1AW");
    EXPECT_EQ(e.qso.NumRX, "007");
    EXPECT_EQ(e.qso.cq, 5);
    EXPECT_EQ(e.row.Value("cq"), "5"); // as the log stores it, not as it was handed over
    EXPECT_EQ(e.row.names.first(), "id");
    EXPECT_EQ(e.row.names.size(), db.ColumnNamesOf("logbook").size());
    EXPECT_EQ(seenElsewhere, std::vector<qint64>{1});
}

TEST_F(LogWriterTest, RefusedWritesPublishNothing) {
    DBModul::LogWriter w(db, hub);
    const std::int64_t id = w.Insert(Row("W1AW")).id;
    events.clear();
    for (const char *limit : {"PRAGMA query_only = 1", "PRAGMA max_page_count = 1"}) {
        ASSERT_TRUE(db.SQLExecute(limit));
        fw::DatabaseRecord big = Row(QString(20000, 'X'));
        EXPECT_FALSE(w.Insert(big).ok) << limit;
        fw::DatabaseRecord cols;
        cols.Column("note", QString(20000, 'n'));
        EXPECT_EQ(w.Update(id, cols).status, DBModul::RowWrite::Failed) << limit;
        EXPECT_EQ(w.SetNote(id, QString(20000, 'n')).status, DBModul::RowWrite::Failed) << limit;
        if (QString(limit).contains("query_only")) {
            EXPECT_EQ(w.Delete(id).status, DBModul::RowWrite::Failed);
        }
        db.SQLExecute("PRAGMA query_only = 0");
    }
    // A row that is not there.
    EXPECT_EQ(w.Delete(id + 1).status, DBModul::RowWrite::Missing);
    fw::DatabaseRecord cols;
    cols.Column("nosuchcolumn", "x");
    EXPECT_EQ(w.Update(id, cols).status, DBModul::RowWrite::Incompatible);
    EXPECT_TRUE(events.empty());
}

TEST_F(LogWriterTest, EditDeleteNoteAndRescoring) {
    DBModul::LogWriter w(db, hub);
    const std::int64_t id = w.Insert(Row("W1AW")).id;
    fw::DatabaseRecord cols;
    cols.Column("callsign", "W1AX");
    cols.Column("trcvr", "Station 2");
    ASSERT_EQ(w.Update(id, cols, LogEvent::Origin::Lan).status, DBModul::RowWrite::Written);
    ASSERT_EQ(w.SetNote(id, "QSL via bureau").status, DBModul::RowWrite::Written);
    db.SQLExecute("UPDATE logbook SET m1 = 'W1' WHERE id = ?1", {qint64(id)});
    w.Rescored({id, id + 50}); // a row that is gone is left out
    ASSERT_EQ(w.Delete(id).status, DBModul::RowWrite::Written);

    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].kind, Kind::QsoEdited);
    EXPECT_EQ(events[1].origin, LogEvent::Origin::Lan);
    EXPECT_EQ(events[1].before.Callsign, "W1AW");
    EXPECT_EQ(events[1].before.trcvr, "Station 1");
    EXPECT_EQ(events[1].qso.Callsign, "W1AX");
    EXPECT_EQ(events[1].qso.trcvr, "Station 2");
    EXPECT_EQ(events[2].kind, Kind::NoteAdded);
    EXPECT_EQ(events[2].qso.note, "QSL via bureau");
    // The row as it was, as an edit tells it.
    EXPECT_EQ(events[2].beforeRow.Value("callsign"), "W1AX");
    EXPECT_EQ(events[2].beforeRow.Value("note"), "");
    EXPECT_EQ(events[2].row.Value("note"), "QSL via bureau");
    EXPECT_EQ(events[3].kind, Kind::QsoRescored);
    EXPECT_EQ(events[3].qso.m1, "W1");
    EXPECT_EQ(events[4].kind, Kind::QsoDeleted);
    EXPECT_EQ(events[4].qso.Callsign, "W1AX"); // the row as it was
    EXPECT_EQ(events[4].qso.note, "QSL via bureau");
    EXPECT_EQ(seenElsewhere.back(), 0); // gone for everybody when it is told
}

// A within-write listener writes in the change's transaction: before the commit nobody else
// sees either; a write the log refuses takes the listener's rows with it.
TEST_F(LogWriterTest, WithinWriteListenersWriteWithTheChange) {
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE side (kind VARCHAR, call VARCHAR)"));
    std::vector<qint64> visibleDuring;
    auto within = hub.SubscribeWithinWrite([&](const LogEvent &e) {
        visibleDuring.push_back(other.SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
        db.SQLExecute("INSERT INTO side VALUES (?1, ?2)", {int(e.kind), e.qso.Callsign});
    });
    DBModul::LogWriter w(db, hub);
    const std::int64_t id = w.Insert(Row("W1AW")).id;
    fw::DatabaseRecord cols;
    cols.Column("callsign", "W1AX");
    ASSERT_EQ(w.Update(id, cols).status, DBModul::RowWrite::Written);
    ASSERT_EQ(w.SetNote(id, "n").status, DBModul::RowWrite::Written);
    ASSERT_EQ(w.Delete(id).status, DBModul::RowWrite::Written);
    EXPECT_EQ(visibleDuring, (std::vector<qint64>{0, 1, 1, 1})); // the change not yet committed
    EXPECT_EQ(other.SQLScalar("SELECT group_concat(kind || call, ',') FROM side").StringValue(),
              QString("%1W1AW,%2W1AX,%3W1AX,%4W1AX")
                  .arg(int(Kind::QsoLogged))
                  .arg(int(Kind::QsoEdited))
                  .arg(int(Kind::NoteAdded))
                  .arg(int(Kind::QsoDeleted)));
    EXPECT_EQ(events.size(), 4u);

    // A missing row is no change: nobody hears of it.
    EXPECT_EQ(w.Delete(id).status, DBModul::RowWrite::Missing);
    EXPECT_EQ(visibleDuring.size(), 4u);
    ASSERT_TRUE(db.SQLExecute("PRAGMA max_page_count = 1"));
    EXPECT_FALSE(w.Insert(Row(QString(20000, 'X'))).ok);
    EXPECT_EQ(other.SQLScalar("SELECT count(*) FROM side").IntegerValue(), 4);
}

// Many rows in one transaction: each stored row is told after the one commit; a row the log
// refuses is left out and the others stay.
TEST_F(LogWriterTest, InsertManyCommitsOnceAndTellsEachRow) {
    ASSERT_TRUE(db.SQLExecute("CREATE UNIQUE INDEX one_call ON logbook(callsign)"));
    DBModul::LogWriter w(db, hub);
    const auto results = w.InsertMany({Row("W1AW"), Row("W1AW"), Row("K1ABC")}, LogEvent::Origin::Lan);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_FALSE(results[1].error.isEmpty());
    EXPECT_TRUE(results[2].ok);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].qso.Callsign, "K1ABC");
    EXPECT_EQ(events[1].origin, LogEvent::Origin::Lan);
    EXPECT_EQ(seenElsewhere, (std::vector<qint64>{1, 1}));
    EXPECT_FALSE(db.InTransaction());
}

// The scoring's marks are a write like any other: the within-write listeners hear each row in
// the transaction, everybody else after the commit with the row as stored; more rows than the
// writer tells one by one are one reload; a refused write tells nothing and leaves the rows.
TEST_F(LogWriterTest, RescoringWritesAndTellsLikeAnyOtherChange) {
    DBModul::LogWriter w(db, hub);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < int(DBModul::LogWriter::kManyRescored) + 1; ++i)
        ids.push_back(w.Insert(Row(QString("W%1AW").arg(i))).id);
    events.clear();
    seenElsewhere.clear();
    std::vector<LogEvent> within;
    QStringList marksDuring; // what another connection sees of the marks while they are heard
    auto writing = hub.SubscribeWithinWrite([&](const LogEvent &e) {
        within.push_back(e);
        marksDuring << other.SQLScalar("SELECT coalesce(m1, '') FROM logbook WHERE id = ?1", {qint64(ids[0])})
                           .StringValue();
    });
    DBModul::ScoringRows rows;
    ASSERT_TRUE(rows.Open(db, {true, true, false}));

    ASSERT_TRUE(w.Rescore(rows, {{ids[0], "double", 3, "W0", "ignored"}, {ids[1], "", 1, "W1", ""}}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::QsoRescored);
    EXPECT_EQ(events[0].origin, LogEvent::Origin::Local);
    EXPECT_EQ(events[0].qso.id, ids[0]);
    EXPECT_EQ(events[0].qso.doubble, "double");
    EXPECT_EQ(events[0].qso.points, 3);
    EXPECT_EQ(events[0].row.Value("m1"), "W0");
    EXPECT_EQ(events[0].row.Value("m2"), ""); // a column the scoring does not manage stays
    EXPECT_EQ(events[1].row.Value("m1"), "W1");
    ASSERT_EQ(within.size(), 2u);
    EXPECT_EQ(within[0].row.values, events[0].row.values);
    EXPECT_EQ(marksDuring, (QStringList{"", ""})); // heard before the commit
    EXPECT_EQ(seenElsewhere, (std::vector<qint64>{1, 1}));

    std::vector<DBModul::ScoringRows::Marks> many;
    for (std::int64_t id : ids)
        many.push_back({id, "", 2, "X", ""});
    events.clear(), within.clear();
    ASSERT_TRUE(w.Rescore(rows, many));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LogReloaded);
    EXPECT_EQ(within.size(), 1u);
    EXPECT_EQ(other.SQLScalar("SELECT count(*) FROM logbook WHERE m1 = 'X'").IntegerValue(),
              qint64(ids.size()));

    events.clear(), within.clear();
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 1"));
    EXPECT_FALSE(w.Rescore(rows, {{ids[0], "double", 9, "Y", ""}}));
    db.SQLExecute("PRAGMA query_only = 0");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(within.empty());
    EXPECT_EQ(other.SQLScalar("SELECT m1 FROM logbook WHERE id = ?1", {qint64(ids[0])}).StringValue(), "X");
    EXPECT_FALSE(db.InTransaction());
}

// A QTC series marks its QSOs through the writer: each marked QSO is told with its mark as
// stored; a series the log refuses stores and tells nothing.
TEST(LogWriterQtc, MarkedQsosAreToldAfterTheSeriesIsStored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fw::Database db(dir.filePath("log.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    for (const QString &sql : DBModul::SchemaStatements(5))
        ASSERT_TRUE(db.SQLExecute(sql));
    tarvik::LogEvents hub;
    std::vector<LogEvent> heard, within;
    const auto listening = hub.Subscribe([&](const LogEvent &e) { heard.push_back(e); });
    const auto writing = hub.SubscribeWithinWrite([&](const LogEvent &e) { within.push_back(e); });
    DBModul::LogWriter w(db, hub);
    std::vector<std::int64_t> ids;
    for (const char *call : {"K1XY", "K2XY", "K3XY"}) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2026-08-08 07:00:00");
        r.Column("callsign", call);
        ids.push_back(w.Insert(r).id);
    }
    heard.clear(), within.clear();
    const std::vector<DBModul::QtcRow> rows{
        {"2026-08-08 08:00:00", "QQ1AB", "20m", "CW", "1/2", "0700", "K1XY", "101", 1, "TX"},
        {"2026-08-08 08:00:00", "QQ1AB", "20m", "CW", "1/2", "0700", "K3XY", "103", 1, "TX"}};
    const auto marked = w.StoreQtcSeries(rows, {ids[0], ids[2], ids[2] + 10}, "1/2");
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, (std::vector<std::int64_t>{ids[0], ids[2]})); // a row that is gone is not marked
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, Kind::QsoRescored);
    EXPECT_EQ(heard[0].qso.QTC, "1/2");
    EXPECT_EQ(heard[1].qso.Callsign, "K3XY");
    EXPECT_EQ(within.size(), 2u);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM qtc").IntegerValue(), 2);

    heard.clear(), within.clear();
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 1"));
    QString error;
    EXPECT_FALSE(w.StoreQtcSeries(rows, {ids[1]}, "2/2", &error));
    EXPECT_FALSE(error.isEmpty());
    db.SQLExecute("PRAGMA query_only = 0");
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(within.empty());
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM qtc").IntegerValue(), 2);
}

TEST(RowFromColumns, EveryColumnOfTheLogAndNoOther) {
    const QStringList names{"ID",    "datetime", "callsign", "band",   "mode", "rsttx", "numtx",
                            "rstrx", "numrx",    "points",   "m1",     "m2",   "qtc",   "qrgtx",
                            "qrgrx", "doub",     "dxcc",     "cq",     "cnt",  "trcvr", "op",
                            "note",  "prefix",   "callarea", "unknown"};
    const QStringList values{"12",      "2024-03-16 10:00:00",
                             "W1AW",    "20m",
                             "CW",      "599",
                             "001",     "579",
                             "015",     "3",
                             "W1",      "K",
                             "1/10",    "14030.0",
                             "14025.5", "double",
                             "W",       "5",
                             "NA",      "Station 1",
                             "DL1AB",   "hello",
                             "W1",      "1",
                             "ignored"};
    const QSO q = DBModul::QsoFromRow(DBModul::RowFromColumns(names, values), 1);
    EXPECT_EQ(q.id, 12);
    EXPECT_EQ(q.rstTX, 599);
    EXPECT_EQ(q.rstRX, 579);
    EXPECT_EQ(q.NumTX, "001");
    EXPECT_EQ(q.NumRX, "015");
    EXPECT_EQ(q.points, 3);
    EXPECT_EQ(q.m1, "W1");
    EXPECT_EQ(q.m2, "K");
    EXPECT_EQ(q.QTC, "1/10");
    EXPECT_EQ(q.QRGTX, "14030.0");
    EXPECT_EQ(q.QRGRX, "14025.5");
    EXPECT_EQ(q.doubble, "double");
    EXPECT_EQ(q.DXCC, "W");
    EXPECT_EQ(q.cq, 5);
    EXPECT_EQ(q.Cnt, "NA");
    EXPECT_EQ(q.trcvr, "Station 1");
    EXPECT_EQ(q.op, "DL1AB");
    EXPECT_EQ(q.note, "hello");
    EXPECT_EQ(q.WPXPrefix, "W1");
    EXPECT_EQ(q.CallArea, "1");
    EXPECT_EQ(q.ITU, 0);              // the log has no ITU column
    EXPECT_TRUE(q.Locator.isEmpty()); // nor a locator column
}

// The events carry the QSO by the one conversion, with the log's own contest: the IARU
// exchange gives the ITU zone, the VHF exchange the locator.
TEST(LogWriterEvents, TheQsoComesByTheLogsContest) {
    struct Case {
        int contest;
        const char *numrx;
        int itu;
        const char *locator;
    } const cases[] = {{3, "28", 28, ""}, {10, "001 JO31AB", 0, "JO31AB"}, {1, "28", 0, ""}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        fw::Database db(dir.filePath("log.rsd"));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(c.contest))
            ASSERT_TRUE(db.SQLExecute(sql));
        ASSERT_TRUE(db.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('ContestNumber', ?1)",
                                  {QString::number(c.contest)}));
        tarvik::LogEvents hub;
        std::vector<LogEvent> heard;
        const auto listening = hub.Subscribe([&](const LogEvent &e) { heard.push_back(e); });
        fw::DatabaseRecord r;
        r.Column("callsign", "OK1AB");
        r.Column("numrx", c.numrx);
        ASSERT_TRUE(DBModul::LogWriter(db, hub).Insert(r).ok);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].qso.ITU, c.itu) << c.contest;
        EXPECT_EQ(heard[0].qso.Locator, c.locator) << c.contest;
    }
}

} // namespace

// What a stored value may hold, for every writer: format characters left out, each run of control
// characters and separators one blank, no blank at either end; a note keeps its lines.
TEST(StoredText, IsTheValueAsEveryPathStoresIt) {
    const QString soft(QChar(0xad)), zwsp(QChar(0x200b)), rlm(QChar(0x200f)), bom(QChar(0xfeff)),
        lsep(QChar(0x2028));
    const struct {
        QString given;
        bool lines;
        QString stored;
    } cases[] = {
        {"38 ", false, "38"},
        {"  599 4\t", false, "599 4"},
        {"001\r\nQSO: 14000 CW", false, "001 QSO: 14000 CW"},
        {QString("A") + QChar(0) + QChar(0x1f) + "B", false, "A B"},
        {"Ex" + soft + "ample" + zwsp, false, "Example"},
        {rlm + "DL1ABC" + bom, false, "DL1ABC"},
        {"one" + lsep + "two", false, "one two"},
        {"one" + lsep + "two", true, "one two"},
        {"first\r\nsecond\tline\n", true, "first\r\nsecond\tline"},
        {"\n\tnote " + soft, true, "note"},
        {"a" + QString(QChar(7)) + "b", true, "a b"},
        {QString::fromUcs4(U"x\U000E0001y\U0001F600"), false, QString::fromUcs4(U"xy\U0001F600")},
        {"plain text", false, "plain text"},
        {"", false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DBModul::StoredText(c.given, c.lines), c.stored) << c.given.toStdString();
}

TEST_F(LogWriterTest, EveryWriteStoresItsValuesAsStoredText) {
    DBModul::LogWriter w(db, hub);
    fw::DatabaseRecord row = Row(" W1AW ");
    row.Column("numrx", "38 ");
    row.Column("op", QString("DL1") + QChar(0xad) + "OP\t");
    row.Column("note", QString(QChar(0xfeff)) + "first\r\nsecond" + QChar(0x200b));
    const std::int64_t id = w.Insert(row).id;
    ASSERT_GT(id, 0);
    const auto stored = [&](const char *column) {
        return db.SQLScalar(QString("SELECT %1 FROM logbook WHERE id = ?1").arg(column), {qint64(id)})
            .StringValue();
    };
    EXPECT_EQ(stored("callsign"), "W1AW");
    EXPECT_EQ(stored("numrx"), "38");
    EXPECT_EQ(stored("op"), "DL1OP");
    EXPECT_EQ(stored("note"), "first\r\nsecond");
    EXPECT_EQ(events.back().qso.NumRX, "38") << "told as stored";

    fw::DatabaseRecord edit;
    edit.Column("numrx", " 5 ");
    edit.Column("trcvr", QString("Station") + QChar(0x2028) + "2");
    ASSERT_EQ(w.Update(id, edit).status, DBModul::RowWrite::Written);
    EXPECT_EQ(stored("numrx"), "5");
    EXPECT_EQ(stored("trcvr"), "Station 2");
    EXPECT_EQ(events.back().qso.trcvr, "Station 2");

    ASSERT_EQ(w.SetNote(id, QString("Note") + QChar(0x200e) + " \n").status, DBModul::RowWrite::Written);
    EXPECT_EQ(stored("note"), "Note");
    EXPECT_EQ(events.back().qso.note, "Note");
}
