// The logger's start-up: the first start in an empty home, a start with a log of every
// built-in contest and of the shipped definition files, and logs whose settings or
// definition file are broken or hostile.
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/logio/HeldQsos.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/gui/Events.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace tarvik;

namespace wintest {

// The first start: the new log is asked for, then (its last step, before the main window and its
// entry line are up) the band edges on the settings window's Frequencies page, without Cancel.
TEST_F(StartupTest, FirstStartAsksForANewLogAndLaysTheWindowOutForIt) {
    const QString logPath = Home("First.rsd");
    bool asked = false;
    const std::function<void(fw::Window &)> askedForEdges = [&](fw::Window &win) {
        auto &config = dynamic_cast<WinConfig &>(win);
        asked = true;
        EXPECT_EQ(config.TabPanel1()->Value(), WinConfig::Frequencies);
        EXPECT_FALSE(config.PushCancel()->Visible());
        EXPECT_TRUE(config.TabChanged[WinConfig::Frequencies]);
        EXPECT_EQ(config.EditMyCall()->Text(), "DL1ABC") << "the new log's";
        const WinMain *main = WinMain::InstanceIfOpen();
        EXPECT_TRUE(main && !main->isVisible()) << "the entry line is not up yet";
        config.PushSave()->Push();
    };
    fw::DialogScript::Push("OK"); // create a new log
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &dialog = dynamic_cast<WinNewFile &>(win);
        dialog.EditMyCall->TypeText("dl1abc");
        dialog.EditLocator->SetText("JO31AB");
        dialog.PopupContest->SetListIndex(6); // WPX
        fw::DialogScript::PushFile(logPath);
        fw::DialogScript::PushAction(askedForEdges);
        dialog.PushOkay->Push();
    });
    WinMain &w = WinMain::Instance();
    EXPECT_TRUE(asked);

    EXPECT_EQ(Messages(), (QStringList{"Log not found!\nDo you want to create a new log file?"}));
    EXPECT_TRUE(QFileInfo::exists(fw::Paths::DataFile("DXCC.rsd")));
    EXPECT_TRUE(QFileInfo::exists(fw::Paths::DataFile("Callvault.rsd"))); // the shipped default
    EXPECT_TRUE(QFileInfo::exists(fw::Paths::DataFile("Plugins/Helvetia Contest.plist")));
    EXPECT_EQ(StoredLogFileName(), logPath);
    ASSERT_TRUE(DBModul::DBisConnected);
    EXPECT_EQ(DBModul::DBfile.Path(), logPath);

    const MainState &s = w.State();
    EXPECT_EQ(s.contest.ContestIdx, 6);
    EXPECT_EQ(s.own.MyCall, "DL1ABC");
    EXPECT_EQ(s.own.station, "Station");
    EXPECT_EQ(w.StaticStation->Text(), "TX: Station");
    EXPECT_EQ(w.StaticOp->Text(), "op: op");
    EXPECT_EQ(w.Title(), logPath + " (WPX)");
    EXPECT_EQ(w.ListLog->ColumnCount(), 20);
    EXPECT_EQ(w.ListLog->Heading(10), "Multi");
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "001");
    EXPECT_EQ(w.Entry().EditNumTX->Mask(), "9999");
    EXPECT_EQ(w.Entry().StaticId->Text(), "1");
    EXPECT_EQ(w.Entry().PopBand->Text(), "20m");
    EXPECT_EQ(w.Entry().PopMode->Text(), "CW");
    EXPECT_TRUE(DXCC::DXCCBaseValid);

    // The band edges saved, the window is gone; the main window is up with the keyboard in its call
    // field, and the status line says nothing of band edges.
    {
        plist prefs(PrefsPath());
        EXPECT_EQ(prefs.root->GetDouble("QRG5", 0), 3500.0);
        EXPECT_EQ(prefs.root->GetDouble("QRG40", 0), 51000.0);
    }
    EXPECT_EQ(fw::InstanceIfOpen<WinConfig>(), nullptr);
    w.Show();
    fw::DoEvents(0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.Entry().EditCall->Widget());
    EXPECT_FALSE(w.State().entry.status.contains("band edges")) << w.State().entry.status.toStdString();
    EXPECT_EQ(s.own.MyCall, "DL1ABC");
}

