#pragma once
// The QTC list window ("QTC Log"): every stored QTC row of the open log, received and sent,
// filtered by direction and sorted by time or station, with an edit row under the list in
// which the selected row is corrected (Save), left (Cancel) or deleted after a question
// (Delete). Save and Delete recount the QTC points and the score. The list is filled when the
// window opens and after each change made here.
//
// One instance (Open); it registers as "WinQTCs" among the log's windows and keeps its
// position in the preferences under that name.

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinQTCs : public fw::Window {
public:
    static WinQTCs &Open();
    static WinQTCs *IfOpen();

    WinQTCs();

    QString WinName;
    fw::ListBox *ListQTCs = nullptr;
    fw::PopupMenu *PopSort = nullptr;
    fw::Label *StaticText1 = nullptr;
    fw::PushButton *PushDelete = nullptr;
    fw::TextField *EditDate = nullptr, *EditFromCall = nullptr, *EditSer = nullptr, *EditTime = nullptr;
    fw::TextField *EditDXCall = nullptr, *EditNum = nullptr, *EditPoints = nullptr;
    fw::PushButton *PushSave = nullptr, *PushCancel = nullptr;
    fw::TextField *EditId = nullptr;
    fw::PopupMenu *PopBand = nullptr, *PopMode = nullptr, *PopShow = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::TextField *EditField1 = nullptr;

    void Event_Open() override;
    void Event_Close() override;

    void ListQTCs_Open();
    void ListQTCs_Change();
    bool ListQTCs_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PopSort_Change();
    void PushDelete_Action();
    void EditDate_Open();
    void PushSave_Action();
    void PushCancel_Action();
    void PopShow_Change();

    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

    // Fills the list anew from the log with the sort order and filter chosen.
    void Querry();

private:
    void AddMenuHandlers();
    void EditRow(bool on);
};

} // namespace tarvik
