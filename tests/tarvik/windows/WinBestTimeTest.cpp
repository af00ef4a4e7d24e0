// The best-time window: nothing counted until the operator chooses, the popups that count at
// once, a typed call that counts a second later, a newer filter that drops a waiting count,
// the grid's texts and looks.
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/WinBestTime.h"

using namespace tarvik;
using stattest::Qso;

namespace {

// Rows passed to Add() list time, call, band, mode, continent, entity and zone. Tests that type a
// call also need LoadCountries(), which turns the call into an entity and a zone.
class BestTimeWindow : public stattest::StatWindowTest {
protected:
    // The rows sit on the edges of the filters. 23:59:59 and 00:00:00 are a second apart but
    // belong to hours 23 and 0. Three rows are Eu and three NA, and the W rows are split over
    // zones 5 and 3, so entity alone and entity with zone give different counts.
    void Fill() {
        Add({
            {"2024-10-26 06:10:00", "DL1AA", "40m", "CW", "Eu", "DL", 14},
            {"2024-10-26 06:20:00", "DL2AA", "40m", "CW", "Eu", "DL", 14},
            {"2024-10-26 07:00:00", "DL3AA", "20m", "SSB", "Eu", "DL", 14},
            {"2024-10-26 23:59:59", "K1AA", "20m", "CW", "NA", "W", 5},
            {"2024-10-27 00:00:00", "K6AA", "20m", "CW", "NA", "W", 3},
            {"2024-10-27 00:10:00", "K6AB", "10m", "CW", "NA", "W", 3},
        });
    }
    WinBestTime &OpenWindow() {
        WinBestTime &w = WinBestTime::Open();
        Settle(w);
        return w;
    }
    // Panel 0 is the first panel drawn, and hour runs from 0 to 23. Neither index is checked here.
    static int Count(const WinBestTime &w, int panel, int hour) {
        return w.Panels().panels[size_t(panel)].counts[size_t(hour)];
    }
};

TEST_F(BestTimeWindow, OpensWithoutCounting) {
    OpenLog();
    Fill();
    WinBestTime &w = OpenWindow();
    EXPECT_EQ(w.Title(), "Show best times");
    EXPECT_FALSE(w.Counting());
    EXPECT_FALSE(w.BarsShown());
    EXPECT_EQ(w.PopBand->Text(), "Low Bands");
    EXPECT_EQ(w.PopAll->Text(), "Select:");
    EXPECT_EQ(w.PopAll->ListCount(), 8);
    EXPECT_EQ(w.Caption(0), "All Bands:");
    EXPECT_EQ(w.Caption(3), "");
    EXPECT_EQ(w.Entity(), "");
    EXPECT_EQ(w.Zone(), 0);
    w.Grid->Render();
    // The comparison takes the whole text, so a 23 inside a longer caption is not counted and each
    // hour scale adds one.
    int hours = 0;
    for (const auto &t : w.Grid->DrawnTexts())
        hours += t.text == "23";
    EXPECT_EQ(hours, 6) << "every panel numbers its hours";
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinBestTime"));
}

TEST_F(BestTimeWindow, ThePopupsCountAtOnce) {
    OpenLog();
    Fill();
    WinBestTime &w = OpenWindow();
    w.PopAll->SelectText("All");
    Settle(w);
    EXPECT_TRUE(w.BarsShown());
    EXPECT_EQ(w.Caption(0), "All bands: 6 QSOs");
    EXPECT_EQ(w.Caption(3), "40m:  2 QSOs");
    EXPECT_EQ(w.Caption(5), "20m:  3 QSOs");
    EXPECT_EQ(Count(w, 0, 6), 2);
    EXPECT_EQ(Count(w, 0, 23), 1);
    EXPECT_EQ(Count(w, 0, 0), 2);
    // Heights are relative to the fullest hour of the panel: hour 6 holds 2 QSOs and gets 100,
    // hour 7 holds 1 and gets 50.
    EXPECT_EQ(w.Panels().panels[0].heights[6], 100);
    EXPECT_EQ(w.Panels().panels[0].heights[7], 50);
    w.PopAll->SelectText("NA");
    Settle(w);
    EXPECT_EQ(w.Caption(0), "All bands: 3 QSOs");
    // The band popup changes which band a panel shows: 20m was panel 5 and is now panel 0. The
    // continent stays in force, so 20m keeps K1AA and K6AA and loses DL3AA.
    w.PopBand->SetListIndex(1);
    Settle(w);
    EXPECT_EQ(w.Caption(0), "20m:  2 QSOs");
    EXPECT_EQ(w.Caption(4), "10m:  1 QSOs");
    EXPECT_EQ(w.Caption(5), "6m:  0 QSOs");
}

TEST_F(BestTimeWindow, ATypedCallCountsItsEntityAndZoneASecondLater) {
    OpenLog();
    Fill();
    LoadCountries();
    WinBestTime &w = OpenWindow();
    w.PopAll->SelectText("All");
    Settle(w);
    EXPECT_EQ(w.StaticDXCC1->Text(), "") << "emptied by the choice of All";
    w.EditCall->TypeText("k");
    EXPECT_EQ(w.StaticDXCC1->Text(), "") << "one character changes nothing";
    EXPECT_EQ(w.PopAll->ListIndex(), 1);
    w.EditCall->TypeText("6");
    // An entity filter takes the place of the popup's choice, so the popup falls back from All (1)
    // to "Select:" (0).
    EXPECT_EQ(w.PopAll->ListIndex(), 0);
    EXPECT_EQ(w.StaticDXCC1->Text(), "W (zone 3)   United States");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    EXPECT_FALSE(w.Counting()) << "typing never counts at once";
    EXPECT_EQ(w.Caption(0), "All bands: 6 QSOs");
    // Fire() runs the waiting count now, which spares the test the real second.
    w.TimerRun->Fire();
    Settle(w);
    // W in zone 3 matches K6AA and K6AB, both in hour 0. K1AA is also W but lies in zone 5.
    EXPECT_EQ(w.Caption(0), "All bands: 2 QSOs");
    EXPECT_EQ(Count(w, 0, 0), 2);
    // The same entity in another zone is a new filter.
    w.EditCall->SetText("K1AA");
    EXPECT_EQ(w.Zone(), 5);
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    w.TimerRun->Fire();
    Settle(w);
    EXPECT_EQ(w.Caption(0), "All bands: 1 QSOs");
    // Unknown: the line tells, the filter stays.
    w.EditCall->SetText("QQ1X");
    EXPECT_EQ(w.StaticDXCC1->Text(), "?? (zone 0)   Unknown DXCC");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w.Entity(), "W");
}

