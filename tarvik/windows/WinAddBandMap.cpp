/*
 * Shows one band of the main band map's spots in a window of its own, with its own zoom and scroll
 * position. The two popups set ppk and active_xBand, and DrawScale passes these to the view, which
 * does the painting and finds what lies under the mouse. The spots stay in WinBandMap's store, so
 * a deletion here goes through that window, whose DrawSpots then repaints the visible additional
 * maps too. Clicks reach the logger through CurrentHost.
 */
#include "tarvik/windows/WinAddBandMap.h"

#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/windows/WinBandMap.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Events.h"

namespace tarvik {

using namespace bandmap;

namespace {

constexpr int kWidth = 200, kHeight = 475;
constexpr int kStagger = 22, kStaggerSteps = 8;

const SpotStore &MainStore() {
    return WinBandMap::Instance().Store();
}

int OpenAdditionalMaps() {
    int n = 0;
    for (fw::Window *w : fw::Window::OpenWindows())
        n += dynamic_cast<WinAddBandMap *>(w) ? 1 : 0;
    return n;
}

} // namespace

WinAddBandMap &WinAddBandMap::OpenNew(int index) {
    // Counted before the new window is created, so the first one gets step 0. With 3 open the
    // offset is 66 pixels, and with 8 open it starts again at 0, which keeps the cascade from
    // wandering off the screen.
    const int step = OpenAdditionalMaps() % kStaggerSteps;
    auto *w = new WinAddBandMap;
    // The window is deleted when it closes, so the returned reference must not be kept beyond
    // that.
    w->SetDeleteOnClose(true);
    w->SetLeft(fw::ScreenAvailable().left() + 320 + kStagger * step);
    w->SetTop(fw::ScreenAvailable().top() + 60 + kStagger * step);
    w->RaiseOpen();
    w->Show();
    w->PopBand->SetListIndex(index);
    return *w;
}

WinAddBandMap::WinAddBandMap() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Band Map"));
    SetBounds(Left(), Top(), kWidth, kHeight);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetBackColor(QColor(243, 255, 231));

    PopPpK = new fw::PopupMenu(this, 100, 442, 80, 20);
    PopPpK->SetName(QStringLiteral("PopPpK"));
    PopPpK->setAccessibleName(QStringLiteral("Pixel per kHz"));
    PopPpK->SetTextSize(12);
    PopPpK->AddRows(ZoomItems());
    PopPpK->SetListIndex(0);
    PopPpK->Change = [this] { PopPpK_Change(); };
    Anchor(PopPpK, true, false, false, true);

    PopBand = new fw::PopupMenu(this, 10, 442, 68, 20);
    PopBand->SetName(QStringLiteral("PopBand"));
    PopBand->setAccessibleName(QStringLiteral("Band"));
    PopBand->SetTextSize(12);
    for (int band = 1; band <= 10; ++band)
        PopBand->AddRow(DXCC::XtoMband(band));
    // Item 4 is band 5, matching the initial active_xBand. It is selected before Change is
    // assigned because the handler leads to DrawScale, which uses view_, and that is created
    // further down.
    PopBand->SetListIndex(4);
    PopBand->Change = [this] { PopBand_Change(); };
    Anchor(PopBand, true, false, false, true);

    CanMap = new fw::Canvas(this, 1, 0, kWidth, 430);
    CanMap->SetName(QStringLiteral("CanMap"));
    CanMap->setFocusPolicy(Qt::NoFocus);
    CanMap->MouseWheel = [this](int x, int y, int dx, int dy) { return CanMap_MouseWheel(x, y, dx, dy); };
    CanMap->Paint = [this](fw::Graphics &g) { CanMap_Paint(g); };
    CanMap->MouseDown = [this](int x, int y) { return CanMap_MouseDown(x, y); };
    CanMap->MouseMove = [this](int x, int y) { CanMap_MouseMove(x, y); };
    Anchor(CanMap, true, true, true, true);
    view_ = std::make_unique<BandMapView>(*CanMap, MainStore, false);
    setTabOrder(PopPpK, PopBand);

    AddMenuHandlers();
}

WinAddBandMap::~WinAddBandMap() = default;

void WinAddBandMap::Event_Open() {
    plist prefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
    // The starting zoom is the one the main band map saved when it last closed; this window reads
    // the key but does not write it. ppk must be set before DrawScale hands it to the view.
    PopPpK->SetListIndex(ValidZoomItem(prefs.root->GetInteger(QStringLiteral("BM_PPK"), kDefaultZoomItem)));
    ppk = ZoomOfItem(PopPpK->ListIndex());
    DrawScale();
}

void WinAddBandMap::Event_Resized() {
    DrawSpots();
}

void WinAddBandMap::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinAddBandMap::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

bool WinAddBandMap::_WindowsClose_Action() {
    Close();
    return true;
}

bool WinAddBandMap::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

void WinAddBandMap::PopPpK_Change() {
    ppk = ZoomOfItem(PopPpK->ListIndex());
    DrawScale();
}

void WinAddBandMap::PopBand_Change() {
    // Popup items count from 0 and bands from 1, so item 0 gives band 1.
    active_xBand = PopBand->ListIndex() + 1;
    DrawScale();
}

void WinAddBandMap::DrawScale() {
    // A new band or zoom moves the rows, so the old scroll position no longer fits and the view
    // returns to the top.
    view_->SetTop(0);
    if (active_xBand <= 0)
        return;
    SetTitle("Band Map " + DXCC::XtoMband(active_xBand));
    view_->SetPpk(ppk);
    view_->SetBand(active_xBand);
    DrawSpots();
}

void WinAddBandMap::DrawSpots() {
    CanMap->update();
}

void WinAddBandMap::CanMap_Paint(fw::Graphics &g) {
    view_->Paint(g);
}

bool WinAddBandMap::CanMap_MouseWheel(int, int, int, int dy) {
    return view_->Wheel(dy, Height());
}

// A click tunes within this window's band, which need not be the logger's.
bool WinAddBandMap::CanMap_MouseDown(int x, int y) {
    // With Ctrl held the click ends here even when it hits no spot, so a missed deletion does not
    // retune the radio.
    if (fw::Keyboard::AsyncControlKey()) {
        if (const std::optional<SpotId> id = view_->SpotAt(x, y)) {
            WinBandMap &main = WinBandMap::Instance();
            main.Store().Remove(*id);
            main.DrawSpots();
        }
        return false;
    }
    if (active_xBand <= 0 || !view_->Scale().Valid())
        return false;
    // The row's frequency serves for a click on an empty place. On a spot the stored frequency
    // replaces it, so the radio goes to the spot exactly and not to the nearest pixel's value.
    double kHz = view_->KHzAt(y);
    if (const std::optional<SpotId> id = view_->SpotAt(x, y))
        if (const StoredSpot *s = MainStore().Find(*id)) {
            CurrentHost().TakeSpot(s->spot.callsign, s->spot.rxnum);
            kHz = s->spot.qrg;
        }
    CurrentHost().QRGInput(kHz);
    return false;
}

void WinAddBandMap::CanMap_MouseMove(int x, int y) {
    view_->Hover(x, y);
}

} // namespace tarvik
