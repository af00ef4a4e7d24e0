// The logger's application object.
#pragma once

#include "framework/gui/Framework.h"

namespace tarvik {

class App : public fw::Application {
public:
    using fw::Application::Application;

    // Builds the menu bar and shows the main window.
    void Event_Open() override;

    // The File menu with its Quit item (Ctrl+Q).
    static void BuildMenuBar();
};

// The logger's main window as far as it exists yet: titled "Tarvik", empty.
class WinTarvikShell : public fw::Window {
public:
    WinTarvikShell();
};

} // namespace tarvik
