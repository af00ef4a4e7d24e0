/*
 * Keeps a live list of DX spots and lets the operator tune to one. The function set up by Follow
 * turns a checked spot into a row and passes it to AddSpot, opening the window if needed. The rows
 * are held twice, in rows_ and as cell text in ListDX, and both must stay in the same order
 * because row numbers are used for either. Flags change through ReCheck and RemoveMulti, which
 * update rows_, copy the flag to the cell and repaint. Log events are followed from Event_Open to
 * Event_Close.
 */
#include "tarvik/windows/WinDXList.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/core/AppState.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Graphics.h"

#include <QItemSelectionModel>

namespace tarvik {

namespace {

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// The order is the column order of ListDX. ShowFlag depends on it, as it writes the flag to column
// 4.
QStringList Cells(const cluster::SpotRow &r) {
    return {r.time, r.call, r.mode, r.qrg, r.flag, r.band};
}

} // namespace

WinDXList &WinDXList::Open(cluster::SpotFeed &feed, bool activate) {
    // An open window is returned as it is, neither shown nor raised, and activate has no effect on
    // it.
    if (WinDXList *w = IfOpen())
        return *w;
    // The constructor needs the feed, so the window is created here and put into the shared
    // instance slot by hand.
    QPointer<WinDXList> &slot = fw::detail::InstanceSlot<WinDXList>();
    slot = fw::New<WinDXList>(feed);
    if (activate)
        slot->Show();
    else
        slot->ShowInactive();
    return *slot;
}

WinDXList *WinDXList::IfOpen() {
    return fw::InstanceIfOpen<WinDXList>();
}

cluster::Subscription WinDXList::Follow(cluster::SpotFeed &feed) {
    // The window is looked up for each spot instead of being captured, so closing it between two
    // spots leaves no stale pointer. The feed is captured by reference and must outlive the
    // subscription.
    return feed.OnSpot([&feed](const cluster::CheckedSpot &spot) {
        Open(feed, false)
            .AddSpot({spot.line.time, spot.line.call, spot.cls.modeText, spot.line.qrgText, spot.flag,
                      spot.cls.bandWord});
    });
}

WinDXList::WinDXList(cluster::SpotFeed &feed) : fw::Window(Frame::Document), feed_(feed) {
    SetTitle(QStringLiteral("DX Announcements"));
    SetBounds(Left(), Top(), 240, 247);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    ListDX = new fw::ListBox(this, 0, 0, 240, 230, 6);
    ListDX->SetName(QStringLiteral("ListDX"));
    ListDX->setAccessibleName(QStringLiteral("DX spots"));
    ListDX->SetTextSize(12);
    ListDX->SetHeadings({QStringLiteral("Time"), QStringLiteral("Call"), QStringLiteral("Mode"),
                         QStringLiteral("QRG"), QStringLiteral("Flag"), QStringLiteral("Band")});
    // Flag and Band have width 0: their text is kept in the list but not seen. The flag shows as
    // the row's colour instead.
    ListDX->SetColumnWidths(QStringLiteral("40,*,40,70,0,0"));
    ListDX->SetHasHeading(true);
    ListDX->SetColumnsResizable(false);
    ListDX->SetSelectionType(fw::ListBox::SelectSingle);
    ListDX->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListDX->DoubleClick = [this] { ListDX_DoubleClick(); };
    ListDX->LostFocus = [this] { ListDX_LostFocus(); };
    ListDX->HeaderPressed = [this](int column) { return ListDX_HeaderPressed(column); };
    ListDX->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListDX_CellBackgroundPaint(g, r, c);
    };
    ListDX->Open = [this] { ListDX_Open(); };
    Anchor(ListDX, true, true, true, true);

    AddMenuHandlers();
}

void WinDXList::ListDX_Open() {
    ListDX->SetColumnAlignment(2, fw::AlignCenter);
    ListDX->SetColumnAlignment(3, fw::AlignDecimal);
    ListDX->SetColumnAlignmentOffset(3, -12);
}

void WinDXList::Event_Open() {
    WinName = QStringLiteral("WinDXList");
    AppState::Instance().AppendToOpenWindows(WinName);
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, WinName, *this);
    // The host may have no log events. The window then works without them, and flags are not
    // cleared by logged QSOs.
    if (LogEvents *events = feed_.Logger().Events())
        following_ = events->Subscribe([this](const LogEvent &e) { FollowLog(e); });
}

void WinDXList::Event_Close() {
    // The subscription calls into this window, so it ends first, before the window is taken off
    // the list of open ones.
    following_.Cancel();
    AppState::Instance().RemoveFromOpenWindow(WinName);
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinDXList"), *this);
    prefs.Save();
}

