// The About box: name and version, release date, author, and the web page and
// mail address as links. Any key or the Okay button closes it.
#pragma once

#include "framework/gui/Framework.h"

namespace tarvik {

class WinAbout : public fw::Window {
public:
    WinAbout();

    static const QString kWebAddress;
    static const QString kMailAddress;

    fw::Canvas *Canvas1 = nullptr; // click area of the web link
    fw::Label *StaticText1 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticLink = nullptr;
    fw::Label *StaticText4 = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::Canvas *Canvas2 = nullptr; // click area of the mail address
    fw::Label *StaticText5 = nullptr;

    bool Event_KeyDown(const fw::Key &key) override;
};

} // namespace tarvik
