// The small dialog in which the operator names a new multiplier list.
#pragma once

#include "framework/gui/Framework.h"

namespace ruleforge {

class WinNewMulti : public fw::Window {
public:
    WinNewMulti();

    fw::TextField *EditField1 = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::Label *StaticText1 = nullptr;

    bool EditField1_KeyDown(const fw::Key &key);
    void PushOkay_Action();
    void PushCancel_Action();
};

} // namespace ruleforge
