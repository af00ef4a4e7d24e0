// The recent-QSO list's views from the Log menu: this station or all, 150 QSOs a page, the
// QSOs of the same time of day.
#include "SaveWindowSupport.h"

namespace {

using wintest::SaveWindow;

class LogListWindow : public SaveWindow {
protected:
    // n QSOs a minute apart from 2024-03-16 00:00, every third one of another station.
    void Fill(int n) {
        fw::Database &db = *DBModul::DBase;
        db.BeginTransaction();
        const QDateTime start(QDate(2024, 3, 16), QTime(0, 0));
        for (int i = 0; i < n; ++i)
            db.SQLExecute(
                "INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES (?1, ?2, '20m', "
                "'CW', ?3)",
                {start.addSecs(60 * i).toString("yyyy-MM-dd HH:mm:ss"), QString("W%1AA").arg(i),
                 i % 3 == 2 ? "Station 2" : "Station 1"});
        db.Commit();
    }
};

TEST_F(LogListWindow, ShowAllAndPaging) {
    OpenLog(6);
    Fill(400);
    Check("LogShowallop");
    w->ReloadListLog();
    w->RecountQSOs();
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs");
    EXPECT_EQ(w->Entry().StaticId->Text(), "401");
    EXPECT_EQ(w->ListLog->ListCount(), 151);
    EXPECT_EQ(w->ListLog->Cell(0, 2), "W399AA");

    w->_Logdown_Action();
    EXPECT_EQ(w->StaticLog->Text(), "QSOs 150 - 300");
    EXPECT_EQ(w->ListLog->Cell(0, 2), "W249AA");
    w->_Logdown_Action();
    EXPECT_EQ(w->StaticLog->Text(), "QSOs 300 -  Start of log");
    EXPECT_EQ(w->ListLog->ListCount(), 100);
    w->_Logdown_Action(); // 450 is not below 401: nothing
    EXPECT_EQ(w->State().lists.LogTop, 300);
    w->_Logup_Action();
    w->_Logup_Action();
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs");
    EXPECT_EQ(w->State().lists.LogTop, 0);

    // This station only: the check mark goes off, the list and the counter follow.
    w->_LogShowallop_Action();
    EXPECT_FALSE(w->MenuMark("LogShowallop"));
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs by Station 1");
    EXPECT_EQ(w->Entry().StaticId->Text(), "268"); // 267 of the 400 are this station's
    EXPECT_EQ(w->ListLog->Cell(0, 2), "W399AA");
    EXPECT_EQ(w->ListLog->Cell(1, 2), "W397AA");
    w->_Logdown_Action();
    EXPECT_EQ(w->StaticLog->Text(), "QSOs 150 - 300 by Station 1");
}

TEST_F(LogListWindow, SameTimeOfDay) {
    OpenLog(6);
    Fill(432); // 00:00 to 07:11, one QSO a minute
    Check("LogShowallop");
    w->ReloadListLog();
    w->ListLog->SetListIndex(150); // the oldest shown: 04:41
    EXPECT_EQ(w->ListLog->Cell(150, 1), "2024-03-16 04:41:00");
    w->_LogLogatsametime_Action();
    EXPECT_EQ(w->StaticLog->Text(), "All betwen '04:11' and '05:11'");
    EXPECT_EQ(w->ListLog->ListCount(), 60); // 04:11:00 up to 05:10:59
    EXPECT_EQ(w->ListLog->Cell(0, 1), "2024-03-16 05:10:00");
    EXPECT_EQ(w->State().lists.LogTop, 0);
}

} // namespace
