/*
 * Fills a sortable table of places with heading, distance and sun times, and rebuilds or trims it
 * as the operator moves the controls. Calculate is the full path: it settles viewpoint and date,
 * asks tarvik/geo for the rows and replaces the list. CalcGrayOnly then deletes rows from that
 * list, so it needs a freshly complete table whenever the filter conditions have changed. Sunrise2
 * is the short path, which rewrites two columns in place. The handlers choose between these paths
 * by two shared flags: grayline says whether the filter applies, and change silences the handlers
 * while code moves the popups.
 */
#include "tarvik/windows/WinDirection.h"

#include "framework/core/Clock.h"
#include "tarvik/geo/DirectionTable.h"
#include "tarvik/geo/Places.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"

#include <QDateTime>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);
const QStringList kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The order matters: the popup index is what TwilightOfIndex receives and what the stored SunBelow
// value 0 to 2 selects.
const QStringList kTwilights{" -6 deg (civil)", "-12 deg (nautical)", "-18 deg (astronomical)"};

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// Pads with a zero to two places, so 7 becomes "07" and 23 stays "23".
QString TwoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Hands the same pointer back, so a control can be created, named and stored in its member in one
// expression.
template <class C> C *Named(C *c, const QString &name) {
    c->SetName(name);
    c->SetTextSize(12);
    return c;
}

fw::Label *MakeLabel(fw::Window *w, const char *name, int l, int t, int width, const char *text) {
    auto *label =
        Named(new fw::Label(w, l, t, width, 20, QString::fromUtf8(text)), QString::fromLatin1(name));
    label->SetTextColor(Qt::black);
    return label;
}

} // namespace

WinDirection &WinDirection::Open() {
    WinDirection &w = fw::Instance<WinDirection>();
    w.Show();
    return w;
}

// The menu handlers come after the controls. The table is not computed here; that waits for the
// popup and button handlers.
WinDirection::WinDirection() : fw::Window(Frame::Document) {
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 740, 440);
    SetMinSize(740, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    CreateControls();
    AddMenuHandlers();
}

