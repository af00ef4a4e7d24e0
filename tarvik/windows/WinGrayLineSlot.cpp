/*
 * Lists the places that share the gray line with the home point, with their morning and evening
 * time slots, and highlights those whose slot is running now. The member table holds the places
 * with their sun data: List_Open builds it, Sunrise2, RecalcSun and RemeasureFrom update it, and
 * CalcGrayline turns it into list rows. A handler must therefore update the table before it calls
 * CalcGrayline. Timer1_Action works on the finished rows, marking them in a hidden column that the
 * background painter reads. InitFinished keeps the date and distance popups quiet until Event_Open
 * has set everything up.
 */
#include "tarvik/windows/WinGrayLineSlot.h"

#include "framework/core/Clock.h"
#include "tarvik/geo/Places.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QDateTime>

namespace tarvik {

namespace {
const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QColor kStripeEven(0xF0, 0xF0, 0xF0), kStripeOdd(0xCE, 0xDC, 0xB9);
const QColor kFlagEven(0x64, 0xF0, 0x64), kFlagOdd(0x46, 0xD2, 0x46);
// Index of the last, zero-width list column. Timer1_Action writes "X" there and the painter turns
// it into a green stripe.
constexpr int kFlag = 6;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

template <class C> C *Named(C *c, const char *name) {
    c->SetName(QString::fromLatin1(name));
    c->SetTextSize(12);
    return c;
}
} // namespace

// Also raises the window, so one that is already open but covered comes to the front.
WinGrayLineSlot &WinGrayLineSlot::Open() {
    WinGrayLineSlot &w = fw::Instance<WinGrayLineSlot>();
    w.Show();
    w.raise();
    return w;
}

WinGrayLineSlot::WinGrayLineSlot() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Time slots in local gray line"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 490, 382);
    SetMinSize(490, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    PopTwilight = Named(new fw::PopupMenu(this, 283, 349, 180, 20), "PopTwilight");
    PopTwilight->AddRows({" -6 deg (civil)", "-12 deg (nautical)", "-18 deg (astronomical)"});
    // Selected before Change is assigned; otherwise CalcGrayline would run before the list and
    // labels exist.
    PopTwilight->SetListIndex(0);
    PopTwilight->Change = [this] { PopTwilight_Change(); };
    ListGrayline = Named(new fw::ListBox(this, 5, 14, 480, 275, 7), "ListGrayline");
    ListGrayline->SetHeadings({"DXCC", "Country/Area", "deg.", "km", "My Sun Rise", "My Sun Set", "Flag"});
    // Seven widths for seven columns; the zero hides the Flag column.
    ListGrayline->SetColumnWidths("*,3*,1*,1*,2.5*,2.5*,0");
    ListGrayline->SetHasHeading(true);
    ListGrayline->SetColumnsResizable(false);
    ListGrayline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListGrayline->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListGrayline_CellBackgroundPaint(g, r, c);
    };
    ListGrayline->Open = [this] { ListGrayline_Open(); };
    ListGrayline->CompareRows = [this](int a, int b, int c, int &r) {
        return ListGrayline_CompareRows(a, b, c, r);
    };
    PopDay = Named(new fw::PopupMenu(this, 5, 349, 50, 20), "PopDay");
    PopDay->Open = [this] { PopDay_Open(); };
    PopDay->Change = [this] { PopDate_Change(); };
    PopMonth = Named(new fw::PopupMenu(this, 65, 349, 60, 20), "PopMonth");
    PopMonth->AddRows({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    PopMonth->SetListIndex(0);
    PopMonth->Change = [this] { PopDate_Change(); };
    PopMinDistance = Named(new fw::PopupMenu(this, 143, 349, 122, 20), "PopMinDistance");
    // This fixed first row is the fallback for an unusable stored choice. The distance steps
    // follow it in PopMinDistance_Open, when the unit is read.
    PopMinDistance->AddRow(QStringLiteral("Show all"));
    PopMinDistance->SetListIndex(0);
    PopMinDistance->Change = [this] { PopMinDistance_Change(); };
    PopMinDistance->Open = [this] { PopMinDistance_Open(); };
    EditCall = Named(new fw::TextField(this, 34, 307, 80, 22), "EditCall");
    EditCall->SetMask(">" + QString(15, QLatin1Char('&')));
    EditCall->SetBackColor(kFieldBack);
    EditCall->SetTextColor(Qt::black);
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    StaticText1 = Named(new fw::Label(this, 5, 307, 29, 20, "Call:"), "StaticText1");
    StaticDXCC1 = Named(new fw::Label(this, 127, 307, 167, 20, "DXCC:"), "StaticDXCC1");
    // Starts with a period of one second; afterwards CalcGrayline and Timer1_Action set the pace.
    Timer1 = new fw::Timer(this, 1000, fw::Timer::ModeMultiple);
    Timer1->Action = [this] { Timer1_Action(); };
    // CalcGrayline overwrites this text and the one below with the computed labels.
    StaticSR = Named(new fw::Label(this, 318, 300, 167, 20, "SR: 0800z (0730z-0800z)"), "StaticSR");
    StaticSS = Named(new fw::Label(this, 318, 320, 167, 20, "SS: 1800z (7730z-8800z)"), "StaticSS");
    for (fw::Label *l : {StaticText1, StaticDXCC1, StaticSR, StaticSS})
        l->SetTextColor(Qt::black);
    fw::LabelFor(StaticText1, EditCall);
    const std::pair<fw::Control *, const char *> names[] = {
        {PopTwilight, "Sun below horizon"},
        {ListGrayline, "Gray-line time slots"},
        {PopDay, "Day"},
        {PopMonth, "Month"},
        {PopMinDistance, "Distance"},
    };
    for (const auto &[control, name] : names)
        control->Widget()->setAccessibleName(QLatin1String(name));
    StaticSR->SetAlignment(fw::AlignCenter);
    StaticSS->SetAlignment(fw::AlignCenter);
    // Placed after the last control is created so that each one gets its anchoring; the list alone
    // is anchored on all sides.
    for (fw::Control *c : Controls())
        if (c == ListGrayline)
            Anchor(c, true, true, true, true);
        else
            Anchor(c, true, false, false, true);
    AddMenuHandlers();
}

// Turns the two zero-based popup positions into a day number in the current year: month index 1
// with day index 0 is 1 February, day 32.
int WinGrayLineSlot::ChosenDay() const {
    return geo::ChosenDate(fw::Today().year(), PopMonth->ListIndex(), PopDay->ListIndex()).dayOfYear();
}

// ---- the sun table

// The home point is the own locator; without one a default is used here alone, and the window
// says so. The own locator itself is never written.
void WinGrayLineSlot::List_Open() {
    // The locator is the centre for headings and distances and also the home point of the slots.
    // Event_Open calls this method first, because the calculations after it need both locator and
    // table.
    locator = geo::StationNow().MyLocator;
    if (locator.isEmpty()) {
        locator = geo::kDefaultLocator;
        StaticDXCC1->SetText(QStringLiteral("No own locator: ") + locator + QStringLiteral(" used"));
    }
    // The table begins with today's UTC date; RecalcSun brings it to another day when the date
    // popups change.
    const int day = geo::UtcNow(geo::StationNow().utcOffset).date().dayOfYear();
    const std::optional<geo::AreaIndex> areas = geo::ReadAreas(geo::CountryDatabasePath());
    table = geo::SlotTable(geo::PlacesOf(DXCC::DXEntry, DXCC::dxcount, areas ? &*areas : nullptr), locator,
                           day, TwilightHoehe);
}

// For a new altitude on the same day: the twilight data is updated in place. A new date needs
// RecalcSun instead.
void WinGrayLineSlot::Sunrise2() {
    geo::RecomputeSlotTwilight(table, ChosenDay(), TwilightHoehe);
}

// For a new date, where the sun data as a whole has to be computed again for the places already in
// the table.
void WinGrayLineSlot::RecalcSun() {
    geo::RecomputeSun(table, ChosenDay(), TwilightHoehe);
}

// Computes the slots from the table as it stands and refills the list. It does not refresh the sun
// data, so the handlers do that beforehand.
void WinGrayLineSlot::CalcGrayline() {
    SetTitle(QStringLiteral("Time slots for gray line"));
    // Cleared before the computation, so that a home point without sunrise leaves an empty list
    // and not the rows of the previous place.
    ListGrayline->DeleteAllRows();
    const int threshold = geo::DistanceThreshold(PopMinDistance->ListIndex(), PopMinDistance->Text());
    const geo::SlotResult r = geo::ComputeSlots(locator, table, ChosenDay(), TwilightHoehe, threshold);
    StaticSR->SetText(r.sunriseLabel);
    StaticSS->SetText(r.sunsetLabel);
    if (!r.homeHasSunrise) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("No sunrise/sunset for this location\nFunction not supported yet"));
        return;
    }
    ListGrayline->setUpdatesEnabled(false);
    // The last cell is the flag and starts empty; the next timer run decides which rows are
    // marked.
    for (const geo::SlotLine &l : r.lines)
        ListGrayline->AddRow({l.dxcc, l.name, l.heading, l.distance, l.morning, l.evening, QString()});
    // Restores the order by the column the operator had picked, if there is one.
    if (ListGrayline->SortedColumn() >= 0)
        ListGrayline->Sort();
    ListGrayline->setUpdatesEnabled(true);
    // Shortens the wait to half a second so the new, still unmarked rows soon get their colour.
    // Timer1_Action then returns to the slow pace.
    Timer1->SetPeriod(500);
}

