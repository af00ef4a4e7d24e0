#pragma once

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/LogSchema.h"

#include "framework/core/Database.h"
#include "framework/gui/Dialogs.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// A new log of the contest (WPX by default) as log.rsd in dir, on db.
inline void CreateScratchLog(fw::Database &db, const QTemporaryDir &dir, int contest = 6) {
    ASSERT_TRUE(dir.isValid());
    db.DatabaseFile = dir.filePath("log.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    for (const QString &sql : DBModul::SchemaStatements(contest))
        ASSERT_TRUE(db.SQLExecute(sql)) << sql.toStdString();
}

// A main window stand-in that remembers what the log layer and the dialog hand it.
struct RecordingHost : DBModul::LogHost {
    QString title;
    int bandTimerMode = 2;
    bool pluginContest = false;
    DBModul::OwnStationValues values;
    QString contest, call, locator;
    QStringList calls; // hooks in the order they ran

    void SetMainTitle(const QString &t) override { title = t; }
    int BandTimerMode() const override { return bandTimerMode; }
    void SetBandTimerMode(int m) override { bandTimerMode = m; }
    bool PluginContest() const override { return pluginContest; }
    void ApplyOwnStation(const DBModul::OwnStationValues &v) override {
        values = v;
        calls << "ApplyOwnStation";
    }
    void SetContestAndStation(const QString &c, const QString &m, const QString &l) override {
        contest = c;
        call = m;
        locator = l;
        calls << "SetContestAndStation";
    }
    void WinInit() override { calls << "WinInit"; }
    void CalcAllOnOff(int i) override { calls << QString("CalcAllOnOff(%1)").arg(i); }
    void CalcOpOnOff(int i) override { calls << QString("CalcOpOnOff(%1)").arg(i); }
    void CloseOpenWindow() override { calls << "CloseOpenWindow"; }
    void PluginSaveLayout() override { calls << "PluginSaveLayout"; }
    void PluginDeInit() override { calls << "PluginDeInit"; }
};

// Scripted dialogs, a recording host, a scratch folder, and no log open before and after.
class LogdbTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DialogScript::SetScripted(true);
        fw::DialogScript::SetFailureHook(
            [](const QString &what) { ADD_FAILURE() << "unexpected dialog: " << what.toStdString(); });
        fw::DialogScript::Clear();
        DBModul::Close();
        DBModul::SetHost(&host);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        DBModul::Close();
        DBModul::SetHost(nullptr);
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
    }

    QString Path(const QString &name) const { return dir.path() + "/" + name; }

    // Messages shown since the last call, in order.
    static QStringList Messages() {
        QStringList out;
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox" || r.kind == "MessageDialog")
                out << r.text;
        fw::DialogScript::ClearShown();
        return out;
    }

    // Creates a log through the save dialog, answered with `name` in the scratch folder.
    bool Create(int contest, const QString &name, const QList<DBModul::PrefsRow> &prefs = {}) {
        fw::DialogScript::PushFile(Path(name));
        return DBModul::CreateDB(contest, prefs);
    }

    // A separate connection to look into a file.
    static QStringList Column(const QString &file, const QString &sql, const fw::SqlParams &p = {}) {
        fw::Database db(file);
        QStringList out;
        if (!db.Connect())
            return {"<no file>"};
        fw::RecordSet rs = db.SQLSelect(sql, p);
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out << rs.Field(0).StringValue();
        return out;
    }

    static std::map<QString, QString> Prefs(const QString &file) {
        fw::Database db(file);
        std::map<QString, QString> out;
        if (!db.Connect())
            return out;
        fw::RecordSet rs = db.SQLSelect("SELECT entry, value FROM prefs");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out[rs.Field(0).StringValue()] = rs.Field(1).StringValue();
        return out;
    }

    RecordingHost host;
    QTemporaryDir dir;
};
