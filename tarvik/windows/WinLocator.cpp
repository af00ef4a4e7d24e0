/*
 * Works out distance, headings both ways and sun times for two places, each entered as a call, a
 * locator, decimal coordinates or degrees, minutes and seconds. The locator field is the hub: the
 * other ways of entry end by writing it, and EditLocator_TextChange derives the results from the
 * two locators. The way back, from locator to coordinates, is taken only when the locator field
 * loses focus, when a call is looked up or when a bad value is refused. The date and the twilight
 * choice are shared by both places. Handlers take the place as p, 0 for A and 1 for B.
 */
#include "tarvik/windows/WinLocator.h"

#include "framework/core/Clock.h"
#include "tarvik/geo/Calculator.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/Calculations.h"
#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QDateTime>

#include <cmath>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
// Turns the radians of GetLat and GetLong into the degrees that the fields show: pi / 4 * 180 / pi
// = 45.
constexpr double kPi = 3.141592653589793;
const QStringList kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The order is fixed: the stored SunBelow value and TwilightOfIndex both go by the position in
// this list.
const QStringList kTwilights{" -6 deg (civil)", "-12 deg (nautical)", "-18 deg (astronomical)"};

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// The captions: index, text, left, top, width.
struct Caption {
    // The position in the control set StaticText1. Indexes 5 and 6 are the two place headings,
    // which the caption helper sets larger and bold.
    int index;
    const char *text;
    int left, top, width;
};

} // namespace

// Instance hands out the one window of this class, so a repeated call shows the same window with
// its entries.
WinLocator &WinLocator::Open() {
    WinLocator &w = fw::Instance<WinLocator>();
    w.Show();
    return w;
}

WinLocator::WinLocator() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Direction and distance calculation"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 709, 457);
    SetResizable(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    CreateControls();
    AddMenuHandlers();
}

