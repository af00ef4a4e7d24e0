#pragma once
// The world map window ("Grayline Map"): a Mercator map shaded by the sun's elevation for the
// present moment or a chosen UTC date and time, with the sun symbol, the pins of the own and
// the DX station and the great-circle short and long paths between them; the pointer shows the
// locator square under it and a click measures from the own station (a Ctrl-click remembers a
// point to measure from). The shading is computed on a worker thread and shown when done: one
// second after the map opens, is resized or gets a new time, and every five minutes while it
// follows the clock. While the map is open the main window's entry line draws the station of
// the typed call and its paths. Position under "WinMap".

#include "tarvik/geo/MapLink.h"
#include "tarvik/geo/WorldMap.h"

#include "framework/core/Thread.h"
#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QImage>

#include <atomic>
#include <memory>

namespace tarvik {

class WinMap : public fw::Window, public geo::MapDrawing {
public:
    static WinMap &Open();

    WinMap();
    ~WinMap() override;

    fw::Canvas *CanMap = nullptr; // the shaded map with the overlay of pins, paths and labels above it
    fw::Timer *TimerMap = nullptr;
    fw::PopupMenu *PopMonth = nullptr, *PopDay = nullptr, *PopMinute = nullptr, *PopHour = nullptr;
    fw::BevelButton *BevelNow = nullptr;
    fw::Label *StaticLocator = nullptr;

    QImage p;  // the map as shown (shaded when a pass has completed)
    QImage p2; // the overlay: transparent but for pins, paths and labels
    double scale = 1;
    QString LocMemory;
    bool HighSpeed = false;
    int shadings = 0; // completed shading passes
    geo::MapGeometry geometry;

    // geo::MapDrawing
    void DrawStation(const QString &locator) override;
    void DrawPath(const QString &fromLocator, const QString &toLocator) override;
    void DrawTwoStations(const QString &locatorA, const QString &locatorB);

    void MapInit();
    void Calculate();
    // Cancels a pass that is running.
    void Cancel();

    void CanMap_Paint(fw::Graphics &g);
    void CanMap_MouseMove(int x, int y);
    // A click; `remember` is the Ctrl (Command) key.
    void CanMap_Click(int x, int y, bool remember);
    void PopDay_Open();
    void PopHour_Open();
    void PopMinute_Open();
    void Popup_Change();
    void BevelNow_Action();
    void TimerMap_Action();

    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    void AddMenuHandlers();
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();

    // The full-size map pictures (null when the resource is missing).
    static const QImage &WorldPicture(bool detailed);

private:
    void PlacePin(const QString &locator, int heading, bool own, int *leftOfPicture = nullptr);
    void DrawDots(const std::vector<Coordinates> &dots, const QColor &color);
    void ShowShaded(const QImage &shaded, int day, int hour, int minute, bool chosen);
    QImage base_; // the unshaded map at the shown size
    bool initReady_ = false;
    bool resizing_ = false;
    std::unique_ptr<fw::Thread> job_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

} // namespace tarvik
