// Log > Open and New, the log view reload, the Preferences command, the definition contest's
// column widths, and the country editor's reload over the local socket.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "landlist/core/ReloadLink.h"
#include "tarvik/logdb/SetupQueries.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/core/IpcSocket.h"

#include <QFile>

using namespace tarvik;

namespace wintest {

namespace {

const Rows kHelvetia = HelvetiaInfo() + Rows{{"Fixed_Number", "ZH"}};

QString HelvetiaFile() {
    return fw::Paths::DataFile("Plugins/Helvetia Contest.plist");
}

} // namespace

TEST_F(StartupTest, OpenAnotherLogLeavesNothingOfTheFirst) {
    Seed();
    const QString first = MakeLog("first.rsd", 99, kHelvetia);
    const QString second = MakeLog("second.rsd", 4, {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}});
    fw::DialogScript::Push("OK"); // the definition's note
    WinMain &w = StartWith(first);
    Messages();
    ASSERT_TRUE(w.State().contest.PluginContest);
    ASSERT_EQ(w.State().own.MyDXCC, "HB");
    ASSERT_TRUE(Plugin::Loaded());
    EXPECT_NE(w.LogScoring().Definition(), nullptr); // scored by the definition's rules

    // A key another window wrote meanwhile survives the open.
    {
        plist doc(PrefsPath());
        doc.root->SetString("WinDXCC", "kept");
        doc.Save();
    }
    fw::DialogScript::PushFile(second);
    EXPECT_TRUE(w._LogOpen_Action());
    EXPECT_TRUE(Messages().isEmpty());

    const MainState &s = w.State();
    EXPECT_EQ(s.contest.ContestIdx, 4);
    EXPECT_EQ(s.contest.Contest, "Work All Germany");
    EXPECT_FALSE(s.contest.PluginContest);
    EXPECT_FALSE(Plugin::Loaded());
    EXPECT_EQ(Plugin::Model().TxNumberType, -1);
    EXPECT_EQ(w.LogScoring().Definition(), nullptr);
    EXPECT_EQ(s.own.MyDXCC, "");
    EXPECT_EQ(s.own.MyCnt, "");
    EXPECT_TRUE(s.own.DL);
    EXPECT_EQ(s.own.MyNum, "B01");
    EXPECT_EQ(s.contest.statistic, -1);
    EXPECT_EQ(w.Title(), second + " (Work All Germany)");
    EXPECT_EQ(w.ListLog->ColumnCount(), 20);
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "B01");
    EXPECT_EQ(w.ListStatistc->Heading(1), "Multi");
    EXPECT_EQ(DBModul::DBfile.Path(), second);
    EXPECT_EQ(StoredLogFileName(), second);
    plist doc(PrefsPath());
    EXPECT_EQ(doc.root->GetString("WinDXCC", ""), "kept");

    // The first log's widths went into its definition file before the switch.
    const contestdef::ReadResult def = contestdef::ReadDefinition(HelvetiaFile());
    ASSERT_TRUE(def.ok());
    EXPECT_TRUE(def.definition.ListMainLogWidth.value_or("").startsWith("0,140,"));
    EXPECT_EQ(def.definition.ListMainLogWidth.value_or("").count(','), 22);
}

// The title shows the log's file name as outside text is shown: a character that turns the
// text's direction, a line break or an escape cannot reorder or break it; the file is the one
// opened.
TEST_F(StartupTest, TheTitleShowsTheLogsNameAsPlainText) {
    Seed();
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString("moc.") + QChar(0x202E) + "log.rsd", "moc.\\u202Elog.rsd"},
        {"two\nlines\r.rsd", "two\\nlines\\r.rsd"},
        {"tab\tand escape\x1B.rsd", "tab\\tand escape\\x1B.rsd"},
    };
    tarvik::WinMain *w = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString log = MakeLog(c.name, 4, {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}});
        if (!w) {
            w = &StartWith(log);
            Messages();
        } else {
            fw::DialogScript::PushFile(log);
            EXPECT_TRUE(w->_LogOpen_Action());
            EXPECT_TRUE(Messages().isEmpty());
        }
        EXPECT_EQ(DBModul::DBfile.Path(), log);
        EXPECT_EQ(w->Title(), Home(c.shown) + " (Work All Germany)");
    }
}

