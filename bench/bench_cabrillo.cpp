// Cabrillo export speed: the whole file of a 50,000-QSO WPX log built from the log and
// written to disk, as Save does it (the median of five runs). Prints
//   cabrillo_50k_s   seconds for one export
// The goal is at most 0.5 s.

#include "bench/BenchSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/CabrilloWriter.h"

#include "framework/core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvik::logio;

namespace {

// Fills a new log database with generated QSOs inside one transaction, then exports it kRuns times
// and prints the median time. Each timed run covers both building the text from the database and
// writing it to the same path. The first failure, in filling or exporting, goes to the error
// output and ends the program with code 1 before a figure is printed.
const int kLogSize = bench::Sized(50000, 500);
const int kRuns = bench::Sized(5, 1);

// Stops at the first step that fails and returns false; main then prints the database's error
// message.
bool MakeLog(fw::Database &db, const QString &path) {
    db.DatabaseFile = path;
    if (!db.CreateDatabaseFile())
        return false;
    for (const QString &sql : DBModul::SchemaStatements(6))
        if (!db.SQLExecute(sql))
            return false;
    const char *const bands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
    const double base[] = {1810, 3500, 7000, 14000, 21000, 28000};
    const char *const modes[] = {"CW", "SSB", "RTTY"};
    const char *const stations[] = {"Run", "Mult", "Spare"};
    fw::Transaction tx(db);
    fw::Statement insert(db,
                         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, "
                         "qrgtx, qrgrx, trcvr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (int i = 0; i < kLogSize; ++i) {
        // Band, mode and station follow from i alone, so each band keeps one mode: i = 0 and i = 3
        // give 160m and 20m, both CW.
        const int b = i % 6;
        // QSOs are three seconds apart and the date is fixed, so times start again at 00:00:00
        // from i = 28800.
        const int seconds = i * 3;
        const QString time = QStringLiteral("2016-05-28 %1:%2:%3")
                                 .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        // Serials are padded to at least three digits: i = 0 sends 001, i = 1000 sends 1001 and
        // receives 2001. Every tenth row has its own qrgtx; i = 10 gives 21005.3 against a qrgrx
        // of 21010.
        insert.BindAll({time, QStringLiteral("QA%1ZZ").arg(i), bands[b], modes[i % 3], 599,
                        QString::number(i + 1).rightJustified(3, QLatin1Char('0')), 599,
                        QString::number(i * 7 % 5000 + 1).rightJustified(3, QLatin1Char('0')),
                        i % 10 == 0 ? QString::number(base[b] + 5.3) : QString(),
                        QString::number(base[b] + i % 40), stations[i % 3]});
        if (!insert.Execute())
            return false;
        // The one prepared statement serves all rows, so it is reset before the next values are
        // bound.
        insert.Reset();
    }
    return tx.Commit();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Declared before db, so it is destroyed after it and the directory outlives the open
    // database.
    QTemporaryDir dir;
    fw::Database db;
    if (!dir.isValid() || !MakeLog(db, dir.filePath("bench.rsd"))) {
        std::fprintf(stderr, "cannot build the log: %s\n", qPrintable(db.ErrorMessage()));
        return 1;
    }
    CabrilloJob job;
    job.form.field[1] = QStringLiteral("QX1AA");
    job.form.field[13] = QStringLiteral("CQ-WPX-CW");
    job.form.contestChosen = true;
    job.form.field[8] = QStringLiteral("TWO");
    job.contestIdx = 6;
    job.myCall = QStringLiteral("QX1AA");
    const QString path = dir.filePath("QX1AA.cbr");

    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const TextResult text = CabrilloText(db, job);
        // An empty string means success; if building the text failed, nothing is written and its
        // error is passed on.
        const QString problem = text.ok() ? WriteTextFile(path, text.text) : text.error;
        const double s = timer.nsecsElapsed() / 1e9;
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
        runs.push_back(s);
    }
    std::sort(runs.begin(), runs.end());
    // With five sorted runs this is index 2, the third fastest.
    std::printf("cabrillo_50k_s: %.3f\n", runs[runs.size() / 2]);
    return 0;
}