// Creates the controls first and attaches the handlers at the end. The order of the creating lines
// is the tab order, so moving one for tidiness changes how the keyboard walks through the window.
void WinLocator::CreateControls() {
    auto field = [this](const QString &name, int l, int t, int w) {
        auto *f = new fw::TextField(this, l, t, w, 22);
        f->SetName(name);
        f->SetTextSize(12);
        f->SetBackColor(kFieldBack);
        f->SetTextColor(Qt::black);
        return f;
    };
    auto label = [this](const QString &name, int l, int t, int w, const QString &text) {
        auto *c = new fw::Label(this, l, t, w, 20, text);
        c->SetName(name);
        c->SetTextSize(12);
        c->SetTextColor(Qt::black);
        return c;
    };
    // The captions share one name and are told apart by their index in StaticText1.
    auto caption = [this](const Caption &c) {
        auto *l = new fw::Label(this, c.left, c.top, c.width, 20, QString::fromUtf8(c.text));
        l->SetName(QStringLiteral("StaticText1"));
        l->SetTextSize(c.index == 5 || c.index == 6 ? 16 : 12);
        l->SetBold(c.index == 5 || c.index == 6);
        l->SetTextColor(Qt::black);
        StaticText1.Add(l, c.index);
    };
    // The masks give a call 15 places and a locator 6.
    const QString callMask = ">" + QString(15, QLatin1Char('&'));
    const QString locatorMask = ">" + QString(6, QLatin1Char('&'));
    const QString twoDigits = QStringLiteral("##");

    // In tab order (creation order).
    Place &a = place[0], &b = place[1];
    a.EditCall = field("EditCall1", 100, 120, 80);
    a.EditCall->SetMask(callMask);
    a.StaticDXCC = label("StaticDXCC1", 100, 60, 250, "DXCC");
    caption({0, "DXCC:", 20, 60, 60});
    caption({1, "Call:", 20, 120, 60});
    a.EditLocator = field("EditLocator1", 100, 150, 80);
    a.EditLocator->SetMask(locatorMask);
    caption({2, "Locator:", 20, 150, 60});
    a.EditNorth = field("EditNorth1", 100, 180, 80);
    a.EditNorth->SetLimitText(11);
    caption({3, "North:", 20, 180, 60});
    a.EditEast = field("EditEast1", 100, 210, 80);
    a.EditEast->SetLimitText(11);
    caption({4, "East:", 20, 210, 60});
    b.StaticDXCC = label("StaticDXCC2", 413, 60, 250, "DXCC");
    caption({5, "Location A", 100, 29, 100});
    caption({6, "Location B", 413, 29, 100});
    caption({7, "Distance:", 202, 356, 120});
    caption({8, "Direction A --> B:", 202, 386, 125});
    caption({9, "Direction B --> A:", 202, 416, 125});
    StaticDist = label("StaticDist", 352, 356, 80, "0 km");
    StaticAB = label("StaticAB", 352, 386, 80, "0 deg");
    StaticBA = label("StaticBA", 352, 416, 80, "0 deg");
    a.StaticInfo = label("StaticInfo1", 100, 90, 250, "Cnt:");
    caption({10, "Info:", 20, 90, 60});
    b.StaticInfo = label("StaticInfo2", 413, 90, 250, "Cnt:");
    a.EditGrad = field("EditGrad1", 200, 180, 45);
    a.EditMin = field("EditMin1", 276, 180, 25);
    a.EditSec = field("EditSec1", 333, 180, 25);
    caption({11, "deg", 245, 182, 30});
    caption({12, "min", 302, 182, 30});
    caption({13, "sec", 360, 182, 30});
    a.EditGradE = field("EditGrad11", 200, 210, 45);
    a.EditMinE = field("EditMin11", 276, 210, 25);
    a.EditSecE = field("EditSec11", 333, 210, 25);
    caption({14, "deg", 245, 212, 30});
    b.EditCall = field("EditCall2", 413, 120, 80);
    b.EditCall->SetMask(callMask);
    caption({15, "min", 302, 212, 30});
    b.EditLocator = field("EditLocator2", 413, 150, 80);
    b.EditLocator->SetMask(locatorMask);
    caption({16, "sec", 360, 212, 30});
    b.EditNorth = field("EditNorth2", 413, 180, 80);
    b.EditEast = field("EditEast2", 413, 210, 80);
    b.EditGrad = field("EditGrad2", 513, 180, 45);
    b.EditMin = field("EditMin2", 589, 180, 25);
    b.EditSec = field("EditSec2", 646, 180, 25);
    caption({17, "deg", 558, 182, 30});
    caption({18, "min", 615, 182, 30});
    caption({19, "sec", 673, 182, 30});
    b.EditGradE = field("EditGrad22", 513, 210, 45);
    b.EditMinE = field("EditMin22", 589, 210, 25);
    b.EditSecE = field("EditSec22", 646, 210, 25);
    caption({20, "deg", 558, 212, 30});
    caption({21, "min", 615, 212, 30});
    caption({22, "sec", 673, 212, 30});
    a.StaticSunRise = label("StaticSunRise1", 100, 240, 60, "0000z");
    caption({23, "Sunrise:", 20, 240, 60});
    a.StaticSunSet = label("StaticSunSet1", 100, 270, 60, "0000z");
    caption({24, "Sunset:", 20, 270, 60});
    b.StaticSunRise = label("StaticSunRise2", 413, 240, 60, "0000z");
    b.StaticSunSet = label("StaticSunSet2", 413, 270, 60, "0000z");
    PopDay1 = new fw::PopupMenu(this, 217, 255, 60, 20);
    PopDay1->SetName(QStringLiteral("PopDay1"));
    PopDay1->SetTextSize(12);
    PopMonth1 = new fw::PopupMenu(this, 290, 255, 60, 20);
    PopMonth1->SetName(QStringLiteral("PopMonth1"));
    PopMonth1->SetTextSize(12);
    PopMonth1->AddRows(kMonths);
    // The Change handlers are attached further down, so this first choice does not start a
    // calculation while controls are still missing.
    PopMonth1->SetListIndex(0);
    caption({25, "Twilight:", 20, 300, 60});
    a.StaticTwilight = label("StaticTwilight1", 100, 300, 60, "120 min");
    b.StaticTwilight = label("StaticTwilight2", 413, 300, 60, "120 min");
    PopTwilight = new fw::PopupMenu(this, 201, 300, 180, 20);
    PopTwilight->SetName(QStringLiteral("PopTwilight"));
    PopTwilight->SetTextSize(12);
    PopTwilight->AddRows(kTwilights);
    PopTwilight->SetListIndex(0);

    // Both places get the same handlers, told apart by p, which the lambdas copy along with i; a
    // reference to either loop variable would dangle once the loop has ended. For the degree
    // fields i is 0 for degrees, 1 for minutes and 2 for seconds, as EditDms_LostFocus expects.
    for (int p = 0; p < 2; ++p) {
        Place &s = place[size_t(p)];
        for (fw::TextField *f : {s.EditMin, s.EditSec, s.EditMinE, s.EditSecE})
            f->SetMask(twoDigits);
        s.EditCall->TextChange = [this, p] { EditCall_TextChange(p); };
        s.EditLocator->TextChange = [this, p] { EditLocator_TextChange(p); };
        s.EditLocator->LostFocus = [this, p] { EditLocator_LostFocus(p); };
        s.EditNorth->TextChange = [this, p] { EditNorth_TextChange(p); };
        s.EditNorth->LostFocus = [this, p] { EditDecimal_LostFocus(p, true); };
        s.EditEast->TextChange = [this, p] { EditEast_TextChange(p); };
        s.EditEast->LostFocus = [this, p] { EditDecimal_LostFocus(p, false); };
        fw::TextField *north[] = {s.EditGrad, s.EditMin, s.EditSec};
        fw::TextField *east[] = {s.EditGradE, s.EditMinE, s.EditSecE};
        for (int i = 0; i < 3; ++i) {
            north[i]->LostFocus = [this, p, i] { EditDms_LostFocus(p, true, i); };
            east[i]->LostFocus = [this, p, i] { EditDms_LostFocus(p, false, i); };
        }
    }
    place[0].EditCall->Open = [this] { EditCall1_Open(); };
    PopDay1->Open = [this] { PopDay1_Open(); };
    PopDay1->Change = [this] { PopDate_Change(); };
    PopMonth1->Open = [this] { PopMonth1_Open(); };
    PopMonth1->Change = [this] { PopDate_Change(); };
    PopTwilight->Change = [this] { PopTwilight_Change(); };
    // Has to come last, since it uses the pointers to the finished controls.
    NameControls();
}

