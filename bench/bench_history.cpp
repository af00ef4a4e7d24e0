// The log's history check at a big session: the logger (its window offscreen) on a CQ WW log into
// which its session stored 10,000 QSOs, each the operator's own (the rows the check judges),
// then another program commits a QSO of its own to the log (the sqlite3 program, whose commits
// keep the commit stamp as it was, and another logger of this build on the same file, whose
// commits stamp it), and the operator presses Return on a QSO typed before. Prints:
//   outside_change_return_ms_10k  the CPU of the window's thread for that Return (the first
//                       after another program's commit), the larger median of the two writers
//                       (goal <= 5)
//   close_ms_10k        the time the log's close (as the logger's quit closes it) keeps the
//                       window's thread after a session of 10,000 QSOs, median over logs of their
//                       own (goal <= 10)
// Details go to the error output: a Return with no outside change, each writer's figures.

#include "bench/BenchApp.h"

#include "tarvik/logdb/LogWriter.h"

#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

const int kSession = bench::Sized(10000, 300);
const int kRounds = bench::Sized(7, 2);

// The session's QSOs, as the logger stores them (its writer, heard by everything that follows
// the log), in pieces.
bool StoreSession(WinMain &w, int count) {
    constexpr int kPiece = 500;
    const QStringList calls = bench::LoadCountriesAndCalls(kWWDX);
    if (calls.size() < 10)
        return false;
    for (int done = 0; done < count;) {
        std::vector<fw::DatabaseRecord> rows;
        for (int i = 0; i < kPiece && done < count; ++i, ++done) {
            fw::DatabaseRecord r;
            r.Column("datetime", QDateTime(QDate(2024, 11, 23), QTime(0, 0))
                                     .addSecs(done * 17)
                                     .toString("yyyy-MM-dd HH:mm:ss"));
            r.Column("callsign", calls.at(done % calls.size()));
            r.Column("band", bench::kBand);
            r.Column("mode", bench::kMode);
            r.IntegerColumn("rsttx", 599);
            r.IntegerColumn("rstrx", 599);
            r.Column("numtx", "14");
            r.Column("numrx", "14");
            r.Column("trcvr", "Station 1");
            rows.push_back(r);
        }
        for (const DBModul::WriteResult &res : w.LogWrites().InsertMany(rows))
            if (!res.ok)
                return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// Another program's commit: a QSO of its own.
bool Sqlite3Commit(const QString &log, int n) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
            {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), log,
             QStringLiteral("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES "
                            "('2024-11-24 12:00:00', 'K%1OUT', '20m', 'CW', 'Station 2');")
                 .arg(n)});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

bool LoggerCommit(const QString &log, int n) {
    fw::Database other;
    if (!DBModul::ConnectLog(other, log))
        return false;
    const bool ok = other.SQLExecute(
        QStringLiteral("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) VALUES (?1, ?2, '20m', "
                       "'CW', 'Station 3')"),
        {QStringLiteral("2024-11-24 13:00:00"), QStringLiteral("W%1OUT").arg(n)});
    other.Close();
    return ok;
}

// A QSO typed to its exchange, then what comes before the Return, then the Return: the CPU of the
// window's thread for the Return's handling. Negative when it was not logged.
double TimedReturn(WinMain &w, const QString &call, const std::function<bool()> &before) {
    bench::Logger::SettleEntry(w);
    w.Entry().EditCall->SetFocus();
    for (QChar c : call)
        w.Entry().EditCall->SimulateKey(fw::Key::FromText(QString(c)));
    w.Entry().EditCall->SimulateKey(Qt::Key_Space, QStringLiteral(" "));
    for (QChar c : QStringLiteral("14"))
        w.Entry().EditNumRX->SimulateKey(fw::Key::FromText(QString(c)));
    bench::Logger::SettleEntry(w);
    if (before && !before())
        return -1;
    const double cpu = bench::ThreadCpuMs();
    w.Entry().EditNumRX->SimulateKey(Qt::Key_Return, QStringLiteral("\r"));
    const double used = bench::ThreadCpuMs() - cpu;
    bench::Logger::SettleEntry(w);
    // Stored (not held): the entry line empty, nothing waiting.
    const bool stored = w.Entry().EditCall->Text().isEmpty() && w.HeldQsos() == 0;
    if (!stored)
        std::fprintf(stderr, "not stored: %s\n", qPrintable(w.State().entry.status));
    return stored ? used : -1;
}

