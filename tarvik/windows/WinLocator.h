#pragma once
// The two-point calculator ("Sun/Dist. Calculation"): two places A and B, each given by a
// call, a locator, decimal north and east, or degrees, minutes and seconds; whichever is
// edited fills the others and shows the distance, the headings both ways and the sunrise,
// sunset and morning twilight of each place on a chosen day. The conversions are
// tarvik/geo's; the window only chains the fields. It keeps its frame in the preferences under
// "WinLocator" and takes its twilight kind from "SunBelow".

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <array>

namespace tarvik {

class WinLocator : public fw::Window {
public:
    // The one window (built on first use), shown.
    static WinLocator &Open();

    WinLocator();

    // The fields of one place; place A's names end in 1 (east: 11), place B's in 2 (22).
    struct Place {
        fw::TextField *EditCall = nullptr, *EditLocator = nullptr, *EditNorth = nullptr, *EditEast = nullptr;
        fw::TextField *EditGrad = nullptr, *EditMin = nullptr, *EditSec = nullptr;    // north
        fw::TextField *EditGradE = nullptr, *EditMinE = nullptr, *EditSecE = nullptr; // east
        fw::Label *StaticDXCC = nullptr, *StaticInfo = nullptr, *StaticSunRise = nullptr,
                  *StaticSunSet = nullptr, *StaticTwilight = nullptr;
    };
    std::array<Place, 2> place; // 0 A, 1 B
    fw::Label *StaticDist = nullptr, *StaticAB = nullptr, *StaticBA = nullptr;
    fw::PopupMenu *PopDay1 = nullptr, *PopMonth1 = nullptr, *PopTwilight = nullptr;
    fw::ControlArray<fw::Label> StaticText1; // the captions

    int TwilightHoehe = -6;

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();

    // Handlers of a place's fields (p: 0 for A, 1 for B).
    void EditCall_TextChange(int p);
    void EditLocator_TextChange(int p);
    void EditLocator_LostFocus(int p);
    void EditNorth_TextChange(int p);
    void EditEast_TextChange(int p);
    void EditDecimal_LostFocus(int p, bool north);
    void EditDms_LostFocus(int p, bool north, int field); // field 0 degrees, 1 minutes, 2 seconds
    void CalcTwilight(int p);
    void EditCall1_Open();
    void PopDay1_Open();
    void PopMonth1_Open();
    void PopDate_Change();
    void PopTwilight_Change();
    bool _WindowsClose_Action();
    bool _WindowsHide_Action();
    bool _WindowResetPosition_Action();

private:
    void CreateControls();
    void NameControls();
    int SunDay() const;
    void ShowSun(int p, int day);
    // Refills a coordinate's degree fields from its decimal field.
    void Split(int p, bool north);
};

} // namespace tarvik
