// The made-up contest log the benchmarks fill: the country tables and MASTER.SCP's calls
// loaded, and contacts logged one by one through the scoring as the QSO saving stores them.
#pragma once

#include "bench/BenchSupport.h"
#include "tests/tarvik/contest/ContestLog.h"
#include "tests/tarvik/contest/ContestTraffic.h"

#include "common/country/CountryEnvironment.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"

#include <cstdio>
#include <memory>

namespace bench {

constexpr int kLogSize = 50000;

// Loads the country tables with contest's environment and returns MASTER.SCP's calls; an empty
// list, the reason on the error output, when either is missing.
inline QStringList LoadCountriesAndCalls(int contest) {
    const QString countries = CountryFile();
    if (countries.isEmpty() || !DXCC::LoadTables(countries).ok()) {
        std::fprintf(stderr, "DXCC.rsd not found (set TARVIK_RESOURCES)\n");
        return {};
    }
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->contestIdx = contest;
    CountryEnv::SetEnvironment(env);
    const QStringList calls = contesttest::MasterScpCalls();
    if (calls.size() < 10000) {
        std::fprintf(stderr, "MASTER.SCP not found at %s\n", qPrintable(contesttest::MasterScpPath()));
        return {};
    }
    return calls;
}

// The station the benchmarks log as: DL in Europe, on 20m.
inline tarvik::ContestContext Station(int contest) {
    tarvik::ContestContext ctx;
    ctx.ContestIdx = contest;
    ctx.MyDXCC = "DL";
    ctx.MyCnt = "Eu";
    ctx.BandIndex = 5;
    return ctx;
}

// Logs count contacts of next() into db through scoring, in one transaction to build the log
// quickly; false when one is not stored.
template <class Next>
bool FillLog(fw::Database &db, tarvik::Scoring &scoring, tarvik::MultiTable &multi, int count, Next &&next) {
    db.BeginTransaction();
    for (int i = 0; i < count; ++i)
        if (contesttest::LogContact(db, scoring, next(), multi).id <= 0) {
            db.Rollback();
            return false;
        }
    return db.Commit();
}

// The usual filling: kLogSize contacts of contest's traffic from calls (seed 4711).
inline bool FillLog(fw::Database &db, tarvik::Scoring &scoring, const QStringList &calls) {
    tarvik::MultiTable multi{};
    contesttest::Traffic traffic(scoring.Context().ContestIdx, calls, 4711u, 20000);
    return FillLog(db, scoring, multi, kLogSize, [&] { return traffic.Next(); });
}

// A closed log file at path of contest's traffic from calls (FillLog on a connection of its own).
inline bool MakeLog(const QString &path, int contest, const QStringList &calls) {
    if (!DBModul::CreateLogFile(path, contest, {}))
        return false;
    auto db = DBModul::OpenLog(path);
    tarvik::Scoring filler;
    if (!db || !filler.Open(*db, Station(contest)) || !FillLog(*db, filler, calls))
        return false;
    filler.Close();
    db->Close();
    return true;
}

} // namespace bench
