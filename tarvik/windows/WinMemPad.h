#pragma once
// The memory pad ("Memory Pad"): stations noted for later with band, mode,
// frequency and UTC time, and how long ago each was noted (refreshed every
// minute). "Use" (or a double-click) takes a row into the main window and the
// radio; "Delete" drops the chosen rows; logging a station drops its rows on
// that band and mode. The rows live in a bandmap::MemPadList; while the window
// is closed they wait in AppState::MemPad (never on disk).
//
// QSO > "Add to Memory Pad" reaches the pad through bandmap::MemPad(), which
// InstallSink points at it: the pad is made (and shown) when there is none.

#include "tarvik/bandmap/MemPadList.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinMemPad : public fw::Window {
public:
    // Window > Memory Pad: the pad shown (made when there is none).
    static WinMemPad &Open();
    // The pad while it exists (also hidden), else null.
    static WinMemPad *IfOpen();
    // Points bandmap::MemPad() at the pad (the main window does this once).
    static void InstallSink();

    WinMemPad();

    bandmap::MemPadList &Rows() { return rows_; }
    // A noted station.
    void AddNote(const bandmap::MemPadNote &note);
    // Logging removed a station: its rows on the band in the mode go.
    void RemoveCall(const QString &call, const QString &band, const QString &mode);
    // The ages again a tenth of a second from now.
    void RefreshSoon();

    fw::ListBox *ListMemPad = nullptr;
    fw::Timer *Timer1 = nullptr;
    fw::PushButton *PushUse = nullptr, *PushDelete = nullptr;

    void Event_Open() override;
    void Event_Close() override;
    void ListMemPad_Change();
    void Timer1_Action();
    void PushUse_Action();
    void PushDelete_Action();

private:
    void Fill();
    bandmap::MemPadList rows_;
};

} // namespace tarvik
