// The two-point calculator: the own call fills place A, a locator for place B gives
// distance and headings, decimal and degree entry make locators, values out of range are
// refused, and the day, month and twilight popups steer the sun times. Pictured under the
// offscreen platform.
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/Calculator.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"
#include "tarvik/windows/WinLocator.h"

#include "common/country/Calculations.h"
#include "common/plist/plist.h"
#include "framework/core/Clock.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QFile>

using tarvik::WinLocator;
namespace geo = tarvik::geo;

namespace {

// Supplies the own station to the calculator through a callback that reads the station member each
// time, so a test can change a field, such as the distance unit, while the window is open.
class Locator : public geotest::CountryFixture {
protected:
    void SetUp() override {
        geotest::CountryFixture::SetUp();
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        station = {"DL1ABC", "JO62QM", 0, 0, 0};
        geo::SetStationSource([this] { return station; });
    }
    // The window closes first, while the station source still answers. The source holds this
    // fixture's pointer and must be taken back before the fixture goes; ResetNow ends a date set
    // by a test.
    void TearDown() override {
        if (WinLocator *w = fw::InstanceIfOpen<WinLocator>())
            w->Close();
        geo::SetStationSource({});
        fw::ResetNow();
        geotest::CountryFixture::TearDown();
    }
    geo::StationView station;
};

TEST_F(Locator, OpensWithTheOwnCallInPlaceA) {
    WinLocator &w = WinLocator::Open();
    const WinLocator::Place &a = w.place[0], &b = w.place[1];
    EXPECT_EQ(w.Title(), "Direction and distance calculation");
    EXPECT_EQ(w.Width(), 709);
    EXPECT_EQ(w.Height(), 457);
    EXPECT_EQ(a.EditCall->Text(), "DL1ABC");
    EXPECT_EQ(a.StaticDXCC->Text(), "DL   Fed. Rep. of Germany");
    EXPECT_EQ(a.StaticInfo->Text(), "Cnt: EU   CQ: 14   ITU: 28");
    // The locator comes from the country data for the call, not from the station's own JO62QM.
    EXPECT_EQ(a.EditLocator->Text(), "JO51AA");
    // The coordinates are the centre of the smallest square. JO51AA starts at 51 N 10 E and is 2.5
    // minutes high and 5 wide, so the centre lies 1.25 and 2.5 minutes further: 51 deg 1 min 15 s
    // and 10 deg 2 min 30 s.
    EXPECT_EQ(a.EditNorth->Text(), "51.0208333");
    EXPECT_EQ(a.EditEast->Text(), "10.0416667");
    EXPECT_EQ(a.EditGrad->Text(), "51");
    EXPECT_EQ(a.EditMin->Text(), "1");
    EXPECT_EQ(a.EditSec->Text(), "15");
    EXPECT_EQ(a.EditGradE->Text(), "10");
    EXPECT_EQ(a.EditMinE->Text(), "2");
    EXPECT_EQ(a.EditSecE->Text(), "30");
    const int today = geo::UtcNow(0).date().dayOfYear();
    EXPECT_EQ(a.StaticSunRise->Text(), Calculations::CalcSunRise("JO51AA", today, geo::kHorizon));
    EXPECT_EQ(a.StaticTwilight->Text(), geo::TwilightLength(a.StaticSunRise->Text(), "JO51AA", today, -6));
    EXPECT_EQ(b.EditCall->Text(), "");
    EXPECT_EQ(b.StaticDXCC->Text(), "DXCC");
    EXPECT_EQ(b.StaticSunRise->Text(), "0000z");
    EXPECT_EQ(w.StaticDist->Text(), "");
    EXPECT_EQ(w.StaticText1(8)->Text(), "Direction A --> B:");
    EXPECT_EQ(w.PopDay1->ListCount(), 31);
    EXPECT_EQ(w.PopTwilight->List(0), " -6 deg (civil)");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinLocator");
}

TEST_F(Locator, LocatorBGivesDistanceAndHeadingsInTheUnit) {
    WinLocator &w = WinLocator::Open();
    WinLocator::Place &b = w.place[1];
    // Setting the text is enough to compute the results; the field need not be left as with the
    // coordinates.
    b.EditLocator->SetText("FN20PS");
    EXPECT_EQ(w.StaticDist->Text(), QString::number(Calculations::CalcDist("JO51AA", "FN20PS")) + " km");
    EXPECT_EQ(w.StaticAB->Text(), QString::number(Calculations::CalcHeading("JO51AA", "FN20PS")) + " deg");
    EXPECT_EQ(w.StaticBA->Text(), QString::number(Calculations::CalcHeading("FN20PS", "JO51AA")) + " deg");
    for (int unit : {1, 2}) {
        station.DistancesIn = unit;
        SetUnit(unit);
        // A locator that differs from the one before makes this a real change of text, and the
        // distance is computed anew in the unit just set.
        b.EditLocator->SetText(unit == 1 ? "FN20PT" : "FN20PU");
        EXPECT_TRUE(w.StaticDist->Text().endsWith(unit == 1 ? " miles" : " nm"))
            << w.StaticDist->Text().toStdString();
    }
    // An incomplete locator empties the results and keeps B's sun times.
    const QString rise = b.StaticSunRise->Text();
    b.EditLocator->SetText("FN20P");
    EXPECT_EQ(w.StaticDist->Text(), "");
    EXPECT_EQ(w.StaticAB->Text(), "");
    EXPECT_EQ(b.StaticSunRise->Text(), rise);
    // Leaving it writes nothing but empties the call.
    b.EditCall->SetText("W1AW");
    EXPECT_EQ(b.EditLocator->Text(), DXCC::GetDXCC("W1AW", fw::Now()).Locator);
    // Leaving the field with five characters keeps the coordinates of the last complete locator.
    // The call is emptied, since it no longer belongs to the text, but its country line stays.
    b.EditLocator->SetText("FN20P");
    const QString north = b.EditNorth->Text();
    b.EditLocator->LostFocus();
    EXPECT_EQ(b.EditNorth->Text(), north);
    EXPECT_EQ(b.EditCall->Text(), "");
    EXPECT_EQ(b.StaticDXCC->Text(), "W   United States");
}

TEST_F(Locator, DecimalAndDegreeEntryMakeLocators) {
    WinLocator &w = WinLocator::Open();
    WinLocator::Place &a = w.place[0];
    a.EditEast->SetText("-3.75");
    a.EditNorth->SetText("40.5");
    // The locator is made when a coordinate field is left. For 3.75 W, 40.5 N: 176.25 degrees from
    // the date line give I, 8 and D, 130.5 from the south pole N, 0 and M, hence IN80DM. A typed
    // position also empties the call.
    a.EditNorth->LostFocus();
    EXPECT_EQ(a.EditLocator->Text(), "IN80DM");
    EXPECT_EQ(a.EditCall->Text(), "");
    EXPECT_EQ(a.EditGrad->Text(), "40");
    EXPECT_EQ(a.EditMin->Text(), "30");

    a.EditGrad->SetText("48");
    a.EditMin->SetText("30");
    a.EditSec->SetText("36");
    a.EditEast->SetText("11.5");
    // Leaving a degree field turns degrees, minutes and seconds into the decimal value: 48 + 30/60
    // + 36/3600 = 48.51. The longitude typed as a decimal goes into the same locator.
    a.EditSec->LostFocus();
    EXPECT_EQ(a.EditNorth->Text(), "48.51");
    EXPECT_EQ(a.EditLocator->Text(), "JN58SM");

    // South of the equator by less than a degree keeps its sign.
    a.EditNorth->SetText("-0.5");
    // A whole number cannot hold the sign of zero, so the field's text keeps it as -0. Without it,
    // leaving the minutes would turn 0 deg 30 min into +0.5, north of the equator.
    EXPECT_EQ(a.EditGrad->Text(), "-0");
    a.EditMin->LostFocus();
    EXPECT_EQ(a.EditNorth->Text(), "-0.5");
    EXPECT_EQ(a.EditLocator->Text(), geo::LocatorAt(11.5, -0.5));
}

TEST_F(Locator, ValuesOutOfRangeAreRefusedWithAMessage) {
    WinLocator &w = WinLocator::Open();
    WinLocator::Place &a = w.place[0];
    // The beep count runs on through the whole program, so the test compares with the count taken
    // here.
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    a.EditNorth->SetText("123");
    // The degree fields follow the decimal text at once, even out of range; the range check waits
    // until the field is left.
    EXPECT_EQ(a.EditGrad->Text(), "123");
    a.EditNorth->LostFocus();
    EXPECT_EQ(fw::DialogScript::Last().text, "The latitude must lie between -90 and 90 degrees.");
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    // A refusal puts back the last accepted position and leaves the call alone, unlike an accepted
    // entry, which empties it.
    EXPECT_EQ(a.EditLocator->Text(), "JO51AA");
    EXPECT_EQ(a.EditNorth->Text(), "51.0208333");
    EXPECT_EQ(a.EditCall->Text(), "DL1ABC");

    // Limits pass: 90 north gives the last square.
    a.EditNorth->SetText("90");
    a.EditEast->SetText("180");
    a.EditEast->LostFocus();
    // At exactly 90 and 180 plain division would give an index one past the last letter (360 / 20
    // = 18, while R is 17), so the limits are drawn into the last square.
    EXPECT_EQ(a.EditLocator->Text(), "RR99XX");

    // 90 degrees and 30 minutes, and 60 minutes, are refused.
    fw::DialogScript::Push("OK");
    a.EditGrad->SetText("90");
    // Each field is within its own range, but together they make 90.5 degrees, so the sum is what
    // has to be checked. The minutes return to 0, as in the accepted 90.
    a.EditMin->SetText("30");
    a.EditMin->LostFocus();
    EXPECT_EQ(fw::DialogScript::Last().text, "The latitude must lie between -90 and 90 degrees.");
    EXPECT_EQ(a.EditMin->Text(), "0");
    EXPECT_EQ(a.EditNorth->Text(), "90");
    fw::DialogScript::Push("OK");
    a.EditGrad->SetText("10");
    // The seconds of the longitude are refused although 60 would only carry into the minutes. The
    // 10 degrees typed just before are not taken over either: the locator stays RR99XX.
    a.EditSecE->SetText("60");
    a.EditSecE->LostFocus();
    EXPECT_EQ(fw::DialogScript::Last().text, "Minutes and seconds must lie between 0 and 59.");
    EXPECT_EQ(a.EditSecE->Text(), "0");
    EXPECT_EQ(a.EditLocator->Text(), "RR99XX");
}

TEST_F(Locator, DayMonthAndTwilightSteerTheSunTimes) {
    // Set before the window opens, since the popups start on the current date. Both month changes
    // below depend on starting at day 31.
    fw::SetNow(QDateTime(QDate(2026, 3, 31), QTime(12, 0), Qt::UTC)); // opens on day 31
    plist p(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    // The popup's index is stored and gives the sun's height as -6 * (index + 1): 0 is -6, 1 is
    // -12, 2 is -18. It must be saved before Open, which reads it.
    p.root->SetInteger("SunBelow", 1);
    p.Save();
    WinLocator &w = WinLocator::Open();
    WinLocator::Place &a = w.place[0], &b = w.place[1];
    EXPECT_EQ(w.TwilightHoehe, -12);
    EXPECT_EQ(w.PopTwilight->ListIndex(), 1);
    b.EditCall->SetText("JW5E");
    EXPECT_EQ(b.EditLocator->Text(), "JQ78TF");
    // The day and month popups count from 0, so day 31 is index 30 and April is index 3.
    EXPECT_EQ(w.PopDay1->ListIndex(), fw::Today().day() - 1);
    w.PopMonth1->SetListIndex(3); // April with day 31 open: 1 May
    EXPECT_EQ(w.PopDay1->ListIndex(), 0);
    EXPECT_EQ(w.PopMonth1->ListIndex(), 4);
    // The day is 1 by now, so April is kept; the overflow comes from the day popup this time and
    // must end on the same 1 May.
    w.PopMonth1->SetListIndex(3);
    w.PopDay1->SetListIndex(30); // 31 April: 1 May
    EXPECT_EQ(w.PopDay1->ListIndex(), 0);
    EXPECT_EQ(w.PopMonth1->ListIndex(), 4);
    // The sun times work with the day of the year: 1 May 2026 is 31 + 28 + 31 + 30 + 1 = 121.
    const int may1 = QDate(fw::Today().year(), 5, 1).dayOfYear();
    EXPECT_EQ(a.StaticSunRise->Text(), Calculations::CalcSunRise("JO51AA", may1, geo::kHorizon));
    EXPECT_EQ(b.StaticSunSet->Text(), Calculations::CalcSunSet("JQ78TF", may1, geo::kHorizon));
    // Svalbard at midsummer: no sunset, no twilight length.
    w.PopMonth1->SetListIndex(5);
    w.PopDay1->SetListIndex(20);
    EXPECT_EQ(b.StaticSunRise->Text(), "++++");
    EXPECT_EQ(b.StaticTwilight->Text(), "----");
    const QString riseA = a.StaticSunRise->Text();
    w.PopTwilight->SetListIndex(2);
    EXPECT_EQ(w.TwilightHoehe, -18);
    // The chosen twilight changes its length only; sunrise is computed for the fixed horizon and
    // must stay as it was.
    EXPECT_EQ(a.StaticSunRise->Text(), riseA);
    const int june21 = QDate(fw::Today().year(), 6, 21).dayOfYear();
    EXPECT_EQ(a.StaticTwilight->Text(), geo::TwilightLength(riseA, "JO51AA", june21, -18));
    // An unknown call empties the locator and the results.
    b.EditCall->SetText("QQ1QQ");
    EXPECT_EQ(b.StaticDXCC->Text(), "??   Unknown DXCC");
    EXPECT_EQ(b.StaticInfo->Text(), "Cnt: ??   CQ: 0   ITU: 0");
    EXPECT_EQ(b.EditLocator->Text(), "");
    EXPECT_EQ(w.StaticDist->Text(), "");
}

TEST_F(Locator, WindowCommandsAndStoredFrame) {
    WinLocator &w = WinLocator::Open();
    w.place[1].EditLocator->SetText("FN20PS");
    EXPECT_TRUE(w._WindowsHide_Action());
    // Hiding keeps the instance, so Open returns the same window with its entries in place.
    EXPECT_EQ(&WinLocator::Open(), &w);
    EXPECT_EQ(w.place[1].EditLocator->Text(), "FN20PS");
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_EQ(w.Left(), 20);
    EXPECT_EQ(w.Top(), 50);
    EXPECT_TRUE(w._WindowsClose_Action());
    // Loaded after the close, which stores the frame; the 20 is the left edge set by the reset
    // above.
    plist p(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    ASSERT_TRUE(p.root->Exists("WinLocator"));
    EXPECT_EQ(p.root->child("WinLocator")->child("WindowPos")->GetInteger("left"), 20);
    WinLocator &fresh = WinLocator::Open();
    // The frame is kept between windows, the entries are not: place B of a new window starts
    // empty.
    EXPECT_EQ(fresh.place[1].EditLocator->Text(), "");
}

} // namespace
