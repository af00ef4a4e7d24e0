#pragma once
// Fixture logs for the export tests: a log of a contest with the log layer's schema, filled
// from an SQL file under tests/data/logio, and the golden files beside them.

#include "tests/common/TestSupport.h"
#include "tests/common/country/CountryTestSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/CabrilloForm.h"

#include "framework/core/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace logiotest {

inline QString Fixture(const QString &name) {
    return testsupport::TestData(QStringLiteral("logio/") + name);
}

inline QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A new log of the contest at path, filled from the fixture SQL file (empty name: no rows).
inline bool MakeLog(fw::Database &db, const QString &path, int contest, const QString &sqlFile) {
    db.DatabaseFile = path;
    if (!db.CreateDatabaseFile())
        return false;
    for (const QString &sql : DBModul::SchemaStatements(contest))
        if (!db.SQLExecute(sql))
            return false;
    if (sqlFile.isEmpty())
        return true;
    const QByteArray sql = ReadFile(Fixture(sqlFile));
    return !sql.isEmpty() && db.SQLExecute(QString::fromUtf8(sql));
}

// The header of the fixtures: own call, contest name, creator; CR LF.
inline tarvik::logio::CabrilloForm BasicForm(const QString &contest) {
    tarvik::logio::CabrilloForm f;
    f.field[1] = QStringLiteral("QX1AA");
    f.field[tarvik::logio::kContestRow] = contest;
    f.contestChosen = true;
    f.field[15] = tarvik::logio::CreatedBy(3, 2, 13);
    return f;
}

// Bytes with every CR LF made a CR alone.
inline QByteArray CrOnly(QByteArray bytes) {
    return bytes.replace("\r\n", "\r");
}

// Compares text with the golden file; TARVIK_UPDATE_GOLDEN=1 writes the file instead.
inline void ExpectGolden(const QByteArray &bytes, const QString &golden) {
    if (qEnvironmentVariableIntValue("TARVIK_UPDATE_GOLDEN") == 1) {
        QFile f(Fixture(golden));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return;
    }
    const QByteArray want = ReadFile(Fixture(golden));
    ASSERT_FALSE(want.isEmpty()) << "missing golden file " << golden.toStdString();
    EXPECT_EQ(bytes, want) << golden.toStdString();
}

inline void ExpectGolden(const QString &text, const QString &golden) {
    ExpectGolden(text.toUtf8(), golden);
}

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { db.Close(); }
    void Open(int contest, const QString &sqlFile) {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(MakeLog(db, dir.filePath(QStringLiteral("log%1.rsd").arg(++logs)), contest, sqlFile))
            << db.ErrorMessage().toStdString();
    }
    QTemporaryDir dir;
    int logs = 0;
    fw::Database db;
};

// A log test with the country file of the tests loaded.
class CountryLogTest : public LogTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(countryDir.isValid());
        countrytest::LoadTestCountryFile(countryDir.path(), env);
    }
    void TearDown() override {
        countrytest::DropTestCountryFile();
        LogTest::TearDown();
    }
    QTemporaryDir countryDir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

} // namespace logiotest
