// Re-evaluation after the log changed: deletions, edits, QSOs that arrive out of time order,
// and a write the database refuses.

#include "tests/tarvik/contest/ContestTestSupport.h"

#include "tarvik/core/LogEvents.h"

#include "framework/gui/Dialogs.h"

#include <QFile>

#include <sqlite3.h>
#include <string>

using namespace contesttest;
using namespace tarvik;

namespace {

// The stored F5AA QSO of id on 20 m CW, as the scoring reads it.
LogRow F5AAOn20m(std::int64_t id) {
    LogRow r;
    r.id = id;
    r.callsign = "F5AA";
    r.band = "20m";
    r.mode = "CW";
    r.dxcc = "F";
    r.cnt = "Eu";
    r.cq = 14;
    return r;
}

// A contact with a French station unless told otherwise (own station: DL, Europe).
Contact At(const char *time, const char *call, const char *band, const char *mode, int cq = 14,
           const char *dxcc = "F", const char *cnt = "Eu") {
    return Contact{QString("2024-10-26 %1:00").arg(time), call, band, mode, "", dxcc, cnt, cq, 28, ""};
}

class Reevaluation : public ScoringTest {
protected:
    void SetUp() override { OpenLog(OwnDL(kWWDX)); }

    RowMarks Marks(std::int64_t id) { return ReadMarks(db)[id]; }
    void Delete(std::int64_t id) {
        ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(id)}));
    }
    void Set(std::int64_t id, const QString &column, const fw::SqlValue &value) {
        ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET " + column + " = ?1 WHERE id = ?2",
                                  {value, static_cast<long long>(id)}));
    }
};

TEST_F(Reevaluation, DeletingTheValidQSOValidatesTheNext) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:02", "F5AA", "20m", "CW")).id;
    EXPECT_EQ(Marks(b), (RowMarks{"double", 0, "", ""}));
    Delete(a);
    EXPECT_TRUE(scoring.CheckDouble("F5AA", "20m", "CW"));
    EXPECT_EQ(Marks(b), (RowMarks{"", 1, "F", "14"}));
    // The only QSO of its group deleted: nothing left to mark.
    Delete(b);
    EXPECT_FALSE(scoring.CheckDouble("F5AA", "20m", "CW"));
    EXPECT_TRUE(ReadMarks(db).empty());
    EXPECT_EQ(scoring.TotalPoints().score, 0);
}

TEST_F(Reevaluation, AGroupOfThreeKeepsOneValid) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    Log(At("00:02", "F5AA", "20m", "CW"));
    Log(At("00:03", "F5AA", "20m", "CW"));
    EXPECT_FALSE(scoring.CheckDouble("F5AA", "20m", "CW"));
    const auto marks = ReadMarks(db);
    int dupes = 0;
    for (const auto &[id, m] : marks)
        dupes += m.doub == "double" && m.points == 0 && m.m1.isEmpty();
    EXPECT_EQ(dupes, 2);
    EXPECT_EQ(marks.at(a).doub, "");
}

