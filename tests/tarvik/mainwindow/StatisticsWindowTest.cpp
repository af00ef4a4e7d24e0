// The statistics list below the entry line, the rates and the on/off times as the operator
// sees them: the list shows the model's table after logging and deleting, the view buttons
// choose the table and its headings, the list keeps no selection and stripes its rows.
#include "SaveWindowSupport.h"

#include "framework/core/Clock.h"
#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/stats/ContestTables.h"
#include "tarvik/stats/OperatingTime.h"

#include <set>

namespace wintest {

class StatisticsWindow : public SaveWindow {
protected:
    // The list shows the state's table, and that table is a full recount of the log.
    void ExpectListIsAFullRecount() {
        ASSERT_TRUE(testsupport::PumpUntil([this] { return Recount() == Shown(); })) << Dump();
    }
    std::map<std::pair<int, int>, QString> Recount() {
        tarvik::stats::LogTally t(false);
        DBModul::EachContestStatsRow(
            *DBModul::DBase, [&](const DBModul::ContestStatsRow &r) { t.Put(r); }, {}, nullptr);
        std::map<std::pair<int, int>, QString> m;
        for (const auto &c :
             tarvik::stats::BuiltInTable(t, w->State().contest.ContestIdx, w->State().contest.statistic)
                 .cells)
            m[{c.row, c.column}] = c.text;
        return m;
    }
    std::map<std::pair<int, int>, QString> Shown() {
        std::map<std::pair<int, int>, QString> m;
        for (const auto &[cell, text] : Recount()) {
            (void)text;
            m[cell] = w->ListStatistc->Cell(cell.first, cell.second);
            EXPECT_EQ(m[cell], w->State().contest.Statistics.Cell(cell.first, cell.second));
        }
        return m;
    }
    std::string Dump() {
        std::string s;
        for (const auto &[cell, text] : Recount())
            s += std::to_string(cell.first) + "," + std::to_string(cell.second) + " want " +
                 text.toStdString() + " shown " +
                 w->ListStatistc->Cell(cell.first, cell.second).toStdString() + "\n";
        return s;
    }
};

TEST_F(StatisticsWindow, TheListFollowsLoggedAndDeletedQsos) {
    OpenLog(1); // WWDX
    Enter("DL1ABC", "14");
    Enter("F5XYZ", "14");
    Enter("DL1ABC", "14"); // a dupe
    ExpectListIsAFullRecount();
    EXPECT_EQ(w->ListStatistc->Cell(4, 5), "3"); // 20m: all QSOs
    EXPECT_EQ(w->ListStatistc->Cell(4, 4), "1"); // the dupe
    EXPECT_EQ(w->ListStatistc->Cell(11, 3), "2");

    w->ListLog->SetListIndex(0);
    fw::DialogScript::Push("OK");
    w->_QSODelete_Action();
    ExpectListIsAFullRecount();
    EXPECT_EQ(w->ListStatistc->Cell(4, 5), "2");
    EXPECT_EQ(w->ListStatistc->Cell(4, 4), "0");
}

TEST_F(StatisticsWindow, ViewButtonsChooseTheTableAndItsHeadings) {
    OpenLog(0); // DX pedition
    Enter("DL1ABC");
    Enter("F5XYZ");
    w->Entry().PopMode->SetListIndex(2); // SSB
    Enter("OH2AA");

    w->BevelStat_Action(6); // Sum
    EXPECT_EQ(w->State().contest.statistic, 6);
    EXPECT_EQ(w->ListStatistc->Heading(1), "CW");
    EXPECT_EQ(w->ListStatistc->Heading(4), "PSK");
    EXPECT_TRUE(w->BevelStat(6)->Value());
    EXPECT_FALSE(w->BevelStat(0)->Value());
    ExpectListIsAFullRecount();
    EXPECT_EQ(w->ListStatistc->Cell(10, 1), "66.7%");
    EXPECT_EQ(w->ListStatistc->Cell(10, 3), "33.3%");
    EXPECT_EQ(w->ListStatistc->Cell(11, 5), "3");

    w->BevelStat_Action(0); // Total: the shares are emptied, the headings come back
    EXPECT_EQ(w->ListStatistc->Heading(1), "DXCC");
    EXPECT_EQ(w->ListStatistc->Heading(4), "Dupes");
    ExpectListIsAFullRecount();
    EXPECT_EQ(w->ListStatistc->Cell(10, 3), "");
    EXPECT_EQ(w->ListStatistc->Cell(10, 4), "");
    EXPECT_EQ(w->ListStatistc->Cell(11, 5), "3");

    // A QSO logged in the Total view is counted at once.
    Enter("SM5AAA");
    ExpectListIsAFullRecount();
    EXPECT_EQ(w->ListStatistc->Cell(11, 5), "4");
}

TEST_F(StatisticsWindow, ViewButtonsWithoutALogDoNothing) {
    w->State().contest.statistic = -1;
    DBModul::Close();
    w->BevelStat_Action(3);
    EXPECT_EQ(w->State().contest.statistic, -1);
    EXPECT_FALSE(w->BevelStat(3)->Value());
}

TEST_F(StatisticsWindow, TheListKeepsNoSelectionAndNeverSorts) {
    OpenLog(1);
    w->ListStatistc->SetListIndex(3);
    EXPECT_EQ(w->ListStatistc->ListIndex(), -1);
    EXPECT_TRUE(w->ListStatistc_SortColumn(2));
}

// A band change moves the marked row: those two rows are painted again, no other.
TEST_F(StatisticsWindow, ABandChangePaintsTheRowsOfBothBandsOnly) {
    OpenLog(1);
    Enter("DL1ABC", "14");
    ExpectListIsAFullRecount();
    ASSERT_TRUE(w->ListStatistc->Widget()->isVisible());
    std::set<int> painted;
    const auto hook = w->ListStatistc->CellBackgroundPaint;
    w->ListStatistc->CellBackgroundPaint = [&](fw::Graphics &g, int row, int column) {
        painted.insert(row);
        return hook(g, row, column);
    };
    // What the QSO started (the statistics' own recount) has painted before the band changes.
    for (int quiet = 0, rounds = 0; quiet < 3 && rounds < 100; ++rounds) {
        painted.clear();
        fw::DoEvents(30);
        quiet = painted.empty() ? quiet + 1 : 0;
    }
    painted.clear();
    w->Entry().PopBand->SetListIndex(2); // 20m to 40m
    fw::DoEvents(20);
    EXPECT_EQ(painted, (std::set<int>{2, 4}));
    painted.clear();
    w->Entry().PopBand->SetListIndex(7); // 12m
    fw::DoEvents(20);
    EXPECT_EQ(painted, (std::set<int>{2, 7}));
    w->ListStatistc->CellBackgroundPaint = hook;
}

TEST_F(StatisticsWindow, RatesOfTheRecentQsoList) {
    OpenLog(1);
    for (int i = 0; i < 9; ++i)
        Enter(QString("DL%1AA").arg(i + 1));
    EXPECT_EQ(w->Static10->Text(), "");
    Enter("DL0AA"); // ten QSOs a minute apart (and the moments the saving takes): nine minutes
    const double rate = w->Static10->Text().toDouble();
    EXPECT_GT(rate, 60.0) << w->Static10->Text().toStdString();
    EXPECT_LE(rate, 66.7) << w->Static10->Text().toStdString();
    EXPECT_EQ(w->Static100->Text(), "");
}

TEST_F(StatisticsWindow, OnOffTimesOfTheStationAndTheOperator) {
    OpenLog(1);
    w->State().own.op = "DL1OP";
    w->CalcAllOnOff(0);
    w->CalcOpOnOff(0);
    for (int i = 0; i < 5; ++i)
        Enter(QString("DL%1AA").arg(i + 1)); // a minute apart
    w->State().times.ServerTimeOffset += 3600;
    Enter("F5AA"); // an hour later
    ASSERT_TRUE(testsupport::PumpUntil([this] { return w->StaticOff->Text() == "1.0"; }))
        << w->StaticOff->Text().toStdString();
    EXPECT_EQ(w->StaticOn->Text(), ".1");
    EXPECT_NEAR(w->State().times.AllTimeOn, 4.0 / 60, 0.01); // the saving itself takes moments
    EXPECT_EQ(w->State().times.LastAllId, 6);
}

} // namespace wintest

