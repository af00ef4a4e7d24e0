#pragma once
// GoogleTest fixtures of the scoring tests: a fresh log of a contest with a Scoring open
// on it, and the country tables from the small fixture list.

#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestLog.h"

#include "tarvik/contest/Scoring.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace contesttest {

// A German own station in Europe; the tests change what they need.
inline tarvik::ContestContext OwnDL(int contest) {
    tarvik::ContestContext ctx;
    ctx.ContestIdx = contest;
    ctx.MyDXCC = "DL";
    ctx.MyCnt = "Eu";
    ctx.MyITU = 28;
    ctx.MyLocator = "JO31AB";
    ctx.FDMulti = 2;
    ctx.BandIndex = 5; // 20 m
    return ctx;
}

class ScoringTest : public ::testing::Test {
protected:
    void TearDown() override {
        scoring.Close();
        db.Close();
    }

    // A new empty log of the contest, with scoring open on it.
    void OpenLog(const tarvik::ContestContext &ctx) {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(CreateLog(db, dir.filePath(QString("log%1.rsd").arg(++logs)), ctx.ContestIdx))
            << db.ErrorMessage().toStdString();
        ASSERT_TRUE(scoring.Open(db, ctx));
    }

    Logged Log(const Contact &c) { return LogContact(db, scoring, c, multi); }

    // Reopens the scoring on the same file (a fresh in-memory state).
    void Reopen() {
        const tarvik::ContestContext ctx = scoring.Context();
        scoring.Close();
        ASSERT_TRUE(scoring.Open(db, ctx));
    }

    QTemporaryDir dir;
    int logs = 0;
    fw::Database db;
    tarvik::Scoring scoring;
    tarvik::MultiTable multi{};
};

// With the country tables of tests/data/country loaded.
class ScoringCountryTest : public ScoringTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(countryDir.isValid());
        countrytest::MakeCountryFile(countryDir.filePath("DXCC.rsd"),
                                     countrytest::TestData("dxcc_fixture.sql"), false);
        const DXCC::LoadReport r = DXCC::LoadTables(countryDir.filePath("DXCC.rsd"));
        ASSERT_TRUE(r.ok()) << r.details.join("; ").toStdString();
    }
    void TearDown() override {
        ScoringTest::TearDown();
        DXCC::ClearTables();
    }
    QTemporaryDir countryDir;
};

} // namespace contesttest