// The band-edge step closed without Save (the window's close box, Escape): the entry line takes the
// keys, the status line says the band edges wait, and the settings window waits, hidden, for the
// Preferences command; nothing typed goes into it.
TEST_F(StartupTest, FirstStartWithTheBandEdgesLeftUnsaved) {
    fw::DialogScript::Push("OK");
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &dialog = dynamic_cast<WinNewFile &>(win);
        dialog.EditMyCall->TypeText("dl1abc");
        fw::DialogScript::PushFile(Home("Unsaved.rsd"));
        fw::DialogScript::PushCancel(); // the band edges' step closed
        dialog.PushOkay->Push();
    });
    WinMain &w = WinMain::Instance();
    ToFront(w);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.State().entry.status.contains("band edges"); }, 10000));
    WinConfig *config = fw::InstanceIfOpen<WinConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->isVisible()) << "not shown again by itself";
    EXPECT_TRUE(config->BandEdgesRequired());
    EXPECT_EQ(QApplication::activeWindow(), &w);
    Type("k1aa");
    EXPECT_EQ(w.Entry().EditCall->Text(), "K1AA");
    EXPECT_EQ(config->EditMyCall()->Text(), "DL1ABC");
    plist prefs(PrefsPath());
    EXPECT_EQ(prefs.root->GetDouble("QRG5", 0), 0.0) << "nothing saved";
}

// At a later start without band edges (the first settings closed with Escape) the settings window
// is there to save them, and the entry line keeps the keyboard: a QSO typed as the window comes up
// goes into it, none of it into the settings' own call.
TEST_F(StartupTest, ALaterStartWithoutBandEdgesLeavesTheKeyboardWithTheEntryLine) {
    Seed();
    const QString log = MakeLog("later.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WritePrefs(log, [](plistDict &d) {
        for (int n = 1; n <= 40; ++n)
            d.Remove("QRG" + QString::number(n));
    });
    WinMain &w = WinMain::Instance();
    ToFront(w);
    ASSERT_TRUE(testsupport::PumpUntil(
        [] {
            auto *c = fw::InstanceIfOpen<WinConfig>();
            return c && c->isVisible();
        },
        10000));
    WinConfig *config = fw::InstanceIfOpen<WinConfig>();
    // The offscreen platform activates every window it shows; the keyboard goes back at once.
    ASSERT_TRUE(testsupport::PumpUntil([&w] { return QApplication::activeWindow() == &w; }, 10000));
    EXPECT_TRUE(w.State().entry.status.contains("band edges")) << w.State().entry.status.toStdString();
    const QString ownCall = config->EditMyCall()->Text();
    Type("k1aa");
    Press(Qt::Key_Space);
    Type("5");
    EXPECT_EQ(w.Entry().EditCall->Text(), "K1AA");
    EXPECT_EQ(w.Entry().EditNumRX->Text(), "5");
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_TRUE(config->isVisible());
    EXPECT_EQ(config->EditMyCall()->Text(), ownCall);
    EXPECT_EQ(Messages(), QStringList());
}

// A start whose log is missing while QSOs typed for it wait: the box about the log names them, and
// the status line says how many wait and for which log (also once the no-log word is up).
TEST_F(StartupTest, AStartWhoseLogIsMissingSaysTheQsosThatWaitForIt) {
    Seed();
    const QString gone = Home("gone.rsd");
    std::vector<logio::HeldQso> held(2);
    for (size_t i = 0; i < held.size(); ++i) {
        logio::HeldQso &h = held[i];
        h.call = i == 0 ? "K1AA" : "K2BB";
        h.row.Column("datetime", "2024-10-26 10:00:0" + QString::number(i));
        h.row.Column("callsign", h.call);
        h.row.Column("band", "20m");
        h.row.Column("mode", "CW");
        h.logPath = gone;
        h.key = "k" + QString::number(i);
    }
    {
        QDir().mkpath(fw::Paths::PreferencesFolder());
        QFile f(fw::Paths::PreferencesFile(logio::kHeldFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(logio::HeldAdif(held));
    }
    WritePrefs(gone);
    fw::DialogScript::Push("OK"); // the log can't be opened
    WinMain &w = WinMain::Instance();
    const QStringList shown = Messages();
    ASSERT_FALSE(DBModul::DBisConnected);
    ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].contains("gone.rsd")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith("2 QSOs typed for it wait to be stored; they are stored once it is opened "
                                  "here again."))
        << shown[0].toStdString();
    EXPECT_EQ(w.State().entry.status, "No log is open for gone.rsd: 2 QSOs wait to be stored, the last K2BB");
    EXPECT_EQ(w.HeldQsos(), 2);
}