namespace wintest {

TEST_F(StatisticsWindow, BandChangesOfTheHourAndTimeOnTheBand) {
    OpenLog(0);
    // The log's clock ten minutes into the next hour, so that the QSOs stay in one hour.
    tarvik::TimeState &t = w->State().times;
    const QDateTime now = tarvik::stats::LogTime(fw::Now(), t.utcOffset, 0);
    const QDateTime target(now.date(), QTime(now.time().hour(), 10), Qt::UTC);
    t.ServerTimeOffset = int(now.secsTo(target.addSecs(3600)));
    Enter("DL1ABC"); // 20m CW
    Enter("F5XYZ");
    w->Entry().PopBand->SetListIndex(2); // 40m
    Enter("OH2AA");
    w->Entry().PopMode->SetListIndex(2); // SSB
    Enter("SM5AAA");
    w->TimerBand_Action();
    EXPECT_EQ(w->StaticBandHour->Text(), "2x");
    // Contest 0: the newest QSO whose band or mode differs, a minute or two back, no unit.
    const QString ago = w->StaticBandAgo->Text();
    EXPECT_TRUE(ago == "1" || ago == "2") << ago.toStdString();
    EXPECT_EQ(w->TimerBand->Period(), 30000);

    DBModul::Close();
    w->TimerBand->SetMode(fw::Timer::ModeMultiple);
    w->TimerBand_Action();
    EXPECT_EQ(w->TimerBand->Mode(), fw::Timer::ModeOff) << "no log: the monitor stops";
    EXPECT_EQ(w->StaticBandHour->Text(), "2x");
}

} // namespace wintest
