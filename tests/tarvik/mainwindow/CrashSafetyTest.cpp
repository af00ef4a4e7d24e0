// A logged QSO survives the logger's death: a child process (this test program, running the
// logging test below) logs QSOs through the main window and prints each one the window has
// logged; the parent kills it with SIGKILL at random moments and starts it again until 200
// QSOs are logged. Afterwards the log passes SQLite's integrity check and holds every QSO
// that was reported logged.
#include "SaveWindowSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <csignal>
#include <random>
#include <sys/types.h>

namespace {

constexpr int kQsos = 200;
const char *const kLogVar = "TARVIK_CRASH_LOG";

using wintest::SaveWindow;

// The child: logs the QSOs the log does not hold yet. Runs only when the parent asks.
TEST_F(SaveWindow, DISABLED_LogsUntilKilled) {
    const QString path = qEnvironmentVariable(kLogVar);
    if (path.isEmpty())
        GTEST_SKIP() << "run by CrashSafety";
    tarvik::MainState &st = w->State();
    st.contest.ContestIdx = 6;
    st.own.MyCnt = "Eu";
    st.own.MyDXCC = "DL";
    st.own.station = "Station 1";
    DBModul::DBInit(path);
    ASSERT_TRUE(DBModul::DBisConnected);
    tarvik::ContestContext ctx;
    ctx.ContestIdx = 6;
    ctx.MyDXCC = "DL";
    ctx.MyCnt = "Eu";
    ctx.BandIndex = 5;
    ASSERT_TRUE(w->LogScoring().Open(*DBModul::DBase, ctx));
    w->Entry().PopBand->SetListIndex(4);
    w->Entry().PopMode->SetListIndex(0);
    w->Entry().EditNumTX->SetText("001");
    const int start = int(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
    for (int i = start; i < kQsos; ++i) {
        const QString call = QString("W%1AA").arg(i);
        w->Entry().EditCall->SetText(call);
        w->Entry().EditNumRX->SetText(QString::number(i));
        w->SavetoLog();
        // Shown as logged: the entry line was cleared and the partners were handed the QSO.
        if (w->Entry().EditCall->Text().isEmpty() && !logEvents->logged.isEmpty() &&
            logEvents->logged.last().Callsign == call) {
            std::printf("LOGGED %s %lld\n", qPrintable(call),
                        static_cast<long long>(logEvents->logged.last().id));
            std::fflush(stdout);
        }
    }
}

TEST(CrashSafety, KilledWhileLoggingLosesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("crash.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(path, 6, {}));

    std::mt19937 rng(20240316);
    // Killed after a random number of QSOs shown in this run, not after a time: on a fast
    // machine a whole run fits in any time budget, and the kills must still come.
    std::uniform_int_distribution<int> killAfterQsos(1, 25);
    const QRegularExpression logged("^LOGGED (\\S+) (\\d+)$");
    QMap<QString, QString> shown; // call -> id
    int kills = 0;
    bool finished = false;
    // Bounded by the QSOs, not by time: a killed run has shown at least one more QSO, so
    // there are at most kQsos runs however slow the machine is.
    for (int run = 0; !finished && run <= kQsos; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kLogVar, path);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=SaveWindow.DISABLED_LogsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray buffer;
        auto take = [&] {
            buffer += child.readAllStandardOutput();
            qsizetype nl;
            while ((nl = buffer.indexOf('\n')) >= 0) {
                const auto m = logged.match(QString::fromUtf8(buffer.left(nl)).trimmed());
                buffer.remove(0, nl + 1);
                if (m.hasMatch())
                    shown.insert(m.captured(1), m.captured(2));
            }
        };
        const qsizetype shownBefore = shown.size();
        const qsizetype killAt = shownBefore + killAfterQsos(rng);
        while (child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(5);
            take();
            // The child goes on logging while this reads, so the kill lands at any step of a
            // QSO. The last run (most QSOs logged) finishes on its own.
            if (shown.size() >= killAt && shown.size() < kQsos - 20) {
                ::kill(pid_t(child.processId()), SIGKILL);
                ++kills;
                break;
            }
        }
        child.waitForFinished(10000);
        take();
        // A run that ends by itself has logged the rest, or failed: then it says why.
        if (child.exitStatus() != QProcess::NormalExit) {
            ASSERT_GT(shown.size(), shownBefore)
                << "a run died without logging: " << child.readAllStandardError().toStdString();
        }
        if (child.exitStatus() == QProcess::NormalExit) {
            finished = true;
            EXPECT_EQ(child.exitCode(), 0)
                << child.readAllStandardError().toStdString() << buffer.toStdString();
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(kills, 3);
    // A QSO the kill caught between its insert and its report is in the log unreported.
    EXPECT_GE(shown.size(), kQsos - kills);

    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("PRAGMA integrity_check").StringValue(), "ok");
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(db.SQLScalar("SELECT callsign FROM logbook WHERE id = ?1", {it.value().toLongLong()})
                      .StringValue(),
                  it.key());
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), kQsos);
    // Each call at most once: a QSO is stored once, whatever moment the kill came.
    EXPECT_EQ(db.SQLScalar("SELECT count(DISTINCT callsign) FROM logbook").IntegerValue(),
              db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
    db.Close();
}

} // namespace