int Session(int argc, char **argv, const QString &log) {
    bench::Logger logger(argc, argv, log);
    if (!logger.Ok() || !logger.OnBandAndMode()) {
        std::fprintf(stderr, "the logger did not come up with its log\n");
        return 1;
    }
    WinMain &w = logger.Window();
    if (!StoreSession(w, kSession)) {
        std::fprintf(stderr, "the session's QSOs were not stored\n");
        return 1;
    }
    bench::Logger::Idle(1500); // the window's timer has looked at the log since
    std::vector<double> plain, bySqlite3, byLogger, close, closeCpu;
    int n = 0;
    for (int r = 0; r < kRounds; ++r) {
        const double a = TimedReturn(w, QStringLiteral("DL%1AB").arg(++n), {});
        const double b =
            TimedReturn(w, QStringLiteral("DL%1AB").arg(++n), [&] { return Sqlite3Commit(log, n); });
        const double c =
            TimedReturn(w, QStringLiteral("DL%1AB").arg(++n), [&] { return LoggerCommit(log, n); });
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "a QSO was not logged (%.3f %.3f %.3f)\n", a, b, c);
            return 1;
        }
        plain.push_back(a);
        bySqlite3.push_back(b);
        byLogger.push_back(c);
        bench::Logger::Idle(1200);
    }
    // The close as the quit makes it, each time with a session of kSession QSOs of its own: on the
    // log of the Returns, then on fresh logs opened through Log > Open.
    for (int r = 0; r < kRounds; ++r) {
        if (r > 0) {
            fw::DialogScript::PushFile(QStringLiteral("%1.%2").arg(log).arg(r));
            w._LogOpen_Action();
            if (!DBModul::DBisConnected || !StoreSession(w, kSession)) {
                std::fprintf(stderr, "the log %d did not take its session\n", r);
                return 1;
            }
            bench::Logger::Idle(1200);
        }
        QElapsedTimer t;
        const double cpu = bench::ThreadCpuMs();
        t.start();
        DBModul::Close();
        close.push_back(double(t.nsecsElapsed()) / 1e6);
        closeCpu.push_back(bench::ThreadCpuMs() - cpu);
    }
    std::fprintf(stderr,
                 "session of %d QSOs: a Return with no outside change %.3f ms CPU; the first after a "
                 "commit of sqlite3 %.3f ms, of another logger %.3f ms (medians of %d); the close %.3f "
                 "ms (%.3f ms CPU)\n",
                 kSession, bench::Median(plain), bench::Median(bySqlite3), bench::Median(byLogger), kRounds,
                 bench::Median(close), bench::Median(closeCpu));
    std::printf("outside_change_return_ms_10k: %.3f\n",
                std::max(bench::Median(bySqlite3), bench::Median(byLogger)));
    std::printf("close_ms_10k: %.3f\n", bench::Median(close));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--session")
        return Session(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        std::fprintf(stderr, "sqlite3 is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString log = dir.filePath("session.rsd");
    if (!dir.isValid() || !bench::MakeContestLog(log, kWWDX, 0))
        return 1;
    for (int r = 1; r < kRounds; ++r)
        if (!QFile::copy(log, QStringLiteral("%1.%2").arg(log).arg(r)))
            return 1;
    const std::map<QString, double> got = bench::RunSelf({"--session", log});
    if (got.empty())
        return 1;
    for (const auto &[label, value] : got)
        std::printf("%s: %.3f\n", qPrintable(label), value);
    return 0;
}
