// The direction and distance window: opening with the own station and the stored twilight,
// the table for the chosen day, the call field, the date carry, the gray-line filter, the Now
// button, sorting, the Window menu commands and what it stores. Pictured under the offscreen
// platform.
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/DirectionTable.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "tarvik/windows/WinDirection.h"

#include "common/plist/plist.h"
#include "framework/core/Clock.h"
#include "framework/core/Paths.h"
#include "framework/gui/Graphics.h"

#include <QFile>
#include <QPainter>

using tarvik::WinDirection;
namespace geo = tarvik::geo;

namespace {

class Direction : public geotest::CountryFixture {
protected:
    void SetUp() override {
        geotest::CountryFixture::SetUp();
        QFile::remove(Prefs());
        station = {"DL1ABC", "JO62QM", 0, 0, 0};
        geo::SetStationSource([this] { return station; });
    }
    void TearDown() override {
        if (WinDirection *w = fw::InstanceIfOpen<WinDirection>())
            w->Close();
        geo::SetStationSource({});
        fw::ResetNow();
        geotest::CountryFixture::TearDown();
    }
    static QString Prefs() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }
    static void SetSunBelow(int v) {
        plist p(Prefs());
        p.root->SetInteger("SunBelow", v);
        p.Save();
    }
    static QStringList Column(const WinDirection &w, int col) {
        QStringList out;
        for (int r = 0; r < w.List->ListCount(); ++r)
            out << w.List->Cell(r, col);
        return out;
    }
    geo::StationView station;
};

TEST_F(Direction, OpensWithTheOwnStationTodayAndTheStoredTwilight) {
    SetSunBelow(2);
    WinDirection &w = WinDirection::Open();
    EXPECT_EQ(w.Title(), "Directions and distances seen from DL1ABC (JO62QM)");
    EXPECT_EQ(w.Width(), 740);
    EXPECT_EQ(w.Height(), 440);
    EXPECT_EQ(w.List->Left(), 20);
    EXPECT_EQ(w.List->Width(), 700);
    EXPECT_EQ(w.PushNow->Left(), 650);
    EXPECT_EQ(w.PopDay->ListCount(), 31);
    EXPECT_EQ(w.PopHour->ListCount(), 24);
    EXPECT_EQ(w.PopMinute->ListCount(), 60);
    EXPECT_EQ(w.PopMinute->List(5), "05");
    const QDate today = geo::UtcNow(0).date();
    EXPECT_EQ(w.PopDay->ListIndex(), today.day() - 1);
    EXPECT_EQ(w.PopMonth->ListIndex(), today.month() - 1);
    EXPECT_EQ(w.PopTwilight->Text(), "-18 deg (astronomical)");
    EXPECT_EQ(w.TwilightHoehe, -18);
    EXPECT_FALSE(w.StaticGayInfo->Visible());
    EXPECT_FALSE(w.grayline);
    // The own call's entity moves the viewpoint to its reference locator.
    EXPECT_EQ(w.EditCall->Text(), "DL1ABC");
    EXPECT_EQ(w.StaticDXCC1->Text(), "DL   Fed. Rep. of Germany");
    EXPECT_EQ(w.locator, "JO51AA");
    // One row per entity or sub-area; the first table was computed from the own locator.
    ASSERT_EQ(w.List->ListCount(), 8);
    EXPECT_EQ(Column(w, geo::kColName).at(3), "Western Australia");
    EXPECT_EQ(w.List->Cell(1, geo::kColDist), QString::number(Calculations::CalcDist("JO62QM", "FN20PS")));
    // The dawn follows the stored twilight.
    EXPECT_EQ(w.List->Cell(1, geo::kColDawn), Calculations::CalcSunRise("FN20PS", today.dayOfYear(), -18));
    testsupport::ExpectCaptionsFit(w, "tarvik-WinDirection");
}