// What a screen reader calls the fields: the caption of their row and the place they are for.
void WinLocator::NameControls() {
    for (int p = 0; p < 2; ++p) {
        const Place &s = place[size_t(p)];
        const QString at = p == 0 ? QStringLiteral(" A") : QStringLiteral(" B");
        const std::pair<fw::TextField *, const char *> fields[] = {
            {s.EditCall, "Call"},         {s.EditLocator, "Locator"},    {s.EditNorth, "North"},
            {s.EditEast, "East"},         {s.EditGrad, "North degrees"}, {s.EditMin, "North minutes"},
            {s.EditSec, "North seconds"}, {s.EditGradE, "East degrees"}, {s.EditMinE, "East minutes"},
            {s.EditSecE, "East seconds"},
        };
        // The place is appended to the name, giving for example "North minutes B", so that the
        // equal fields of the two places can be told apart by ear.
        for (const auto &[field, name] : fields)
            field->setAccessibleName(QLatin1String(name) + at);
    }
    PopDay1->setAccessibleName(QStringLiteral("Day"));
    PopMonth1->setAccessibleName(QStringLiteral("Month"));
    PopTwilight->setAccessibleName(QStringLiteral("Sun below horizon"));
}

// ---- opening and closing

void WinLocator::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinLocator"), *this);
    const int sunBelow = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // A stored value outside the three entries is ignored, and the menu stays at the first one
    // chosen in CreateControls.
    if (sunBelow >= 0 && sunBelow <= 2)
        PopTwilight->SetListIndex(sunBelow);
}

