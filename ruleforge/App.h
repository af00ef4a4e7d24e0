// The application object of Ruleforge and its menu bar.
#pragma once

#include "framework/gui/Framework.h"

namespace ruleforge {

namespace RuleforgeApp {
// Builds the File and Edit menus on the program's menu bar (once).
void BuildMenuBar(fw::MenuBar &bar);
} // namespace RuleforgeApp

class App : public fw::Application {
public:
    using fw::Application::Application;
    void Event_Open() override;
    bool _FileAbout_Action();
};

} // namespace ruleforge
