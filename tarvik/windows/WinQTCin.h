#pragma once
// The QTC receive window: the call of the sending station, the series ("12/10"), band and
// mode, and the received lines typed one by one into the entry line and collected in the
// list. F1 to F6 (and Memory > "Send F1".."Send F6") key the receive dialogue; Enter takes a
// line and acknowledges it with "R"; Escape stops what is keyed. Save checks the series,
// stores it in one transaction with its QTC points, then keys the closing words and closes;
// a series the log refused stays in the window with the database's message. Closing with a
// series not stored asks first.
//
// Made afresh for every series (Open); not one of the log's registered windows; keeps its
// position in the preferences under "QTCin".

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinQTCin : public fw::Window {
public:
    // A new window for a series from call (the main window's call or its last QSO's).
    static WinQTCin &Open(const QString &call);
    static WinQTCin *IfOpen();

    WinQTCin();

    fw::TextField *EditCall = nullptr, *EditSer = nullptr, *EditQTC = nullptr;
    fw::ListBox *ListQTC = nullptr;
    fw::PushButton *PushOkay = nullptr, *PushClear = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr;
    fw::PushButton *PushDelete = nullptr, *PushSave = nullptr;
    fw::PopupMenu *PopBand = nullptr, *PopMode = nullptr;
    fw::Label *StaticHelp = nullptr;

    // Rows stored for the station before this series (shown in the title).
    int StoredBefore() const { return storedBefore_; }
    QString Stamp() const { return datetime_; }
    bool Saved() const { return saved_; }

    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;
    bool Event_KeyDown(const fw::Key &key) override;
    void Event_EnableMenuItems() override;

    void EditCall_TextChange();
    bool EditSer_KeyDown(const fw::Key &key);
    bool EditQTC_KeyDown(const fw::Key &key);
    void PushOkay_Action();
    void ListQTC_CellLostFocus(int row, int column);
    void PushDelete_Action();
    void PushClear_Action();
    void ListQTC_Change();
    void ListQTC_Open();
    bool ListQTC_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushSave_Action();

    bool _WindowClose_Action();
    bool _MemorySendF_Action(int n);
    bool _WindowResetPosition_Action();

private:
    void AddMenuHandlers();
    bool CheckFKey(const fw::Key &key);

    QString datetime_;
    int storedBefore_ = 0;
    bool saved_ = false;
};

} // namespace tarvik
