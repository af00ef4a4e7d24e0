/*
 * Owns the store of spots and shows it as a map of the logger's band or as a table of all bands.
 * Spots come in from the feed through Follow, Enter and Place, and leave by age on the timer or by
 * a Ctrl-click. Changes to the store are followed by DrawSpots, which repaints this map and the
 * visible additional maps that read the same store. Band and radio frequency are fetched from
 * CurrentHost when drawing. The close box hides the window, so its spots outlast it on the screen.
 */
#include "tarvik/windows/WinBandMap.h"

#include "framework/core/Clock.h"
#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/bandmap/SpotTable.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/windows/WinAddBandMap.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Events.h"

namespace tarvik {

using namespace bandmap;

namespace {

constexpr int kWidth = 280, kHeight = 475;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// UTC now: the computer's clock less the main window's offset.
QDateTime HostUtc() {
    return cluster::LoggerUtc(fw::Now(), CurrentHost().UtcOffset());
}

fw::Label *MakeLabel(QWidget *parent, int left, int top, const QString &text) {
    auto *l = new fw::Label(parent, left, top, 80, 20, text);
    l->SetTextSize(12);
    l->SetTextColor(Qt::black);
    return l;
}

} // namespace

WinBandMap &WinBandMap::Instance() {
    return fw::Instance<WinBandMap>();
}

// Unlike Instance this creates nothing, which lets ReleaseInstance run when there is no band map.
WinBandMap *WinBandMap::IfExists() {
    return fw::InstanceIfOpen<WinBandMap>();
}

WinBandMap &WinBandMap::Open() {
    WinBandMap &w = Instance();
    // Show has to come first, because DrawTRX returns at once while the window is not visible.
    w.Show();
    w.DrawTRX();
    return w;
}

void WinBandMap::ReleaseInstance() {
    if (WinBandMap *w = IfExists()) {
        // Without this flag Event_CancelClose would turn the Close below into a mere Hide, and the
        // window would live on.
        w->releasing_ = true;
        w->Close();
    }
}

// The store receives the function HostUtc and not a time, so a later change of the host's UTC
// offset counts from the next reading.
WinBandMap::WinBandMap() : fw::Window(Frame::Document), store_(HostUtc) {
    SetTitle(QStringLiteral("Band Map"));
    SetBounds(Left(), Top(), kWidth, kHeight);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    SetBackColor(QColor(243, 255, 231));

    PagePan = new fw::PagePanel(this, 0, 0, kWidth, kHeight, 2);
    PagePan->SetName(QStringLiteral("PagePan"));
    Anchor(PagePan, true, true, true, true);
    QWidget *map = PagePan->Page(0);
    QWidget *table = PagePan->Page(1);

    CanMap = new fw::Canvas(map, 0, 0, kWidth, 421);
    CanMap->SetName(QStringLiteral("CanMap"));
    CanMap->setFocusPolicy(Qt::NoFocus);
    CanMap->MouseWheel = [this](int x, int y, int dx, int dy) { return CanMap_MouseWheel(x, y, dx, dy); };
    CanMap->MouseDown = [this](int x, int y) { return CanMap_MouseDown(x, y); };
    CanMap->MouseMove = [this](int x, int y) { CanMap_MouseMove(x, y); };
    CanMap->Paint = [this](fw::Graphics &g) { CanMap_Paint(g); };
    Anchor(CanMap, true, true, true, true);
    view_ = std::make_unique<BandMapView>(
        *CanMap, [this]() -> const SpotStore & { return store_; }, true);

    PopTime = new fw::PopupMenu(map, 14, 433, 80, 20);
    PopTime->SetName(QStringLiteral("PopTime"));
    PopTime->SetTextSize(12);
    PopTime->AddRows(AgeItems());
    // Selected before Change is assigned, so no handler runs during construction; Event_Open sets
    // the saved item later. The same holds for PopPpK below.
    PopTime->SetListIndex(0);
    PopTime->Change = [this] { PopTime_Change(); };
    Anchor(PopTime, false, false, true, true);
    StaticText2 = MakeLabel(map, 14, 450, QStringLiteral("Remove after"));
    StaticText2->SetName(QStringLiteral("StaticText2"));
    Anchor(StaticText2, false, false, true, true);

    PopPpK = new fw::PopupMenu(map, 106, 433, 80, 20);
    PopPpK->SetName(QStringLiteral("PopPpK"));
    PopPpK->SetTextSize(12);
    PopPpK->AddRows(ZoomItems());
    PopPpK->SetListIndex(0);
    PopPpK->Change = [this] { PopPpK_Change(); };
    Anchor(PopPpK, false, false, true, true);
    StaticText1 = MakeLabel(map, 106, 450, QStringLiteral("Pixel per kHz"));
    StaticText1->SetName(QStringLiteral("StaticText1"));
    fw::LabelFor(StaticText2, PopTime);
    fw::LabelFor(StaticText1, PopPpK);
    Anchor(StaticText1, false, false, true, true);

    PushTable = new fw::PushButton(map, 192, 433, 80, 20, QStringLiteral("Table"));
    PushTable->SetName(QStringLiteral("PushTable"));
    PushTable->SetTextSize(12);
    PushTable->Action = [this] { PushTable_Action(); };
    Anchor(PushTable, false, false, true, true);

    ListTable = new fw::ListBox(table, 0, 0, kWidth, 433, 3);
    ListTable->SetName(QStringLiteral("ListTable"));
    ListTable->setAccessibleName(QStringLiteral("Spots of the band"));
    ListTable->SetTextSize(12);
    // Column numbers used below follow this order from 0: the frequency is column 1, which has its
    // own comparison and alignment.
    ListTable->SetHeadings(
        {QStringLiteral("Call"), QStringLiteral("Frequency"), QStringLiteral("Last Spot")});
    ListTable->SetColumnWidths(QStringLiteral("*,*,*"));
    ListTable->SetHasHeading(true);
    ListTable->SetColumnsResizable(false);
    ListTable->SetSelectionType(fw::ListBox::SelectSingle);
    ListTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListTable->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListTable_CellBackgroundPaint(g, r, c);
    };
    ListTable->CompareRows = [this](int r1, int r2, int c, int &result) {
        return ListTable_CompareRows(r1, r2, c, result);
    };
    ListTable->Open = [this] { ListTable_Open(); };
    Anchor(ListTable, true, true, true, true);