// Without a log the window shows no score, and says how to make or open a log: in the status
// line until a log opens, and when a QSO is typed and Return pressed.
TEST_F(StartupTest, FirstStartWithoutANewLog) {
    fw::DialogScript::PushCancel();
    WinMain &w = WinMain::Instance();
    Messages();
    EXPECT_FALSE(DBModul::DBisConnected);
    EXPECT_EQ(StoredLogFileName(), "<none>");
    EXPECT_EQ(w.State().contest.statistic, -1);
    EXPECT_FALSE(DXCC::DXCCBaseValid); // no country tables until a log is opened or made
    const QString noLog = "No log is open: make one with Log > New or open one with Log > Open.";
    EXPECT_EQ(w.StaticTotal->Text(), "") << "no score without a log";
    EXPECT_EQ(w.State().entry.status, noLog);
    EXPECT_EQ(w.Entry().StaticStatus->Text(), noLog) << "the status line shows it whole";
    fw::DialogScript::Push("OK");
    w.Entry().EditCall->SetText("DL1ABC");
    w.Entry().ReturnKey(false);
    EXPECT_EQ(Messages(), QStringList{noLog});
    EXPECT_EQ(w.Entry().EditCall->Text(), "DL1ABC");

    // A log opened: the message goes.
    Seed();
    DBModul::DBInit(MakeLog("later.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}));
    ASSERT_TRUE(DBModul::DBisConnected);
    w.WinInit();
    Messages();
    EXPECT_NE(w.State().entry.status, noLog);
}

// Without a shipped callsign database the operator is told which program builds it.
TEST_F(StartupTest, AMissingCallsignDatabaseNamesCallimport) {
    QTemporaryDir resources;
    QDir(resources.path()).mkpath("Plugins");
    for (const char *name : {"DXCC.rsd", "WAE.rsd"})
        ASSERT_TRUE(QFile::copy(fw::Paths::ResourceFile(name), resources.filePath(name)));
    testsupport::ScopedEnv shipped("TARVIK_RESOURCES", resources.path().toLocal8Bit());
    fw::DialogScript::Push("OK");
    fw::DialogScript::PushCancel();
    WinMain::Instance();
    EXPECT_EQ(Messages(),
              (QStringList{"'Callvault.rsd' not found!\nCallimport builds it from call lists such "
                           "as MASTER.SCP.",
                           "Log not found!\nDo you want to create a new log file?"}));
    EXPECT_FALSE(QFileInfo::exists(fw::Paths::DataFile("Callvault.rsd")));
}

TEST_F(StartupTest, EveryContestSetsTheStateAndTheExchangeFields) {
    Seed();
    struct Case {
        const char *what;
        int contest;
        Rows info;
        // state
        const char *contestName;
        const char *myNum;
        bool plugin;
        // window
        bool txShown;
        const char *txText;
        const char *txMask; // "*": whatever an earlier layout left
        bool txReadOnly;
        const char *rxMask;
        const char *rxCaption; // "-": the label hidden
        int columns;
        const char *col10;
        const char *band;
        int notes; // messages the start-up shows (the definition's note)
    };
    const Case cases[] = {
        {"DX pedition", 0, {}, "DX zaz", "", false, false, "", "*", true, "", "Note", 15, "DXCC", "20m", 0},
        {"WWDX",
         1,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}},
         "WWDX",
         "14",
         false,
         true,
         "14",
         ">&&&&&&&",
         true,
         contests::kReceived,
         "RX",
         20,
         "DX",
         "20m",
         0},
        {"Field Day",
         2,
         {{"MyInfo_1", "2A"}, {"MyInfo_2", "1"}},
         "ARRL Field Day",
         "2A",
         false,
         true,
         "2A",
         ">&&&&&&&&&",
         true,
         contests::kReceived,
         "RX",
         20,
         "M1",
         "20m",
         0},
        {"IARU",
         3,
         {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}},
         "IARU Championship",
         "DA0HQ",
         false,
         true,
         "DA0HQ",
         "*",
         true,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"WAG German",
         4,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}},
         "Work All Germany",
         "B01",
         false,
         true,
         "B01",
         ">&&&&&&&",
         true,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"WAG other",
         4,
         {{"MyInfo_1", "DX"}},
         "Work All Germany",
         "",
         false,
         true,
         "001",
         "9999",
         false,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"WAEDC",
         5,
         {{"MyInfo_1", "Eu"}},
         "WAEDC",
         "",
         false,
         true,
         "001",
         "9999",
         false,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"WPX",
         6,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}},
         "WPX",
         "",
         false,
         true,
         "001",
         "9999",
         false,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"ARRL DX side",
         7,
         {{"MyInfo_1", "100"}},
         "ARRL DX DX-Side",
         "100",
         false,
         true,
         "100",
         ">&&&&",
         false,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"ARRL W/VE side",
         8,
         {{"MyInfo_1", "MA"}},
         "ARRL DX W/VE-Side",
         "MA",
         false,
         true,
         "MA",
         ">&&&&",
         true,
         contests::kReceived,
         "RX",
         20,
         "Multi",
         "20m",
         0},
        {"unsupported, serials",
         9,
         {{"MyInfo_1", "1"}},
         "Unknown Contest",
         "",
         false,
         true,
         "001",
         "9999",
         false,
         contests::kReceived,
         "RX",
         20,
         "DX",
         "20m",
         0},
        {"unsupported, no serials",
         9,
         {{"MyInfo_1", "0"}},
         "Unknown Contest",
         "",
         false,
         true,
         "",
         ">&&&&&&&&",
         false,
         contests::kReceived,
         "RX",
         20,
         "DX",
         "20m",
         0},
        {"VHF",
         10,
         {},
         "IARU Region 1 VHF",
         "",
         false,
         true,
         "001",
         "9999",
         false,
         contests::kReceived, // the report, the serial and the locator as words
         "-",
         20,
         "Grid",
         "2m",
         0},
        {"Helvetia", 99, HelvetiaInfo(), "Helvetia Contest (Plugin)", "", true, true, "001", "999999", false,
         contests::kReceived, "RX", 22, "M1", "20m", 1},
        {"DARC 10m", 99, Darc10mInfo(), "DARC 10m Contest (Plugin)", "B01", true, true, "001", "999999",
         false, contests::kReceived, "RX", 22, "DXCC", "10m", 1},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = MakeLog(QString("log%1.rsd").arg(++n), c.contest, c.info);
        for (int i = 0; i < c.notes; ++i)
            fw::DialogScript::Push("OK");
        WinMain &w = StartWith(log);
        const QStringList shown = Messages();
        EXPECT_EQ(shown.size(), c.notes) << shown.join(" | ").toStdString();

        const MainState &s = w.State();
        EXPECT_EQ(s.contest.ContestIdx, c.contest);
        EXPECT_EQ(s.contest.Contest, c.contestName);
        EXPECT_EQ(s.own.MyNum, c.myNum);
        EXPECT_EQ(s.contest.PluginContest, c.plugin);
        EXPECT_EQ(Plugin::Loaded(), c.plugin);
        EXPECT_EQ(s.own.MyCall, "DL1ABC");
        EXPECT_EQ(w.Title(), log + " (" + c.contestName + ")");

        EXPECT_EQ(w.Entry().EditNumTX->Visible(), c.txShown);
        EXPECT_EQ(w.Entry().EditNumTX->Text(), c.txText);
        if (QString(c.txMask) != "*") {
            EXPECT_EQ(w.Entry().EditNumTX->Mask(), c.txMask);
        }
        if (c.txShown) {
            EXPECT_EQ(w.Entry().EditNumTX->ReadOnly(), c.txReadOnly);
        }
        EXPECT_EQ(w.Entry().EditNumRX->Mask(), c.rxMask);
        EXPECT_EQ(w.Entry().StaticText1->Visible(), QString(c.rxCaption) != "-");
        if (QString(c.rxCaption) != "-") {
            EXPECT_EQ(w.Entry().StaticText1->Text(), c.rxCaption);
        }
        EXPECT_EQ(w.ListLog->ColumnCount(), c.columns);
        EXPECT_EQ(w.Entry().ListHistory->ColumnCount(), c.columns);
        EXPECT_EQ(w.ListLog->Heading(10), c.col10);
        EXPECT_EQ(w.Entry().PopBand->Text(), c.band);
        EXPECT_EQ(w.StaticTotal->Visible(), c.contest != 0 && c.contest != 9);
        EXPECT_EQ(w.BevelStat(0)->Visible(), c.contest == 0 || c.contest == 9);
        testsupport::ExpectCaptionsFit(w, QString("WinMain-%1").arg(QString(c.what).replace(' ', '_')));
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

