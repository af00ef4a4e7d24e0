#pragma once
// The note of one logged QSO: a small modal window that shows the note of the QSO of a list
// row and stores what the operator writes. Save writes the `note` column of the QSO's row
// (found by its id) and, once it is stored, queues the note for the LAN partners; Cancel and
// the close box write nothing.

#include "tarvik/logging/LogLinks.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <QStringList>

#include <functional>

namespace tarvik {

class WinNote : public fw::Window {
public:
    // Shows the note of the QSO of a list row (cells 0 id, 1 datetime, 2 callsign, 3 band)
    // modally; returns when the window has closed. saved runs with the note once it is stored.
    static void Edit(const QStringList &row, logging::LogLinks &links,
                     const std::function<void(const QString &)> &saved = {});

    WinNote(const QStringList &row, logging::LogLinks &links, std::function<void(const QString &)> saved);

    fw::TextArea *EditNote = nullptr;
    fw::PushButton *PushOkay = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::Label *StaticHead = nullptr;

    void Event_Open() override;
    void PushOkay_Action();
    void PushCancel_Action();

private:
    QString id_;
    QString callId_;
    QString call_;
    logging::LogLinks &links_;
    std::function<void(const QString &)> saved_;
};

} // namespace tarvik