    PushMap = new fw::PushButton(table, 187, 445, 80, 20, QStringLiteral("Map"));
    PushMap->SetName(QStringLiteral("PushMap"));
    PushMap->SetTextSize(12);
    PushMap->Action = [this] { PushMap_Action(); };
    Anchor(PushMap, false, false, true, true);
    PushUpdate = new fw::PushButton(table, 11, 445, 80, 20, QStringLiteral("Update"));
    PushUpdate->SetName(QStringLiteral("PushUpdate"));
    PushUpdate->SetTextSize(12);
    PushUpdate->SetVisible(false);
    PushUpdate->Action = [this] { PushUpdate_Action(); };
    Anchor(PushUpdate, true, false, false, true);

    // The timer repeats until Event_Close switches it off, so spots go on ageing while the window
    // is hidden.
    TimerRemove = new fw::Timer(this, 60000, fw::Timer::ModeMultiple);
    TimerRemove->Action = [this] { TimerRemove_Action(); };

    AddMenuHandlers();
}

WinBandMap::~WinBandMap() = default;

// ---- the window

void WinBandMap::Event_Open() {
    plist prefs(PrefsPath());
    plistDict &root = *prefs.root;
    plistUI::GetWindow(root, QStringLiteral("WinBandMap"), *this);
    // Saved items pass through the Valid functions before use, with the default item standing in
    // for a missing key. ageMinutes and ppk are then set directly from the popups, and ppk must be
    // ready before DrawScale passes it to the view.
    PopTime->SetListIndex(ValidAgeItem(root.GetInteger(QStringLiteral("BM_Time"), kDefaultAgeItem)));
    ageMinutes = AgeMinutesOfItem(PopTime->ListIndex());
    PopPpK->SetListIndex(ValidZoomItem(root.GetInteger(QStringLiteral("BM_PPK"), kDefaultZoomItem)));
    ppk = ZoomOfItem(PopPpK->ListIndex());
    DrawScale();
}

// The close box only hides the band map; it closes when the program quits.
bool WinBandMap::Event_CancelClose(bool appQuitting) {
    if (appQuitting || releasing_)
        return false;
    Hide();
    return true;
}

