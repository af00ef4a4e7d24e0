// Saving, editing and deleting QSOs and the recent-QSO list. Empty until that part is
// built, except the Open handlers, which give the edit panel its masks.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/SetupQueries.h"

namespace tarvik {

bool WinMain::ListLog_CellClick(int, int, int, int) {
    return false;
}
bool WinMain::ListLog_KeyDown(const fw::Key &) {
    return false;
}
void WinMain::ListLog_DoubleClick() {}
void WinMain::ListLog_Change() {}
bool WinMain::ListLog_CellBackgroundPaint(fw::Graphics &, int, int) {
    return false;
}
void WinMain::PagePanel1_Change() {}
void WinMain::PagePanel1_Open() {
    PagePanel1->SetEnabled(true);
}

void WinMain::PushCancel_Action() {}
void WinMain::EditEditDateTime_Open() {
    EditEditDateTime->SetMask("9999-99-99 99\\:99\\:99");
}

void WinMain::PushSave_Action() {}
void WinMain::EditEditCall_Open() {
    EditEditCall->SetMask(">" + QString(16, '&'));
}

void WinMain::EditEditrstTX_Open() {
    EditEditrstTX->SetEnabled(true);
}

void WinMain::EditEditrstRX_Open() {
    EditEditrstRX->SetEnabled(true);
}

void WinMain::PopEditMode_Change() {}
void WinMain::SavetoLog() {}
void WinMain::DeleteQSO(int) {}
int WinMain::GetNextTxNumber() {
    if (!DBModul::DBisConnected || !DBModul::DBase)
        return 1;
    // Per band in the VHF contest and in a definition contest that numbers each band.
    const bool perBand = state_.ContestIdx == 10 || (state_.PluginContest && Plugin::Model().SeparateNumbers);
    return SetupQueries::NextTxSerial(*DBModul::DBase,
                                      perBand ? std::optional<QString>(PopBand->Text()) : std::nullopt);
}

} // namespace tarvik