// Loads the file anew before writing, as the LAN window keeps its position in the same one.
void WinLocator::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinLocator"), *this);
    prefs.Save();
}

void WinLocator::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinLocator::_WindowsClose_Action() {
    Close();
    return true;
}

bool WinLocator::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

bool WinLocator::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

// ---- sun date and twilight

int WinLocator::SunDay() const {
    // The menus hold no year, so the current one is used; it matters, as day 60 is 1 March in a
    // common year and 29 February in a leap year.
    return geo::ChosenDate(fw::Today().year(), PopMonth1->ListIndex(), PopDay1->ListIndex()).dayOfYear();
}

// Callers check the locator first. CalcTwilight has to come last, because it reads the sunrise
// back from the label set here.
void WinLocator::ShowSun(int p, int day) {
    Place &s = place[size_t(p)];
    const QString loc = s.EditLocator->Text().toUpper();
    s.StaticSunRise->SetText(Calculations::CalcSunRise(loc, day, -0.8333333333));
    s.StaticSunSet->SetText(Calculations::CalcSunSet(loc, day, -0.8333333333));
    CalcTwilight(p);
}

// Takes the date from the menus through SunDay and not from the day given to ShowSun, so the menus
// must already show that date. The sunrise label must be up to date as well.
void WinLocator::CalcTwilight(int p) {
    Place &s = place[size_t(p)];
    s.StaticTwilight->SetText(
        geo::TwilightLength(s.StaticSunRise->Text(), s.EditLocator->Text(), SunDay(), TwilightHoehe));
}

void WinLocator::EditCall1_Open() {
    place[0].EditCall->SetText(geo::StationNow().MyCall);
}

// The menu lists 31 days whatever the month; PopDate_Change deals with the ones a month lacks. The
// index is one less than the day: the 14th is index 13.
void WinLocator::PopDay1_Open() {
    for (int d = 1; d <= 31; ++d)
        PopDay1->AddRow(QString::number(d));
    PopDay1->SetListIndex(geo::UtcNow(geo::StationNow().utcOffset).date().day() - 1);
}

void WinLocator::PopMonth1_Open() {
    PopMonth1->SetListIndex(geo::UtcNow(geo::StationNow().utcOffset).date().month() - 1);
}

// The date that ChosenDate gives is written back before anything is calculated, so that the menus,
// ShowSun and the SunDay call within CalcTwilight agree on one day. A place without a valid
// locator is passed over and keeps its texts.
void WinLocator::PopDate_Change() {
    const QDate date = geo::ChosenDate(fw::Today().year(), PopMonth1->ListIndex(), PopDay1->ListIndex());
    PopDay1->SetListIndex(date.day() - 1);
    PopMonth1->SetListIndex(date.month() - 1);
    const bool validA = Calculations::CheckLocatorIsValid(place[0].EditLocator->Text());
    const bool validB = Calculations::CheckLocatorIsValid(place[1].EditLocator->Text());
    if (validA)
        ShowSun(0, date.dayOfYear());
    if (validB)
        ShowSun(1, date.dayOfYear());
}

// The choice affects only the length of the twilight, so sunrise and sunset are left as they are
// and CalcTwilight is enough. The new value is stored even when neither locator is valid, ready
// for the next calculation.
void WinLocator::PopTwilight_Change() {
    TwilightHoehe = geo::TwilightOfIndex(PopTwilight->ListIndex(), TwilightHoehe);
    for (int p = 0; p < 2; ++p)
        if (Calculations::CheckLocatorIsValid(place[size_t(p)].EditLocator->Text()))
            CalcTwilight(p);
}

// ---- locator, distance and headings

