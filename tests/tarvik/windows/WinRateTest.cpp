// The QSO-rate window: opening on the date chart with the lists of the log, the filters and
// the second series, the arrows on both charts, "Show Log", the frame and how it looks.
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/WinRate.h"

using namespace tarvik;
using stattest::Qso;

namespace {

class FakeFullLog : public FullLogFilters {
public:
    FakeFullLog() { SetFullLogFilters(this); }
    ~FakeFullLog() override { SetFullLogFilters(nullptr); }
    void SetFilterIndex(Filter f, int index) override { copies.push_back({f, index}); }
    std::vector<std::pair<Filter, int>> copies;
};

class RateWindow : public stattest::StatWindowTest {
protected:
    // n dates from 2024-10-01, two QSOs a day (one CW before midnight's hour, one SSB at 23z),
    // operators and stations on some.
    void Days(int n) {
        std::vector<Qso> qsos;
        for (int d = 0; d < n; ++d) {
            const QString date = QDate(2024, 10, 1).addDays(d).toString("yyyy-MM-dd");
            qsos.push_back({date + " 00:10:00", "DL1AA", "20m", "CW", "Eu", "DL", 14, "DL1ABC", "A"});
            qsos.push_back({date + " 23:50:00", "K1AA", "40m", "SSB", "NA", "K", 5, "", "B"});
        }
        Add(qsos);
    }
    WinRate &OpenWindow() {
        WinRate &w = WinRate::Open("WWDX");
        Settle(w);
        return w;
    }
    static std::vector<int> Counts(const stats::RateChart &c) {
        std::vector<int> out;
        for (const auto &b : c.bars)
            out.push_back(b.count);
        return out;
    }
};

TEST_F(RateWindow, OpensOnTheDateChartWithTheListsOfTheLog) {
    OpenLog();
    Days(3);
    Add({{"2024-10-02 12:00:00", "G4AA", "20m", "CW", "Eu", "G", 14, "O'Brien", ""}});
    WinRate &w = OpenWindow();
    EXPECT_EQ(w.Title(), "Rate - " + DBModul::DBfile.Path() + " (WWDX)");
    EXPECT_EQ(w.TabPanel1->Value(), 1);
    EXPECT_FALSE(w.PopDate->Visible());
    EXPECT_FALSE(w.CheckLog->Visible());
    QStringList ops;
    for (int i = 0; i < w.PopupShow->ListCount(); ++i)
        ops << w.PopupShow->List(i);
    EXPECT_EQ(ops.mid(0, 2), (QStringList{"All", "Nil"}));
    EXPECT_TRUE(ops.contains("DL1ABC") && ops.contains("O'Brien"));
    EXPECT_EQ(w.PopStation->ListCount(), 4) << "All, Nil, A, B";
    EXPECT_EQ(w.PopDate->List(1), "2024-10-01, Tue");
    EXPECT_EQ(w.PopDate->ListCount(), 4);
    EXPECT_EQ(w.PopLogBand->List(1), "160m");
    EXPECT_EQ(Counts(w.DayBars()), (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(w.DayBars().bars[1].caption, "We 2.10");
    EXPECT_EQ(w.StaticSum->Text(), "7 QSOs found");
    EXPECT_FALSE(w.PopupArrowFwd->isEnabled());
    EXPECT_FALSE(w.PopupArrowBack->isEnabled());
    EXPECT_TRUE(w.PopupShow->isEnabled()) << "the filters come back after the count";
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinRate"));
}

TEST_F(RateWindow, HourChartFollowsTheFiltersAndTheDateArrows) {
    OpenLog();
    Days(3);
    WinRate &w = OpenWindow();
    w.TabPanel1->SetValue(0);
    Settle(w);
    EXPECT_TRUE(w.PopDate->Visible());
    ASSERT_EQ(w.HourBars().bars.size(), 24u);
    EXPECT_EQ(w.HourBars().bars[0].count, 3);
    EXPECT_EQ(w.HourBars().bars[23].count, 3);
    EXPECT_EQ(w.StaticSum->Text(), "6 QSOs found");
    // Date "All": forward selects the oldest date, back stays off until the second date.
    EXPECT_TRUE(w.PopupArrowFwd->isEnabled());
    EXPECT_FALSE(w.PopupArrowBack->isEnabled());
    const struct {
        bool forward;
        int index;
        bool fwd, back;
    } steps[] = {{true, 1, true, false},
                 {true, 2, true, true},
                 {true, 3, false, true},
                 {false, 2, true, true},
                 {false, 1, true, false}};
    for (const auto &s : steps) {
        (s.forward ? w.PopupArrowFwd : w.PopupArrowBack)->Push();
        Settle(w);
        EXPECT_EQ(w.PopDate->ListIndex(), s.index);
        EXPECT_EQ(w.PopupArrowFwd->isEnabled(), s.fwd) << s.index;
        EXPECT_EQ(w.PopupArrowBack->isEnabled(), s.back) << s.index;
    }
    EXPECT_EQ(w.StaticSum->Text(), "2 QSOs found");
    w.PopupArrowBack->Push(); // disabled: nothing
    EXPECT_EQ(w.PopDate->ListIndex(), 1);

    w.PopDate->SetListIndex(0);
    w.PopLogBand->SelectText("40m");
    Settle(w);
    EXPECT_EQ(w.HourBars().bars[23].count, 3);
    EXPECT_EQ(w.HourBars().bars[0].count, 0);
    EXPECT_EQ(w.HourBars().bars[23].height, stats::kRateFullBar);
    w.PopLogBand->SetListIndex(0);
    w.PopupShow->SelectText("Nil");
    Settle(w);
    EXPECT_EQ(w.StaticSum->Text(), "3 QSOs found") << "the QSOs without an operator";
}

TEST_F(RateWindow, AModeDropsTheSecondSeries) {
    OpenLog();
    Days(2);
    WinRate &w = OpenWindow();
    w.TabPanel1->SetValue(0);
    Settle(w);
    w.Pop2nd->SelectText("SSB");
    Settle(w);
    EXPECT_TRUE(w.HourBars().second);
    EXPECT_EQ(w.HourBars().bars[23].count2, 2);
    EXPECT_EQ(w.HourBars().bars[0].count2, 0);
    EXPECT_TRUE(w.Pop2nd->isEnabled());

    w.PopLogMode->SelectText("CW");
    Settle(w);
    EXPECT_EQ(w.Pop2nd->ListIndex(), 0);
    EXPECT_FALSE(w.Pop2nd->isEnabled());
    EXPECT_FALSE(w.HourBars().second);
    EXPECT_EQ(w.StaticSum->Text(), "2 QSOs found");
    // A mode chosen while the second mode is "None" counts as well.
    w.PopLogMode->SelectText("SSB");
    Settle(w);
    EXPECT_EQ(w.HourBars().bars[23].count, 2);
    EXPECT_EQ(w.HourBars().bars[0].count, 0);
    w.PopLogMode->SetListIndex(0);
    Settle(w);
    EXPECT_TRUE(w.Pop2nd->isEnabled());
    EXPECT_EQ(w.Pop2nd->ListIndex(), 0);
}

TEST_F(RateWindow, TheDateChartPagesByFourteenDates) {
    OpenLog();
    Days(15);
    WinRate &w = OpenWindow();
    EXPECT_EQ(w.DayBars().bars.size(), 14u);
    EXPECT_TRUE(w.PopupArrowFwd->isEnabled());
    EXPECT_FALSE(w.PopupArrowBack->isEnabled());
    w.PopupArrowFwd->Push();
    Settle(w);
    EXPECT_EQ(w.PageStart(), 1);
    EXPECT_EQ(w.DayBars().bars.front().caption, "We 2.10");
    EXPECT_EQ(w.DayBars().bars.back().caption, "Tu 15.10");
    EXPECT_FALSE(w.PopupArrowFwd->isEnabled());
    EXPECT_TRUE(w.PopupArrowBack->isEnabled());
    // The hour chart and back: the date chart shows the same page, with its own arrows.
    w.TabPanel1->SetValue(0);
    Settle(w);
    w.TabPanel1->SetValue(1);
    Settle(w);
    EXPECT_EQ(w.PageStart(), 1);
    EXPECT_FALSE(w.PopupArrowFwd->isEnabled());
    EXPECT_TRUE(w.PopupArrowBack->isEnabled());
    w.PopupArrowBack->Push();
    Settle(w);
    EXPECT_EQ(w.PageStart(), 0);
    EXPECT_TRUE(w.PopupArrowFwd->isEnabled());
    EXPECT_FALSE(w.PopupArrowBack->isEnabled());
}

TEST_F(RateWindow, ShowLogCopiesTheFiltersAndTheHourOfAPressedBar) {
    OpenLog();
    Days(2);
    FakeFullLog full;
    WinRate &w = OpenWindow();
    w.PopLogCnt->SetListIndex(2);
    Settle(w);
    EXPECT_TRUE(full.copies.empty()) << "nothing while Show Log is off";
    w.TabPanel1->SetValue(0);
    Settle(w);
    w.CheckLog->SetValue(true);
    using F = FullLogFilters;
    EXPECT_EQ(
        full.copies,
        (std::vector<std::pair<F::Filter, int>>{
            {F::Continent, 2}, {F::Band, 0}, {F::Mode, 0}, {F::Station, 0}, {F::Operator, 0}, {F::Date, 0}}));
    full.copies.clear();
    w.Rec_MouseDown(7);
    w.PopStation->SetListIndex(1);
    Settle(w);
    w.Pop2nd->SetListIndex(1); // has no twin
    Settle(w);
    EXPECT_EQ(full.copies, (std::vector<std::pair<F::Filter, int>>{{F::Hour, 8}, {F::Station, 1}}));
}

TEST_F(RateWindow, ANewerFilterReplacesACountUnderWay) {
    OpenLog();
    Days(3);
    WinRate &w = OpenWindow();
    w.TabPanel1->SetValue(0);
    w.PopLogBand->SelectText("20m");
    w.PopLogBand->SelectText("40m");
    Settle(w);
    EXPECT_EQ(w.HourBars().bars[23].count, 3);
    EXPECT_EQ(w.HourBars().bars[0].count, 0);
}

TEST_F(RateWindow, EmptyLogAndNoLog) {
    OpenLog();
    WinRate &w = OpenWindow();
    EXPECT_TRUE(w.DayBars().bars.empty());
    EXPECT_EQ(w.StaticSum->Text(), "0 QSOs found");
    EXPECT_EQ(w.PopDate->ListCount(), 1);
    w.TabPanel1->SetValue(0);
    Settle(w);
    EXPECT_EQ(w.HourBars().total, 0);
    EXPECT_FALSE(w.HourBars().showAverage);
    ExpectTextsFit(*w.HourChart, "empty hour chart");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinRate-empty");
    w.Close();
    DBModul::Close();
    WinRate &none = WinRate::Open("WWDX");
    EXPECT_FALSE(none.Counting());
    EXPECT_EQ(none.Title(), "Rate");
    none.TabPanel1->SetValue(0);
    none.PopLogBand->SetListIndex(3);
    EXPECT_FALSE(none.Counting());
    EXPECT_TRUE(none.HourBars().bars.empty());
}

TEST_F(RateWindow, KeepsItsPlaceAndAnswersTheWindowMenu) {
    OpenLog();
    WinRate &w = OpenWindow();
    w.SetBounds(100, 120, 1000, 520);
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_EQ(w.Left(), 20);
    EXPECT_EQ(w.Top(), 50);
    EXPECT_TRUE(w._WindowHide_Action());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinRate")) << "minimised, still open";
    EXPECT_EQ(&WinRate::Open("WWDX"), &w);
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w._WindowClose_Action());
    EXPECT_FALSE(AppState::Instance().IsOpenWindow("WinRate"));
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    EXPECT_EQ(prefs.root->GetType("WinRate"), "dict");
    EXPECT_EQ(prefs.root->child("WinRate")->child("WindowPos")->GetInteger("width", 0), 1000);
    WinRate &again = OpenWindow();
    EXPECT_EQ(again.Width(), 1000);
}

TEST_F(RateWindow, LooksWithAFilledLogAndAnEmptyOne) {
    OpenLog();
    std::vector<Qso> qsos;
    for (int i = 0; i < 1200; ++i)
        qsos.push_back({QString("2024-10-%1 %2:%3:00")
                            .arg(1 + (i * 7) % 16, 2, 10, QChar('0'))
                            .arg((i * i) % 24, 2, 10, QChar('0'))
                            .arg(i % 60, 2, 10, QChar('0')),
                        "DL1AA", i % 3 ? "20m" : "40m", i % 3 ? "CW" : "SSB"});
    Add(qsos);
    WinRate &w = OpenWindow();
    w.Pop2nd->SelectText("CW");
    Settle(w);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinRate-days");
    ExpectTextsFit(*w.DayChart, "date chart");
    w.TabPanel1->SetValue(0);
    Settle(w);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinRate-hours");
    ExpectTextsFit(*w.HourChart, "hour chart");
    w.SetBounds(w.Left(), w.Top(), 1400, 800);
    Settle(w);
    testsupport::Screenshot(w, "tarvik-WinRate-large");
    ExpectTextsFit(*w.HourChart, "hour chart, large window");
}

} // namespace
