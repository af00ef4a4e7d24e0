// Entry-line speed on a 50,000-QSO WWDX log of made-up traffic (calls from MASTER.SCP) and a
// callsign database built from MASTER.SCP by Callimport's importer. Prints:
//   entry_keystroke_p99_ms   the live check of one keystroke (99th percentile)
//   entry_partial_search_ms  the partial-call search, the slower of texts of 3 and 4 characters
//                            (99th percentile of each), as the call field starts it from 3
//                            characters on; 2-character texts, which it never searches, are
//                            timed too (error output) as the worst case of the tables
//   entry_similar_calls_ms   similar calls of a 6-character call (99th percentile)
//   entry_prev_qso_ms        Space in the call field: previous-QSO check, announcement and
//                            similar calls (99th percentile)
// Details (means, the worker's round trip) go to the error output.

#include "bench/BenchLog.h"

#include "callimport/core/CallDatabase.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/entry/PartialSearch.h"
#include "tarvik/entry/PrevQso.h"
#include "tarvik/logdb/DBModul.h"

#include "framework/core/Thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

struct Stats {
    std::vector<double> ms;
    void Add(double v) { ms.push_back(v); }
    double Mean() const {
        double s = 0;
        for (double v : ms)
            s += v;
        return ms.empty() ? 0 : s / static_cast<double>(ms.size());
    }
    double P99() {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    }
};

