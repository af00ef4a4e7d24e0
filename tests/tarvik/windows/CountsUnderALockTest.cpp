// Every window that counts the log, opened while another program holds the log locked (Debian's
// sqlite3 in BEGIN EXCLUSIVE): the count says so in the window's own title, no box comes up (a
// dialog nobody scripted fails the test), and once the lock is gone the window counts and its
// title is its own again. A count that fails for another cause says why in the title, not in a box.
#include "tests/tarvik/app/SqliteHolder.h"
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinBestTime.h"
#include "tarvik/windows/WinCallStat.h"
#include "tarvik/windows/WinDXCC.h"
#include "tarvik/windows/WinMulti.h"
#include "tarvik/windows/WinRate.h"
#include "tarvik/windows/WinStatistic.h"

#include <QStandardPaths>

#include <functional>

using namespace tarvik;

namespace {

class CountsUnderALock : public stattest::StatWindowTest {
protected:
    void SetUp() override {
        StatWindowTest::SetUp();
        context.contestIdx = 6; // WPX
        context.events = &events;
        SetMultiContextSource([this] { return context; });
    }
    void TearDown() override {
        for (fw::Window *w : fw::Window::OpenWindows())
            if (dynamic_cast<RtWindow *>(w))
                w->Close();
        StatWindowTest::TearDown();
        SetMultiContextSource(nullptr);
    }
    void FillLog() {
        OpenLog(6);
        LoadCountries();
        Add({{"2024-10-26 10:00:00", "DL1AA", "20m", "CW"},
             {"2024-10-26 10:01:00", "G3AA", "40m", "CW", "Eu", "G", 14},
             {"2024-10-26 11:02:00", "K1AA", "20m", "SSB", "NA", "W", 5}});
        // Each a new prefix, as the scoring marks it.
        ASSERT_TRUE(DBModul::DBase->SQLExecute("UPDATE logbook SET m1 = substr(callsign, 1, 3), m2 = m1"));
    }

    // A counting window: how it opens (and starts a count), whether it counts, and what it shows
    // once its count is in.
    struct Window {
        const char *what;
        std::function<fw::Window &()> open;
        std::function<bool()> counting;
        std::function<bool()> shown;
    };
    std::vector<Window> Windows() {
        return {
            {"Multis", []() -> fw::Window & { return WinMulti::Open(); },
             [] { return WinMulti::Open().Counting(); },
             [] { return WinMulti::Open().ListMulti->ListCount() > 0; }},
            {"DXCCs", []() -> fw::Window & { return WinDXCC::Open(); },
             [] { return WinDXCC::Open().Counting(); },
             [] { return WinDXCC::Open().ListDX(0)->ListCount() == 3; }},
            {"Continents", []() -> fw::Window & { return WinStatistic::Open(); },
             [] { return WinStatistic::Open().Counting(); },
             [] { return WinStatistic::Open().ListTotal->Cell(11, 8) == "3"; }},
            {"Rate", []() -> fw::Window & { return WinRate::Open("WPX"); },
             [] { return WinRate::Open("WPX").Counting(); },
             [] { return !WinRate::Open("WPX").Dates().isEmpty(); }},
            {"Calls", []() -> fw::Window & { return WinCallStat::Open(); },
             [] { return WinCallStat::Open().Counting(); },
             [] { return WinCallStat::Open().StatTotal->Text().contains("3"); }},
            {"Best times",
             []() -> fw::Window & {
                 WinBestTime &w = WinBestTime::Open();
                 w.PopAll->SelectText("All"); // it counts when asked
                 return w;
             },
             [] { return WinBestTime::Open().Counting(); }, [] { return WinBestTime::Open().BarsShown(); }},
            {"Multis (RT-Table)", []() -> fw::Window & { return WinMultiRT::Open(); },
             [] { return RealTimeHub::Instance().Loading(); },
             [] { return RealTimeHub::Instance().Model() != nullptr; }},
            {"DXCCs RT", []() -> fw::Window & { return WinDXCCRT::Open(); },
             [] { return RealTimeHub::Instance().Loading(); },
             [] { return RealTimeHub::Instance().Model() != nullptr; }},
        };
    }

    static const fw::Label *NoteLine(const fw::Window &w) {
        for (const fw::Label *l : w.findChildren<const fw::Label *>())
            if (l->Name() == "StaticNote")
                return l;
        return nullptr;
    }

    MultiContext context;
    LogEvents events;
};

TEST_F(CountsUnderALock, EveryCountingWindowWaitsInItsTitleAndCountsOnceTheLockIsGone) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    FillLog();
    apptest::SqliteHolder other(DBModul::DBfile.Path(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.Holding());
    std::vector<std::pair<fw::Window *, QString>> opened; // each window with its own title
    for (const Window &c : Windows()) {
        fw::Window &w = c.open();
        opened.emplace_back(&w, w.Title());
    }
    const QString waiting = TitleNote::Waiting() + " - ";
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(Windows()[i].what);
        fw::Window *w = opened[i].first;
        // The connection waits for the lock as long as its busy wait lasts, then the title says so.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Title() == waiting + opened[i].second; }, 60000))
            << w->Title().toStdString();
        EXPECT_TRUE(Windows()[i].counting()) << "it waits to count";
        EXPECT_FALSE(Windows()[i].shown());
        // Where a window has a line for it, the note stands there too, whole (a title may be cut).
        const fw::Label *line = NoteLine(*w);
        EXPECT_EQ(line != nullptr, i < 3) << "Multis, DXCCs and Continents have a line for it";
        if (line) {
            EXPECT_TRUE(line->Visible());
            EXPECT_EQ(line->Text(), TitleNote::Waiting());
        }
    }
    other.Release();
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(Windows()[i].what);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Windows()[i].counting(); }, 60000));
        // The real-time windows name the band they show once the walk is in.
        EXPECT_FALSE(opened[i].first->Title().startsWith(TitleNote::Waiting()))
            << opened[i].first->Title().toStdString();
        EXPECT_TRUE(opened[i].first->Title().endsWith(opened[i].second.section(' ', -2)));
        EXPECT_TRUE(Windows()[i].shown()) << "counted once the lock is gone";
        if (const fw::Label *line = NoteLine(*opened[i].first)) {
            EXPECT_FALSE(line->Visible());
        }
    }
}

// A count that fails for a cause other than a lock (the log's table gone under the window) says so
// in the title, no box; the next count that is in takes the word away.
TEST_F(CountsUnderALock, ACountThatFailsSaysWhyInTheTitle) {
    FillLog();
    ASSERT_TRUE(DBModul::DBase->SQLExecute("ALTER TABLE logbook RENAME TO elsewhere"));
    WinCallStat &w = WinCallStat::Open();
    Settle(w);
    EXPECT_TRUE(w.Title().startsWith("Not counted (")) << w.Title().toStdString();
    EXPECT_TRUE(w.Title().contains("logbook")) << w.Title().toStdString();
    ASSERT_TRUE(DBModul::DBase->SQLExecute("ALTER TABLE elsewhere RENAME TO logbook"));
    w.ComputeAll();
    Settle(w);
    EXPECT_EQ(w.Title(), "QSOs / Call  without doubles");
    EXPECT_TRUE(w.StatTotal->Text().contains("3"));
}

} // namespace