// ---- the controls

void WinGrayLineSlot::ListGrayline_Open() {
    // For units other than 1 and 2 the "km" heading from the constructor stays.
    const int unit = geo::StationNow().DistancesIn;
    if (unit == 1)
        ListGrayline->SetHeading(3, QStringLiteral("miles"));
    else if (unit == 2)
        ListGrayline->SetHeading(3, QStringLiteral("nm"));
    for (int c : {2, 3}) {
        ListGrayline->SetColumnAlignment(c, fw::AlignRight);
        ListGrayline->SetColumnAlignmentOffset(c, -8);
    }
    ListGrayline->SetColumnAlignment(4, fw::AlignCenter);
    ListGrayline->SetColumnAlignment(5, fw::AlignCenter);
}

// Heading and distance are compared as numbers. As text "1200" would sort before "300"; here 1200
// > 300 gives 1. For the other columns it returns false without setting result.
bool WinGrayLineSlot::ListGrayline_CompareRows(int row1, int row2, int column, int &result) {
    if (column != 2 && column != 3)
        return false;
    const double a = fw::Val(ListGrayline->Cell(row1, column)), b = fw::Val(ListGrayline->Cell(row2, column));
    result = a < b ? -1 : (a > b ? 1 : 0);
    return true;
}

bool WinGrayLineSlot::ListGrayline_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    // The row count is tested first, so a cell is not read when painting is asked for a row below
    // the last entry.
    const bool flagged = row < ListGrayline->ListCount() &&
                         ListGrayline->Cell(row, kFlag).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    const bool even = row % 2 == 0;
    g.SetForeColor(flagged ? (even ? kFlagEven : kFlagOdd) : (even ? kStripeEven : kStripeOdd));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// The twilight data in the table must match the new altitude before the slots are computed. There
