// Logging one QSO through the main window on a 50,000-QSO WPX log of made-up traffic (calls
// from MASTER.SCP), the window not shown, so nothing is painted: the dupe test, the
// contest columns, multiplier check and points, the insert (committed to the disk), and
// what follows the log's event: the scoring's update, the partial-call table, the
// recent-QSO list, the counter, the score line, and the cleared entry line. Prints:
//   log_qso_ms          the mean time of one logged QSO
//   log_watch_ms        what follows a QSO another logger stored in the same log (median):
//                       the watch's check and everything that hears of the QSO
// Details (median, 99th percentile, the log layer alone) go to the error output.

#include "bench/BenchGui.h"
#include "bench/BenchLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace contesttest;
using namespace tarvik;

namespace {

const int kRuns = bench::Sized(300, 10);

} // namespace

int main(int argc, char **argv) {
    bench::GuiApp app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWPX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!DBModul::CreateLogFile(logPath, kWPX, {}))
        return 1;
    DBModul::DBInit(logPath);
    fw::Database &db = *DBModul::DBase;
    const ContestContext ctx = bench::Station(kWPX);
    {
        Scoring filler;
        if (!filler.Open(db, ctx) || !bench::FillLog(db, filler, calls))
            return 1;
        db.SQLExecute("UPDATE logbook SET trcvr = 'Station 1'");
    }

    WinMain::SetStartupEnabled(false);
    WinMain &w = WinMain::Instance();
    MainState &st = w.State();
    st.contest.ContestIdx = kWPX;
    st.own.MyDXCC = "DL";
    st.own.MyCnt = "Eu";
    st.own.station = "Station 1";
    if (!w.LogScoring().Open(db, ctx))
        return 1;
    w.Entry().PopBand->SetListIndex(4);
    w.Entry().PopMode->SetListIndex(0);
    w.Entry().EditNumTX->SetText("001");
    w.Entry().ListHistory->SetVisible(false);
    w.ReloadListLog();             // as the log's set-up does (the list's indexes are made once)
    w.Entry().Checks().LogCalls(); // the log's calls in memory, as after the first partial-call search

    std::vector<double> ms;
    Traffic fresh(kWPX, calls, 99u, 20000);
    MultiTable multi{};
    for (int i = 0; i < kRuns; ++i) {
        const Contact c = bench::NextHeld(w.LogScoring(), multi, [&] { return fresh.Next(); });
        w.Entry().EditCall->SetText(c.call); // the live check of the typed call is not timed
        w.Entry().EditNumRX->SetText(c.rx);
        QElapsedTimer t;
        t.start();
        w.SavetoLog();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (!w.Entry().EditCall->Text().isEmpty()) {
            std::fprintf(stderr, "QSO %d was not logged\n", i);
            return 1;
        }
    }
    double sum = 0;
    for (double v : ms)
        sum += v;
    const double mean = sum / static_cast<double>(ms.size());
    std::fprintf(stderr, "log of %lld QSOs; per QSO: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                 static_cast<long long>(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue()),
                 bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99), bench::Percentile(ms, 1.0));
    // The durable commit alone, for comparison: what the disk costs of each QSO.
    std::vector<double> commits;
    for (int i = 0; i < bench::Sized(100, 5); ++i) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2000-01-01 00:00:00");
        r.Column("callsign", "BENCH");
        QElapsedTimer t;
        t.start();
        if (!DBModul::InsertQso(db, r).ok)
            return 1;
        commits.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::fprintf(stderr, "an insert with its durable commit alone: median %.3f ms\n",
                 bench::Percentile(commits, 0.5));
    std::printf("log_qso_ms: %.3f\n", mean);

    // Another logger on the same log stores a QSO; the watch's next tick follows it.
    fw::Database other(logPath);
    if (!other.Connect())
        return 1;
    w.LogWatch_Action();
    std::vector<double> reloads;
    for (int i = 0; i < bench::Sized(10, 2); ++i) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2000-01-01 00:00:00");
        r.Column("callsign", "OTHER" + QString::number(i));
        r.Column("trcvr", "Station 2");
        if (!DBModul::InsertQso(other, r).ok)
            return 1;
        QElapsedTimer t;
        t.start();
        w.LogWatch_Action();
        reloads.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    other.Close();
    std::printf("log_watch_ms: %.3f\n", bench::Percentile(reloads, 0.5));
    w.LogScoring().Close();
    WinMain::ReleaseInstance();
    DBModul::Close();
    return 0;
}