TEST_F(StartupTest, OpenRefusesWhatIsNoLogOfThisProgram) {
    Seed();
    const QString log = MakeLog("log.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    const QString text = Home("notes.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello\n");
    }
    const QString noPrefs = Home("other.db");
    Exec(noPrefs, "CREATE TABLE t (x integer)");
    const QString noMarker = Home("nomarker.db");
    Exec(noMarker, "CREATE TABLE prefs (entry varchar, value varchar)");
    const QString otherApp = Home("otherapp.db");
    Exec(otherApp, "CREATE TABLE prefs (entry varchar, value varchar)");
    Exec(otherApp, "INSERT INTO prefs VALUES ('AppName', 'Ruleforge')");
    const QString capitals =
        MakeLog("caps.rsd", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
    Exec(capitals, "UPDATE prefs SET value = 'TARVIK2011' WHERE entry = 'AppName'");

    struct Case {
        QString path;
        QString message;
    };
    const QString noColumns = MakeLog("nocolumns.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    Exec(noColumns, "ALTER TABLE logbook DROP COLUMN numrx");
    Exec(noColumns, "ALTER TABLE logbook DROP COLUMN m2");
    const Case cases[] = {{text, "No Database File!\nThe log \"notes.txt\" can't be opened: the file " +
                                     text + " is not an SQLite database."},
                          {Home("missing.rsd"), "No Database File!\nThe log \"missing.rsd\" can't be opened: "
                                                "there is no file " +
                                                    Home("missing.rsd") + "."},
                          {noColumns,
                           "The log \"nocolumns.rsd\" can't be opened: its table \"logbook\" lacks "
                           "the columns numrx, m2."},
                          {noPrefs, "Wrong Database File!"},
                          {noMarker, "Wrong Database File!"},
                          {otherApp, "No Tarvik Logfile!"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        fw::DialogScript::PushFile(c.path);
        fw::DialogScript::Push("OK");
        w._LogOpen_Action();
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(DBModul::DBfile.Path(), log);
        EXPECT_EQ(w.State().contest.ContestIdx, 6);
        EXPECT_EQ(w.TimerBand->Mode(), fw::Timer::ModeMultiple);
        EXPECT_EQ(StoredLogFileName(), log);
    }
    // Cancel changes nothing.
    fw::DialogScript::PushCancel();
    w._LogOpen_Action();
    EXPECT_EQ(DBModul::DBfile.Path(), log);

    // The marker in capitals is accepted.
    fw::DialogScript::PushFile(capitals);
    w._LogOpen_Action();
    EXPECT_EQ(w.State().contest.ContestIdx, 1);
    EXPECT_EQ(StoredLogFileName(), capitals);
    EXPECT_EQ(SetupQueries::CheckLogFile(capitals), SetupQueries::LogKind::TarvikLog);
}

TEST_F(StartupTest, NewLogFromTheMenu) {
    Seed();
    const QString log = MakeLog("old.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    const QString made = Home("new.rsd");
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &dialog = dynamic_cast<WinNewFile &>(win);
        dialog.EditMyCall->TypeText("hb9xyz");
        dialog.EditLocator->SetText("JN47AA");
        dialog.PopupContest->SetListIndex(10); // VHF
        fw::DialogScript::PushFile(made);
        dialog.PushOkay->Push();
    });
    EXPECT_TRUE(w._LogNew_Action());
    EXPECT_EQ(w.State().contest.ContestIdx, 10);
    EXPECT_EQ(w.State().own.MyCall, "HB9XYZ");
    EXPECT_EQ(w.Entry().PopBand->Text(), "2m");
    EXPECT_EQ(w.Entry().StaticMyLocator->Text(), "JN47AA");
    EXPECT_EQ(StoredLogFileName(), made);
}

// Log > New fills the own country, zone, continent and locator from the call typed alike after a
// first start whose new log was not made (the question answered Cancel) and with a log open; the
// CQ WW log made then scores the own country's QSOs as such.
TEST_F(StartupTest, NewLogFromTheMenuFillsTheOwnStationFromTheCallWithoutALogOpen) {
    Seed();
    const auto filled = [](WinMain &w, const QString &made) {
        QStringList shown;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto &dialog = dynamic_cast<WinNewFile &>(win);
            dialog.PopupContest->SetListIndex(1); // CQ WW
            dialog.EditMyCall->TypeText("dl1abc");
            for (int i = 0; i < 3; ++i)
                shown << dialog.EditInfos(i)->Text();
            shown << dialog.EditLocator->Text();
            fw::DialogScript::PushFile(made);
            dialog.PushOkay->Push();
        });
        EXPECT_TRUE(w._LogNew_Action());
        return shown;
    };
    const QString log = MakeLog("old.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    const QStringList withALog = filled(StartWith(log), Home("withlog.rsd"));
    Messages();
    EXPECT_EQ(withALog.mid(0, 3), (QStringList{"DL", "14", "Eu"}));
    EXPECT_FALSE(withALog[3].isEmpty());
    WinMain::ReleaseInstance();
    DBModul::Close();
    DXCC::ClearTables();

    QFile::remove(PrefsPath());
    fw::DialogScript::PushCancel(); // no new log at the first start
    WinMain &w = WinMain::Instance();
    Messages();
    ASSERT_FALSE(DBModul::DBisConnected);
    const QString made = Home("made.rsd");
    EXPECT_EQ(filled(w, made), withALog);
    Messages();
    ASSERT_TRUE(DBModul::DBisConnected);
    EXPECT_EQ(w.State().own.MyDXCC, "DL");
    EXPECT_EQ(w.State().own.MyCnt, "Eu");
    ScoresRead(w);
    w.Entry().PopBand->SetListIndex(4); // 20 m
    w.Entry().PopMode->SetListIndex(0); // CW
    for (const auto &[call, zone] : {std::pair{"DK1AA", "14"}, {"F5AA", "14"}, {"K1AA", "5"}}) {
        w.Entry().EditCall->SetText(call);
        w.Entry().EditNumRX->SetText(zone);
        w.SavetoLog();
        EXPECT_TRUE(w.Entry().EditCall->Text().isEmpty()) << call;
    }
    const auto points = [](const char *call) {
        return DBModul::DBase->SQLScalar("SELECT points FROM logbook WHERE callsign = ?1", {QString(call)})
            .IntegerValue();
    };
    EXPECT_EQ(points("DK1AA"), 0) << "the own country";
    EXPECT_EQ(points("F5AA"), 1) << "the own continent";
    EXPECT_EQ(points("K1AA"), 3);
}

// What the entry line shows of the last checked call: the call, the worked-before grid and
// its heading, the country, zone and continent, the distance line and the status.
QStringList CallDisplay(const WinMain &w) {
    QStringList shown{w.Entry().EditCall->Text(),    w.Entry().ListPrevQSO->Heading(0).trimmed(),
                      w.Entry().StaticCntry->Text(), w.Entry().StaticDXCC->Text(),
                      w.Entry().StaticZone->Text(),  w.Entry().StaticCnt->Text(),
                      w.Entry().StaticDist->Text(),  w.Entry().StaticStatus->Text()};
    for (int r = 0; r < w.Entry().ListPrevQSO->ListCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            shown << w.Entry().ListPrevQSO->Cell(r, c);
    shown.removeAll(QString());
    return shown;
}

// Log > Open and Log > New leave nothing on screen of the call last checked in the log before.
TEST_F(StartupTest, ALogChangeClearsTheLastCheckedCall) {
    Seed();
    const QString first = MakeLog("first.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    const QString second = MakeLog("second.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    for (const QString &log : {first, second})
        Exec(log, "INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) VALUES "
                  "(1, '2024-01-01 10:00:00', 'F1AA', '40m', 'CW', '001', 'Station')");
    WinMain &w = StartWith(first);
    Messages();
    const auto check = [&w] {
        w.Entry().EditCall->SetText("F1AA");
        w.Entry().EditCall->SimulateKey(Qt::Key_Space, " ");
        const QStringList shown = CallDisplay(w);
        EXPECT_TRUE(shown.contains("F1AA"));
        EXPECT_TRUE(shown.contains("France")) << shown.join('|').toStdString();
        EXPECT_GE(shown.size(), 7) << shown.join('|').toStdString(); // grid, zone, distance, ...
    };

    check();
    fw::DialogScript::PushFile(second);
    EXPECT_TRUE(w._LogOpen_Action());
    EXPECT_EQ(DBModul::DBfile.Path(), second);
    EXPECT_EQ(CallDisplay(w), QStringList()) << "after Log > Open";

    check();
    const QString made = Home("new.rsd");
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &dialog = dynamic_cast<WinNewFile &>(win);
        dialog.EditMyCall->TypeText("DL1ABC");
        dialog.EditLocator->SetText("JO31AB");
        dialog.PopupContest->SetListIndex(6);
        fw::DialogScript::PushFile(made);
        dialog.PushOkay->Push();
    });
    EXPECT_TRUE(w._LogNew_Action());
    Messages();
    EXPECT_EQ(DBModul::DBfile.Path(), made);
    EXPECT_EQ(CallDisplay(w), QStringList()) << "after Log > New";
}

// Log > Open of a log with a damaged data page, while a CQ WW log with five QSOs is open:
// once the damage is told, the recent-QSO list, its count and the score line show the new log's
// (or nothing), never the rows and the score of the log before.
TEST_F(StartupTest, OpenOfADamagedLogShowsNothingOfTheLogBefore) {
    Seed();
    const QString cqww = MakeLog("cqww.rsd", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
    const QStringList calls{"K1AB", "W2XY", "JA1ABC", "VK2AB", "ZS6XY"};
    for (int i = 0; i < calls.size(); ++i)
        Exec(cqww,
             "INSERT INTO logbook (datetime, callsign, band, mode, numtx, numrx, points, m1, m2, trcvr) "
             "VALUES (?1, ?2, '20m', 'CW', '14', ?3, 3, ?2, ?3, 'Station')",
             {QString("2024-01-01 10:0%1:00").arg(i), calls[i], QString::number(i + 3)});
    const QString wpx = MakeLog("wpx.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    Exec(wpx, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO logbook (datetime, callsign, band, mode, numtx, trcvr) "
              "SELECT '2024-05-01 10:00:00', 'DL' || i || 'WPX', '20m', 'CW', printf('%03d', i), 'Station' "
              "FROM n");
    qint64 pageSize = 0, pages = 0;
    {
        fw::Database db(wpx);
        ASSERT_TRUE(db.Connect());
        pageSize = db.SQLScalar("PRAGMA page_size").IntegerValue();
        pages = db.SQLScalar("PRAGMA page_count").IntegerValue();
        db.Close();
    }
    {
        // A page of QSO rows in the middle of the file overwritten.
        QFile f(wpx);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek((pages - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(pageSize, char(0x5A))), pageSize);
    }

    WinMain &w = StartWith(cqww);
    Messages();
    ASSERT_EQ(w.ListLog->ListCount(), 5);
    const QString score = w.StaticTotal->Text();
    ASSERT_TRUE(score.startsWith("15 QSO Pts")) << score.toStdString();

    fw::DialogScript::PushFile(wpx);
    fw::DialogScript::Push("No"); // not to be written into: only read
    for (int i = 0; i < 8; ++i)
        fw::DialogScript::Push("OK");
    w._LogOpen_Action();
    w.OpenQuestion(); // the question of the damage (asked at once where the menu runs the command)
    const QStringList told = Messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.join('\n').contains("damaged")) << told.join('|').toStdString();
    fw::DialogScript::Clear(); // the answers not needed

    EXPECT_EQ(DBModul::DBfile.Path(), wpx);
    EXPECT_EQ(w.State().contest.ContestIdx, 6);
    for (int r = 0; r < w.ListLog->ListCount(); ++r)
        EXPECT_FALSE(calls.contains(w.RecentRows().Cell(r, 2)))
            << "row " << r << " of the log before: " << w.RecentRows().Cell(r, 2).toStdString();
    EXPECT_NE(w.StaticTotal->Text(), score) << "the score line of the log before";
    EXPECT_NE(w.Entry().StaticId->Text(), "6") << "the next QSO's number of the log before";
}

TEST_F(StartupTest, LogViewReloadAfterAnImport) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WritePrefs(log, [](plistDict &d) {
        d.SetBoolean("ShowAllTRCVR", false);
        d.SetString("Station", "Run's");
    });
    WinMain &w = WinMain::Instance();
    EXPECT_EQ(w.StaticLog->Text(), "Last 150 QSOs by Run's");
    EXPECT_EQ(w.Entry().StaticId->Text(), "1");
    w.Entry().StaticStatus->SetText("old");

    // An import wrote behind the window's back: 160 QSOs of this station, one of another.
    fw::Database db(log);
    ASSERT_TRUE(db.Connect());
    for (int i = 1; i <= 160; ++i)
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) "
                                  "VALUES (?1, ?2, 'F1AA', '20m', 'CW', ?3, ?4)",
                                  {i, QString("2024-01-01 10:%1:00").arg(i % 60, 2, 10, QChar('0')),
                                   QString("%1").arg(i, 3, 10, QChar('0')), "Run's"}));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) "
                              "VALUES (500, '2024-02-01 10:00:00', 'G1AA', '20m', 'CW', '900', 'Other')"));
    db.Close();

    w.LogReInit();
    EXPECT_EQ(w.Entry().StaticStatus->Text(), "");
    EXPECT_EQ(w.ListLog->ListCount(), 151);
    EXPECT_EQ(w.Entry().StaticId->Text(), "161");
    EXPECT_EQ(w.State().lists.LogTop, 0);
    // The next serial counts the whole log, other stations' QSOs included.
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "901");
}