void WinLocator::EditLocator_TextChange(int p) {
    const int day = SunDay();
    const QString a = place[0].EditLocator->Text().toUpper();
    const QString b = place[1].EditLocator->Text().toUpper();
    // Only the edited place needs new sun times, while distance and headings depend on both places
    // and are worked out below whichever of them changed.
    if (Calculations::CheckLocatorIsValid(p == 0 ? a : b))
        ShowSun(p, day);
    if (Calculations::CheckLocatorIsValid(a) && Calculations::CheckLocatorIsValid(b)) {
        if (const std::optional<QString> d =
                geo::DistanceText(Calculations::CalcDist(a, b), geo::StationNow().DistancesIn))
            StaticDist->SetText(*d);
        // The way back is calculated on its own, because on a great circle it is in general not
        // the first heading turned by 180 degrees.
        StaticAB->SetText(geo::HeadingText(Calculations::CalcHeading(a, b)));
        StaticBA->SetText(geo::HeadingText(Calculations::CalcHeading(b, a)));
    } else {
        // Cleared, so that results of an earlier pair do not stand beside an unfinished locator.
        StaticDist->SetText({});
        StaticAB->SetText({});
        StaticBA->SetText({});
    }
}

// The coordinates follow the locator here and not in EditLocator_TextChange, because the
// coordinate handlers write the locator themselves: following at once would replace a typed
// position with the coarser one of its locator.
void WinLocator::EditLocator_LostFocus(int p) {
    Place &s = place[size_t(p)];
    const QString loc = s.EditLocator->Text().toUpper();
    if (Calculations::CheckLocatorIsValid(loc)) {
        s.EditNorth->SetText(geo::CoordinateText(Calculations::GetLat(loc) * 180 / kPi));
        s.EditEast->SetText(geo::CoordinateText(Calculations::GetLong(loc) * 180 / kPi));
    }
    // The call goes even when the locator is not valid or was not changed. EditCall_TextChange
    // leaves texts under two characters alone, so an empty call does not touch the locator.
    s.EditCall->SetText({});
}

// ---- station look-up

void WinLocator::EditCall_TextChange(int p) {
    Place &s = place[size_t(p)];
    const QString call = s.EditCall->Text();
    // One character is too little for a look-up; the country, locator and info of the previous
    // call stay until a second one is typed.
    if (call.size() < 2)
        return;
    // The moment is passed along with the call, so the answer is the country that holds for the
    // call now.
    const Country c = DXCC::GetDXCC(call, fw::Now());
    s.StaticDXCC->SetText(geo::CountryLine(c));
    s.EditLocator->SetText(c.Locator);
    s.StaticInfo->SetText(geo::InfoLine(c));
    // Read back from the field, so the coordinates belong to the locator on display. They are set
    // here because EditLocator_TextChange does not set them; a country without a valid locator
    // leaves them unchanged.
    const QString loc = s.EditLocator->Text().toUpper();
    if (Calculations::CheckLocatorIsValid(loc)) {
        s.EditNorth->SetText(geo::CoordinateText(Calculations::GetLat(loc) * 180 / kPi));
        s.EditEast->SetText(geo::CoordinateText(Calculations::GetLong(loc) * 180 / kPi));
    }
}

// ---- decimal coordinates

void WinLocator::Split(int p, bool north) {
    // Spreads the decimal field over its three parts and never writes the decimal field itself. As
    // the parts have handlers for losing focus only, filling them here does not lead back to the
    // decimal field.
    Place &s = place[size_t(p)];
    const geo::Dms d = geo::SplitCoordinate(fw::Val((north ? s.EditNorth : s.EditEast)->Text()));
    (north ? s.EditGrad : s.EditGradE)->SetText(d.degrees);
    (north ? s.EditMin : s.EditMinE)->SetText(d.minutes);
    (north ? s.EditSec : s.EditSecE)->SetText(d.seconds);
}

void WinLocator::EditNorth_TextChange(int p) {
    Split(p, true);
}

void WinLocator::EditEast_TextChange(int p) {
    Split(p, false);
}