void WinDirection::CreateControls() {
    List = Named(new fw::ListBox(this, 20, 15, 700, 340, geo::kDirectionColumns), "List");
    List->SetHeadings({"DXCC", "Country/Area", "Cnt.", "CQ", "ITU", "deg.", "km", "Sunrise", "Sunset",
                       "Twilight", "Daylight", "", ""});
    // One width for each of the thirteen headings above. The last two are zero, so those cells
    // stay out of sight, yet CalcGrayOnly and Sunrise2 still read them back as part of the row.
    List->SetColumnWidths("1.5*,4*,*,*,*,*,1.5*,1.5*,1.5*,1.4*,1.4*,0,0");
    List->SetHasHeading(true);
    List->SetColumnsResizable(false);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->CompareRows = [this](int a, int b, int col, int &r) { return List_CompareRows(a, b, col, r); };
    List->Open = [this] { List_Open(); };
    List->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return List_CellBackgroundPaint(g, r, c);
    };
    Anchor(List, true, true, true, true);

    EditCall = Named(new fw::TextField(this, 49, 400, 80, 22), "EditCall");
    EditCall->SetMask(">" + QString(15, QLatin1Char('&')));
    EditCall->SetBackColor(kFieldBack);
    EditCall->SetTextColor(Qt::black);
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    StaticText1 = MakeLabel(this, "StaticText1", 20, 400, 29, "Call:");
    StaticDXCC1 = MakeLabel(this, "StaticDXCC1", 142, 400, 183, "DXCC:");

    PopDay = Named(new fw::PopupMenu(this, 397, 367, 50, 20), "PopDay");
    PopDay->Open = [this] { PopDay_Open(); };
    PopDay->Change = [this] { PopDay_Change(); };
    PopMonth = Named(new fw::PopupMenu(this, 453, 367, 60, 20), "PopMonth");
    PopMonth->AddRows(kMonths);
    // The first item is selected before Change is assigned, so this starting value cannot set off
    // a calculation while later controls are still null. PopTwilight follows the same order.
    PopMonth->SetListIndex(0);
    PopMonth->Change = [this] { PopMonth_Change(); };
    PopTwilight = Named(new fw::PopupMenu(this, 463, 400, 180, 20), "PopTwilight");
    PopTwilight->AddRows(kTwilights);
    PopTwilight->SetListIndex(0);
    PopTwilight->Change = [this] { PopTwilight_Change(); };
    PopHour = Named(new fw::PopupMenu(this, 522, 367, 50, 20), "PopHour");
    PopHour->Open = [this] { PopHour_Open(); };
    PopHour->Change = [this] { PopHour_Change(); };
    PopMinute = Named(new fw::PopupMenu(this, 578, 367, 50, 20), "PopMinute");
    PopMinute->Open = [this] { PopMinute_Open(); };
    PopMinute->Change = [this] { PopMinute_Change(); };

    StaticText2 = MakeLabel(this, "StaticText2", 188, 367, 207, "Date and Time for sun calculations:");
    StaticGayInfo = MakeLabel(this, "StaticGayInfo", 20, 367, 162, "DXCCs in gray line only !");
    StaticGayInfo->SetBold(true);
    StaticGayInfo->SetTextColor(QColor(0xC6, 0x14, 0x14));
    // Hidden until BevelGrayLine_Action turns the filter on.
    StaticGayInfo->SetVisible(false);
    StaticText3 = MakeLabel(this, "StaticText3", 343, 401, 118, "Sun below horizon:");
    fw::LabelFor(StaticText1, EditCall);
    fw::LabelFor(StaticText3, PopTwilight);
    // The date and time of the sun calculations: one label over four popups.
    const std::pair<fw::Control *, const char *> names[] = {
        {List, "Directions and distances"},
        {PopDay, "Day"},
        {PopMonth, "Month"},
        {PopHour, "Hour"},
        {PopMinute, "Minute"},
    };
    for (const auto &[control, name] : names)
        control->Widget()->setAccessibleName(QLatin1String(name));

    BevelGrayLine = Named(new fw::BevelButton(this, 650, 400, 70, 20, "Gray Line"), "BevelGrayLine");
    BevelGrayLine->SetButtonType(fw::BevelButton::TypeToggle);
    BevelGrayLine->setFocusPolicy(Qt::NoFocus);
    BevelGrayLine->Action = [this] { BevelGrayLine_Action(); };
    PushNow = Named(new fw::PushButton(this, 650, 367, 70, 20, "Now"), "PushNow");
    PushNow->Action = [this] { PushNow_Action(); };

    // Runs after the last control is created, since a control added below this loop would get no
    // anchoring. The list was anchored on its own above and is skipped.
    for (fw::Control *c : Controls())
        if (c != List)
            Anchor(c, true, false, false, true);
}

// ---- the table

int WinDirection::ChosenDayOfYear() const {
    // The popups hold zero-based positions in the current year: month index 2 with day index 0
    // means 1 March, which is day 60, or 61 in a leap year.
    return geo::ChosenDate(fw::Today().year(), PopMonth->ListIndex(), PopDay->ListIndex()).dayOfYear();
}

// Rebuilds the whole table for the current viewpoint, date and twilight altitude. It also brings
// back the rows CalcGrayOnly removed, which is why the handlers call it first and filter
// afterwards. The gray-line filter is not applied here, so a caller with grayline set must do that
// itself.
void WinDirection::Calculate() {
    ++calculations_;
    // The viewpoint falls back in two steps: the station's own locator, then the default one. The
    // result is kept in the member, so later calls start from it.
    if (locator.isEmpty())
        locator = geo::StationNow().MyLocator;
    if (locator.isEmpty())
        locator = geo::kDefaultLocator;
    SetTitle(geo::DirectionTitle(EditCall->Text(), locator));

    const QDate date = geo::ChosenDate(fw::Today().year(), PopMonth->ListIndex(), PopDay->ListIndex());
    // The day popup offers 31 days for every month, so the pair picked may not exist, such as 31
    // with Feb. The popups are set to the date really used. The flag must be up meanwhile, or
    // PopDay_Change would call Calculate again from inside itself.
    change = true;
    PopDay->SetListIndex(date.day() - 1);
    PopMonth->SetListIndex(date.month() - 1);
    change = false;

    // Without a readable country file the entities stand for themselves.
    const std::optional<geo::AreaIndex> areas = geo::ReadAreas(geo::CountryDatabasePath());
    // PlacesOf gets a pointer into the local optional, or null when no areas could be read, so
    // areas has to outlive this call.
    const std::vector<geo::Place> places =
        geo::PlacesOf(DXCC::DXEntry, DXCC::dxcount, areas ? &*areas : nullptr);
    const std::vector<QStringList> rows =
        geo::DirectionTable(places, locator, date.dayOfYear(), TwilightHoehe);
    // Painting is held back while the rows are swapped, so the list is not redrawn for each added
    // row.
    List->setUpdatesEnabled(false);
    List->DeleteAllRows();
    for (const QStringList &r : rows)
        List->AddRow(r);
    // New rows arrive in table order. Sorting again keeps the column the operator had chosen; a
    // negative value means none was chosen.
    if (List->SortedColumn() >= 0)
        List->Sort();
    List->setUpdatesEnabled(true);
}

