// The logger started on a big log takes QSOs before its scoring has read the whole log: that read
// runs off the window's thread after the start, and what was logged meanwhile gets its marks and
// counts in the score once it is in.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tests/tarvik/contest/ContestLog.h"

#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/WinMulti.h"

using namespace tarvik;

namespace wintest {

namespace {

constexpr int kLogQsos = 3000;

} // namespace

// A WWDX log of 3,000 QSOs, stored without their marks (a run cut off before its rescoring), one of
// them K1ABC on 20 m CW: at once after the start, before the event loop has run, the scoring is
// still reading, the score line is empty, and two QSOs typed there are stored: a new one, and
// K1ABC again, which the dupe test (answered from the rows of the call) marks as a dupe. Once the
// log is read, every row holds the marks a reading of the file gives it, and the score line
// counts the two.
TEST_F(StartupTest, QsosTypedBeforeTheWholeLogIsReadAreStoredAndScoredOnceItIs) {
    Seed();
    const QString log =
        MakeLog("big.rsd", kWWDX, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
    Exec(log,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx, cq, dxcc, cnt, trcvr) "
         "SELECT printf('2024-10-26 %02d:%02d:00', i / 60 % 24, i % 60), "
         "CASE WHEN i = 7 THEN 'K1ABC' ELSE 'DL' || i || 'ABC' END, "
         "CASE WHEN i = 7 THEN '20m' ELSE '40m' END, 'CW', 599, 599, "
         "CASE WHEN i = 7 THEN '5' ELSE '14' END, CASE WHEN i = 7 THEN 5 ELSE 14 END, "
         "CASE WHEN i = 7 THEN 'W' ELSE 'DL' END, CASE WHEN i = 7 THEN 'NA' ELSE 'Eu' END, 'Station' FROM n",
         {kLogQsos});
    WritePrefs(log);
    WinMain &w = WinMain::Instance(); // the start, without the event loop afterwards
    Messages();
    ASSERT_TRUE(DBModul::DBisConnected);
    ASSERT_TRUE(w.LogScoring().IsReading()) << "the whole log read on the window's thread";
    EXPECT_EQ(w.StaticTotal->Text(), "");

    w.Entry().PopBand->SetListIndex(4); // 20 m
    w.Entry().PopMode->SetListIndex(0); // CW
    for (const char *call : {"JA1XYZ", "K1ABC"}) {
        w.Entry().EditCall->SetText(call);
        w.Entry().EditNumRX->SetText(QString(call) == "K1ABC" ? "5" : "25");
        w.SavetoLog();
        EXPECT_TRUE(w.Entry().EditCall->Text().isEmpty()) << call << " was not logged";
    }
    ASSERT_TRUE(w.LogScoring().IsReading()) << "the QSOs were to be logged before the log is read";
    const auto doub = [](const char *call) {
        return DBModul::DBase
            ->SQLScalar("SELECT doub FROM logbook WHERE callsign = ?1 ORDER BY id DESC", {QString(call)})
            .StringValue();
    };
    EXPECT_EQ(doub("JA1XYZ"), "");
    EXPECT_EQ(doub("K1ABC"), "double");
    EXPECT_EQ(StoredQsos(), kLogQsos + 2);

    ScoresRead(w);
    const ContestContext ctx = w.LogScoring().Context();
    Scoring fresh;
    ASSERT_TRUE(fresh.Open(*DBModul::DBase, ctx));
    EXPECT_EQ(fresh.Rebuild(), 0) << "a row whose marks the rules give otherwise";
    EXPECT_FALSE(w.StaticTotal->Text().isEmpty());
    EXPECT_EQ(w.StaticTotal->Text(), fresh.TotalPoints().text);
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE callsign = 'JA1XYZ' AND m1 <> ''")
                  .IntegerValue(),
              1)
        << "the new country is a multiplier";
    fresh.Close();
}

} // namespace wintest