TEST_F(Reevaluation, AnEditToAnEarlierTimeMovesValidityAndMarks) {
    const auto a = Log(At("00:05", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:06", "F5AA", "20m", "CW")).id;
    Set(b, "datetime", "2024-10-26 00:04:00");
    EXPECT_EQ(scoring.Refresh(b), 2);
    EXPECT_EQ(Marks(b), (RowMarks{"", 1, "F", "14"}));
    EXPECT_EQ(Marks(a), (RowMarks{"double", 0, "", ""}));
}

TEST_F(Reevaluation, AnEditToAnotherBandPutsBothGroupsRight) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:02", "F6BB", "20m", "CW")).id;
    const auto c = Log(At("00:03", "F5AA", "40m", "CW")).id;
    EXPECT_EQ(Marks(b).m1, "");
    // The valid F5AA of 20 m moves to 40 m: F6BB now opens F on 20 m, and the moved QSO,
    // earlier than the F5AA already on 40 m, is the valid one there.
    Set(a, "band", "40m");
    scoring.CheckDouble("F5AA", "20m", "CW");
    scoring.CheckDouble("F5AA", "40m", "CW");
    scoring.WWDXM1double(DBModul::QsoFromRow(F5AAOn20m(a), kWWDX));
    EXPECT_EQ(Marks(b), (RowMarks{"", 1, "F", "14"}));
    EXPECT_EQ(Marks(a), (RowMarks{"", 1, "F", "14"}));
    EXPECT_EQ(Marks(c), (RowMarks{"double", 0, "", ""}));
}

TEST_F(Reevaluation, ADupeThatBecomesValidGetsItsMultiplier) {
    const auto a = Log(At("00:01", "VE3AA", "20m", "CW", 4, "VE", "NA")).id;
    const auto b = Log(At("00:02", "VE3AA", "20m", "CW", 3, "VE", "NA")).id;
    EXPECT_EQ(Marks(b), (RowMarks{"double", 0, "", ""}));
    Delete(a);
    EXPECT_EQ(scoring.Refresh(a), 1);
    EXPECT_EQ(Marks(b), (RowMarks{"", 3, "VE", "3"}));
}

TEST_F(Reevaluation, ALateArrivalTakesTheMarkOfItsGroup) {
    const auto a = Log(At("00:10", "F5AA", "20m", "CW")).id;
    // A partner's QSO of the same country, logged earlier, arrives after it.
    const Logged b = Log(At("00:05", "F6BB", "20m", "CW"));
    EXPECT_EQ(b.corrections, 1); // F5AA loses the mark
    EXPECT_EQ(Marks(a), (RowMarks{"", 1, "", ""}));
    EXPECT_EQ(Marks(b.id), (RowMarks{"", 1, "F", "14"}));
}

TEST_F(Reevaluation, TiesInTimeGoToTheLowerId) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:01", "F5AA", "20m", "CW")).id;
    EXPECT_EQ(Marks(a).doub, "");
    EXPECT_EQ(Marks(b).doub, "double");
    EXPECT_EQ(scoring.Rebuild(), 0);
}

TEST_F(Reevaluation, AMarkChangedBehindTheScoringIsPutRight) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    Set(a, "m1", "");
    scoring.WWDXM1double(DBModul::QsoFromRow(F5AAOn20m(a), kWWDX));
    EXPECT_EQ(Marks(a).m1, "F");
    EXPECT_EQ(scoring.Totals().m1Count, 1);
}

class VhfGroups : public ScoringTest {};

TEST_F(VhfGroups, CWAndSSBAreOneGroup) {
    OpenLog(OwnDL(kVHF));
    Contact c{"2024-10-26 00:01:00", "DL1AA", "2m", "CW", "1", "DL", "Eu", 14, 28, "JO31AC"};
    const auto a = Log(c).id;
    c.time = "2024-10-26 00:02:00";
    c.mode = "SSB";
    const auto b = Log(c).id;
    EXPECT_EQ(ReadMarks(db)[b].doub, "double");
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(a)}));
    EXPECT_TRUE(scoring.CheckDouble("DL1AA", "2m", "CW"));
    EXPECT_EQ(ReadMarks(db)[b], (RowMarks{"", 5, "JO31", ""}));
}

TEST_F(Reevaluation, WPXMarkMovesAcrossBands) {
    scoring.Close();
    OpenLog(OwnDL(kWPX));
    const auto a = Log(At("00:01", "K1AA", "20m", "CW", 5, "W", "NA")).id;
    const auto b = Log(At("00:02", "K1BB", "40m", "CW", 5, "W", "NA")).id;
    EXPECT_EQ(ReadMarks(db)[b].m1, "");
    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(a)}));
    EXPECT_EQ(scoring.Refresh(a), 1);
    EXPECT_EQ(ReadMarks(db)[b], (RowMarks{"", 6, "K1", "K1"}));
}

TEST_F(Reevaluation, ARefusedWriteIsReportedAndTheScoreFollowsTheFile) {
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:02", "F5AA", "20m", "CW")).id;
    Delete(a);
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 1"));
    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("OK");
    EXPECT_EQ(scoring.Refresh(a), -1);
    EXPECT_FALSE(fw::DialogScript::Shown().empty());
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 0"));
    // Memory follows the file again: the deleted QSO's score is gone, the other row unchanged.
    EXPECT_EQ(Marks(b), (RowMarks{"double", 0, "", ""}));
    EXPECT_EQ(scoring.Totals().points, 0);
    EXPECT_EQ(scoring.Rebuild(), 1);
    EXPECT_EQ(Marks(b), (RowMarks{"", 1, "F", "14"}));
}

