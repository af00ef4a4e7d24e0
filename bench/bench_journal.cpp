// A 50,000-QSO WPX log whose journal another program takes away while 20 QSOs are in it only:
// the time the logger takes to open the log anew and write them into it again (it reads the
// whole log through the old connection and looks every row up in the log opened anew). Prints:
//   journal_recovery_ms  median time of the recovery
// Details go to the error output.

#include "bench/BenchLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace contesttest;
using namespace tarvik;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList calls = bench::LoadCountriesAndCalls(kWPX);
    if (calls.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString logPath = dir.filePath("bench.rsd");
    if (!bench::MakeLog(logPath, kWPX, calls))
        return 1;
    DBModul::DBInit(logPath);
    if (!DBModul::DBisConnected)
        return 1;

    LogEvents events;
    std::vector<double> took;
    for (int run = 0; run < 7; ++run) {
        if (!DBModul::Checkpoints()->Checkpoint())
            return 1;
        for (int i = 0; i < 20; ++i) {
            fw::DatabaseRecord r;
            r.Column("datetime", "2024-05-25 12:00:00");
            r.Column("callsign", calls.value(i + 20 * run));
            r.Column("band", "20m");
            r.Column("mode", "CW");
            if (!DBModul::LogWriter(*DBModul::DBase, events, kWPX).Insert(r).ok)
                return 1;
        }
        QFile::remove(logPath + "-wal"); // by name only: no descriptor of the log is opened
        QElapsedTimer t;
        t.start();
        const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
        took.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (!r.reopened || r.rewritten.stored != 20 || !r.lost.empty()) {
            std::fprintf(stderr, "the recovery did not keep the QSOs: %s\n", qPrintable(r.text));
            return 1;
        }
    }
    DBModul::Close();
    std::fprintf(stderr, "log of %d QSOs, 20 only in the journal taken away; recovery: median %.1f ms\n",
                 bench::kLogSize, bench::Median(took));
    std::printf("journal_recovery_ms: %.1f\n", bench::Median(took));
    return 0;
}
