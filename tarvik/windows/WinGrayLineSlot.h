#pragma once
// The gray-line slot planner ("Local Grayline Slots"): for a chosen day, twilight and minimum
// distance, the time slots in which the home point and each country or sub-area lie in their
// gray line together; every 20 seconds the rows whose slot holds the present UTC time turn
// green. The home point is the own locator (a default when there is none, which the window
// says and keeps to itself) until a typed call moves it to its entity's locator. The sun table
// and the slots come from tarvik/geo. Position under "WinGraylineSlot", distance filter under
// "MinDistance", twilight from "SunBelow".

#include "tarvik/geo/Slots.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <vector>

namespace tarvik {

class WinGrayLineSlot : public fw::Window {
public:
    static WinGrayLineSlot &Open();

    WinGrayLineSlot();

    fw::PopupMenu *PopTwilight = nullptr;
    fw::ListBox *ListGrayline = nullptr;
    fw::PopupMenu *PopDay = nullptr, *PopMonth = nullptr, *PopMinDistance = nullptr;
    fw::TextField *EditCall = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticDXCC1 = nullptr;
    fw::Timer *Timer1 = nullptr;
    fw::Label *StaticSR = nullptr, *StaticSS = nullptr;

    QString locator; // the home point
    int TwilightHoehe = -12;
    bool InitFinished = false;
    std::vector<geo::SlotPlace> table; // every place with heading, distance and sun times

    void List_Open();
    void Sunrise2();
    void RecalcSun();
    void CalcGrayline();
    void ListGrayline_Open();
    bool ListGrayline_CompareRows(int row1, int row2, int column, int &result);
    bool ListGrayline_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PopTwilight_Change();
    void PopDay_Open();
    void PopDate_Change();
    void PopMinDistance_Open();
    void PopMinDistance_Change();
    void EditCall_TextChange();
    void Timer1_Action();

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();
    bool _WindowResetPosition_Action();

private:
    int ChosenDay() const;
};

} // namespace tarvik
