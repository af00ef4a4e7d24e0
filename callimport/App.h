// The application object of Callimport: menu bar and the one window.
#pragma once

#include "framework/gui/Application.h"

namespace callimport {

class App : public fw::Application {
    Q_OBJECT
public:
    App(int &argc, char **argv) : fw::Application(argc, argv) {}
    App() = default;

    void Event_Open() override;
};

} // namespace callimport
