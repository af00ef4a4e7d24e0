#pragma once
// The direction and distance window ("Sun/Dist. Table"): every country or sub-area with
// zones, continent, heading, distance, sunrise, sunset, twilight and daylight, seen from a
// viewpoint locator for a chosen day; with the gray-line filter on, only the places in the
// gray line at the chosen moment. The table comes from tarvik/geo; the window reads its
// controls, asks for the table and shows it. It keeps its position in the preferences under
// "WinDirection" and takes its twilight altitude from "SunBelow".

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinDirection : public fw::Window {
public:
    // The one window (built on first use), shown.
    static WinDirection &Open();

    WinDirection();

    fw::ListBox *List = nullptr;
    fw::TextField *EditCall = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticDXCC1 = nullptr;
    fw::PopupMenu *PopDay = nullptr, *PopMonth = nullptr, *PopTwilight = nullptr, *PopHour = nullptr,
                  *PopMinute = nullptr;
    fw::Label *StaticText2 = nullptr, *StaticGayInfo = nullptr, *StaticText3 = nullptr;
    fw::BevelButton *BevelGrayLine = nullptr;
    fw::PushButton *PushNow = nullptr;

    QString locator;        // the viewpoint
    int TwilightHoehe = -6; // degrees
    bool grayline = false;  // the gray-line filter is on
    bool change = false;    // code is moving the date and time popups

    int CalculationCount() const { return calculations_; } // table computations so far

    void Calculate();
    void CalcGrayOnly();
    void Sunrise2();

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();

    void List_Open();
    bool List_CompareRows(int row1, int row2, int column, int &result);
    bool List_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void EditCall_TextChange();
    void PopDay_Open();
    void PopDay_Change();
    void PopMonth_Change();
    void PopTwilight_Change();
    void PopHour_Open();
    void PopHour_Change();
    void PopMinute_Open();
    void PopMinute_Change();
    void BevelGrayLine_Action();
    void PushNow_Action();
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();
    bool _WindowResetPosition_Action();

private:
    void CreateControls();
    int ChosenDayOfYear() const;
    int calculations_ = 0;
};

} // namespace tarvik
