// Zonelist's about box: version, author, mail and web links; any key or
// "Okay" closes it.
#pragma once

#include "framework/gui/Graphics.h"
#include "framework/gui/Window.h"

namespace fw {
class Canvas;
class Label;
class Line;
class PushButton;
} // namespace fw

namespace zonelist {

class WinAbout : public fw::Window {
    Q_OBJECT
public:
    WinAbout();

    fw::Label *StaticText1 = nullptr;
    fw::Label *StaticText4 = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::Label *StaticText5 = nullptr;
    fw::Canvas *Canvas2 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticLink = nullptr;
    fw::Canvas *Canvas1 = nullptr;
    fw::PushButton *PushOkay = nullptr;

    bool Canvas1_MouseDown(int x, int y);
    bool Canvas2_MouseDown(int x, int y);
    void PushOkay_Action();

    bool Event_KeyDown(const fw::Key &key) override;
    void Event_Paint(fw::Graphics &g) override;

    static const char *const kWebAddress;
    static const char *const kMailAddress;

    // The backdrop picture, made on first use and kept for the run.
    static const fw::Picture &QSL2();
};

} // namespace zonelist
