// The made-up contest log the benchmarks fill: the country tables and MASTER.SCP's calls
// loaded, and contacts logged one by one through the scoring as the QSO saving stores them.
#pragma once

#include "bench/BenchSupport.h"
#include "tests/tarvik/contest/ContestLog.h"
#include "tests/tarvik/contest/ContestTraffic.h"

#include "common/country/CountryEnvironment.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogRow.h"

#include <cstdio>
#include <memory>

namespace bench {

inline const int kLogSize = Sized(50000, 500);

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

// Whether the log's contest holds contact c as the QSO saving stores it: the one check every
// stored QSO passes (QsoGate.h) judges the row c is stored as.
inline bool Holds(tarvik::Scoring &scoring, const contesttest::Contact &c, tarvik::MultiTable &multi) {
    const contesttest::Prepared p = contesttest::PrepareContact(scoring, c, multi);
    const QSO q = DBModul::QsoFromRow(DBModul::RowFromRecord(p.record), scoring.Context().ContestIdx);
    return !tarvik::CheckQso(scoring.Context(), scoring.Definition(), q);
}

// The next contact of next() that the contest holds (Holds).
template <class Next>
contesttest::Contact NextHeld(tarvik::Scoring &scoring, tarvik::MultiTable &multi, Next &&next) {
    for (;;)
        if (contesttest::Contact c = next(); Holds(scoring, c, multi))
            return c;
}

// Logs count contacts of next() that the contest holds (those it would refuse are left out, so
// that an import, a partner and the logger take every QSO of the log) into db through scoring,
// in one transaction to build the log quickly; false when one is not stored.
template <class Next>
bool FillLog(fw::Database &db, tarvik::Scoring &scoring, tarvik::MultiTable &multi, int count, Next &&next) {
    db.BeginTransaction();
    int refusedInTurn = 0, refused = 0;
    for (int i = 0; i < count;) {
        const contesttest::Contact c = next();
        if (!Holds(scoring, c, multi)) {
            ++refused;
            if (++refusedInTurn == 1000) { // the traffic is not of this contest
                std::fprintf(stderr, "the contest holds none of the traffic (%s on %s in %s)\n",
                             qPrintable(c.call), qPrintable(c.band), qPrintable(c.mode));
                db.Rollback();
                return false;
            }
            continue;
        }
        refusedInTurn = 0;
        if (contesttest::LogContact(db, scoring, c, multi).id <= 0) {
            db.Rollback();
            return false;
        }
        ++i;
    }
    if (refused > 0)
        std::fprintf(stderr, "the log: %d QSOs, %d contacts the contest would refuse left out\n", count,
                     refused);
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
