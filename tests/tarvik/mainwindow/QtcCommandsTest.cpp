// The main window's QTC commands in a WAEDC log: the QTC points and count in the statistics
// list and the score from the start, Log > "RX QTC..." storing a series through the receive
// window, Window > "QTCs" with a deletion recounting them.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinQTCin.h"
#include "tarvik/windows/WinQTCout.h"
#include "tarvik/windows/WinQTCs.h"

using namespace tarvik;

namespace wintest {

// The tests share the teardown: the first one leaves the QTC list window open, and it has to be
// closed before the base class takes down what it set up.
class QtcCommandsTest : public StartupTest {
protected:
    void TearDown() override {
        // Null in the tests that never open the list, so there is nothing to close then.
        if (WinQTCs *q = WinQTCs::IfOpen())
            q->Close();
        // The set belongs to the one AppState instance, so a name such as "WinQTCs" left in it
        // would still be there for the next test.
        AppState::Instance().OpenWindows.clear();
        StartupTest::TearDown();
    }
};

TEST_F(QtcCommandsTest, ReceivingAndDeletingKeepTheQtcPointsAndScore) {
    Seed();
    const QString log = MakeLog("waedc.rsd", 5, {{"MyInfo_1", "Eu"}});
    for (int i = 0; i < 3; ++i)
        Exec(log,
             "INSERT INTO logbook (datetime, callsign, band, mode, numrx, points, doub) VALUES (?1, ?2, "
             "'20m', "
             "'CW', '1', 1, '')",
             {QString("2026-08-08 07:0%1:00").arg(i), QString("K%1XY").arg(i)});
    // Two QTCs of one series, 3/2, at one point each: count and points both start at 2.
    Exec(log,
         "INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, dxcall, num, points, trx) VALUES "
         "('2026-08-08 08:00:00', 'QQ9ZZ', '20m', 'CW', '3/2', '0700', 'G1AA', '001', 1, 'RX'), "
         "('2026-08-08 08:00:00', 'QQ9ZZ', '20m', 'CW', '3/2', '0701', 'G2AA', '002', 1, 'RX')");
    WinMain &w = StartWith(log);
    Messages();
    ASSERT_EQ(w.State().contest.ContestIdx, 5);
    EXPECT_EQ(w.ListStatistc->Cell(11, 2), "2");
    EXPECT_EQ(w.ListStatistc->Cell(10, 2), "2");
    EXPECT_EQ(w.State().contest.QTCPoints, 2);
    EXPECT_EQ(w.LogScoring().QTCPoints(), 2);
    // Compared with the scoring's own text, not a fixed number, so the label is checked against
    // its source.
    EXPECT_EQ(w.StaticTotal->Text(), w.LogScoring().TotalPoints().text);
    const QString before = w.StaticTotal->Text();

    // Typed in lower case on purpose: the receive window has to show the call in capitals.
    w.Entry().EditCall->SetText("qq1ab");
    // Queued before the command, because the window opens and is worked within the call of
    // _LogRXQTC_Action below.
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &q = static_cast<WinQTCin &>(win);
        EXPECT_EQ(q.EditCall->Text(), "QQ1AB");
        EXPECT_EQ(q.Title(), "0 QTCs saved from QQ1AB");
        q.EditSer->SetText("1/2");
        // The second line gives its time as a single digit after the full 1234 of the first. Only
        // the number of stored lines is checked below, not the time each one gets.
        for (const char *line : {"1234 QQ2CD 7", "5 QQ3EF 8"}) {
            q.EditQTC->TypeText(line);
            q.EditQTC->SimulateKey(Qt::Key_Return);
        }
        q.PushSave->Push();
    });
    // The command returns false even though the series is saved, so the rows in the log are the
    // proof.
    EXPECT_FALSE(w._LogRXQTC_Action());
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM qtc WHERE callsign = 'QQ1AB'").IntegerValue(),
              2);
    // The two seeded QTCs and the two just received.
    EXPECT_EQ(w.ListStatistc->Cell(11, 2), "4");
    EXPECT_EQ(w.ListStatistc->Cell(10, 2), "4");
    EXPECT_EQ(w.State().contest.QTCPoints, 4);
    EXPECT_EQ(w.StaticTotal->Text(), w.LogScoring().TotalPoints().text);
    EXPECT_NE(w.StaticTotal->Text(), before);

    w._WindowQTCs_Action();
    WinQTCs *list = WinQTCs::IfOpen();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(AppState::Instance().OpenWindows.contains("WinQTCs"));
    ASSERT_EQ(list->ListQTCs->ListCount(), 4);
    list->ListQTCs->SetListIndex(0);
    // The answer has to be waiting before the button is pushed, as the deletion asks within Push.
    fw::DialogScript::Push("OK");
    list->PushDelete->Push();
    EXPECT_EQ(list->ListQTCs->ListCount(), 3);
    // One of four one-point QTCs is gone, and the main window follows without a reload.
    EXPECT_EQ(w.ListStatistc->Cell(11, 2), "3");
    EXPECT_EQ(w.ListStatistc->Cell(10, 2), "3");
    EXPECT_EQ(w.StaticTotal->Text(), w.LogScoring().TotalPoints().text);

    // Leaving the edit panel recounts everything, the QTC points and the score with them.
    const QString afterDelete = w.StaticTotal->Text();
    // Blanked first, or the text left from the deletion would pass the comparison even if nothing
    // were written again.
    w.StaticTotal->SetText({});
    w.PushCancel_Action();
    EXPECT_EQ(w.ListStatistc->Cell(11, 2), "3");
    EXPECT_EQ(w.StaticTotal->Text(), afterDelete);
}