// is no InitFinished check, because Event_Open uses this handler to apply the stored altitude.
void WinGrayLineSlot::PopTwilight_Change() {
    TwilightHoehe = geo::TwilightOfIndex(PopTwilight->ListIndex(), TwilightHoehe);
    Sunrise2();
    CalcGrayline();
}

void WinGrayLineSlot::PopDay_Open() {
    for (int d = 1; d <= 31; ++d)
        PopDay->AddRow(QString::number(d));
    // Selecting today runs no calculation during opening, since PopDate_Change waits for
    // InitFinished.
    const QDate today = geo::UtcNow(geo::StationNow().utcOffset).date();
    PopDay->SetListIndex(today.day() - 1);
    PopMonth->SetListIndex(today.month() - 1);
}

// Serves both the day and the month popup. All sun data depends on the date, so the table is
// recomputed before the slots.
void WinGrayLineSlot::PopDate_Change() {
    if (!InitFinished)
        return;
    RecalcSun();
    CalcGrayline();
}

void WinGrayLineSlot::PopMinDistance_Open() {
    PopMinDistance->AddRows(geo::DistanceFilterItems(geo::StationNow().DistancesIn));
}

// The distance is applied when the slots are computed, so the table needs no update.
void WinGrayLineSlot::PopMinDistance_Change() {
    if (InitFinished)
        CalcGrayline();
}

