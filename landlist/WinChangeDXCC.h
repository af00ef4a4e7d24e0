#pragma once
// Renames the main prefix (entity key) of one entity throughout the editor's four lists.

#include "framework/gui/Framework.h"

namespace landlist {

class WinChangeDXCC : public fw::Window {
    Q_OBJECT
public:
    WinChangeDXCC();

    fw::Label *StaticText1 = nullptr;
    fw::TextField *EditTo = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::Label *StaticText3 = nullptr;
    fw::PopupMenu *PopFrom = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PushButton *PushRun = nullptr;

    void PopFrom_Open();
    void PushCancel_Action();
    void PushRun_Action();
};

} // namespace landlist