TEST_F(QtcCommandsTest, SendingMarksTheQsosAndTheAvailableCountFollows) {
    Seed();
    const QString log = MakeLog("waedc.rsd", 5, {{"MyInfo_1", "NA"}});
    // DL0AB to DL3AB, one point each, with the serials 10 to 13: four QSOs that can go out as
    // QTCs.
    for (int i = 0; i < 4; ++i)
        Exec(log,
             "INSERT INTO logbook (datetime, callsign, band, mode, numrx, points, doub) VALUES (?1, ?2, "
             "'20m', "
             "'CW', ?3, 1, '')",
             {QString("2026-08-08 07:0%1:00").arg(i), QString("DL%1AB").arg(i), QString::number(10 + i)});
    WinMain &w = StartWith(log);
    Messages();
    // The count is waited for, as it may appear only once events have run.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.StaticQTC->Text() == "4"; }))
        << w.StaticQTC->Text().toStdString();

    w.Entry().EditCall->SetText("DK2XY");
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &q = static_cast<WinQTCout &>(win);
        EXPECT_EQ(q.Title(), "0 QTCs sent to DK2XY");
        EXPECT_EQ(q.EditSer->Text(), "1/4");
        // The row is selected once and Send pushed twice; the two marked QSOs below show that the
        // second push took another one.
        q.ListQTC->SetListIndex(0);
        q.PushSend->Push();
        q.PushSend->Push();
        q.PushSave->Push();
    });
    EXPECT_FALSE(w._LogTXQTC_Action());
    // The QSOs carry the series number as the field showed it on opening, 1/4, though two were
    // sent.
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE qtc = '1/4'").IntegerValue(), 2);
    EXPECT_EQ(w.ListStatistc->Cell(11, 2), "2");
    EXPECT_EQ(w.StaticTotal->Text(), w.LogScoring().TotalPoints().text);
    // Four available less the two sent.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w.StaticQTC->Text() == "2"; }))
        << w.StaticQTC->Text().toStdString();
}

// A station outside Europe: a QSO with another station outside Europe counts no points in CW,
// and TX QTC offers it among no lines (nor a dupe); the QTCs available count only what can go.
TEST_F(QtcCommandsTest, TxQtcOffersOnlyQsosThatCount) {
    Seed();
    const QString log = MakeLog("waedc.rsd", 5, {{"MyInfo_1", "NA"}});
    // As the scoring stored them: a European QSO 1 point, one of two NA stations and a dupe none.
    const struct {
        const char *call, *time, *doub, *dxcc, *cnt;
        int points;
    } qsos[] = {{"DL1AB", "07:00", "", "DL", "EU", 1},
                {"K1ABC", "07:01", "", "K", "NA", 0},
                {"DL1AB", "07:02", "double", "DL", "EU", 0},
                {"OH2BH", "07:03", "", "OH", "EU", 1}};
    for (const auto &q : qsos)
        Exec(log,
             "INSERT INTO logbook (datetime, callsign, band, mode, numrx, numtx, points, doub, dxcc, cnt) "
             "VALUES (?1, ?2, '20m', 'CW', '011', '001', ?3, ?4, ?5, ?6)",
             {QString("2026-08-08 %1:00").arg(q.time), q.call, q.points, q.doub, q.dxcc, q.cnt});
    WinMain &w = StartWith(log);
    Messages();
    // Of four QSOs, K1ABC has no points and the 07:02 one is a dupe, which leaves two.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.StaticQTC->Text() == "2"; }))
        << w.StaticQTC->Text().toStdString();

    w.Entry().EditCall->SetText("DK2XY");
    QStringList offered;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &q = static_cast<WinQTCout &>(win);
        // Gathered here and compared after the command, when the window is closed.
        for (int r = 0; r < q.ListQTC->ListCount(); ++r)
            offered << q.ListQTC->Cell(r, 2);
        EXPECT_EQ(q.EditSer->Text(), "1/2");
        // Closed with nothing sent: the test is about the offer alone.
        q.Close();
    });
    EXPECT_FALSE(w._LogTXQTC_Action());
    // DL1AB stands once, for its 07:00 QSO.
    EXPECT_EQ(offered, (QStringList{"DL1AB", "OH2BH"}));
}

} // namespace wintest
