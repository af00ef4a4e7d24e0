#pragma once
// Helpers of the country tests: fixture databases built from SQL text, and an
// environment the tests set per case.

#include "common/country/CountryDbSchema.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace countrytest {

// tests/data of the source tree ($TARVIK_TEST_DATA, else found from this file).
inline QString TestDataFolder() {
    const QString env = qEnvironmentVariable("TARVIK_TEST_DATA");
    if (!env.isEmpty())
        return env;
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../../data";
}

inline QString TestData(const QString &name) {
    return TestDataFolder() + "/country/" + name;
}

// The build tree's resources ($TARVIK_RESOURCES, else ../resources from the
// tests folder the test runs in).
inline QString Resource(const QString &name) {
    QString folder = qEnvironmentVariable("TARVIK_RESOURCES");
    if (folder.isEmpty())
        folder = QDir::currentPath() + "/../resources";
    return folder + "/" + name;
}

inline QString ReadText(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Creates a country file at path with the file layout and the rows of sqlFile.
inline void MakeCountryFile(const QString &path, const QString &sqlFile, bool wae,
                            bool withFullcalls = true) {
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
    fw::Transaction tx(db);
    ASSERT_TRUE(db.SQLExecute(CountryDb::kCreateDxcc));
    ASSERT_TRUE(db.SQLExecute(CountryDb::kCreatePrefix));
    if (withFullcalls) {
        ASSERT_TRUE(db.SQLExecute(wae ? CountryDb::kCreateWaeFullcalls : CountryDb::kCreateFullcalls));
    }
    if (!wae) {
        ASSERT_TRUE(db.SQLExecute(CountryDb::kCreateArea));
    }
    for (const char *sql : CountryDb::kIndexes)
        ASSERT_TRUE(db.SQLExecute(sql));
    const QString rows = ReadText(sqlFile);
    ASSERT_FALSE(rows.isEmpty()) << "missing fixture " << sqlFile.toStdString();
    for (const QString &stmt : rows.split(";\n")) {
        QString s;
        for (const QString &line : stmt.split('\n'))
            if (!line.trimmed().startsWith("--"))
                s += line + "\n";
        if (s.trimmed().isEmpty())
            continue;
        if (!withFullcalls && s.contains("INTO fullcalls"))
            continue;
        ASSERT_TRUE(db.SQLExecute(s)) << s.toStdString() << db.ErrorMessage().toStdString();
    }
    ASSERT_TRUE(tx.Commit());
    db.Close();
}

// Installs a settable environment whose country files live in `folder`.
inline std::shared_ptr<CountryEnv::FixedEnvironment> UseEnvironment(const QString &folder, int contest = 0) {
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->folder = folder;
    env->contestIdx = contest;
    CountryEnv::SetEnvironment(env);
    return env;
}

// The DXCC.rsd of the small SQL fixture made in folder and loaded, with the environment set to
// that folder; from a SetUp (it asserts). DropTestCountryFile undoes it.
inline void LoadTestCountryFile(const QString &folder, std::shared_ptr<CountryEnv::FixedEnvironment> &env) {
    const QString file = QDir(folder).filePath("DXCC.rsd");
    MakeCountryFile(file, TestData("dxcc_fixture.sql"), false);
    env = UseEnvironment(folder);
    const DXCC::LoadReport r = DXCC::LoadTables(file);
    ASSERT_TRUE(r.ok()) << r.details.join("; ").toStdString();
}

inline void DropTestCountryFile() {
    DXCC::ClearTables();
    CountryEnv::SetEnvironment(nullptr);
}

// Fixture: DXCC.rsd and WAE.rsd from the small SQL fixtures, loaded for a
// contest without the WAE list.
class CountryFixtureDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        MakeCountryFile(dir.filePath("DXCC.rsd"), TestData("dxcc_fixture.sql"), false);
        MakeCountryFile(dir.filePath("WAE.rsd"), TestData("wae_fixture.sql"), true);
        env = UseEnvironment(dir.path());
        const DXCC::LoadReport r = DXCC::DXCCInit();
        ASSERT_TRUE(r.ok()) << r.details.join("; ").toStdString();
    }
    void TearDown() override {
        CountryEnv::SetEnvironment(nullptr);
        DXCC::ClearTables();
    }
    void Reload(int contest) {
        env->contestIdx = contest;
        DXCC::DXCCInit();
    }
    QTemporaryDir dir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

} // namespace countrytest
