#pragma once
// The band map ("Band Map"): the logger's one store of spots and the map of the main window's
// band beside the radio's frequency (page 0), or every stored spot in a table (page 1). Its
// zoom popup chooses the pixels per kHz, its ageing popup after how long spots are dropped
// (a tick every minute). What it knows of the main window comes through bandmap::Host.
//
// One window for the whole run (Instance: made invisible on first use); the close box and
// Window > Close and Hide only hide it, so the spots stay and keep ageing. Its frame, zoom and
// ageing choice are kept under "WinBandMap", "BM_PPK" and "BM_Time" when the program quits.
// It follows the application's spot feed (Follow): an accepted spot on a band makes the band
// map when there is none.

#include "tarvik/bandmap/SpotStore.h"
#include "tarvik/cluster/Topic.h"
#include "tarvik/windows/BandMapView.h"

#include "framework/core/Timer.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <memory>

namespace tarvik::cluster {
struct CheckedSpot;
class SpotFeed;
} // namespace tarvik::cluster

namespace tarvik {

class WinBandMap : public fw::Window {
public:
    // The band map, made (invisible) when there is none.
    static WinBandMap &Instance();
    // The band map when it was made, else null.
    static WinBandMap *IfExists();
    // Window > Band Map: the band map shown.
    static WinBandMap &Open();
    // Ends the band map and its spots (the program's end; tests).
    static void ReleaseInstance();

    WinBandMap();
    ~WinBandMap() override;

    bandmap::SpotStore &Store() { return store_; }
    const bandmap::SpotStore &Store() const { return store_; }
    BandMapView &View() { return *view_; }

    // The feed's accepted spots on a band go into the band map (made, hidden, for the first).
    [[nodiscard]] static cluster::Subscription Follow(cluster::SpotFeed &feed);

    // A producer's spot: placed in the store, the labels drawn again and the table refilled
    // when it is on screen.
    bandmap::Placed Place(const bandmap::Placement &p);
    // An accepted cluster spot on a band (its line, band, colour and arrival time).
    bandmap::Placed Enter(const cluster::CheckedSpot &spot);

    int active_xBand = 0;
    int ppk = 8;
    int ageMinutes = 0; // spots older than this go (0: never), as PopTime shows it

    fw::PagePanel *PagePan = nullptr;
    fw::Canvas *CanMap = nullptr;
    fw::PopupMenu *PopTime = nullptr, *PopPpK = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticText2 = nullptr;
    fw::PushButton *PushTable = nullptr, *PushMap = nullptr, *PushUpdate = nullptr;
    fw::ListBox *ListTable = nullptr;
    fw::Timer *TimerRemove = nullptr;

    // Control handlers
    bool CanMap_MouseWheel(int x, int y, int dx, int dy);
    bool CanMap_MouseDown(int x, int y);
    void CanMap_MouseMove(int x, int y);
    void CanMap_Paint(fw::Graphics &g);
    void PopPpK_Change();
    void PopTime_Change();
    void PushTable_Action();
    bool ListTable_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void ListTable_Open();
    bool ListTable_CompareRows(int row1, int row2, int column, int &result);
    void PushMap_Action();
    void PushUpdate_Action();
    void TimerRemove_Action();

    void AddMenuHandlers();
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    bool _WindowsHide_Action();
    bool _WindowsClose_Action();
    bool _WindowResetPosition_Action();

    // A logged call marked worked (on its band, or on every band when the contest counts a
    // station once), and the labels drawn again.
    void MakeGreen(const QString &call, int band);
    // The whole map again: the main window's band at the zoom, from the top of the band.
    void DrawScale();
    // The labels again, here and in every visible additional band map.
    void DrawSpots();
    // The radio marker at the radio's frequency, the map scrolled to keep it in view (only
    // while the map page is on screen).
    void DrawTRX();
    // In search-and-pounce with the take-over on: a spot of the band shown near the radio's
    // frequency goes into the entry line.
    void FillLogFromMap();

private:
    void FillTable();
    // The table page filled again where it was scrolled to.
    void RefreshTable();
    bool TableOnScreen() const;

    bandmap::SpotStore store_;
    std::unique_ptr<BandMapView> view_;
    bool releasing_ = false;
};

} // namespace tarvik