// Another program holding the log (a backup tool's write lock, an exclusive lock) is no failure:
// what it keeps from being read or written stays due, nothing is shown, the score counts the
// marks meanwhile, and once it lets go the file ends as a scoring reading it anew puts it.
TEST_F(Reevaluation, AnotherProgramsLockKeepsTheMarksDueAndShowsNothing) {
    for (const char *lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(lock);
        scoring.Close();
        db.Close();
        OpenLog(OwnDL(kWWDX));
        db.SetBusyTimeout(100, 500); // as the window's connection waits
        const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
        const auto b = Log(At("00:02", "F5AA", "20m", "CW")).id;
        const auto c = Log(At("00:03", "F5AA", "20m", "CW")).id;
        Delete(a);
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(db.DatabaseFile.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
        const bool exclusive = std::string(lock) == "BEGIN EXCLUSIVE";
        if (exclusive) { // the lock is taken at the first write
            ASSERT_EQ(
                sqlite3_exec(other, "UPDATE logbook SET trcvr = trcvr WHERE 0", nullptr, nullptr, nullptr),
                SQLITE_OK);
        }
        fw::DialogScript::ClearShown();
        EXPECT_EQ(scoring.Refresh(a), 0);
        EXPECT_EQ(scoring.RetryDue(), 0) << "still held";
        EXPECT_TRUE(scoring.HasDue());
        if (!exclusive) { // the file can be read, and holds what it held
            EXPECT_EQ(Marks(b), (RowMarks{"double", 0, "", ""}));
        }
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        EXPECT_EQ(scoring.RetryDue(), 1);
        EXPECT_FALSE(scoring.HasDue());
        EXPECT_TRUE(fw::DialogScript::Shown().empty())
            << fw::DialogScript::Shown().front().text.toStdString();
        EXPECT_EQ(Marks(b), (RowMarks{"", 1, "F", "14"}));
        EXPECT_EQ(Marks(c), (RowMarks{"double", 0, "", ""}));
        const std::int64_t score = scoring.TotalPoints().score;
        EXPECT_EQ(scoring.Totals().points, 1);
        Reopen();
        EXPECT_EQ(scoring.TotalPoints().score, score);
        EXPECT_EQ(scoring.Totals().points, 1);
    }
}

// The rows the scoring rewrites are told on the log's events once committed, each with its
// marks as stored; a listener that asks the scoring meanwhile finds its new state. Nothing is
// told without the events, nor of a refused write.
TEST_F(Reevaluation, RewrittenRowsAreToldOnTheLogsEvents) {
    LogEvents hub;
    std::vector<LogEvent> heard;
    std::vector<std::int64_t> pointsHeard;
    const auto listening = hub.Subscribe([&](const LogEvent &e) {
        heard.push_back(e);
        pointsHeard.push_back(scoring.Totals().points);
    });
    const auto a = Log(At("00:01", "F5AA", "20m", "CW")).id;
    const auto b = Log(At("00:02", "F5AA", "20m", "CW")).id;
    EXPECT_TRUE(heard.empty()); // no events given: nobody hears
    scoring.SetEvents(&hub);
    EXPECT_EQ(scoring.Events(), &hub);
    Delete(a);
    EXPECT_EQ(scoring.Refresh(a), 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, LogEvent::Kind::QsoRescored);
    EXPECT_EQ(heard[0].qso.id, b);
    EXPECT_EQ(heard[0].qso.doubble, "");
    EXPECT_EQ(heard[0].qso.points, 1);
    EXPECT_EQ(heard[0].qso.m1, "F");
    EXPECT_EQ(pointsHeard, std::vector<std::int64_t>{1});

    heard.clear();
    Set(b, "doub", "double");
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 1"));
    fw::DialogScript::Push("OK"); // the database's message
    EXPECT_EQ(scoring.Refresh(b), -1);
    ASSERT_TRUE(db.SQLExecute("PRAGMA query_only = 0"));
    EXPECT_TRUE(heard.empty());
}

} // namespace

