// The open-window registry: names without regard to letter case, closing and
// reopening the log-dependent windows when the log changes.
#include "tarvik/core/AppState.h"

#include <gtest/gtest.h>
#include <map>

using tarvik::AppState;

namespace {

// Windows that register when shown and deregister when closed, as the tool
// windows do; "stuck" names stay registered when their window closes.
class FakeWindows : public AppState::Windows {
public:
    // Keeps only a reference, so the AppState must outlive this object.
    explicit FakeWindows(AppState &app) : app_(app) {}
    void Close(const QString &name) override {
        log << "close " + name;
        // A stuck name is still logged as closed but stays in OpenWindows; the loops in AppState
        // then have to end without its help.
        if (!stuck.contains(name, Qt::CaseInsensitive))
            app_.RemoveFromOpenWindow(name);
    }
    void Show(const QString &name) override {
        log << "show " + name;
        app_.AppendToOpenWindows(name);
    }
    // Reads the three fields below at the time of the call, so a test sets them before
    // ReOpenWindows.
    bool FitsLog(const QString &name) const override {
        return tarvik::ReopenFitsContest(name, contestIdx, pluginContest, multis);
    }
    void ShowMainWindow() override { log << "main"; }

    QStringList log;
    QStringList stuck;
    int contestIdx = 1;
    bool pluginContest = false;
    int multis = 0;

private:
    AppState &app_;
};

class Registry : public testing::Test {
protected:
    // Without WinMainIsOpen, closing and reopening would do nothing, and the tests below would see
    // an empty log.
    void SetUp() override {
        app.SetWindows(&windows);
        app.WinMainIsOpen = true;
    }
    void Register(const QStringList &names) {
        for (const QString &n : names)
            app.AppendToOpenWindows(n);
    }
    // Must stay declared before windows: members are built in this order and destroyed in reverse,
    // so the reference held by windows stays valid.
    AppState app;
    FakeWindows windows{app};
};

TEST_F(Registry, AddsOnceAndRemovesWithoutRegardToCase) {
    Register({"WinLog", "WinRate"});
    // A duplicate in other letter case is ignored, and the spelling registered first stays.
    app.AppendToOpenWindows("winlog");
    EXPECT_EQ(app.OpenWindows, (QStringList{"WinLog", "WinRate"}));
    app.RemoveFromOpenWindow("NotThere");
    EXPECT_EQ(app.OpenWindows, (QStringList{"WinLog", "WinRate"}));
    EXPECT_EQ(app.OpenWindowIndex("WINRATE"), 1);
    app.RemoveFromOpenWindow("Winrate");
    EXPECT_EQ(app.OpenWindows, (QStringList{"WinLog"}));
    EXPECT_FALSE(app.IsOpenWindow("WinRate"));
}

TEST_F(Registry, ReopenShowsAgainWhatFitsTheNewContestInTheOldOrder) {
    struct Case {
        int contest;
        QStringList reopened;
    } cases[] = {
        {1, {"WinLog", "WinRate"}},
        {5, {"WinLog", "WinQTCs", "WinRate"}},
    };
    for (const Case &c : cases) {
        // Both rounds share one fixture, so the names and log entries left by the first must go
        // before the second.
        app.OpenWindows.clear();
        windows.log.clear();
        Register({"WinLog", "WinQTCs", "WinRate"});
        windows.contestIdx = c.contest;
        app.ReOpenWindows();
        // Every window is closed before the first is shown, and the main window comes last. With
        // contest 1, WinQTCs is closed but not shown again; with contest 5 all three return.
        QStringList expected{"close WinLog", "close WinQTCs", "close WinRate"};
        for (const QString &n : c.reopened)
            expected << "show " + n;
        expected << "main";
        EXPECT_EQ(windows.log, expected) << c.contest;
        EXPECT_EQ(app.OpenWindows, c.reopened) << c.contest;
    }
}

TEST_F(Registry, MultiplierOverviewStaysClosedWhereTheContestHasNoMultipliers) {
    const struct {
        int contest;
        bool plugin;
        int multis;
        // For contest 99 with plugin set, the number of multipliers decides: 0 keeps the overview
        // closed, 1 reopens it. The built-in contests all have multis 0 here, yet 3 and 10 reopen
        // it, so their answer doesn't come from that count.
        bool reopens;
    } cases[] = {{0, false, 0, false}, {2, false, 0, false}, {9, false, 0, false}, {3, false, 0, true},
                 {10, false, 0, true}, {99, true, 0, false}, {99, true, 1, true}};
    for (const auto &c : cases) {
        // Assigned directly, which also discards a WinMulti left over from the row before.
        app.OpenWindows = {"WinMulti"};
        windows.contestIdx = c.contest;
        windows.pluginContest = c.plugin;
        windows.multis = c.multis;
        app.ReOpenWindows();
        EXPECT_EQ(app.IsOpenWindow("WinMulti"), c.reopens) << c.contest << " " << c.multis;
    }
}

TEST_F(Registry, NothingHappensWhileTheMainWindowIsClosed) {
    Register({"WinLog"});
    app.WinMainIsOpen = false;
    app.ReOpenWindows();
    app.CloseOpenWindow();
    // The registered name has to survive both calls, with no window closed or shown.
    EXPECT_TRUE(windows.log.isEmpty());
    EXPECT_EQ(app.OpenWindows, QStringList{"WinLog"});
}

TEST_F(Registry, EmptyRegistryOnlyBringsTheMainWindowToTheFront) {
    app.ReOpenWindows();
    EXPECT_EQ(windows.log, QStringList{"main"});
}

TEST_F(Registry, CloseOpenWindowClosesAllAndReopensNone) {
    Register({"WinLog", "WinStatistic", "WinDXCC", "WinNote2", "WinBestTime"});
    app.CloseOpenWindow();
    // The count and the prefix check together prove five close calls and no "show" or "main"
    // entry.
    EXPECT_EQ(windows.log.size(), 5);
    for (const QString &entry : windows.log)
        EXPECT_TRUE(entry.startsWith("close ")) << entry.toStdString();
    EXPECT_TRUE(app.OpenWindows.isEmpty());
}

// A window whose closing leaves its name behind, or a name no window answers
// to, must not keep the loops going.
TEST_F(Registry, LoopsEndWhenAWindowDoesNotDeregister) {
    // "Unknown" plays the name no window answers to; like WinLog it is never removed by its own
    // Close.
    windows.stuck = {"WinLog", "Unknown"};
    Register({"WinLog", "Unknown", "WinRate"});
    app.CloseOpenWindow();
    // Empty although two names never deregistered, so CloseOpenWindow itself drops what Close
    // leaves behind, after one attempt for each name.
    EXPECT_TRUE(app.OpenWindows.isEmpty());
    EXPECT_EQ(windows.log, (QStringList{"close WinLog", "close Unknown", "close WinRate"}));

    windows.log.clear();
    // WinLog is still stuck in this second round, yet it must appear only once in the list after
    // being shown again.
    Register({"WinLog", "WinRate"});
    app.ReOpenWindows();
    EXPECT_EQ(windows.log,
              (QStringList{"close WinLog", "close WinRate", "show WinLog", "show WinRate", "main"}));
    EXPECT_EQ(app.OpenWindows, (QStringList{"WinLog", "WinRate"}));
}

TEST_F(Registry, WithoutWindowsTheNamesAreDropped) {
    // Undoes what SetUp installed; ReOpenWindows then has nothing to call and must still empty the
    // list.
    app.SetWindows(nullptr);
    Register({"WinLog"});
    app.ReOpenWindows();
    EXPECT_TRUE(app.OpenWindows.isEmpty());
}

} // namespace