TEST_F(StartupTest, DefinitionStatisticsHeadingsAndResizableLists) {
    Seed();
    const QString log = MakeLog("h.rsd", 99, HelvetiaInfo());
    fw::DialogScript::Push("OK");
    WinMain &w = StartWith(log);
    Messages();
    QStringList headings;
    for (int col = 1; col <= 5; ++col)
        headings << w.ListStatistc->Heading(col);
    EXPECT_EQ(headings, (QStringList{"CW", "SSB", "Canton", "Points", "Total"}));
    EXPECT_EQ(Plugin::Model().QSOListMode, 4);
    EXPECT_EQ(w.ListLog->ColumnWidths(), "0,140,89,47,40,0,35,0,55,30,40,0,0,0,0,0,0,0,76,0,0,");
    EXPECT_EQ(w.ListLog->Heading(8), "RX Num");
    EXPECT_FALSE(w.StaticQTC->Visible());
    EXPECT_EQ(w.Entry().RoundStatus->Height(), 24);
}

TEST_F(StartupTest, BrokenLogSettingsOpenWithDefaultsAndAMessage) {
    Seed();
    // A WWDX log whose zone row is garbage and whose locator row is lost.
    const QString path = Home("broken.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(path, 1,
                                       {{"AppName", "Tarvik2011"},
                                        {"MyCall", "DL1ABC"},
                                        {"ContestNumber", "1"},
                                        {"MyInfo_1", "DL"},
                                        {"MyInfo_2", "fourteen"},
                                        {"MyInfo_3", "Eu"}}));
    fw::DialogScript::Push("OK");
    WinMain &w = StartWith(path);
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("MyLocator")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("MyInfo_2"));
    EXPECT_EQ(w.State().own.MyCQ, 0);
    EXPECT_EQ(w.State().own.MyLocator, "");
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "0");
    EXPECT_EQ(w.State().contest.ContestIdx, 1);
}