namespace {

TEST_F(ScoringTest, ANewOwnStationRescoresTheLogOnRebuild) {
    ContestContext ctx = OwnDL(kWAG);
    ctx.MyDXCC = "F";
    OpenLog(ctx);
    const auto a =
        Log(Contact{"2024-10-26 00:01:00", "DL1AA", "20m", "CW", "F19", "DL", "Eu", 14, 28, ""}).id;
    EXPECT_EQ(ReadMarks(db)[a].points, 3);

    // The file keeps its scoring until the log is re-evaluated.
    ctx.MyDXCC = "DL";
    ctx.DL = true;
    scoring.SetContext(ctx);
    EXPECT_EQ(scoring.TotalPoints().points, 3);
    EXPECT_EQ(scoring.Rebuild(), 1);
    EXPECT_EQ(ReadMarks(db)[a].points, 1);
    EXPECT_EQ(ReadMarks(db)[a].m1, "DL");
    EXPECT_EQ(scoring.TotalPoints().text, "1 QSO Pts x 1 Mpl = 1 Total");

    // The entry line's band is taken as it is.
    ctx.BandIndex = 7;
    scoring.SetContext(ctx);
    QSO q;
    q.DateTime = "2024-10-26 00:02:00";
    q.Callsign = "F5AA";
    q.Band = "15m";
    q.Mode = "CW";
    q.DXCC = "F";
    q.Cnt = "Eu";
    scoring.CheckForMulti(q, multi);
    EXPECT_EQ(multi[0][7], 2);
}

TEST_F(ScoringTest, AFileWithoutALogIsReported) {
    ASSERT_TRUE(dir.isValid());
    db.DatabaseFile = dir.filePath("empty.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(scoring.Open(db, OwnDL(kWWDX)));
    EXPECT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_FALSE(scoring.IsOpen());
}

// A log whose table page gives one of its QSOs twice (two cell pointers of the page at one row, as
// a broken page can): the scoring holds that QSO once, the changes told then are worked in, and
// it ends with the score a sound log of the QSOs the file gives has.
TEST_F(Reevaluation, ARowTheDamagedTableGivesTwiceIsScoredOnce) {
    std::vector<std::int64_t> ids;
    for (const char *t : {"00:01", "00:02", "00:03"})
        for (const char *call : {"F5AA", "F6BB", "DL1CC"})
            ids.push_back(Log(At(t, call, "20m", "CW")).id);
    ids.push_back(Log(At("00:04", "F5AA", "40m", "CW")).id);
    const ContestContext ctx = scoring.Context();
    const qint64 root =
        db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = 'logbook'").IntegerValue();
    const qint64 pageSize = db.SQLScalar("PRAGMA page_size").IntegerValue();
    scoring.Close();
    db.Close();

    // The sound log of what the damaged one gives: each row once, the one whose pointer is lost gone.
    const QString sound = dir.filePath("sound.rsd");
    ASSERT_TRUE(QFile::copy(db.DatabaseFile, sound));
    {
        QFile f(db.DatabaseFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * pageSize));
        QByteArray page = f.read(pageSize);
        ASSERT_EQ(page.at(0), char(0x0d)) << "one leaf page holds the QSOs";
        // The second cell pointer made the first: the first row twice, the second not at all.
        page[10] = page[8];
        page[11] = page[9];
        ASSERT_TRUE(f.seek((root - 1) * pageSize));
        ASSERT_EQ(f.write(page), pageSize);
    }
    fw::Database soundDb(sound);
    ASSERT_TRUE(soundDb.Connect());
    ASSERT_TRUE(soundDb.SQLExecute("DELETE FROM logbook WHERE id = ?1", {static_cast<long long>(ids[1])}));
    Scoring fresh;
    ASSERT_TRUE(fresh.Open(soundDb, ctx));

    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(scoring.Open(db, ctx));
    EXPECT_EQ(scoring.TotalPoints().score, fresh.TotalPoints().score);
    EXPECT_EQ(scoring.Totals().points, fresh.Totals().points);
    // The changes told of every QSO (as the country fill tells its pieces), the one given twice too:
    // the marks the lost row held move as in the sound log.
    ASSERT_GT(fresh.WriteDiffering(), 0);
    EXPECT_GT(scoring.Refresh(ids), 0);
    EXPECT_EQ(scoring.Totals().points, fresh.Totals().points);
    EXPECT_EQ(scoring.TotalPoints().score, fresh.TotalPoints().score);
    EXPECT_EQ(scoring.Refresh(ids[0]), 0);
    EXPECT_EQ(scoring.TotalPoints().score, fresh.TotalPoints().score);
    EXPECT_GE(scoring.Rebuild(), 0);
    EXPECT_EQ(scoring.TotalPoints().score, fresh.TotalPoints().score);
    EXPECT_EQ(ReadMarks(db), ReadMarks(soundDb));
}

} // namespace