TEST_F(StartupTest, PreferencesCommandChoosesTheTabOfTheMode) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    const std::pair<int, int> cases[] = {{1, WinConfig::Rtty},    {0, WinConfig::Cw},   {2, WinConfig::Phone},
                                         {4, WinConfig::Phone},   {3, WinConfig::Bpsk}, {5, WinConfig::Hell},
                                         {-1, WinConfig::General}};
    for (const auto &[mode, tab] : cases) {
        SCOPED_TRACE(mode);
        w.Entry().PopMode->SetListIndex(mode);
        EXPECT_FALSE(w._AblagePreferences_Action()); // the application's handler shows it
        WinConfig *config = fw::InstanceIfOpen<WinConfig>();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->TabPanel1()->Value(), tab);
        config->Close();
    }
}

// The Preferences opened while no log is open (the last log moved away) show no own call, contest
// or locator. Log > Open (from the Preferences' own menu bar) makes them anew from the log now
// open, on the same page and without the keyboard: a Save then writes that log's values back, not
// the empty ones.
TEST_F(StartupTest, PreferencesOpenWhenALogIsOpenedShowThatLogsValues) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WritePrefs(Home("moved away.rsd"));
    fw::DialogScript::Push("OK"); // the log can't be opened
    WinMain &w = WinMain::Instance();
    Messages();
    ASSERT_FALSE(DBModul::DBisConnected);
    ToFront(w);
    bool opened = false;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto &before = dynamic_cast<WinConfig &>(win);
        EXPECT_EQ(before.EditMyCall()->Text(), "");
        before.TabPanel1()->SetValue(WinConfig::Network);
        fw::DialogScript::PushFile(log);
        opened = w._LogOpen_Action();
        EXPECT_TRUE(before.IsClosed()) << "the window of no log is gone";
    });
    fw::Instance<WinConfig>().ShowModal(); // the Preferences command
    ASSERT_TRUE(opened);
    ASSERT_TRUE(DBModul::DBisConnected);
    WinConfig *now = fw::InstanceIfOpen<WinConfig>();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isVisible());
    EXPECT_EQ(now->TabPanel1()->Value(), WinConfig::Network);
    EXPECT_EQ(now->EditMyCall()->Text(), "DL1ABC");
    EXPECT_EQ(now->EditLocator()->Text(), "JO31AB");
    EXPECT_EQ(now->PopupContest()->Text(), "WPX");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return QApplication::activeWindow() == &w; }, 10000))
        << "the keyboard stays with the entry line";
    now->PushSave()->Push();
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_TRUE(now->IsClosed());
    EXPECT_EQ(SetupQueries::PrefsRows(*DBModul::DBase)["MyCall"], "DL1ABC");
    EXPECT_EQ(w.State().own.MyCall, "DL1ABC");
    EXPECT_EQ(w.State().own.MyLocator, "JO31AB");
}

