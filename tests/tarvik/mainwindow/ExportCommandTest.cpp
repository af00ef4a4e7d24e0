// The main window's export command opens the Cabrillo header form for the open log.
#include "tests/tarvik/mainwindow/WinMainTestSupport.h"

#include "tarvik/windows/WinCabrillo.h"

#include "framework/gui/Dialogs.h"

using namespace tarvik;

namespace {

class ExportCommand : public wintest::MainWindowTest {};

TEST_F(ExportCommand, OpensTheCabrilloFormForTheLogsContestAndMode) {
    w->State().contest.ContestIdx = 6;
    w->State().own.MyCall = "QX1AA";
    w->PopMode->SetListIndex(2); // SSB
    bool shown = false;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *form = dynamic_cast<WinCabrillo *>(&win);
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->EditText(1)->Text(), "QX1AA");
        EXPECT_EQ(form->PopContest->Text(), "CQ-WPX-SSB");
        form->PushCancel->Push();
    });
    EXPECT_TRUE(w->_LogExport_Action());
    EXPECT_TRUE(shown);
    EXPECT_EQ(fw::InstanceIfOpen<WinCabrillo>(), nullptr);
}

TEST_F(ExportCommand, VhfContestHasNoCabrilloExport) {
    w->State().contest.ContestIdx = 10;
    fw::DialogScript::Push("OK");
    EXPECT_TRUE(w->_LogExport_Action());
    EXPECT_EQ(fw::DialogScript::Last().text, "The export is not supported for this format");
}

} // namespace
