// The multiplier overview, the worked-DXCC table and the three real-time windows, headless:
// what they show for an open log, the sorting by counts, the registry and the captions.
#include "tests/tarvik/stats/MultisSupport.h"
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinDXCC.h"
#include "tarvik/windows/WinMulti.h"

using namespace tarvik;

namespace {

// The source lambda returns a copy of context, so a change made by a test is seen only when the
// source is asked again. context and events live in this fixture, which is why TearDown closes the
// real-time windows that follow them before anything else.
class MultiWindows : public stattest::StatWindowTest {
protected:
    void SetUp() override {
        StatWindowTest::SetUp();
        SetMultiContextSource([this] { return context; });
    }
    void TearDown() override {
        for (fw::Window *w : fw::Window::OpenWindows())
            if (dynamic_cast<RtWindow *>(w))
                w->Close();
        StatWindowTest::TearDown();
        // The source holds this fixture's address and must not outlive it.
        SetMultiContextSource(nullptr);
    }
    // Rows with the multiplier columns, written as the logger stores them.
    void AddRows(std::initializer_list<multistest::Q> qs) {
        // A Q lists band, mode, dxcc, m1, m2, numrx, doub, cq and call, while the INSERT takes the
        // call first. A failed ASSERT leaves only this helper; the test itself goes on.
        fw::Database &db = *DBModul::DBase;
        ASSERT_TRUE(db.BeginTransaction());
        for (const multistest::Q &q : qs)
            ASSERT_TRUE(
                db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, dxcc, m1, m2, numrx, "
                              "doub, cq) VALUES ('2024-10-26 10:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {q.call, q.band, q.mode, q.dxcc, q.m1, q.m2, q.numrx, q.doub, q.cq}))
                << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.Commit());
    }
    // Reads the cells by index, so hidden columns are included; the check of the hidden type
    // column relies on that.
    static QStringList Row(const fw::ListBox *l, int r) {
        QStringList out;
        for (int c = 0; c < l->ColumnCount(); ++c)
            out << l->Cell(r, c);
        return out;
    }
    static QStringList Column(const fw::ListBox *l, int c) {
        QStringList out;
        for (int r = 0; r < l->ListCount(); ++r)
            out << l->Cell(r, c);
        return out;
    }
    MultiContext context;
    LogEvents events;
};

TEST_F(MultiWindows, OverviewOfTheIaruChampionship) {
    OpenLog(3);
    AddRows({{"40m", "CW", "DL", "28", "", "28"},
             {"20m", "CW", "DL", "", "", "28", "double"},
             {"20m", "CW", "DL", "", "", "28"},
             {"20m", "SSB", "G", "3", "", "3"},
             {"15m", "SSB", "G", "14", "", "14"}});
    context.contestIdx = 3;
    WinMulti &w = WinMulti::Open();
    Settle(w);
    EXPECT_EQ(w.Title(), "QSOs / Multipliers with dupes");
    EXPECT_FALSE(w.ProgBar->Visible());
    // Sorted as text, 14 and 28 would come before 3.
    EXPECT_EQ(Column(w.ListMulti, 0), (QStringList{"3", "14", "28"})) << "zones in numeric order";
    // Zone 28 has three QSOs, one on 40m in column 4 and two on 20m in column 5; the one marked
    // double counts too.
    EXPECT_EQ(Row(w.ListMulti, 2), (QStringList{"28", "3", "", "", "1", "2", "", ""}));
    w.ListMulti->PressHeader(1);
    EXPECT_EQ(Column(w.ListMulti, 1), (QStringList{"1", "1", "3"})) << "sums by number";
    w.ListMulti->PressHeader(1);
    EXPECT_EQ(Column(w.ListMulti, 1), (QStringList{"3", "1", "1"}));
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinMulti"));
    testsupport::ExpectCaptionsFit(w, "tarvik-WinMulti");
    w.PushClose->Push();
    EXPECT_FALSE(AppState::Instance().IsOpenWindow("WinMulti"));
}

TEST_F(MultiWindows, StatesListOfTheArrlDxSide) {
    OpenLog(7);
    AddRows({{"20m", "CW", "W", "NY", "", "NY"}, {"80m", "CW", "VE", "ON", "", "ON"}});
    context.contestIdx = 7;
    WinMulti &w = WinMulti::Open();
    Settle(w);
    EXPECT_FALSE(w.ListMulti->Visible());
    EXPECT_TRUE(w.ListStates->Visible());
    EXPECT_EQ(w.ListStates->ListCount(), 51 + 13) << "the states and the Canadian provinces";
    const QStringList abbreviations = Column(w.ListStates, 1);
    // indexOf gives -1 for a missing name, and the ASSERTs below stop the test before Cell is
    // asked for such a row.
    const int ny = int(abbreviations.indexOf("NY")), on = int(abbreviations.indexOf("ON"));
    ASSERT_GE(ny, 0);
    ASSERT_GE(on, 0);
    // Column 2 holds the sum, column 4 is 80m and column 6 is 20m.
    EXPECT_EQ(w.ListStates->Cell(ny, 6), "1");
    EXPECT_EQ(w.ListStates->Cell(on, 2), "1");
    EXPECT_EQ(w.ListStates->Cell(on, 4), "1");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinMulti-states");
}

TEST_F(MultiWindows, DefinitionOverviewHidesOnlyTheTypeColumn) {
    OpenLog(99);
    AddRows({{"20m", "CW", "DL", "A", "", "A"}, {"6m", "SSB", "DL", "B", "", "B"}});
    Plugin::Rules r = multistest::Made(3, 1);
    r.MultiOnEachBand = true;
    context.contestIdx = 99;
    context.pluginContest = true;
    // make_shared copies r, so its flags have to be set before this line.
    context.rules = std::make_shared<const Plugin::Rules>(r);
    WinMulti &w = WinMulti::Open();
    Settle(w);
    ASSERT_EQ(w.ListMulti->ColumnCount(), 10);
    // The sum is in column 1 and 6m in column 8. The type text in column 9 is still in its cell
    // although the column is hidden.
    EXPECT_EQ(Row(w.ListMulti, 1), (QStringList{"B", "1", "", "", "", "", "", "", "1", "Multi"}));
    EXPECT_EQ(w.ListMulti->ColumnPixelWidth(9), 0) << "the type column is hidden";
    for (int c = 0; c < 9; ++c)
        EXPECT_GT(w.ListMulti->ColumnPixelWidth(c), 0) << c;
    w.ListMulti->SetColumnWidths("*0,0,*0,0,0,0,0,0,0,0");
    EXPECT_GT(w.ListMulti->ColumnPixelWidth(0), 0) << "widths that would hide every column hide none";
}

TEST_F(MultiWindows, WorkedDxccCountsEachTabOnce) {
    OpenLog(1);
    AddRows({{"20m", "CW", "DL", "", "", "", "", 1, "DL1AA"},
             {"20m", "CW", "DL", "", "", "", "double", 1, "DL1AA"},
             {"40m", "SSB", "DL", "", "", "", "", 1, "DL2AA"},
             {"15m", "SSB", "G", "", "", "", "", 1, "G4AA"}});
    WinDXCC &w = WinDXCC::Open();
    Settle(w);
    EXPECT_EQ(w.Title(), "QSOs / DXCC with doubles");
    // DL's three QSOs are one on 40m in column 4 and two on 20m in column 6, the double among
    // them.
    EXPECT_EQ(Row(w.ListDX(0), 0), (QStringList{"DL", "3", "", "", "1", "", "2", "", "", "", "", "", "2"}));
    EXPECT_EQ(w.ListDX(1)->ListCount(), 0) << "a mode's tab counts when it is first chosen";
    w.TabPanel1->SetValue(3);
    Settle(w);
    // Tab 3 counts the SSB rows alone: DL from 40m and G from 15m.
    EXPECT_EQ(Column(w.ListDX(3), 0), (QStringList{"DL", "G"}));
    // JA is logged after tab 3 was counted, so leaving the tab and coming back still shows two
    // entities.
    AddRows({{"10m", "SSB", "JA"}});
    w.TabPanel1->SetValue(0);
    w.TabPanel1->SetValue(3);
    Settle(w);
    EXPECT_EQ(w.ListDX(3)->ListCount(), 2) << "a counted tab is not counted again";
    // The first press sorts the sums upward, the second downward: DL with 3 before G with 1.
    w.ListDX(0)->PressHeader(1);
    w.ListDX(0)->PressHeader(1);
    EXPECT_EQ(Column(w.ListDX(0), 0), (QStringList{"DL", "G"}));
    testsupport::ExpectCaptionsFit(w, "tarvik-WinDXCC");
    w.Hide();
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinDXCC")) << "hidden, still registered";
}

// The three real-time windows follow a logged QSO and a band change without reading the log.
TEST_F(MultiWindows, RealTimeWindowsFollowTheLog) {
    OpenLog(99);
    LoadCountries();
    AddRows({{"20m", "CW", "W", "", "NY"}});
    Plugin::Rules r = multistest::Made(3, 2);
    r.Multi2 = "DXCC";
    r.MultiOnEachBand = true;
    r.StatesExtraM2 = true;
    r.ShortMultiList = {"NY", "TX"};
    context.contestIdx = 99;
    context.pluginContest = true;
    context.rules = std::make_shared<const Plugin::Rules>(r);
    context.band = "20m";
    context.mode = "CW";
    context.events = &events;
    WinMultiRT &grid = WinMultiRT::Open();
    WinMultiEditRT &text = WinMultiEditRT::Open();
    WinDXCCRT &dxcc = WinDXCCRT::Open();
    // The model may not be ready when Open returns, so the checks wait for the hub, which holds
    // one model for all three windows.
    ASSERT_TRUE(testsupport::PumpUntil([] { return RealTimeHub::Instance().Model() != nullptr; }));
    // WinMultiEditRT is registered as WinMulti2RT, and its place is stored under that name too.
    EXPECT_EQ(AppState::Instance().OpenWindows, (QStringList{"WinMultiRT", "WinMulti2RT", "WinDXCCRT"}));
    ASSERT_EQ(grid.ListMulti->ColumnCount(), 8);
    EXPECT_EQ(Column(grid.ListMulti, 0), (QStringList{"NY", "TX"}));
    // This grid has no sum column, so 20m is column 4 here and not 5 as in WinMulti.
    EXPECT_EQ(grid.ListMulti->Cell(0, 4), "X");
    // The short list appears twice, once for each multiplier; the second pair belongs to m2.
    EXPECT_EQ(text.EditMulti->Text(), "NY TX NY TX ");
    EXPECT_EQ(dxcc.Title(), "DXCCs 20m  (Real Time)");
    EXPECT_EQ(dxcc.EditMulti->Text(), "DL G W ");

    // A QSO logged on 15m: its state and its entity show at once.
    LogEvent e;
    e.kind = LogEvent::Kind::QsoLogged;
    // Names and values are matched by position. The band is 20m and m2 is TX, so the QSO marks
    // column 4 of the TX row and the second TX of the text.
    e.row.names = {"id", "band", "mode", "dxcc", "m1", "m2"};
    e.row.values = {"50", "20m", "CW", "W", "", "TX"};
    events.Publish(e);
    // No event loop runs between Publish and this check, so the windows must be up to date when
    // Publish returns.
    EXPECT_EQ(grid.ListMulti->Cell(1, 4), "X");
    const std::vector<fw::TextArea::Run> runs = text.EditMulti->StyledRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().color, stats::kRtWorked) << "the second TX turned green";
    // A band change shows the counts of the new band.
    context.band = "40m";
    // Changing context alone tells no window; this call makes the hub take up the new band.
    RealTimeHub::Instance().BandModeChanged();
    EXPECT_EQ(dxcc.Title(), "DXCCs 40m  (Real Time)");
    EXPECT_EQ(grid.ListMulti->Cell(1, 4), "X") << "the grid shows every band";
    // Nothing is logged on 40m, so each multiplier is shown as needed there, while the grid keeps
    // its mark in the 20m column.
    for (const fw::TextArea::Run &run : text.EditMulti->StyledRuns())
        EXPECT_EQ(run.color, stats::kRtNeeded) << run.text.toStdString();
    testsupport::ExpectCaptionsFit(grid, "tarvik-WinMultiRT");
    testsupport::ExpectCaptionsFit(text, "tarvik-WinMulti2RT");
    testsupport::ExpectCaptionsFit(dxcc, "tarvik-WinDXCCRT");
    grid.Close();
    text.Close();
    dxcc.Close();
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
    EXPECT_EQ(RealTimeHub::Instance().Model(), nullptr) << "the model goes with the last window";
    QFile prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("<key>WinMulti2RT</key>")) << "its place is kept under its name";
}

} // namespace
