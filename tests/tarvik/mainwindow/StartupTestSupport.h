// A fresh TARVIK_HOME per test, logs made with the log layer, and the main window started
// as the program starts it (its opening runs the start-up).
#pragma once

#include "tests/common/TestSupport.h"
#include "tests/tarvik/LoggerFiles.h"
#include "tests/tarvik/mainwindow/WinMainTestSupport.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/windows/WinNewFile.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/EventLoop.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QtTest/QTest>

namespace wintest {

using Rows = QList<DBModul::PrefsRow>;

// What the new-log dialog writes for a log of a shipped definition-file contest (its note shows
// at the start).
inline Rows HelvetiaInfo() {
    return {{"MyInfo_1", "HB"},
            {"MyInfo_2", "Eu"},
            {"ContestName", "Helvetia Contest"},
            {"PluginFilename", "Helvetia Contest.plist"}};
}
inline Rows Darc10mInfo() {
    return {{"MyInfo_1", "DL"},
            {"MyInfo_2", "Eu"},
            {"ContestName", "DARC 10m Contest"},
            {"PluginFilename", "DARC 10m Contest.plist"},
            {"Fixed_Number", "B01"}};
}

class StartupTest : public testing::Test {
protected:
    StartupTest() : home_("TARVIK_HOME", scratch_.Path().toLocal8Bit()) {}

    void SetUp() override {
        tarvik::WinMain::SetStartupEnabled(true);
        fw::DialogScript::Clear();
        DBModul::Close();
        Plugin::DeInit();
    }
    void TearDown() override {
        if (auto *c = fw::InstanceIfOpen<tarvik::WinConfig>())
            c->Discard(); // also the one that asks for band edges
        if (auto *n = fw::InstanceIfOpen<tarvik::WinNewFile>())
            n->Close();
        tarvik::WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
        DXCC::ClearTables();
        tarvik::WinMain::SetStartupEnabled(false);
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
    }

    QString Home(const QString &name) const { return scratch_.File(name); }

    static QWidget *Focus() { return QApplication::focusWidget(); }
    // Keys go to whatever has the keyboard, and the window's queued work runs between them, as
    // between an operator's keys.
    static void Type(const QString &text) {
        for (const QChar c : text) {
            ASSERT_NE(Focus(), nullptr);
            QTest::keyClicks(Focus(), QString(c));
            QCoreApplication::processEvents();
        }
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), key, mods);
        QCoreApplication::processEvents();
    }
    static QString PrefsPath() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }

    // The data folder as a returning operator has it: the shipped files and a callsign
    // database. No preferences file yet.
    static void Seed() {
        fw::Paths::SeedDataFolder();
        fw::Database vault(fw::Paths::DataFile("Callvault.rsd"));
        ASSERT_TRUE(vault.CreateDatabaseFile());
        ASSERT_TRUE(vault.SQLExecute("CREATE TABLE calls (call varchar)"));
        vault.Close();
    }

    // Preferences with all band edges and the log to open (empty: none).
    static void WritePrefs(const QString &logFile, const std::function<void(plistDict &)> &more = {}) {
        loggerfiles::WritePrefs(PrefsPath(), logFile, more);
    }

    static QString StoredLogFileName() {
        plist doc(PrefsPath());
        return doc.root->GetString("LogFileName", "<none>");
    }

    // A log of the contest with the prefs rows the new-log dialog would write.
    QString MakeLog(const QString &name, int contest, const Rows &info) {
        Rows rows{
            {"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}, {"ContestNumber", QString::number(contest)}};
        rows += info;
        rows << DBModul::PrefsRow("MyLocator", "JO31AB");
        const QString path = Home(name);
        EXPECT_TRUE(DBModul::CreateLogFile(path, contest, rows));
        return path;
    }

    // Starts the window with a log and the preferences naming it, and lets it read the whole log
    // for its scores, which it does off its thread after the start (ScoresRead).
    tarvik::WinMain &StartWith(const QString &logFile) {
        WritePrefs(logFile);
        tarvik::WinMain &w = tarvik::WinMain::Instance();
        ScoresRead(w);
        return w;
    }
    // Runs the event loop until the scoring of the open log has read it.
    static void ScoresRead(tarvik::WinMain &w) {
        EXPECT_TRUE(testsupport::PumpUntil([&w] { return !w.LogScoring().IsReading(); }, 30000))
            << "the scoring did not read the log";
    }

    // Starts the logger on a new log of the contest (the data folder seeded before the first;
    // notes: the messages its start-up shows, each answered OK), the window in front, the
    // keyboard in the call field.
    tarvik::WinMain &StartOnNewLog(int contest, const Rows &info, int notes = 0) {
        if (newLogs_ == 0)
            Seed();
        const QString log = MakeLog(QString("log%1.rsd").arg(++newLogs_), contest, info);
        for (int i = 0; i < notes; ++i)
            fw::DialogScript::Push("OK");
        tarvik::WinMain &w = StartWith(log);
        Messages();
        ToFront(w);
        return w;
    }
    // The window shown in front, the keyboard in the call field.
    static void ToFront(tarvik::WinMain &w) {
        w.Show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.Entry().EditCall->SetFocus();
        fw::DoEvents(0);
    }
    // The QSOs in the open log.
    static int StoredQsos() { return int(DBModul::DBase->SQLSelect("SELECT id FROM logbook").RecordCount()); }

    // Messages shown since the last call, in order.
    // The operator opens the questions that wait (Ctrl+J), oldest first, each answered as the
    // script says before the next is opened; how many there were.
    static int OpenQuestions(tarvik::WinMain &w) {
        int n = 0;
        while (w.OpenQuestion()) {
            ++n;
            fw::DoEvents(0);
        }
        return n;
    }
    static QStringList Messages() {
        QStringList out;
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox" || r.kind == "MessageDialog")
                out << r.text;
        fw::DialogScript::ClearShown();
        return out;
    }

    static void Exec(const QString &path, const QString &sql, const fw::SqlParams &p = {}) {
        fw::Database db(path);
        ASSERT_TRUE(QFileInfo::exists(path) ? db.Connect() : db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute(sql, p)) << db.ErrorMessage().toStdString();
        db.Close();
    }

private:
    testsupport::ScratchDir scratch_;
    testsupport::ScopedEnv home_;
    int newLogs_ = 0;
};

} // namespace wintest