TEST_F(Direction, ANewDayRecomputesFromTheCallsLocatorAndCarriesOverMissingDays) {
    // On the 31st of a month the popups open on day 31: April chosen then is 1 May at once.
    fw::SetNow(QDateTime(QDate(2027, 1, 31), QTime(12, 0), Qt::UTC));
    WinDirection &w = WinDirection::Open();
    EXPECT_EQ(w.PopDay->ListIndex(), fw::Today().day() - 1);
    w.EditCall->SetText("W1AW");
    EXPECT_EQ(w.StaticDXCC1->Text(), "W   United States");
    const QString w1 = DXCC::GetDXCC("W1AW", fw::Now()).Locator; // the call area's
    ASSERT_EQ(w1.size(), 6);
    EXPECT_EQ(w.locator, w1);
    const int before = w.CalculationCount();
    w.EditCall->SetText("W");
    EXPECT_EQ(w.locator, w1);
    EXPECT_EQ(w.CalculationCount(), before); // typing never recomputes
    w.EditCall->SetText("W1AW");

    w.PopMonth->SetListIndex(3); // April with day 31 open: 1 May
    EXPECT_EQ(w.PopDay->ListIndex(), 0);
    EXPECT_EQ(w.PopMonth->ListIndex(), 4);
    w.PopMonth->SetListIndex(3); // April 1
    w.PopDay->SetListIndex(30);  // the 31st: 1 May
    EXPECT_EQ(w.PopDay->ListIndex(), 0);
    EXPECT_EQ(w.PopMonth->ListIndex(), 4);
    EXPECT_EQ(w.Title(), "Directions and distances seen from W1AW (" + w1 + ")");
    const int may1 = QDate(fw::Today().year(), 5, 1).dayOfYear();
    EXPECT_EQ(w.List->Cell(0, geo::kColRise), Calculations::CalcSunRise("JO51AA", may1, geo::kHorizon));
    EXPECT_EQ(w.List->Cell(0, geo::kColDeg), QString::number(Calculations::CalcHeading(w1, "JO51AA")));

    // An unknown call falls back to the own locator.
    w.EditCall->SetText("QQ1QQ");
    EXPECT_EQ(w.StaticDXCC1->Text(), "??   Unknown DXCC");
    EXPECT_EQ(w.locator, "JO62QM");
}

TEST_F(Direction, GrayLineFilterKeepsOnlyThePlacesInTheGrayLine) {
    WinDirection &w = WinDirection::Open();
    w.PopMonth->SetListIndex(5);
    w.PopDay->SetListIndex(20); // 21 June
    const QStringList sunrise = Column(w, geo::kColRise);
    // At Sydney's (QF56OD) morning twilight, a minute before its sunrise.
    const int row = int(Column(w, geo::kColLocator).indexOf("QF56OD"));
    ASSERT_GE(row, 0);
    const int rise = geo::ClockMinutes(sunrise.at(row)) - 1;
    w.PopHour->SetListIndex(rise / 60);
    w.PopMinute->SetListIndex(rise % 60);
    const int computed = w.CalculationCount();
    w.BevelGrayLine->Push();
    EXPECT_TRUE(w.grayline);
    EXPECT_TRUE(w.StaticGayInfo->Visible());
    EXPECT_EQ(w.CalculationCount(), computed); // filtered as it stands
    EXPECT_TRUE(Column(w, geo::kColLocator).contains("QF56OD"));
    EXPECT_LT(w.List->ListCount(), 8);
    const int day = QDate(fw::Today().year(), 6, 21).dayOfYear();
    for (int r = 0; r < w.List->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < geo::kDirectionColumns; ++c)
            cells << w.List->Cell(r, c);
        EXPECT_TRUE(geo::InGrayLine(cells, rise, day, w.TwilightHoehe));
    }
    // With the filter on, a new minute rebuilds and filters again.
    w.PopMinute->SetListIndex((rise + 30) % 60);
    EXPECT_EQ(w.CalculationCount(), computed + 1);
    w.BevelGrayLine->Push();
    EXPECT_FALSE(w.grayline);
    EXPECT_FALSE(w.StaticGayInfo->Visible());
    EXPECT_EQ(w.List->ListCount(), 8);
    // Without the filter, hour and minute change nothing.
    const int now = w.CalculationCount();
    w.PopHour->SetListIndex((w.PopHour->ListIndex() + 1) % 24);
    EXPECT_EQ(w.CalculationCount(), now);
}

