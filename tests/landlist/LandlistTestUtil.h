// Helpers for the country editor's tests: fixture databases in the scratch data folder and
// an editor window opened on them.
#pragma once

#include "landlist/App.h"
#include "landlist/WinMain.h"

#include "framework/core/HttpClient.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

using namespace landlist;

namespace landlisttest {

inline QString fixture(const QString &name) {
    return QString::fromLocal8Bit(qgetenv("TARVIK_TEST_DATA")) + "/landlist/" + name;
}

inline QString dataFile(const QString &name = "DXCC.rsd") {
    return fw::Paths::DataFile(name);
}

inline QByteArray readBytes(const QString &path) {
    return testsupport::FileBytes(path); // a named pipe is never opened
}

// Removes DXCC.rsd and every backup of it from the data folder.
inline void clearDataFolder() {
    QDir dir(fw::Paths::DataFolder());
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString &f :
         dir.entryList({"DXCC.rsd*", ".DXCC.rsd*"}, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(f);
}

// Builds a database from an SQL fixture.
inline void buildDatabase(const QString &path, const QString &sqlFixture) {
    QFile sql(fixture(sqlFixture));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << sqlFixture.toStdString();
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.SQLExecute(QString::fromUtf8(sql.readAll()))) << db.ErrorMessage().toStdString();
    db.Close();
}

// All rows of a table of a database file, cells as text, in stored order.
inline std::vector<QStringList> tableRows(const QString &path, const QString &table) {
    std::vector<QStringList> out;
    fw::Database db(path);
    if (!db.Connect())
        return out;
    fw::Statement st(db, "select * from " + fw::SafeIdentifier(table));
    while (st.Step()) {
        QStringList row;
        for (int i = 0; i < st.ColumnCount(); ++i)
            row << st.ColumnText(i);
        out.push_back(row);
    }
    return out;
}

// What a status line says, whole: its text, or the help tag that holds the text it cut short.
inline QString Said(const fw::Label *label) {
    return label->HelpTag().isEmpty() ? label->Text() : label->HelpTag();
}

inline QStringList listRow(const fw::ListBox *list, int row, int columns) {
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << list->Cell(row, c);
    return out;
}

inline std::vector<QStringList> listRows(const fw::ListBox *list, int columns) {
    std::vector<QStringList> out;
    for (int r = 0; r < list->ListCount(); ++r)
        out.push_back(listRow(list, r, columns));
    return out;
}

// Base fixture: a fresh data folder holding the given database, no dialogs pending.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DialogScript::Clear();
        App::Datachanged = false;
        App::CallDataChanged = false;
        clearDataFolder();
        // Each test starts from no preferences: a download switched on at start by an
        // earlier test would send a request of its own.
        QFile::remove(fw::Paths::PreferencesFile("LandlistOwn.plist"));
    }
    void TearDown() override {
        closeWindow();
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
        clearDataFolder();
    }

    WinMain &open(const QString &sqlFixture = "small.sql") {
        if (!sqlFixture.isEmpty() && !QFileInfo::exists(dataFile()))
            buildDatabase(dataFile(), sqlFixture);
        win_ = &WinMain::Instance();
        return *win_;
    }

    void closeWindow() {
        if (WinMain *w = WinMain::InstanceIfOpen()) {
            App::Datachanged = false;
            w->Close();
            fw::DoEvents(0);
        }
        win_ = nullptr;
    }

    // The editor on the web service at `host`, through a client of its own.
    WinMain &openOnService(const QString &host, const fw::HttpSettings &settings) {
        WinMain &w = open();
        App::ReloadCountryTables();
        w.ServiceHost = host;
        w.SetHttpClient(fw::MakeHttpClient(settings));
        return w;
    }

    WinMain &reopen() {
        closeWindow();
        return open({});
    }

    WinMain *win_ = nullptr;
};

} // namespace landlisttest
