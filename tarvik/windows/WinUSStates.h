#pragma once
// The US states window ("For info only"): a fixed reference list of US states from the
// resource US_States.txt, two halves side by side, grouped by label. Escape closes it. It
// keeps its position in the preferences under "WinUS-States".

#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinUSStates : public fw::Window {
public:
    static WinUSStates &Open();

    WinUSStates();

    fw::ListBox *List = nullptr;

    bool List_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    bool Event_KeyDown(const fw::Key &key) override;
    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();
};

} // namespace tarvik