TEST_F(BestTimeWindow, AContinentChosenWhileACountWaitsIsNotReplacedByIt) {
    OpenLog();
    Fill();
    LoadCountries();
    WinBestTime &w = OpenWindow();
    w.EditCall->SetText("DL1AA");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    w.PopAll->SelectText("NA");
    EXPECT_EQ(w.EditCall->Text(), "");
    EXPECT_EQ(w.StaticDXCC1->Text(), "");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeOff);
    Settle(w);
    // The condition is never true, so events are pumped for the full 1200 ms. That outlasts the
    // one-second wait, and a timer still running would replace the NA counts.
    testsupport::PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(w.Caption(0), "All bands: 3 QSOs") << "still the continent's counts";
    // "Select:" brings the stored entity back for the next count.
    w.PopAll->SetListIndex(0);
    EXPECT_FALSE(w.Counting());
    // The band popup triggers the count, now with the stored DL in zone 14. Of the high bands only
    // DL3AA on 20m matches.
    w.PopBand->SetListIndex(1);
    Settle(w);
    EXPECT_EQ(w.Caption(0), "20m:  1 QSOs");
}

TEST_F(BestTimeWindow, AnEmptyLogDrawsEmptyPanels) {
    OpenLog();
    WinBestTime &w = OpenWindow();
    w.PopAll->SelectText("All");
    Settle(w);
    EXPECT_EQ(w.Caption(0), "All bands: 0 QSOs");
    EXPECT_EQ(w.Caption(1), "160m:  0 QSOs");
    ExpectTextsFit(*w.Grid, "empty grid");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinBestTime-empty");
}

TEST_F(BestTimeWindow, LooksWithAFilledLog) {
    OpenLog();
    std::vector<Qso> qsos;
    const QStringList bands{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    // Hours are scattered and padded to two digits, and the band changes every third row. For i =
    // 20 the hour is (400 + 2) % 24 = 18 and the band is index 6, 15m.
    for (int i = 0; i < 5000; ++i)
        qsos.push_back({QString("2024-10-26 %1:00:00").arg((i * i + i / 7) % 24, 2, 10, QChar('0')), "DL1AA",
                        bands.at((i / 3) % 10), "CW"});
    Add(qsos);
    LoadCountries();
    WinBestTime &w = OpenWindow();
    w.EditCall->SetText("DL1ABC");
    w.TimerRun->Fire();
    Settle(w);
    // All 5000 rows count only if the entity and zone that Qso takes by default agree with those
    // found for DL1ABC.
    EXPECT_EQ(w.Caption(0), "All bands: 5000 QSOs");
    ExpectTextsFit(*w.Grid, "low bands");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinBestTime");
    w.PopBand->SetListIndex(1);
    Settle(w);
    w.SetBounds(w.Left(), w.Top(), 1500, 900);
    ExpectTextsFit(*w.Grid, "high bands, large window");
    testsupport::Screenshot(w, "tarvik-WinBestTime-large");
}

} // namespace