// Removes the rows that are outside the gray line at the chosen moment. The removed rows are not
// stored anywhere; only Calculate can restore them.
void WinDirection::CalcGrayOnly() {
    // Minutes since midnight: 18 h and 45 min give 18 * 60 + 45 = 1125.
    const int minute = PopHour->ListIndex() * 60 + PopMinute->ListIndex();
    const int day = ChosenDayOfYear();
    for (int r = 0; r < List->ListCount();) {
        QStringList row;
        for (int c = 0; c < geo::kDirectionColumns; ++c)
            row << List->Cell(r, c);
        // The row number advances only when a row is kept. After a removal the next row moves up
        // into position r, and stepping on would skip it.
        if (geo::InGrayLine(row, minute, day, TwilightHoehe))
            ++r;
        else
            List->RemoveRow(r);
    }
}

// Refreshes the dawn and twilight cells for a new altitude. Each row is read back from the list,
// recomputed and written to those two columns alone, so headings, distances and the set of rows
// stay as they are.
void WinDirection::Sunrise2() {
    const int day = ChosenDayOfYear();
    for (int r = 0; r < List->ListCount(); ++r) {
        QStringList row;
        for (int c = 0; c < geo::kDirectionColumns; ++c)
            row << List->Cell(r, c);
        geo::RecomputeDawn(row, day, TwilightHoehe);
        List->SetCell(r, geo::kColDawn, row.at(geo::kColDawn));
        List->SetCell(r, geo::kColTwilight, row.at(geo::kColTwilight));
    }
}

// ---- opening and closing

void WinDirection::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinDirection"), *this);
    const int sunBelow = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // Accepts just the three positions the popup has; with another stored number the selection
    // stays on the first item.
    if (sunBelow >= 0 && sunBelow <= 2)
        PopTwilight->SetListIndex(sunBelow);
    const geo::StationView own = geo::StationNow();
    SetTitle(geo::DirectionTitle(own.MyCall, own.MyLocator));
    // A locator that is not six characters long is replaced by the default for this window; the
    // station's own setting is not touched.
    locator = own.MyLocator.size() == 6 ? own.MyLocator : geo::kDefaultLocator;
    // Filling the field comes last because EditCall_TextChange may then replace the locator set
    // above with the one found for the call.
    EditCall->SetText(own.MyCall);
}

// Reads the preferences again before changing them, so that saving writes back the other entries
// along with the new window position. SunBelow is read on opening but not written here.
void WinDirection::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinDirection"), *this);
    prefs.Save();
}

void WinDirection::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinDirection::_WindowsClose_Action() {
    Close();
    return false;
}

bool WinDirection::_WindowsHide_Action() {
    MinimizeAll();
    return false;
}

// Moves the window to a fixed corner position; its size is left alone.
bool WinDirection::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

// ---- the controls

void WinDirection::List_Open() {
    List->SetColumnAlignment(geo::kColCnt, fw::AlignCenter);
    for (int c : {geo::kColCq, geo::kColItu, geo::kColDeg, geo::kColDist})
        List->SetColumnAlignment(c, fw::AlignRight);
    for (int c : {geo::kColRise, geo::kColSet, geo::kColTwilight, geo::kColDaylight, geo::kColDawn})
        List->SetColumnAlignment(c, fw::AlignCenter);
    // Unit 1 shows miles and unit 2 nautical miles. Any other value leaves the "km" heading given
    // in CreateControls.
    const int unit = geo::StationNow().DistancesIn;
    if (unit == 1)
        List->SetHeading(geo::kColDist, QStringLiteral("miles"));
    else if (unit == 2)
        List->SetHeading(geo::kColDist, QStringLiteral("nm"));
}

