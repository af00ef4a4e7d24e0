#pragma once
// The QTC sending window: the station that is to receive a series, the proposed series
// number (after the last one this station sent) with the count of lines, and the oldest QSOs
// not yet reported (at most ten less what the station already has). Leaving the series field
// keys the announcement; Send keys the selected line, marks it "X" and moves on; F1 to F5
// (and Memory > "Send F1".."Send F5") key a cell, the line or the series again; Escape stops
// what is keyed. Save stores the marked lines and the QSOs' marks in one transaction, then
// keys the closing words and closes; a series the log refused stays in the window.
//
// Made afresh for every series (Open); keeps its position in the preferences under "QTCout".

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinQTCout : public fw::Window {
public:
    static WinQTCout &Open(const QString &call);
    static WinQTCout *IfOpen();

    WinQTCout();

    fw::TextField *EditCall = nullptr, *EditSer = nullptr;
    fw::ListBox *ListQTC = nullptr;
    fw::Label *StaticText2 = nullptr, *StaticText3 = nullptr;
    fw::PushButton *PushSave = nullptr;
    fw::PopupMenu *PopBand = nullptr, *PopMode = nullptr;
    fw::Label *StaticHelp = nullptr;
    fw::PushButton *PushSend = nullptr;

    int StoredForStation() const { return stored_; }
    bool Saved() const { return saved_; }

    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    bool Event_KeyDown(const fw::Key &key) override;
    void Event_EnableMenuItems() override;

    void EditCall_TextChange();
    bool EditSer_KeyDown(const fw::Key &key);
    void EditSer_LostFocus();
    void ListQTC_Open();
    void ListQTC_GotFocus();
    void ListQTC_Change();
    bool ListQTC_KeyDown(const fw::Key &key);
    bool ListQTC_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushSave_Action();
    void PushSend_Action();

    bool _WindowClose_Action();
    bool _MemorySendF_Action(int n);
    bool _WindowResetPosition_Action();

private:
    void AddMenuHandlers();
    bool CheckFKey(const fw::Key &key);
    bool KeyMacro(int n);
    bool AnyMarked() const;

    QString datetime_;
    int stored_ = 0;
    bool saved_ = false;
};

} // namespace tarvik
