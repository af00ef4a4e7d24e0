// The tool windows that show the log follow a change of log: opening another log or
// reloading after an import closes them and opens again those that fit the new contest;
// creating a log closes them all.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/core/AppState.h"

using namespace tarvik;

namespace wintest {

namespace {

// Windows that register on showing and deregister on closing, as the real ones do.
class FakeWindows : public AppState::Windows {
public:
    // Puts itself in place of the current interface and keeps that one, so that the destructor can
    // restore it. Otherwise AppState would be left with a pointer to a destroyed object.
    FakeWindows() : before_(AppState::Instance().WindowsInterface()) {
        AppState::Instance().SetWindows(this);
    }
    ~FakeWindows() override { AppState::Instance().SetWindows(before_); }
    // Takes the name off the list at once, so the list of open windows shrinks while the code
    // under test is still closing them.
    void Close(const QString &name) override {
        log << "close " + name;
        AppState::Instance().RemoveFromOpenWindow(name);
    }
    void Show(const QString &name) override {
        log << "show " + name;
        AppState::Instance().AppendToOpenWindows(name);
    }
    // Judges by the contest the main window holds at the moment of the call, so the answer suits a
    // new log only after its contest has been read.
    bool FitsLog(const QString &name) const override {
        const MainState &s = WinMain::Instance().State();
        return ReopenFitsContest(name, s.contest.ContestIdx, s.contest.PluginContest, 0);
    }
    void ShowMainWindow() override { log << "main"; }

    // The calls in the order they came. The tests compare the whole list, so an extra, missing or
    // misplaced call fails.
    QStringList log;

private:
    AppState::Windows *before_;
};

} // namespace

class LogChangeTest : public StartupTest {
protected:
    // AppState outlives the single test, so names left in its list would count as open windows in
    // the next one.
    void TearDown() override {
        AppState::Instance().OpenWindows.clear();
        StartupTest::TearDown();
    }
    // Enters the names directly instead of through Show, so nothing is added to `log`.
    static void Register(const QStringList &names) {
        for (const QString &n : names)
            AppState::Instance().AppendToOpenWindows(n);
    }
    FakeWindows windows;
};

TEST_F(LogChangeTest, OpeningAnotherLogReopensWhatFitsItsContest) {
    Seed();
    const QString wpx = MakeLog("wpx.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    const QString vhf = MakeLog("vhf.rsd", 10, {});
    WinMain &w = StartWith(wpx);
    Messages();
    EXPECT_EQ(windows.log, QStringList{"main"}) << "nothing registered at start-up";
    EXPECT_FALSE(AppState::Instance().VHFContest);

    windows.log.clear();
    Register({"WinLog", "WinQTCs", "WinRate"});
    // The answer is queued before the command runs, since the file dialog takes it while the
    // command is under way.
    fw::DialogScript::PushFile(vhf);
    EXPECT_TRUE(w._LogOpen_Action());
    Messages();
    EXPECT_EQ(w.State().contest.ContestIdx, 10);
    EXPECT_TRUE(AppState::Instance().VHFContest);
    // All three are closed before the first is shown again. WinQTCs does not fit contest 10 and
    // stays closed, and the main window comes last.
    EXPECT_EQ(windows.log, (QStringList{"close WinLog", "close WinQTCs", "close WinRate", "show WinLog",
                                        "show WinRate", "main"}));
    EXPECT_EQ(AppState::Instance().OpenWindows, (QStringList{"WinLog", "WinRate"}));
}

TEST_F(LogChangeTest, AReloadAfterAnImportReopensTheWindows) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    Messages();
    windows.log.clear();
    Register({"WinNote2", "WinMultiRT"});
    // The contest stays 6 and both windows fit it, so both return in the order they were
    // registered.
    w.LogReInit();
    EXPECT_EQ(windows.log, (QStringList{"close WinNote2", "close WinMultiRT", "show WinNote2",
                                        "show WinMultiRT", "main"}));
}

TEST_F(LogChangeTest, ANewLogClosesTheWindowsAndReopensNone) {
    Seed();
    const QString log = MakeLog("old.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    Messages();
    windows.log.clear();
    Register({"WinLog", "WinNote2"});
    const QString made = Home("new.rsd");
    // Runs once the new-log dialog is open. The file answer is queued inside it, just before the
    // push that asks for the file.
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &dialog = dynamic_cast<WinNewFile &>(win);
        dialog.EditMyCall->TypeText("dl1abc");
        dialog.EditLocator->SetText("JO31AB");
        dialog.PopupContest->SetListIndex(6);
        fw::DialogScript::PushFile(made);
        dialog.PushOkay->Push();
    });
    EXPECT_TRUE(w._LogNew_Action());
    EXPECT_EQ(DBModul::DBfile.Path(), made);
    // WinNote2 does come back after a reload with this same contest 6, so its absence here is due
    // to the command and not to the contest.
    EXPECT_EQ(windows.log, (QStringList{"close WinLog", "close WinNote2", "main"}));
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
}

} // namespace wintest