// Lets tarvik/geo order the columns it knows how to compare. For the others it returns false and
// leaves result untouched.
bool WinDirection::List_CompareRows(int row1, int row2, int column, int &result) {
    const std::optional<int> order =
        geo::CompareDirectionCells(column, List->Cell(row1, column), List->Cell(row2, column));
    if (!order)
        return false;
    result = *order;
    return true;
}

bool WinDirection::List_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// Looks up the country for the typed call and moves the viewpoint there. The table is not
// recomputed at each keystroke; the next Calculate picks up the new locator.
void WinDirection::EditCall_TextChange() {
    const QString call = EditCall->Text();
    // A single character is too little for a lookup, so the previous country text and locator
    // stay.
    if (call.size() < 2)
        return;
    const Country c = DXCC::GetDXCC(call, fw::Now());
    StaticDXCC1->SetText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    // Without a six-character locator for the country, the viewpoint returns to the station's own,
    // not to the previously typed call.
    locator = c.Locator.size() == 6 ? c.Locator : geo::StationNow().MyLocator;
}

// Fills the days so that index plus one is the day of the month, then selects today's UTC date in
// both popups. PopMonth already has its rows from CreateControls.
void WinDirection::PopDay_Open() {
    for (int d = 1; d <= 31; ++d)
        PopDay->AddRow(QString::number(d));
    const QDate today = geo::UtcNow(geo::StationNow().utcOffset).date();
    PopDay->SetListIndex(today.day() - 1);
    PopMonth->SetListIndex(today.month() - 1);
}

void WinDirection::PopDay_Change() {
    // Set while Calculate or PushNow_Action moves the popups; both take care of the table
    // themselves.
    if (change)
        return;
    Calculate();
    if (grayline)
        CalcGrayOnly();
}

void WinDirection::PopMonth_Change() {
    PopDay_Change();
}

// With the filter on, another altitude can let in rows that were removed earlier, so the table is
// rebuilt and filtered again. Without it the same rows remain and the two dependent columns are
// enough.
void WinDirection::PopTwilight_Change() {
    TwilightHoehe = geo::TwilightOfIndex(PopTwilight->ListIndex(), TwilightHoehe);
    if (grayline) {
        Calculate();
        CalcGrayOnly();
    } else {
        Sunrise2();
    }
}

// Index and hour are the same number, which CalcGrayOnly relies on. The minutes popup is filled
// the same way.
void WinDirection::PopHour_Open() {
    for (int h = 0; h < 24; ++h)
        PopHour->AddRow(TwoDigits(h));
    PopHour->SetListIndex(geo::UtcNow(geo::StationNow().utcOffset).time().hour());
    grayline = false;
}

void WinDirection::PopHour_Change() {
    // The unfiltered table depends on the day but not on the time, so a new hour or minute matters
    // only while the filter is on.
    if (change || !grayline)
        return;
    Calculate();
    CalcGrayOnly();
}

void WinDirection::PopMinute_Open() {
    for (int m = 0; m < 60; ++m)
        PopMinute->AddRow(TwoDigits(m));
    PopMinute->SetListIndex(geo::UtcNow(geo::StationNow().utcOffset).time().minute());
    grayline = false;
}

void WinDirection::PopMinute_Change() {
    PopHour_Change();
}

void WinDirection::BevelGrayLine_Action() {
    if (BevelGrayLine->Value()) {
        grayline = true;
        // The list is complete while the filter is off, so filtering it as it stands is enough.
        // Switching off has to recompute, because the removed rows are gone.
        CalcGrayOnly();
        StaticGayInfo->SetVisible(true);
    } else {
        grayline = false;
        Calculate();
        StaticGayInfo->SetVisible(false);
    }
}

// Sets all four popups from one reading of the clock, so date and time belong together even around
// midnight. With change set, the four moves cause no calculation of their own, and a single one
// follows.
void WinDirection::PushNow_Action() {
    const QDateTime now = geo::UtcNow(geo::StationNow().utcOffset);
    change = true;
    PopDay->SetListIndex(now.date().day() - 1);
    PopMonth->SetListIndex(now.date().month() - 1);
    PopHour->SetListIndex(now.time().hour());
    PopMinute->SetListIndex(now.time().minute());
    change = false;
    Calculate();
    if (grayline)
        CalcGrayOnly();
}

} // namespace tarvik
