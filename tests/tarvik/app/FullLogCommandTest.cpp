// Window > Full Log: the application opens the one full-log window for the main window's
// log; with that window in front its own commands act on it; the registry closes and
// reopens it with the log.
#include "AppTestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinRate.h"

#include "framework/gui/Dialogs.h"

namespace {

using apptest::AppTest;
using tarvik::AppState;
using tarvik::WinLog;

class FullLogCommand : public AppTest {
protected:
    void TearDown() override {
        if (WinLog *l = WinLog::IfOpen())
            l->Close();
        AppState::Instance().OpenWindows.clear();
        AppTest::TearDown();
    }
};

TEST_F(FullLogCommand, OpensOnceAndServesItsOwnCommands) {
    w->State().contest.ContestIdx = 6;
    fw::MenuBar &bar = fw::MenuBar::Instance();
    bar.Choose("WindowFullLog");
    WinLog *log = WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->PopSort->ListCount(), 11); // the WPX sort items: the main window's contest
    EXPECT_EQ(AppState::Instance().OpenWindows, QStringList{"WinLog"});
    EXPECT_EQ(app->FrontWindow(), w) << "opened to look at, it leaves the keyboard with the main window";
    apptest::ClickInto(log);
    ASSERT_EQ(app->FrontWindow(), log);

    bar.Choose("WindowFullLog");
    EXPECT_EQ(WinLog::IfOpen(), log);
    EXPECT_EQ(AppState::Instance().OpenWindows, QStringList{"WinLog"});

    const QPoint main(w->Left(), w->Top());
    log->SetLeft(300);
    EXPECT_TRUE(bar.Choose("WindowResetPosition"));
    EXPECT_EQ(QPoint(log->Left(), log->Top()), QPoint(20, 50));
    EXPECT_EQ(QPoint(w->Left(), w->Top()), main);

    // A new log: the registry closes the window and opens a fresh one.
    w->State().contest.ContestIdx = 10;
    AppState::Instance().ReOpenWindows();
    WinLog *fresh = WinLog::IfOpen();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->PopSort->ListCount(), 12);
    EXPECT_EQ(AppState::Instance().OpenWindows, QStringList{"WinLog"});

    apptest::ClickInto(fresh);
    ASSERT_EQ(app->FrontWindow(), fresh);
    bar.Choose("WindowClose");
    EXPECT_EQ(WinLog::IfOpen(), nullptr);
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
}

// The rate window picks the full-log window's filter items by index; the window opens for it.
TEST_F(FullLogCommand, RateWindowSelectsTheFilterItems) {
    w->State().contest.ContestIdx = 6;
    using F = tarvik::FullLogFilters;
    F &filters = tarvik::AppFullLogFilters();
    filters.SetFilterIndex(F::Band, 5);
    WinLog *log = WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->PopLogBand->Text(), "20m");
    EXPECT_EQ(log->Filter().band, "20m");
    filters.SetFilterIndex(F::Hour, 6);
    EXPECT_EQ(log->Filter().hour, "05");
    filters.SetFilterIndex(F::Mode, 99); // no such item: nothing changes
    EXPECT_EQ(log->PopLogMode->ListIndex(), 0);
    EXPECT_EQ(WinLog::IfOpen(), log);
}

// Export... with the full-log window in front opens the export dialog with "Safe only shown
// QSOs": the window's choice goes as a value, for the log layer to read.
TEST_F(FullLogCommand, ExportHandsTheShownChoiceToTheExportDialog) {
    w->State().contest.ContestIdx = 6;
    fw::MenuBar &bar = fw::MenuBar::Instance();
    bar.Choose("WindowFullLog");
    WinLog *log = WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    log->PopLogMode->SetListIndex(1);
    log->PopLogCnt->SetListIndex(2);
    apptest::ClickInto(log);
    ASSERT_EQ(app->FrontWindow(), log);
    bool shown = false;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *dialog = dynamic_cast<tarvik::WinExport *>(&win);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        ASSERT_TRUE(dialog->CheckSave->Visible());
        EXPECT_FALSE(dialog->SourceForForms().shownQsos) << "unticked: the whole log";
        dialog->CheckSave->SetValue(true);
        const auto shownQsos = dialog->SourceForForms().shownQsos;
        ASSERT_TRUE(shownQsos);
        EXPECT_EQ(shownQsos->mode, "CW");
        EXPECT_EQ(shownQsos->continent, "NA");
        EXPECT_EQ(*shownQsos, log->Filter());
        dialog->PushCancel->Push();
    });
    bar.Choose("LogExport");
    EXPECT_TRUE(shown);
}

} // namespace
