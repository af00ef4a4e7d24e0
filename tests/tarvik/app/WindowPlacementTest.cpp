// Tool windows as the operator opens them with the menu keys from the call field: clear of the
// main window's entry line, inside the screen, each with its own title; a place the operator
// gave a window is kept, and one kept from a larger screen comes back inside this one; Hide
// sends every window to the task bar and loses none.
#include "OperatorSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinMemPad.h"
#include "tarvik/windows/WinRate.h"

#include "tarvik/contest/Plugin.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/ShownText.h"
#include "framework/gui/Events.h"

#include <QDir>
#include <QFile>

namespace {

using tarvik::WinLog;
using tarvik::WinMemPad;
using tarvik::WinRate;

class WindowPlacement : public apptest::OperatorTest {
protected:
    void SetUp() override {
        QFile::remove(PrefsPath()); // no window has a stored place yet
        OperatorTest::SetUp();
        if (HasFatalFailure())
            return;
        w->SetLeft(fw::ScreenAvailable().left());
        w->SetTop(fw::ScreenAvailable().top());
    }
    void TearDown() override {
        if (WinRate *r = fw::InstanceIfOpen<WinRate>())
            r->Close();
        if (WinLog *l = WinLog::IfOpen())
            l->Close();
        if (WinMemPad *m = WinMemPad::IfOpen())
            m->Close();
        tarvik::AppState::Instance().OpenWindows.clear();
        OperatorTest::TearDown();
        QFile::remove(PrefsPath());
    }
    static QString PrefsPath() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }
    // The part of the main window no other window may cover, on the screen.
    QRect EntryLine() const {
        return w->KeepClearArea().translated(w->geometry().topLeft() + QPoint(0, w->ClientTop()));
    }
    // Window > Rate by its key, typed in the call field of the main window in front.
    WinRate *OpenRate() {
        Activate();
        Press(Qt::Key_Period, Qt::ControlModifier);
        return fw::InstanceIfOpen<WinRate>();
    }
    // Window > Memory Pad by its key.
    WinMemPad *OpenPad() {
        Activate();
        Press(Qt::Key_P, Qt::ControlModifier);
        return WinMemPad::IfOpen();
    }
};

TEST_F(WindowPlacement, ToolWindowsOpenClearOfTheEntryLineWithTitlesOfTheirOwn) {
    const QRect screen = fw::ScreenAvailable();
    WinRate *rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->FrameRect().intersects(EntryLine()));
    EXPECT_TRUE(screen.contains(rate->FrameRect().topLeft())) << "its title bar is on the screen";
    EXPECT_EQ(rate->Title(), "Rate - " + DBModul::DBfile.Path() + " (WPX)");

    Activate();
    Press(Qt::Key_L, Qt::ControlModifier); // Window > Full Log
    WinLog *log = WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->FrameRect().intersects(EntryLine()));
    EXPECT_TRUE(screen.contains(log->FrameRect().topLeft()));
    EXPECT_TRUE(log->Title().startsWith("Full Log - ")) << log->Title().toStdString();
    EXPECT_NE(log->Title(), w->Title());
}

TEST_F(WindowPlacement, APlaceGivenIsKeptAndOneFromALargerScreenComesInside) {
    WinMemPad *pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->FrameRect().intersects(EntryLine()));
    pad->SetLeft(30); // where the operator dragged it
    pad->SetTop(310);
    pad->Close();
    pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(QPoint(pad->Left(), pad->Top()), QPoint(30, 310));
    pad->Close();

    // Stored on a screen larger than this one: the window would hang over the right and
    // bottom edges of this one.
    {
        plist prefs(PrefsPath());
        plistDict *pos = prefs.root->child("WinMemPad")->child("WindowPos");
        ASSERT_NE(pos, nullptr);
        pos->SetInteger("left", fw::ScreenAvailable().right() - 100);
        pos->SetInteger("top", fw::ScreenAvailable().bottom() - 80);
        prefs.Save();
        ASSERT_FALSE(prefs.error);
    }
    pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    const QRect screen = fw::ScreenAvailable();
    EXPECT_TRUE(screen.contains(pad->FrameRect())) << "the whole window is in view";
    EXPECT_EQ(QSize(pad->Width(), pad->Height()), QSize(380, 180));
}

TEST_F(WindowPlacement, HideSendsEveryWindowToTheTaskBar) {
    WinRate *rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    Activate();
    Press(Qt::Key_H, Qt::ControlModifier); // Window > Hide
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(rate->isMinimized());
    EXPECT_FALSE(w->IsClosed());
    EXPECT_FALSE(rate->IsClosed());
    // A click in the task bar brings a window back, with what it showed.
    w->showNormal();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
}

} // namespace

namespace {

// The main window's, the Rate window's and the Full Log's titles show the log's file and its
// contest as outside text: a direction character in either cannot reorder the title, and a
// definition's very long contest name is cut short.
TEST_F(WindowPlacement, TheTitlesShowTheLogsFileAndContestEscapedAndBounded) {
    const QString name = QString("Long ") + QChar(0x202E) + QString(5000, 'W');
    fw::Paths::SeedDataFolder(); // the country tables a log opens with
    contestdef::ContestDefinition def;
    def.ContestName = name;
    def.AppVersion = Plugin::kCurrentVersion;
    const QString folder = fw::Paths::DataFile("Plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(contestdef::SaveDefinition(def, folder + "/long.plist").ok());
    const QString log = dir.filePath(QString("moc.") + QChar(0x202E) + "log.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(log, 99,
                                       {{"AppName", "Tarvik2011"},
                                        {"MyCall", "DL1ABC"},
                                        {"ContestNumber", "99"},
                                        {"MyLocator", "JO31AB"},
                                        {"MyInfo_1", "DL"},
                                        {"MyInfo_2", "Eu"},
                                        {"ContestName", name},
                                        {"PluginFilename", "long.plist"}}));
    fw::DialogScript::PushFile(log);
    Activate();
    Press(Qt::Key_O, Qt::ControlModifier); // Log > Open...
    ASSERT_EQ(DBModul::DBfile.Path(), log);
    ASSERT_TRUE(w->State().contest.PluginContest);

    const QString shown = fw::ShownText(log) + " (Long \\u202E" + QString(52, 'W') + QChar(0x2026) + ")";
    EXPECT_EQ(w->Title(), shown);
    WinRate *rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->Title(), "Rate - " + shown);
    Activate();
    Press(Qt::Key_L, Qt::ControlModifier); // Window > Full Log
    WinLog *full = WinLog::IfOpen();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Title(), "Full Log - " + shown);
    for (const QString &title : {w->Title(), rate->Title(), full->Title()}) {
        EXPECT_FALSE(title.contains(QChar(0x202E)));
        EXPECT_LT(title.size(), log.size() + 100);
    }
    QFile::remove(folder + "/long.plist");
    Plugin::DeInit();
}

} // namespace
