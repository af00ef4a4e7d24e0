// The application object of Zonelist: menu bar, About handler, main window.
#pragma once

#include "framework/gui/Application.h"

namespace zonelist {

class App : public fw::Application {
    Q_OBJECT
public:
    App(int &argc, char **argv) : fw::Application(argc, argv) {}
    App() = default;

    void Event_Open() override;
    bool _FileAbout_Action();
};

} // namespace zonelist