TEST_F(StartupTest, ResetColumnWidthsEmptiesTheDefinitionsWidths) {
    Seed();
    const QString log = MakeLog("h.rsd", 99, kHelvetia);
    {
        plist doc(HelvetiaFile());
        doc.root->SetString("ListMainLogWidth", "0,100,100,");
        doc.root->SetString("ListStatWidth", "20,20,20,20,20,20,");
        doc.Save();
    }
    fw::DialogScript::Push("OK");
    WinMain &w = StartWith(log);
    Messages();
    EXPECT_EQ(w.ListLog->ColumnWidths(), "0,100,100,");
    EXPECT_EQ(w.ListStatistc->ColumnWidths(), "20,20,20,20,20,20,");

    EXPECT_TRUE(w._LogResetColumnsWidth_Action());
    EXPECT_EQ(w.ListLog->ColumnWidths(), "0,140,89,47,40,0,35,0,55,30,40,0,0,0,0,0,0,0,76,0,0,");
    EXPECT_EQ(w.ListStatistc->ColumnWidths(), "");
    plist doc(HelvetiaFile());
    for (const char *key : {"ListStatWidth", "ListMainLogWidth", "ListLogHistoryWidth", "ListLogLogWidth"}) {
        EXPECT_EQ(doc.root->GetType(key), "string") << key;
        EXPECT_EQ(doc.root->GetString(key, "x"), "") << key;
    }
    EXPECT_EQ(doc.root->GetString("ContestName", ""), "Helvetia Contest");
}

