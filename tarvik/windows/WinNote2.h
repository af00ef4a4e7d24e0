#pragma once
// The noted-QSO list: every QSO of the open log whose note is not empty, with its id, time,
// call, band, mode and note. A double-click (or QSO > "Note...") opens the note of the
// selected row. The list is built when the window opens and follows the notes stored
// while it is open. The window registers as "WinNote2" among the log's windows and keeps its
// position in the preferences under that name.

#include "tarvik/core/LogEvents.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <functional>

namespace tarvik {

class WinNote2 : public fw::Window {
public:
    // Shows the open window, or a new one (built from the log), following the log's events;
    // beforeNote runs before a note window opens (the main list lets go of its selection).
    static WinNote2 &Open(LogEvents &events, std::function<void()> beforeNote = {});

    WinNote2();

    QString WinName;
    fw::ListBox *ListNote = nullptr;
    fw::PushButton *PushClose = nullptr;

    void Event_Open() override;
    void Event_Close() override;
    void Event_EnableMenuItems() override;
    void AddMenuHandlers();
    void ListNote_Open();
    void ListNote_DoubleClick();
    bool ListNote_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushClose_Action();
    bool _QSONote_Action();
    bool _WindowClose_Action();
    bool _WindowResetPosition_Action();

private:
    void NoteStored(const QSO &q);

    LogEvents *events_ = nullptr;
    LogEvents::Subscription following_;
    std::function<void()> beforeNote_;
};

} // namespace tarvik
