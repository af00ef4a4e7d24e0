#pragma once
// An additional band map: the spots of one band chosen in its own popup, at its own zoom and
// scroll position, drawn from the band map's store (WinBandMap), without a radio marker and
// without highlighting spots near the radio. A click tunes to its band (or takes a spot
// over), a Ctrl-click deletes the spot from the band map's store.
//
// Every Window > Additional Band Map choice opens a new one (OpenNew); nothing of it is kept.

#include "tarvik/windows/BandMapView.h"

#include "framework/gui/Window.h"

#include <memory>

namespace tarvik {

class WinAddBandMap : public fw::Window {
public:
    // A new additional band map, shown, on band item index (0 160 m ... 9 6 m).
    static WinAddBandMap &OpenNew(int index);

    WinAddBandMap();
    ~WinAddBandMap() override;

    int ppk = 8;
    int active_xBand = 5;

    fw::PopupMenu *PopPpK = nullptr, *PopBand = nullptr;
    fw::Canvas *CanMap = nullptr;
    BandMapView &View() { return *view_; }

    void PopPpK_Change();
    void PopBand_Change();
    bool CanMap_MouseWheel(int x, int y, int dx, int dy);
    void CanMap_Paint(fw::Graphics &g);
    bool CanMap_MouseDown(int x, int y);
    void CanMap_MouseMove(int x, int y);

    void AddMenuHandlers();
    void Event_Open() override;
    void Event_Resized() override;
    bool _WindowsHide_Action();
    bool _WindowsClose_Action();
    bool _WindowResetPosition_Action();

    // The band's scale from its low edge again, then the labels.
    void DrawScale();
    // The labels again from the band map's store.
    void DrawSpots();

private:
    std::unique_ptr<BandMapView> view_;
};

} // namespace tarvik