void WinGrayLineSlot::EditCall_TextChange() {
    const QString call = EditCall->Text();
    if (call.size() < 2)
        return;
    const Country c = DXCC::GetDXCC(call, fw::Now());
    StaticDXCC1->SetText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    // The country text is already updated at this point. Without a six-character locator the home
    // point stays, and with an unchanged one the calculation is spared, which helps while a longer
    // call of the same country is being typed.
    if (c.Locator.size() != 6 || c.Locator.compare(locator, Qt::CaseInsensitive) == 0)
        return;
    locator = c.Locator;
    // The table still holds values measured from the old home point, so it is remeasured before
    // CalcGrayline copies them into the list.
    geo::RemeasureFrom(table, locator);
    CalcGrayline();
}

// Marks the rows whose morning or evening slot contains the present time and clears the others.
void WinGrayLineSlot::Timer1_Action() {
    const geo::StationView own = geo::StationNow();
    // The clock is UTC corrected by the station's server offset in seconds. At 07:05 the text
    // becomes "0705z".
    const QDateTime now = geo::UtcNow(own.utcOffset).addSecs(own.ServerTimeOffset);
    const QString nowText = now.toString(QStringLiteral("HHmm")) + QLatin1Char('z');
    // The time is compared to the minute, so a look every 20 seconds is enough once the first
    // marks are set.
    Timer1->SetPeriod(20000);
    for (int r = 0; r < ListGrayline->ListCount(); ++r) {
        const bool in = geo::SlotHolds(ListGrayline->Cell(r, 4), nowText) ||
                        geo::SlotHolds(ListGrayline->Cell(r, 5), nowText);
        ListGrayline->SetCell(r, kFlag, in ? QStringLiteral("X") : QString());
    }
    // The flag sits in a column of zero width, while the colour covers the whole row, so the
    // entire view is repainted.
    ListGrayline->viewport()->update();
}

// ---- opening and closing

void WinGrayLineSlot::Event_Open() {
    List_Open();
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinGraylineSlot"), *this);
    const int minDistance = prefs.root->GetInteger(QStringLiteral("MinDistance"), 4);
    // The stored position is checked against the rows the popup really has; an unusable one
    // selects "Show all". The value 4 applies when nothing is stored.
    PopMinDistance->SetListIndex(minDistance >= 0 && minDistance < PopMinDistance->ListCount() ? minDistance
                                                                                               : 0);
    const int sunBelow = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // The change runs once also for the item already selected.
    if (sunBelow >= 0 && sunBelow <= 2 && sunBelow != PopTwilight->ListIndex())
        PopTwilight->SetListIndex(sunBelow);
    else
        PopTwilight_Change();
    CalcGrayline();
    // Set last, so that the popup moves above do not each start a calculation. From here on the
    // operator's changes take effect at once.
    InitFinished = true;
}

// Loads the preferences afresh so that the other entries are saved back with them. The distance is
// stored as a popup position, matching the read in Event_Open; SunBelow is left as it was.
void WinGrayLineSlot::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinGraylineSlot"), *this);
    prefs.root->SetInteger(QStringLiteral("MinDistance"), PopMinDistance->ListIndex());
    prefs.Save();
}

void WinGrayLineSlot::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinGrayLineSlot::_WindowsClose_Action() {
    Close();
    return true;
}

bool WinGrayLineSlot::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

// Only the position is reset; the window keeps its size.
bool WinGrayLineSlot::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