void WinBandMap::Event_Close() {
    // Stopped first, so that no removal is started for a window that is going away.
    TimerRemove->SetMode(fw::Timer::ModeOff);
    plist prefs(PrefsPath());
    plistDict &root = *prefs.root;
    plistUI::SetWindow(root, QStringLiteral("WinBandMap"), *this);
    // The popup positions are saved, not minutes or pixels, so reordering the items would change
    // what existing preferences mean.
    root.SetInteger(QStringLiteral("BM_Time"), PopTime->ListIndex());
    root.SetInteger(QStringLiteral("BM_PPK"), PopPpK->ListIndex());
    prefs.Save();
}

void WinBandMap::Event_Resized() {
    DrawSpots();
}

void WinBandMap::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinBandMap::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

bool WinBandMap::_WindowsClose_Action() {
    // Hides directly, as the close box does in the end, so that the menu does not discard the
    // spots either.
    Hide();
    return true;
}

bool WinBandMap::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

void WinBandMap::PopTime_Change() {
    // Takes effect at the timer's next tick; choosing a shorter age does not remove spots at once.
    ageMinutes = AgeMinutesOfItem(PopTime->ListIndex());
}

void WinBandMap::PopPpK_Change() {
    ppk = ZoomOfItem(PopPpK->ListIndex());
    DrawScale();
}

// ---- the spots

cluster::Subscription WinBandMap::Follow(cluster::SpotFeed &feed) {
    // Instance is called when a spot arrives and not when subscribing, so following the feed does
    // not by itself create the window. Spots not meant for the band map are dropped before that
    // call and do not create it either.
    return feed.OnSpot([](const cluster::CheckedSpot &spot) {
        if (spot.ForBandMap())
            Instance().Enter(spot);
    });
}

Placed WinBandMap::Place(const Placement &p) {
    const Placed placed = store_.Place(p);
    // An id of 0 means that the store placed nothing, so there is nothing to redraw. Otherwise the
    // map is repainted, and the table refilled only while it shows, since PushTable_Action fills
    // it anyway when it is opened.
    if (placed.id == 0)
        return placed;
    DrawSpots();
    if (TableOnScreen())
        RefreshTable();
    return placed;
}

Placed WinBandMap::Enter(const cluster::CheckedSpot &spot) {
    return Place(ClusterPlacement(spot));
}

void WinBandMap::MakeGreen(const QString &call, int band) {
    store_.MakeGreen(call, band, CurrentHost().WorkedOnAllBands());
    DrawSpots();
}

void WinBandMap::TimerRemove_Action() {
    // An age of zero or less switches removal off, and spots then stay until something else
    // removes them.
    if (ageMinutes <= 0)
        return;
    store_.AgeOut(ageMinutes);
    if (TableOnScreen())
        RefreshTable();
    DrawSpots();
}

void WinBandMap::FillLogFromMap() {
    Host &host = CurrentHost();
    // Both conditions must hold: take-over switched on and the operator in search and pounce.
    // Otherwise tuning past a spot leaves the log entry alone. TakeOverChoice may also find no
    // spot, and then nothing is filled in.
    if (!host.TakeOverOn() || !host.SearchAndPounce())
        return;
    if (const std::optional<TakeOver> t = TakeOverChoice(store_, active_xBand, host.RadioKHz()))
        host.FillFromMap(t->call, t->rxnum);
}

// ---- drawing

void WinBandMap::DrawScale() {
    const int band = CurrentHost().BandIndex();
    // Recorded even when the host has no band, because CanMap_MouseDown relies on a value of 0 or
    // less to ignore plain clicks.
    active_xBand = band;
    view_->SetTop(0);
    if (band <= 0)
        return;
    SetTitle("Band Map " + DXCC::XtoMband(band));
    // Zoom and band go to the view before DrawTRX, which computes the marker's row from the scale
    // they define.
    view_->SetPpk(ppk);
    view_->SetBand(band);
    DrawTRX();
    // Needed although DrawTRX ends with the same call, because DrawTRX returns early while the
    // window is hidden or the table is showing.
    DrawSpots();
}

void WinBandMap::DrawTRX() {
    // Page 0 is the map; with the table in front or the window hidden there is no marker to
    // follow.
    if (!Visible() || PagePan->Value() != 0)
        return;
    const int band = CurrentHost().BandIndex();
    active_xBand = band;
    if (band <= 0 || !view_->Scale().Valid())
        return;
    const double radio = CurrentHost().RadioKHz();
    view_->SetMarker(radio);
    const Marker m = RadioMarker(view_->Scale(), radio);
    // The marker's row is worked out from the current scale, then the scroll position follows from
    // that row, the present top and the canvas height, so that the map moves along with the radio.
    view_->SetTop(ScrollToMarker(m.row, view_->Top(), CanMap->Height()));
    DrawSpots();
}

