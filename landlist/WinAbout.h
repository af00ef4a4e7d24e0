#pragma once
// The about box: program name, version, date and author over the QSL picture.

#include "framework/gui/Framework.h"

namespace landlist {

class WinAbout : public fw::Window {
    Q_OBJECT
public:
    WinAbout();

    static constexpr const char *kWebAddress = "https://tarvik.example.org/landlist";
    static constexpr const char *kMailAddress = "qq0xyz@example.org";
    static constexpr const char *kAuthor = "The Tarvik developers";

    // The background picture QSL2.jpg from the resources, loaded once (null when missing).
    static fw::Picture QSL2();

    fw::Canvas *Canvas1 = nullptr;
    fw::Label *StaticText1 = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticLink = nullptr;
    fw::Label *StaticText4 = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::Canvas *Canvas2 = nullptr;
    fw::Label *StaticText5 = nullptr;

    bool Event_KeyDown(const fw::Key &key) override;
    void Event_Paint(fw::Graphics &g) override;
};

} // namespace landlist