namespace {
QString RangeMessage(bool north) {
    return north ? QStringLiteral("The latitude must lie between -90 and 90 degrees.")
                 : QStringLiteral("The longitude must lie between -180 and 180 degrees.");
}
} // namespace

// A value out of range is refused: beep and message, the field goes back to the place's
// locator (empty without one), and the place keeps its locator and call.
void WinLocator::EditDecimal_LostFocus(int p, bool north) {
    Place &s = place[size_t(p)];
    fw::TextField *own = north ? s.EditNorth : s.EditEast;
    const double v = fw::Val(own->Text());
    // Checked on leaving the field and not while typing, since a half-typed number may well be out
    // of range.
    if (north ? !geo::LatitudeInRange(v) : !geo::LongitudeInRange(v)) {
        fw::Beep();
        fw::MsgBox(RangeMessage(north));
        const QString loc = s.EditLocator->Text().toUpper();
        const bool known = Calculations::CheckLocatorIsValid(loc);
        // Worked out for an invalid locator too, but then not used: the line below empties the
        // field.
        const double back = north ? Calculations::GetLat(loc) : Calculations::GetLong(loc);
        own->SetText(known ? geo::CoordinateText(back * 180 / kPi) : QString());
        return;
    }
    // The field just left supplies the checked value, the other coordinate comes from its own
    // field. Mind the order in the call below: LocatorAt takes the longitude first.
    const double lat = north ? v : fw::Val(s.EditNorth->Text());
    const double lon = north ? fw::Val(s.EditEast->Text()) : v;
    s.EditLocator->SetText(geo::LocatorAt(lon, lat));
    // The position was given by coordinates, so a call shown beside it need no longer belong to
    // it.
    s.EditCall->SetText({});
}

// ---- degrees, minutes and seconds

void WinLocator::EditDms_LostFocus(int p, bool north, int field) {
    // Checks the part that was left, then the combined value, and only then lets the decimal
    // field, the locator and the call change.
    Place &s = place[size_t(p)];
    fw::TextField *deg = north ? s.EditGrad : s.EditGradE;
    fw::TextField *min = north ? s.EditMin : s.EditMinE;
    fw::TextField *sec = north ? s.EditSec : s.EditSecE;
    fw::TextField *decimal = north ? s.EditNorth : s.EditEast;
    const double limit = north ? 90 : 180;
    const double d = fw::Val(deg->Text()), m = fw::Val(min->Text()), sc = fw::Val(sec->Text());
    // Only the field just left is judged here: degrees against the limit with either sign, minutes
    // and seconds from 0 to 59.
    const bool fieldBad =
        field == 0 ? (d < -limit || d > limit) : ((field == 1 ? m : sc) < 0 || (field == 1 ? m : sc) > 59);
    // The degrees go in as text: a minus before 0, as in "-0", is visible there, whereas the
    // number d would not compare as less than 0.
    const double value = geo::CombineCoordinate(deg->Text(), m, sc);
    // The second test catches parts that are fine alone but too large together: 90 degrees north
    // pass, yet with 30 minutes they make 90.5, above the limit of 90.
    if (fieldBad || std::fabs(value) > limit) {
        fw::Beep();
        // The text about minutes and seconds appears only when one of those two was itself wrong;
        // a sum that is too large gets the range message.
        fw::MsgBox(fieldBad && field > 0 ? QStringLiteral("Minutes and seconds must lie between 0 and 59.")
                                         : RangeMessage(north));
        // Refills the three parts from the decimal field, which has not been touched yet, and so
        // undoes the refused entry.
        Split(p, north);
        return;
    }
    // Must be written before the two lines below, which read both coordinates from the decimal
    // fields; otherwise the locator would be built from the old value. Reading back also means
    // that it matches the coordinates as displayed.
    decimal->SetText(geo::CoordinateText(value));
    const double lat = fw::Val(s.EditNorth->Text());
    const double lon = fw::Val(s.EditEast->Text());
    s.EditLocator->SetText(geo::LocatorAt(lon, lat));
    s.EditCall->SetText({});
}

} // namespace tarvik