void WinBandMap::DrawSpots() {
    // Band and radio frequency are read afresh, so callers such as Place need not pass them on.
    active_xBand = CurrentHost().BandIndex();
    view_->SetRadio(CurrentHost().RadioKHz());
    // The additional maps have no subscription of their own and learn of changes here. Their
    // DrawSpots merely asks for a repaint of their canvas, so the calls do not come back to this
    // method.
    for (fw::Window *w : fw::Window::OpenWindows())
        if (auto *add = dynamic_cast<WinAddBandMap *>(w); add && add->Visible())
            add->DrawSpots();
    CanMap->update();
}

// ---- the canvas

void WinBandMap::CanMap_Paint(fw::Graphics &g) {
    view_->Paint(g);
}

bool WinBandMap::CanMap_MouseWheel(int, int, int, int dy) {
    return view_->Wheel(dy, Height());
}

bool WinBandMap::CanMap_MouseDown(int x, int y) {
    // Ctrl deletes and must be tested first, or the same click would also tune the radio. It
    // returns even when no spot was hit.
    if (fw::Keyboard::AsyncControlKey()) {
        if (const std::optional<SpotId> id = view_->SpotAt(x, y)) {
            store_.Remove(*id);
            DrawSpots();
        }
        return false;
    }
    if (active_xBand <= 0 || !view_->Scale().Valid())
        return false;
    double kHz = view_->KHzAt(y);
    // A click on a spot hands over its call and received number and tunes to the stored frequency
    // instead of the row's. Find is checked as well, since it can return null for an id.
    if (const std::optional<SpotId> id = view_->SpotAt(x, y))
        if (const StoredSpot *s = store_.Find(*id)) {
            CurrentHost().TakeSpot(s->spot.callsign, s->spot.rxnum);
            kHz = s->spot.qrg;
        }
    CurrentHost().QRGInput(kHz);
    return false;
}

void WinBandMap::CanMap_MouseMove(int x, int y) {
    view_->Hover(x, y);
}

// ---- the table page

bool WinBandMap::TableOnScreen() const {
    // Page 1 is the table; a hidden window does not count, which saves refilling rows nobody sees.
    return Visible() && PagePan->Value() == 1;
}

void WinBandMap::FillTable() {
    // The old rows go first, otherwise each refresh would add the whole store again below them.
    ListTable->DeleteAllRows();
    ListTable->AddRows(TableRows(store_));
}

void WinBandMap::PushTable_Action() {
    PagePan->SetValue(1);
    SetTitle(QStringLiteral("Table for all bands"));
    FillTable();
    // Sorted after filling, since the rows come in the order TableRows gives them and not in the
    // one the operator chose.
    ListTable->Sort();
}

void WinBandMap::PushUpdate_Action() {
    RefreshTable();
}

void WinBandMap::RefreshTable() {
    PagePan->SetValue(1);
    // Read before FillTable, because emptying the list loses the position. Restoring it keeps the
    // table from jumping to the top whenever a spot arrives.
    const int position = ListTable->ScrollPosition();
    FillTable();
    ListTable->SetScrollPosition(position);
    ListTable->Sort();
}

void WinBandMap::PushMap_Action() {
    PagePan->SetValue(0);
    SetTitle(QStringLiteral("Band Map"));
}

void WinBandMap::ListTable_Open() {
    ListTable->SetColumnAlignment(1, fw::AlignDecimal);
    ListTable->SetColumnAlignmentOffset(1, -16);
    ListTable->SetColumnAlignment(2, fw::AlignCenter);
}

bool WinBandMap::ListTable_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    // Alternating stripes: rows 0, 2, 4 are grey and rows 1, 3, 5 bluish.
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(220, 220, 255));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

bool WinBandMap::ListTable_CompareRows(int row1, int row2, int column, int &result) {
    // Frequencies need their own comparison, since plain text order would put 14025 ahead of 7005.
    // For other columns false is returned and result stays untouched.
    if (column != 1)
        return false;
    result = CompareFrequencyTexts(ListTable->Cell(row1, 1), ListTable->Cell(row2, 1));
    return true;
}

} // namespace tarvik
