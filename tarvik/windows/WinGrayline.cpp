/*
 * Lists the places that are in the gray line right now by comparing a prepared sun table with the
 * UTC clock. Event_Open has List_Open fill the table first, then restores the window and the
 * twilight choice, and that choice triggers the first evaluation. Afterwards the timer only runs
 * CalcGrayline on the stored table, while a new twilight also sends the table through Sunrise2
 * before the list is refilled. The table and TwilightHoehe are the state these steps share, so the
 * table has to exist before the popup's handler runs.
 */
#include "tarvik/windows/WinGrayline.h"

#include "tarvik/geo/Places.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/geo/SunTexts.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"

namespace tarvik {

namespace {
const QColor kBack(243, 255, 231);
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}
} // namespace

WinGrayline &WinGrayline::Open() {
    WinGrayline &w = fw::Instance<WinGrayline>();
    w.Show();
    w.raise();
    return w;
}

WinGrayline::WinGrayline() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("DXCCs in Gray Line"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 320, 353);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    PopTwilight = new fw::PopupMenu(this, 50, 313, 180, 20);
    PopTwilight->SetName(QStringLiteral("PopTwilight"));
    PopTwilight->setAccessibleName(QStringLiteral("Sun below horizon"));
    PopTwilight->SetTextSize(12);
    PopTwilight->AddRows({" -6 deg (civil)", "-12 deg (nautical)", "-18 deg (astronomical)"});
    // Chosen before Change is assigned, so no evaluation runs while the table is still empty.
    PopTwilight->SetListIndex(0);
    PopTwilight->Change = [this] { PopTwilight_Change(); };
    Anchor(PopTwilight, true, false, false, true);

    ListGrayline = new fw::ListBox(this, 5, 14, 310, 280, 3);
    ListGrayline->SetName(QStringLiteral("ListGrayline"));
    ListGrayline->setAccessibleName(QStringLiteral("DXCCs in the gray line"));
    ListGrayline->SetTextSize(12);
    ListGrayline->SetHeadings({"DXCC", "Country/Area", "Time"});
    ListGrayline->SetColumnWidths("*,2.5*,3*");
    ListGrayline->SetHasHeading(true);
    ListGrayline->SetColumnsResizable(false);
    ListGrayline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListGrayline->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListGrayline_CellBackgroundPaint(g, r, c);
    };
    Anchor(ListGrayline, true, true, true, true);

    Timer1 = new fw::Timer(this, 20000, fw::Timer::ModeMultiple);
    Timer1->Action = [this] { Timer1_Action(); };
    AddMenuHandlers();
}

// The sun table of every place for today's UTC date at the present twilight altitude. The own
// locator plays no part in it and is left as it is.
void WinGrayline::List_Open() {
    const int day = geo::UtcNow(geo::StationNow().utcOffset).date().dayOfYear();
    // When the area database cannot be read, PlacesOf gets a null pointer and has only the DXCC
    // entries to work from.
    const std::optional<geo::AreaIndex> areas = geo::ReadAreas(geo::CountryDatabasePath());
    table = geo::SunTable(geo::PlacesOf(DXCC::DXEntry, DXCC::dxcount, areas ? &*areas : nullptr), day,
                          TwilightHoehe);
}

// Works on the table in place, so List_Open must have filled it; the places themselves are not
// read again.
void WinGrayline::Sunrise2() {
    geo::RecomputeTwilight(table, geo::UtcNow(geo::StationNow().utcOffset).date().dayOfYear(), TwilightHoehe);
}

void WinGrayline::CalcGrayline() {
    const QTime t = geo::UtcNow(geo::StationNow().utcOffset).time();
    // The clock as decimal hours: 14:30:36 becomes 14 + 0.5 + 0.01 = 14.51.
    const double hours = t.hour() + t.minute() / 60.0 + t.second() / 3600.0;
    // Painting is held back until the list is complete, so the emptied list does not flash up at
    // every timer tick.
    ListGrayline->setUpdatesEnabled(false);
    ListGrayline->DeleteAllRows();
    for (const geo::GrayLineEntry &e : geo::EvaluateGrayLine(table, hours))
        ListGrayline->AddRow({e.dxcc, e.name, e.time});
    // The new rows arrive in the order of the evaluation; a column the user has sorted by is
    // applied again, and a negative number means there is none.
    if (ListGrayline->SortedColumn() >= 0)
        ListGrayline->Sort();
    ListGrayline->setUpdatesEnabled(true);
}

// The altitude has to be set first, since Sunrise2 computes with it, and CalcGrayline then needs
// the new columns.
void WinGrayline::PopTwilight_Change() {
    TwilightHoehe = geo::TwilightOfIndex(PopTwilight->ListIndex(), TwilightHoehe);
    Sunrise2();
    CalcGrayline();
}

void WinGrayline::Timer1_Action() {
    CalcGrayline();
}

bool WinGrayline::ListGrayline_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinGrayline::Event_Open() {
    List_Open();
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinGrayline"), *this);
    // A stored 2 selects the third row, whose change handler fills the list. A stored 7 is out of
    // range, so the popup stays as it is and the handler is called directly; either way the list
    // gets its first rows here.
    const int sunBelow = prefs.root->GetInteger(QStringLiteral("SunBelow"), 0);
    // The change runs once also for the item already selected.
    if (sunBelow >= 0 && sunBelow <= 2 && sunBelow != PopTwilight->ListIndex())
        PopTwilight->SetListIndex(sunBelow);
    else
        PopTwilight_Change();
}

// The preferences file is read afresh and only this window's entry is set before saving, so
// entries other windows keep in the same file survive.
void WinGrayline::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinGrayline"), *this);
    prefs.Save();
}

void WinGrayline::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinGrayline::_WindowsClose_Action() {
    Close();
    return true;
}

bool WinGrayline::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

bool WinGrayline::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