template <class F> double TimeMs(F &&f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWWDX);
    if (calls.isEmpty())
        return 1;
    QFile scp(MasterScpPath());
    if (!scp.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "MASTER.SCP not found at %s\n", qPrintable(MasterScpPath()));
        return 1;
    }

    // The log, through the log layer, with its scoring.
    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!DBModul::CreateLogFile(logPath, kWWDX, {}))
        return 1;
    DBModul::DBInit(logPath);
    fw::Database &db = *DBModul::DBase;
    ContestContext ctx = bench::Station(kWWDX);
    ctx.MyITU = 28;
    ctx.MyLocator = "JO31AB";
    ctx.FullMultiCheck = true;
    Scoring scoring;
    if (!scoring.Open(db, ctx) || !bench::FillLog(db, scoring, calls))
        return 1;

    // The callsign database, as Callimport builds it from the contest list.
    const QString vaultPath = dir.filePath("Callvault.rsd");
    const callimport::CallDatabase::ImportResult imported = [&] {
        callimport::CallDatabase::Prepare(vaultPath, nullptr);
        return callimport::CallDatabase::ImportText(vaultPath, callimport::CallDatabase::ListKind::Contest,
                                                    scp.readAll());
    }();
    if (imported.records < 10000) {
        std::fprintf(stderr, "the callsign database could not be built: %s\n", qPrintable(imported.error));
        return 1;
    }

    MainState state;
    state.contest.ContestIdx = kWWDX;
    state.own.MyCnt = "Eu";
    state.own.MyDXCC = "DL";
    state.own.MyLocator = "JO31AB";
    entry::EntryChecks checks(state, scoring);
    checks.Vault()->SetPath(vaultPath);
    checks.SetEntryLine(5, true);
    const double logTableMs = TimeMs([&] { checks.LogCalls(); });
    const double vaultTableMs = TimeMs([&] { checks.Vault()->Calls(); });
    const auto logCalls = checks.LogCalls();
    const auto vault = checks.Vault()->Calls();

    std::mt19937 rng(1234);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    QStringList worked;
    for (int i = 0; i < logCalls->Size(); ++i)
        worked << logCalls->At(i).call;
    auto someCall = [&] { return pick(2) ? worked.at(pick(worked.size())) : calls.at(pick(calls.size())); };
    const QDateTime utc = QDateTime::currentDateTimeUtc();

    // Keystrokes: every prefix of 400 calls, as typed.
    Stats keys;
    for (int i = 0; i < bench::Sized(400, 10); ++i) {
        const QString call = someCall();
        for (int n = 1; n <= call.size(); ++n) {
            const entry::LiveInput in{call.left(n), "20m", "CW", utc};
            keys.Add(TimeMs([&] { entry::RunLiveCheck(in, checks); }));
        }
    }

    // Partial search: 300 texts of each length, parts of calls.
    double partial = 0;
    for (int length = 2; length <= 4; ++length) {
        Stats s;
        QString slowest;
        double slowestMs = 0;
        int longest = 0;
        for (int i = 0; i < bench::Sized(300, 10); ++i) {
            QString call = someCall();
            while (call.size() < length)
                call = someCall();
            const QString text = call.mid(pick(call.size() - length + 1), length);
            entry::PartialRuns runs;
            const double ms = TimeMs(
                [&] { runs = entry::SearchPartial(text, "20m", "CW", kWWDX, logCalls.get(), vault.get()); });
            s.Add(ms);
            longest = std::max<int>(longest, int(runs.black.count(' ')));
            if (ms > slowestMs) {
                slowestMs = ms;
                slowest = text;
            }
        }
        std::fprintf(
            stderr,
            "partial search, %d characters: mean %.3f ms, p99 %.3f ms, slowest \"%s\" %.3f ms, up to %d "
            "calls of the callsign database\n",
            length, s.Mean(), s.P99(), qPrintable(slowest), slowestMs, longest);
        if (length >= 3)
            partial = std::max(partial, s.P99());
    }
    // The same on the worker, as the window runs it: from the start to the result on the main thread.
    {
        fw::Thread job;
        entry::PartialSearch search;
        Stats s;
        for (int i = 0; i < bench::Sized(200, 5); ++i) {
            const QString call = someCall();
            QEventLoop loop;
            QElapsedTimer t;
            t.start();
            search.Start(job, entry::MakePartialRequest(checks, call.left(3), "20m", "CW"),
                         [&](const entry::PartialResult &) { loop.quit(); });
            loop.exec();
            s.Add(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::fprintf(stderr, "partial search on the worker, 3 characters: mean %.3f ms, p99 %.3f ms\n",
                     s.Mean(), s.P99());
    }

    // Similar calls of 6-character calls.
    QStringList six;
    for (const QString &c : worked)
        if (c.size() == 6)
            six << c;
    Stats similar;
    for (int i = 0; i < bench::Sized(300, 10); ++i) {
        const QString call = six.at(pick(six.size()));
        similar.Add(TimeMs([&] { entry::SimilarCalls(call, kWWDX, logCalls.get(), vault.get()); }));
    }

    // Space in the call field: previous QSOs, announcement, similar calls.
    Stats prev;
    for (int i = 0; i < bench::Sized(300, 10); ++i) {
        entry::PrevQsoInput in;
        in.call = someCall();
        in.band = "20m";
        in.mode = "CW";
        in.bandIndex = 5;
        const Country c = DXCC::GetDXCC(in.call, utc);
        in.labelDxcc = c.DXCC;
        in.labelCnt = c.Cnt;
        in.labelZone = QString::number(c.Zone);
        prev.Add(TimeMs([&] {
            const entry::PrevQsoResult r = entry::CheckPrevQso(in, checks);
            entry::Announce(r.dupe, QString(), in.call, true);
            entry::SimilarCalls(entry::WithoutPortable(in.call, false), kWWDX, checks.LogCalls().get(),
                                checks.Vault()->Calls().get());
        }));
    }

    std::fprintf(
        stderr, "log: %lld QSOs, %d calls (read in %.1f ms); callsign database: %d calls (read in %.1f ms)\n",
        static_cast<long long>(logCalls->Rows()), logCalls->Size(), logTableMs, vault->Size(), vaultTableMs);
    std::fprintf(stderr, "keystroke mean %.4f ms; similar mean %.3f ms; previous QSO mean %.3f ms\n",
                 keys.Mean(), similar.Mean(), prev.Mean());
    std::printf("entry_keystroke_p99_ms: %.4f\n", keys.P99());
    std::printf("entry_partial_search_ms: %.3f\n", partial);
    std::printf("entry_similar_calls_ms: %.3f\n", similar.P99());
    std::printf("entry_prev_qso_ms: %.3f\n", prev.P99());
    scoring.Close();
    DBModul::Close();
    return 0;
}
