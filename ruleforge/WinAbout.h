// The About window.
#pragma once

#include "framework/gui/Framework.h"

namespace ruleforge {

// The addresses are shared constants, so the text shown and the link opened cannot differ. The
// control pointers are null until the constructor has created the controls.
class WinAbout : public fw::Window {
public:
    WinAbout();

    static const QString kWebAddress;
    static const QString kMailAddress;

    fw::Label *StaticText1 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::Label *StaticText4 = nullptr;
    fw::Label *StaticText5 = nullptr;
    fw::Label *StaticLink = nullptr;
    fw::Canvas *Canvas1 = nullptr;
    fw::Canvas *Canvas2 = nullptr;
    fw::PushButton *PushOkay = nullptr;

    bool Event_KeyDown(const fw::Key &key) override;
};

} // namespace ruleforge