TEST_F(StartupTest, HostileOrBrokenDefinitionIsReportedAndNotUsed) {
    Seed();
    const QString outside = Home("evil.plist");
    {
        contestdef::ContestDefinition d;
        d.AppVersion = "2.1.0";
        ASSERT_TRUE(contestdef::SaveDefinition(d, outside).ok());
    }
    const QByteArray before = [&] {
        QFile f(outside);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    testsupport::ScratchDir other;
    other.Write("junk.plist", "this is not a property list\n");
    QFile::copy(other.File("junk.plist"), fw::Paths::DataFile("Plugins/junk.plist"));

    struct Case {
        const char *file;
        const char *message;
    };
    const Case cases[] = {
        {"../../evil.plist", "Not a valid Plugin-file name: ../../evil.plist"},
        {"..", "Not a valid Plugin-file name: .."},
        {"sub/evil.plist", "Not a valid Plugin-file name: sub/evil.plist"},
        {"junk.plist", "Not a Contest Plugin file!"},
        {"gone.plist", "Can't find Plugin-file named: gone.plist"},
        {"", "Plugin Name not found"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString log = MakeLog(
            QString("p%1.rsd").arg(++n), 99,
            {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}, {"ContestName", "Evil"}, {"PluginFilename", c.file}});
        fw::DialogScript::Push("OK");
        const int beeps = fw::BeepCount();
        WinMain &w = StartWith(log);
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
        EXPECT_FALSE(w.State().contest.PluginContest);
        EXPECT_FALSE(Plugin::Loaded());
        EXPECT_EQ(w.State().contest.Contest, "Evil (Plugin)");
        // Laid out from the cleared rules: no exchange to send, every column there.
        EXPECT_EQ(w.Entry().EditNumTX->Text(), "");
        EXPECT_EQ(w.ListLog->ColumnCount(), 22);
        // Opening another log saves no widths into anything.
        fw::DialogScript::PushCancel();
        w._LogOpen_Action();
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    QFile j(fw::Paths::DataFile("Plugins/junk.plist"));
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_EQ(j.readAll(), QByteArray("this is not a property list\n"));
}

TEST_F(StartupTest, LastQsoOfThisStationGivesTheBandAndMode) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    Exec(log, "INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) VALUES "
              "(1, '2024-01-01 10:00:00', 'F1AA', '40m', 'SSB', '001', 'Station'),"
              "(2, '2023-01-01 10:00:00', 'G1AA', '15m', 'RTTY', '002', 'Station'),"
              "(3, '2024-01-02 10:00:00', 'I1AA', '10m', 'CW', '007', 'Other')");
    WinMain &w = StartWith(log);
    // The largest id of this station counts, whatever its date: the restart goes on where the
    // operator left.
    EXPECT_EQ(w.Entry().PopMode->Text(), "RTTY");
    EXPECT_EQ(w.Entry().PopBand->Text(), "15m");
    EXPECT_EQ(w.Entry().StaticId->Text(), "4");
    EXPECT_EQ(w.ListLog->ListCount(), 3);
    EXPECT_EQ(w.StaticLog->Text(), "Last 150 QSOs");
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "008");
}

} // namespace wintest

