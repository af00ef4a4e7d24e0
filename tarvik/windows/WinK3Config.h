#pragma once
// "K3 Macro Config": the modal dialog that edits the K3 panel's twelve command
// macros (command, button caption, shortcut as qualifier and key). It shows
// the panel's macros as they are; Save hands the edited ones to the panel at
// once and stores them in the preferences file (a failed save is reported);
// Cancel and the close box change nothing.

#include "tarvik/rig/K3Macros.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <array>

namespace tarvik {

class WinK3;

class WinK3Config : public fw::Window {
public:
    // Shows the dialog for the panel modally; returns when it has closed.
    static void Edit(WinK3 &panel);

    explicit WinK3Config(WinK3 &panel);

    std::array<fw::Label *, 13> StaticText{};        // row n: "Mcr n:"
    std::array<fw::TextField *, 13> TextMacro{};     // 1..12
    std::array<fw::TextField *, 13> TextBevelText{}; // 1..12
    std::array<fw::PopupMenu *, 13> PopQualifier{};  // 1..12
    std::array<fw::TextField *, 13> TextShortCut{};  // 1..12
    fw::PushButton *PushSave = nullptr, *PushCancel = nullptr;

    void Event_Open() override;
    void PushSave_Action();
    void PushCancel_Action();

    // The macros the rows hold now.
    TRCVR::K3MacroSet Edited() const;

private:
    WinK3 &panel_;
};

} // namespace tarvik
