// The entry line and the call checks. Empty until that part is built, except the
// Open handlers, which give the fields their masks.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

void WinMain::Event_Activate() {}
bool WinMain::Event_KeyDown(const fw::Key &) {
    return false;
}

bool WinMain::ListHistory_KeyDown(const fw::Key &) {
    return false;
}
bool WinMain::ListHistory_CellBackgroundPaint(fw::Graphics &, int, int) {
    return false;
}
void WinMain::EditMaster_SelChange() {}
bool WinMain::EditMaster_KeyDown(const fw::Key &) {
    return false;
}
bool WinMain::ListPrevQSO_CellClick(int, int, int, int) {
    return false;
}
bool WinMain::ListPrevQSO_KeyDown(const fw::Key &) {
    return false;
}
bool WinMain::ListPrevQSO_SortColumn(int) {
    return true; // the grid is never sorted
}

void WinMain::ListPrevQSO_Open() {
    ListPrevQSO->SetColumnAlignment(0, fw::AlignRight);
    for (int c = 1; c <= 3; ++c)
        ListPrevQSO->SetColumnAlignment(c, fw::AlignCenter);
}

bool WinMain::ListPrevQSO_CellBackgroundPaint(fw::Graphics &, int, int) {
    return false;
}
void WinMain::EditCall_Open() {
    EditCall->SetFocus();
    EditCall->SetMask(">" + QString(16, '&'));
}

void WinMain::EditCall_TextChange() {}
bool WinMain::EditCall_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::EditCall_GotFocus() {}
void WinMain::EditCall_LostFocus() {}
bool WinMain::EditNumRX_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::EditNumRX_GotFocus() {}
void WinMain::EditNumRX_TextChange() {}
bool WinMain::EditrstRX_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::EditrstRX_LostFocus() {}
void WinMain::EditrstRX_Open() {
    EditrstRX->SetMask("999");
}

bool WinMain::EditrstTX_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::EditrstTX_LostFocus() {}
void WinMain::EditrstTX_Open() {
    EditrstTX->SetMask("999");
}

bool WinMain::EditNumTX_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::CanDir_Paint(fw::Graphics &) {}
void WinMain::EditRxLocator_GotFocus() {}
bool WinMain::EditRxLocator_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::EditRxLocator_TextChange() {}
void WinMain::TimerCheckPartitial_Action() {}
void WinMain::TimerFocus_Action() {}
bool WinMain::RoundOpsMode_MouseDown(int, int) {
    return false;
}
bool WinMain::StaticOpsMode_MouseDown(int, int) {
    return false;
}
void WinMain::BevelLogQSO_Open() {
    // Made on the window already, so it stays where it is when EditRTTY moves.
}

void WinMain::BevelLogQSO_Action() {}
bool WinMain::RoundESM_MouseDown(int, int) {
    return false;
}
bool WinMain::CheckCall(const QString &) {
    return false;
}
bool WinMain::CheckPrevQSO(const QString &) {
    return false;
}
void WinMain::QRGInput(double) {}
void WinMain::ShowSimilarlyCalls(const QString &) {}
void WinMain::ToggleOpsMode() {}
void WinMain::SetESM() {}
void WinMain::SendESM() {}
void WinMain::PrevQSOsQuery(const QString &) {}
void WinMain::ClearListPrevQSO() {}
QString WinMain::GetLocFromMaster(const QString &) {
    return {};
}
void WinMain::ChangeESM() {}
void WinMain::ClearMasks() {}

} // namespace tarvik