void WinDXList::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinDXList::_WindowClose_Action() {
    Close();
    return false;
}

bool WinDXList::_WindowHide_Action() {
    Hide();
    return false;
}

bool WinDXList::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

// A logged QSO, from this station or a partner, clears the station's flags.
void WinDXList::FollowLog(const LogEvent &e) {
    if (e.kind == LogEvent::Kind::QsoLogged)
        RemoveMulti(e.qso.Callsign.toUpper(), e.qso.Band);
}

void WinDXList::AddSpot(const cluster::SpotRow &row) {
    // Insert returns true when the full list gave up its last row. ListDX must drop the same row
    // before the new one goes in: at this point it is still at kRows - 1, whereas after InsertRow
    // it would be at kRows.
    if (rows_.Insert(row))
        ListDX->RemoveRow(cluster::SpotList::kRows - 1);
    ListDX->InsertRow(0, Cells(row));
    // Without a chosen row no row carries the list's focus hint over its colour.
    if (ListDX->ListIndex() < 0)
        ListDX->selectionModel()->clearCurrentIndex();
}

void WinDXList::ShowFlag(int row) {
    if (row < ListDX->ListCount())
        ListDX->SetCell(row, 4, rows_.Row(row).flag);
}

void WinDXList::ReCheck(const QString &band) {
    for (int row : rows_.ReCheck(band))
        ShowFlag(row);
    // The colour is worked out during painting and the flag's own column has no width, so the
    // whole viewport is repainted to make the new flags visible.
    ListDX->viewport()->update();
}

void WinDXList::MultiReCheck() {
    cluster::Host &host = feed_.Logger();
    // The flags are brought up to date before the window is shown. FocusEntry comes last, so that
    // Show does not keep the keyboard in this list.
    ReCheck(host.Band());
    Show();
    host.FocusEntry();
}

void WinDXList::RemoveMulti(const QString &call, const QString &band) {
    const cluster::Host &host = feed_.Logger();
    // Both conditions are needed. With the value 3 but no plugin contest, anyBand is false and the
    // band still matters.
    const bool anyBand = host.PluginContest() && host.PluginQSOsPerModeOrBand() == 3;
    for (int row : rows_.RemoveMulti(call, band, anyBand))
        ShowFlag(row);
    ListDX->viewport()->update();
}

void WinDXList::ListDX_DoubleClick() {
    const int row = ListDX->ListIndex();
    // ListIndex is negative when no row is chosen, for instance after a double-click on empty
    // space.
    if (row < 0 || row >= rows_.Count())
        return;
    const cluster::SpotRow &r = rows_.Row(row);
    // r refers into rows_, so the call is copied before QRGInput. TakeCall then gets the right
    // call even if tuning leads to a change in the rows.
    const QString call = r.call;
    cluster::Host &host = feed_.Logger();
    host.QRGInput(cluster::TuneKHz(r.qrg));
    host.TakeCall(call);
}

void WinDXList::ListDX_LostFocus() {
    // Dropping the selection also lets AddSpot clear the current index, which it does only while
    // no row is chosen.
    ListDX->SetListIndex(-1);
}

// The list sorts its rows here, in the order of the rows it shows; the next spot still goes
// on top.
bool WinDXList::ListDX_HeaderPressed(int column) {
    // The sorted column flips its direction, and a column not sorted before starts ascending.
    // Clicking an ascending column 1 again gives a negative dir and so Sort(1, false); here true
    // stands for ascending.
    int dir = ListDX->ColumnSortDirection(column);
    if (column == ListDX->SortedColumn())
        dir = dir < 0 ? fw::ListBox::SortAscending : fw::ListBox::SortDescending;
    else if (dir == fw::ListBox::SortNone)
        dir = fw::ListBox::SortAscending;
    rows_.Sort(column, dir >= 0);
    // The cells are overwritten in place, so ListDX ends up in the order of rows_ without rows
    // being removed or added. The loop stops at the shorter of the two.
    for (int row = 0; row < rows_.Count() && row < ListDX->ListCount(); ++row) {
        const QStringList cells = Cells(rows_.Row(row));
        for (int c = 0; c < cells.size(); ++c)
            ListDX->SetCell(row, c, cells[c]);
    }
    ListDX->SetColumnSortDirection(column, dir);
    ListDX->SetSortedColumn(column);
    // True, because the sorting and the sort mark have both been done here.
    return true;
}

bool WinDXList::ListDX_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    // The flag is read from rows_, not from the cell. A row that rows_ does not have is painted as
    // one without a flag.
    const QString flag = row < rows_.Count() ? rows_.Row(row).flag : QString();
    g.SetForeColor(cluster::RowColour(flag, row));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

} // namespace tarvik
