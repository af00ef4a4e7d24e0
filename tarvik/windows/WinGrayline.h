#pragma once
// The gray-line window ("DXCCs in Grayline"): the countries and sub-areas in the gray line at
// this moment, each with the time it stays there, for the twilight chosen in the popup; the
// list is evaluated again every 20 seconds. The sun times of every place are computed once,
// when the window is built (the twilight columns again when the twilight changes); the
// evaluation only compares them with the clock. Position under "WinGrayline", twilight from
// "SunBelow".

#include "tarvik/geo/GrayLine.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <vector>

namespace tarvik {

class WinGrayline : public fw::Window {
public:
    static WinGrayline &Open();

    WinGrayline();

    fw::PopupMenu *PopTwilight = nullptr;
    fw::ListBox *ListGrayline = nullptr;
    fw::Timer *Timer1 = nullptr;

    int TwilightHoehe = -6;
    std::vector<geo::SunRow> table; // every place with its sun times

    void List_Open();
    void Sunrise2();
    void CalcGrayline();
    void PopTwilight_Change();
    void Timer1_Action();
    bool ListGrayline_CellBackgroundPaint(fw::Graphics &g, int row, int column);

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();
    bool _WindowResetPosition_Action();
};

} // namespace tarvik
