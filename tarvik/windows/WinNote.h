#pragma once
// The note of one logged QSO: a small modal window that shows the note of the QSO of a list
// row and stores what the operator writes. Save writes the `note` column of the QSO's row
// (found by its id) through the log layer, which tells the log's followers (the LAN
// partners among them); Cancel and the close box write nothing.

#include "tarvik/core/LogEvents.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QStringList>

namespace tarvik {

class WinNote : public fw::Window {
public:
    // Shows the note of the QSO of a list row (cells 0 id, 1 datetime, 2 callsign, 3 band)
    // modally; returns when the window has closed. A stored note is published on events.
    static void Edit(const QStringList &row, LogEvents &events);

    WinNote(const QStringList &row, LogEvents &events);

    fw::TextArea *EditNote = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::Label *StaticHead = nullptr;

    void Event_Open() override;
    void PushOkay_Action();
    void PushCancel_Action();

private:
    QString id_;
    QString call_;
    LogEvents &events_;
};

} // namespace tarvik