TEST_F(Direction, NowComputesOnceAndTwilightRewritesOnlyItsColumns) {
    WinDirection &w = WinDirection::Open();
    w.PopMonth->SetListIndex(0);
    w.PopDay->SetListIndex(0);
    const int before = w.CalculationCount();
    w.PushNow->Push();
    EXPECT_EQ(w.CalculationCount(), before + 1);
    const QDateTime now = geo::UtcNow(0);
    EXPECT_EQ(w.PopDay->ListIndex(), now.date().day() - 1);
    EXPECT_EQ(w.PopHour->ListIndex(), now.time().hour());

    const QStringList rise = Column(w, geo::kColRise), daylight = Column(w, geo::kColDaylight);
    w.PopTwilight->SetListIndex(2);
    EXPECT_EQ(w.TwilightHoehe, -18);
    EXPECT_EQ(w.CalculationCount(), before + 1);
    EXPECT_EQ(Column(w, geo::kColRise), rise);
    EXPECT_EQ(Column(w, geo::kColDaylight), daylight);
    const int day = now.date().dayOfYear();
    EXPECT_EQ(w.List->Cell(1, geo::kColDawn), Calculations::CalcSunRise("FN20PS", day, -18));
}

TEST_F(Direction, SortsNumericallyStripesRowsAndNamesTheUnit) {
    station.DistancesIn = 1;
    SetUnit(1);
    WinDirection &w = WinDirection::Open();
    EXPECT_EQ(w.List->Heading(geo::kColDist), "miles");
    w.List->PressHeader(geo::kColCq);
    QList<double> zones;
    for (const QString &z : Column(w, geo::kColCq))
        zones << z.toDouble();
    EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));
    // A new table keeps the chosen order.
    w.PushNow->Push();
    zones.clear();
    for (const QString &z : Column(w, geo::kColCq))
        zones << z.toDouble();
    EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end()));

    QImage img(10, 10, QImage::Format_ARGB32);
    QPainter p(&img);
    fw::Graphics g(p, 10, 10);
    w.List_CellBackgroundPaint(g, 1, 4);
    p.end();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(206, 220, 185));
}

TEST_F(Direction, WindowMenuAndStoredPosition) {
    WinDirection &w = WinDirection::Open();
    w.EditCall->SetText("VK2ABC");
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_EQ(w.Left(), 20);
    EXPECT_EQ(w.Top(), 50);
    EXPECT_FALSE(w._WindowsHide_Action());
    EXPECT_TRUE(w.isMinimized());
    WinDirection &again = WinDirection::Open();
    EXPECT_EQ(&again, &w);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(again.EditCall->Text(), "VK2ABC");
    w.SetBounds(120, 140, 800, 500);
    EXPECT_FALSE(w._WindowsClose_Action());
    plist p(Prefs());
    ASSERT_TRUE(p.root->Exists("WinDirection"));
    plistDict *pos = p.root->child("WinDirection")->child("WindowPos");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->GetInteger("width"), 800);
    EXPECT_EQ(pos->GetInteger("height"), 500);
    EXPECT_FALSE(p.root->Exists("SunBelow"));
    WinDirection &fresh = WinDirection::Open();
    EXPECT_EQ(fresh.Width(), 800);
    EXPECT_EQ(fresh.EditCall->Text(), "DL1ABC");
}

TEST_F(Direction, WithoutOwnLocatorTheViewpointIsTheDefault) {
    station = {"", "", 0, 0, 0};
    WinDirection &w = WinDirection::Open();
    EXPECT_EQ(w.locator, "LL55AA");
    EXPECT_EQ(w.Title(), "Directions and distances seen from  ()");
    w.PushNow->Push();
    EXPECT_EQ(w.Title(), "Directions and distances seen from  (LL55AA)");
    EXPECT_EQ(station.MyLocator, "");
}

} // namespace
