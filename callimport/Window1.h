// The only window of Callimport. Opening it starts the one import run: three
// file dialogs (VHF, DX, contest calls), each list merged into Callvault.rsd
// and followed by its count message (or, when the dialog was cancelled, that the
// list was skipped); then the program quits.
#pragma once

#include "framework/gui/Window.h"

#include <functional>

namespace callimport {

class Window1 : public fw::Window {
    Q_OBJECT
public:
    Window1();

    void Event_Open() override;

    // The whole run (Event_Open queues it once the event loop runs).
    void RunImport();

    // Called at the end of the run; quits the program unless replaced.
    std::function<void()> Finished;
};

} // namespace callimport