namespace wintest {

TEST_F(StartupTest, StoredLogThatMovedAwayLeavesTheLoggerWithoutALog) {
    Seed();
    const QString log = MakeLog("moved.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    QFile::rename(log, Home("elsewhere.rsd"));
    fw::DialogScript::Push("OK");
    WinMain &w = StartWith(log);
    EXPECT_EQ(Messages(),
              QStringList{"The log \"moved.rsd\" can't be opened: there is no file " + log + "."});
    EXPECT_EQ(w.Title(), "No log database!");
    EXPECT_FALSE(DBModul::DBisConnected);
    EXPECT_FALSE(w.State().contest.PluginContest);
    EXPECT_EQ(w.Entry().StaticId->Text(), "0"); // no log set-up ran
    // Call look-ups work without a log.
    EXPECT_TRUE(DXCC::DXCCBaseValid);
    EXPECT_FALSE(DXCC::GetDXCC("DL1ABC", "2024-01-01").DXCC.startsWith("?"));
    EXPECT_EQ(StoredLogFileName(), log);
}

// A stored log that is no SQLite database, or whose tables lack what the logger needs, is
// refused at start with a message naming the file; typing a call afterwards shows nothing.
TEST_F(StartupTest, StoredLogThatIsNoUsableLogIsRefusedByName) {
    struct Case {
        const char *name;
        std::function<void(const QString &)> spoil;
        QString reason;
    };
    const Case cases[] = {
        {"text.rsd",
         [](const QString &path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(4096, 'x'));
         },
         "the file %1 is not an SQLite database"},
        {"columns.rsd", [](const QString &path) { Exec(path, "ALTER TABLE logbook DROP COLUMN trcvr"); },
         "its table \"logbook\" lacks the column trcvr"},
        {"tables.rsd", [](const QString &path) { Exec(path, "DROP TABLE logbook"); },
         "it has no table \"logbook\""},
    };
    Seed();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = MakeLog(c.name, 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
        c.spoil(log);
        fw::DialogScript::Push("OK");
        WinMain &w = StartWith(log);
        EXPECT_EQ(Messages(), QStringList{QString("The log \"%1\" can't be opened: ").arg(c.name) +
                                          QString(c.reason).replace("%1", log) + "."});
        EXPECT_EQ(w.Title(), "No log database!");
        EXPECT_FALSE(DBModul::DBisConnected);
        w.Entry().EditCall->SetText("DL1ABC");
        EXPECT_TRUE(Messages().isEmpty());
        tarvik::WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
