// The logger's application object.
#pragma once

#include "framework/gui/Framework.h"

namespace tarvik {

class App : public fw::Application {
public:
    using fw::Application::Application;
    ~App() override;

    // Builds the menu bar and shows the main window.
    void Event_Open() override;

    // The File menu with its Quit item (Ctrl+Q).
    static void BuildMenuBar();
};

} // namespace tarvik
