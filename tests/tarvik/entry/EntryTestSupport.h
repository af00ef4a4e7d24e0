#pragma once
// Fixtures of the entry-line tests: the country tables of the small fixture list, a log of a
// contest opened through the log layer with its scoring, the entry line's checks over it,
// and a callsign database made from rows.

#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace entrytest {

struct VaultRow {
    QString call;
    QString locator;
    int dx = 0;
    int contest = 0;
};

// Callvault.rsd at path with its table, index and rows.
inline void MakeVault(const QString &path, const std::vector<VaultRow> &rows) {
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE data(callsign VarChar, locator VarChar, dx boolean, contest boolean, "
                      "PRIMARY KEY(callsign))"));
    ASSERT_TRUE(db.SQLExecute("Create Index callidx  on  data(callsign)"));
    for (const VaultRow &r : rows)
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO data VALUES (?1, ?2, ?3, ?4)", {r.call, r.locator, r.dx, r.contest}));
    db.Close();
}

// A fixed moment of the tests (UTC).
inline QDateTime TestUtc() {
    return QDateTime(QDate(2024, 3, 16), QTime(12, 0, 0), Qt::UTC);
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        countrytest::LoadTestCountryFile(dir.path(), env);
        checks.Vault()->SetPath(dir.filePath("Callvault.rsd"));
    }
    void TearDown() override {
        scoring.Close();
        DBModul::Close();
        countrytest::DropTestCountryFile();
    }

    // A new log of the contest, open through the log layer, with its scoring; a German own
    // station in Europe working on 20 m.
    void OpenLog(int contest, const QString &myCnt = "Eu", const QString &myDxcc = "DL") {
        state.contest.ContestIdx = contest;
        state.contest.PluginContest = contest == 99;
        state.own.MyCnt = myCnt;
        state.own.MyDXCC = myDxcc;
        state.own.MyLocator = "JO31AB";
        state.own.DL = myDxcc == "DL";
        env->contestIdx = contest;
        env->vhfContest = contest == 10;
        const QString path = dir.filePath(QString("log%1.rsd").arg(++logs));
        ASSERT_TRUE(DBModul::CreateLogFile(path, contest == 99 ? 6 : contest, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
        tarvik::ContestContext ctx;
        ctx.ContestIdx = contest;
        ctx.MyDXCC = myDxcc;
        ctx.MyCnt = myCnt;
        ctx.MyITU = 28;
        ctx.DL = state.own.DL;
        ctx.MyLocator = state.own.MyLocator;
        ctx.BandIndex = 5;
        ASSERT_TRUE(scoring.Open(*DBModul::DBase, ctx));
        checks.SetEntryLine(5, false);
    }

    // Logs a contact as the QSO saving does and tells the entry line.
    void Log(const QString &call, const QString &band = "20m", const QString &mode = "CW",
             const QString &rx = {}, const QString &time = "2024-03-16 10:00:00",
             const QString &locator = {}) {
        contesttest::Contact c;
        c.time = time;
        c.call = call;
        c.band = band;
        c.mode = mode;
        c.rx = rx;
        c.locator = locator;
        contesttest::LogContact(*DBModul::DBase, scoring, c, multi);
        checks.QsoLogged(call.toUpper(), band, mode);
    }

    QTemporaryDir dir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
    int logs = 0;
    tarvik::MainState state;
    tarvik::Scoring scoring;
    tarvik::entry::EntryChecks checks{state, scoring};
    tarvik::MultiTable multi{};
};

} // namespace entrytest