namespace wintest {

// Keys typed as the window comes up, before the scoring's read of the log is in: the event loop
// does not run between them, so the read cannot come in meanwhile.
namespace {
void KeysNow(const QString &text) {
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}
void KeyNow(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}
} // namespace

// JA1PXQ Space 14 typed on a WWDX log as the window comes up, all of it or the 1 alone and the 4
// after: when the scores come in, the call's marks and dupe status are checked again, and the
// received zone is 14 as typed (JA's own zone is 25), through the check and the Return.
TEST_F(StartupTest, TheScoresComingInChangeNoFieldTheOperatorTyped) {
    Seed();
    const struct {
        const char *before, *after; // typed into the received zone before and after the read is in
    } cases[] = {{"14", ""}, {"1", "4"}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        const QString log = MakeLog(QString("typed%1.rsd").arg(++n), kWWDX,
                                    {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
        Exec(
            log,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx, cq, dxcc, cnt, trcvr) "
            "SELECT printf('2024-10-26 %02d:%02d:00', i / 60 % 24, i % 60), 'DL' || i || 'ABC', '40m', "
            "'CW', 599, 599, '14', 14, 'DL', 'Eu', 'Station' FROM n",
            {kLogQsos});
        WritePrefs(log);
        WinMain &w = WinMain::Instance(); // the start, without the event loop afterwards
        Messages();
        ASSERT_TRUE(w.LogScoring().IsReading());
        QApplication::setActiveWindow(&w);
        w.Entry().EditCall->SetFocus();
        w.Entry().PopBand->SetListIndex(4); // 20 m
        w.Entry().PopMode->SetListIndex(0); // CW
        KeysNow("ja1pxq");
        KeyNow(Qt::Key_Space);
        KeysNow(c.before);
        ASSERT_TRUE(w.LogScoring().IsReading()) << "the keys were to be typed before the log is read";
        ASSERT_EQ(w.Entry().EditCall->Text(), "JA1PXQ");
        ASSERT_EQ(w.Entry().EditNumRX->Text(), c.before);
        const QString statusBefore = w.State().entry.status;

        ScoresRead(w);
        fw::DoEvents(0);
        EXPECT_EQ(w.Entry().EditCall->Text(), "JA1PXQ");
        EXPECT_EQ(w.Entry().EditNumRX->Text(), c.before);
        EXPECT_EQ(w.Entry().StaticZone->Text(), "25");
        // Before, the log's marks were not in: the call alone was asked about.
        EXPECT_NE(statusBefore, w.State().entry.status);
        EXPECT_EQ(w.State().entry.status, "***  CQ and DXCC Multi  ***");
        KeysNow(c.after);
        KeyNow(Qt::Key_Return);
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(
            DBModul::DBase->SQLScalar("SELECT numrx FROM logbook WHERE callsign = 'JA1PXQ'").StringValue(),
            "14");
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest

namespace wintest {

// Right after the start, before the scoring's read of the WWDX log is in: JA1PXQ logged in zone 25,
// the Multis window opened (Window menu), VK2ABC logged in zone 30, and VK2AB Space typed with the
// similar calls on. Once the read is in, the Multis window lists the zones as the log holds them
// with the marks the read writes (a count of the file as it is then gives the same rows), and the
// similar calls of VK2AB show as they show when asked then.
TEST_F(StartupTest, WindowsAskedBeforeTheLogIsReadShowItOnceItIs) {
    Seed();
    const QString log =
        MakeLog("multis.rsd", kWWDX, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
    Exec(log,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx, cq, dxcc, cnt, trcvr) "
         "SELECT printf('2024-10-26 %02d:%02d:00', i / 60 % 24, i % 60), 'DL' || i || 'ABC', '40m', "
         "'CW', 599, 599, '14', 14, 'DL', 'Eu', 'Station' FROM n",
         {kLogQsos});
    WritePrefs(log, [](plistDict &d) { d.SetBoolean("ShowSimCalls", true); });
    WinMain &w = WinMain::Instance(); // the start, without the event loop afterwards
    Messages();
    SetMultiContextSource([&w] {
        MultiContext c;
        c.contestIdx = w.State().contest.ContestIdx;
        c.dl = w.State().own.DL;
        c.myCnt = w.State().own.MyCnt;
        c.events = &w.Events();
        return c;
    });
    const auto unset = qScopeGuard([] { SetMultiContextSource(nullptr); });
    ASSERT_TRUE(w.LogScoring().IsReading());
    ASSERT_TRUE(w.MenuMark("LogShowSimilarly"));
    QApplication::setActiveWindow(&w);
    w.Entry().EditCall->SetFocus();
    w.Entry().PopBand->SetListIndex(4); // 20 m
    w.Entry().PopMode->SetListIndex(0); // CW
    const auto logByKeys = [&w](const char *call, const char *zone) {
        w.Entry().EditCall->SetFocus();
        KeysNow(call);
        KeyNow(Qt::Key_Space);
        KeysNow(zone);
        KeyNow(Qt::Key_Return);
        EXPECT_TRUE(w.Entry().EditCall->Text().isEmpty()) << call << " was not logged";
    };
    logByKeys("ja1pxq", "25");
    WinMulti &m = WinMulti::Open();
    logByKeys("vk2abc", "30");
    w.Entry().EditCall->SetFocus();
    KeysNow("vk2ab");
    KeyNow(Qt::Key_Space);
    ASSERT_TRUE(w.LogScoring().IsReading()) << "all of it was to be asked before the log is read";
    EXPECT_EQ(StoredQsos(), kLogQsos + 2);

    ScoresRead(w);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m.Counting() && !w.Entry().ReadingAhead(); }, 30000));
    fw::DoEvents(100); // nothing late overwrites it
    const auto rows = [](const fw::ListBox *l) {
        QStringList out;
        for (int r = 0; r < l->ListCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < l->ColumnCount(); ++c)
                cells << l->Cell(r, c);
            out << cells.join('|');
        }
        return out;
    };
    const QStringList shown = rows(m.ListMulti);
    QStringList zones;
    for (const QString &r : shown)
        zones << r.section('|', 0, 0);
    EXPECT_EQ(zones, (QStringList{"14", "25", "30"}));
    m.Close();
    WinMulti &again = WinMulti::Open(); // a count of the file as it is now
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !again.Counting(); }, 30000));
    EXPECT_EQ(rows(again.ListMulti), shown);
    again.Close();

    // The similar calls as VK2AB Space asked now gives them.
    EXPECT_EQ(w.Entry().EditCall->Text(), "VK2AB");
    const QString similar = w.Entry().EditMaster->Text();
    EXPECT_FALSE(similar.isEmpty());
    w.Entry().ClearMasks();
    ASSERT_TRUE(w.Entry().EditMaster->Text().isEmpty());
    w.Entry().EditCall->SetFocus();
    KeysNow("vk2ab");
    KeyNow(Qt::Key_Space);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w.Entry().EditMaster->Text().isEmpty(); }, 30000));
    EXPECT_EQ(w.Entry().EditMaster->Text(), similar);
    EXPECT_EQ(Messages(), QStringList());
}

} // namespace wintest