TEST_F(StartupTest, CountryEditorsReloadFrameReloadsTheCountryTables) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    WinMain &w = StartWith(log);
    // Nobody listened when the log was set up: the logger listens itself.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.IPCLandlist->IsListening(); }));
    EXPECT_EQ(w.IPCLandlist->Path, fw::Paths::RuntimeFile("LandlisttoTvk"));
    const QString key = DXCC::GetDXCC("DL1ABC", "2024-01-01").DXCC;
    ASSERT_FALSE(key.isEmpty());
    ASSERT_NE(DXCC::SearchForDXCC(key).Cntry, "Renamed Land");

    landlist::ReloadLink editor("LandlisttoTvk");
    editor.Connect();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return editor.IsLinked() && w.IPCLandlist->IsConnected(); }));
    Exec(fw::Paths::DataFile("DXCC.rsd"), "UPDATE dxcc SET cntry = 'Renamed Land' WHERE dxcc = ?1", {key});
    ASSERT_TRUE(editor.SendReload());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return DXCC::SearchForDXCC(key).Cntry == "Renamed Land"; }));

    // The editor quits: the logger listens again, and a new editor's reload arrives.
    editor.Close();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !w.IPCLandlist->IsConnected() && w.IPCLandlist->IsListening(); }));
    Exec(fw::Paths::DataFile("DXCC.rsd"), "UPDATE dxcc SET cntry = 'Second Name' WHERE dxcc = ?1", {key});
    landlist::ReloadLink again("LandlisttoTvk");
    again.Connect();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return again.IsLinked() && w.IPCLandlist->IsConnected(); }));
    ASSERT_TRUE(again.SendReload());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return DXCC::SearchForDXCC(key).Cntry == "Second Name"; }));
    again.Close();
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(StartupTest, EditorLinkWaitsBeforeTryingAgain) {
    Seed();
    const QString log = MakeLog("w.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    // Another program holds the path as a live listener: the logger can neither connect to a
    // busy listener's second slot nor listen there; it must not spin.
    fw::IpcSocket holder;
    holder.SetName("LandlisttoTvk");
    ASSERT_TRUE(holder.Listen());
    fw::IpcSocket peer;
    peer.SetName("LandlisttoTvk");
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return holder.IsConnected(); }));

    int errors = 0;
    WinMain &w = StartWith(log);
    const auto handler = w.IPCLandlist->Error;
    w.IPCLandlist->Error = [&](int code) {
        ++errors;
        handler(code);
    };
    testsupport::PumpUntil([] { return false; }, 1500);
    EXPECT_LE(errors, 2) << "attempts are paced, not repeated at once";
    holder.Close();
    peer.Close();
}

} // namespace wintest
