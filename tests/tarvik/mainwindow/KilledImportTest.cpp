// An import killed in its course: a child process (this test program, running the import test
// below) reads a large ADIF file into a CQ WW log through Log > Import; the parent kills it with
// SIGKILL once the first batches are in the log and before the run is through. The logger
// started again on that log scores every QSO the log holds: each row has its points and the
// score line counts them.
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/contest/ScoreLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTime>

#include <csignal>
#include <sys/types.h>

namespace {

const char *const kKilledLogVar = "TARVIK_KILLED_IMPORT_LOG";
const char *const kKilledFileVar = "TARVIK_KILLED_IMPORT_FILE";
constexpr int kImported = 20000; // ten batches of the import
constexpr int kBatch = 2000;

class KilledImport : public wintest::StartupTest {};

// The child: starts the logger on the log and imports the file until it is killed.
TEST_F(KilledImport, DISABLED_ImportsUntilKilled) {
    const QString log = qEnvironmentVariable(kKilledLogVar), file = qEnvironmentVariable(kKilledFileVar);
    if (log.isEmpty())
        GTEST_SKIP() << "run by KilledImport.TheRestartScoresTheQsosStoredBeforeTheKill";
    Seed();
    tarvik::WinMain &w = StartWith(log);
    Messages();
    std::printf("IMPORTING\n");
    std::fflush(stdout);
    wintest::ImportThroughDialog(w, file);
    fw::DialogScript::Clear();
}

// Rows of the log as a reader sees them between the writer's commits; -1 while it is locked.
std::int64_t CountWhileHolding(fw::Database &db) {
    if (!db.SQLExecute("BEGIN"))
        return -1;
    fw::RecordSet rs = db.SQLSelect("SELECT count(*) FROM logbook");
    if (!rs.IsValid() || rs.RecordCount() != 1) {
        db.SQLExecute("ROLLBACK");
        return -1;
    }
    return rs.Field(0).IntegerValue();
}

TEST_F(KilledImport, TheRestartScoresTheQsosStoredBeforeTheKill) {
    const QString log =
        MakeLog("killed.rsd", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}});
    // Calls of the US (the full calls that the country file places elsewhere left out).
    Seed();
    ASSERT_TRUE(DXCC::LoadTables(fw::Paths::DataFile("DXCC.rsd")).ok());
    QByteArray adi = "<eoh>\n";
    for (int i = 0, n = 0; n < kImported; ++i) {
        const QByteArray call = "K" + QByteArray::number(i % 10) + QByteArray(1, char('A' + i / 10 % 26)) +
                                QByteArray(1, char('A' + i / 260 % 26)) + QByteArray(1, char('A' + i / 6760));
        if (DXCC::GetDXCC(QString::fromLatin1(call), QString("2024-10-26")).DXCC != "W")
            continue;
        const QByteArray time = QTime(0, 0).addSecs(n++).toString("HHmmss").toLatin1(); // one QSO a second
        adi += "<call:5>" + call + "<qso_date:8>20241026<time_on:6>" + time +
               "<band:3>20m<mode:2>CW<srx_string:1>5<stx_string:2>14<dxcc:3>291<eor>\n";
    }
    DXCC::ClearTables();
    const QString file = Home("big.adi");
    ASSERT_TRUE(wintest::WriteFileBytes(file, adi));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKilledLogVar, log);
    env.insert(kKilledFileVar, file);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=KilledImport.DISABLED_ImportsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    while (!out.contains("IMPORTING") && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("IMPORTING")) << child.readAllStandardError().toStdString();

    // Between two commits of the run the reader holds the log, so that the next commit waits
    // for it; the kill comes then.
    fw::Database reader(log);
    ASSERT_TRUE(reader.ConnectReadOnly());
    std::int64_t stored = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        stored = CountWhileHolding(reader);
        if (stored >= kBatch)
            break;
        if (stored >= 0)
            reader.SQLExecute("ROLLBACK");
        QThread::msleep(1);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    reader.SQLExecute("ROLLBACK");
    reader.Close();
    ASSERT_GE(stored, kBatch) << "the run stored nothing: " << child.readAllStandardError().toStdString();
    ASSERT_LT(stored, kImported) << "the kill came after the run";
    EXPECT_EQ(stored % kBatch, 0) << "whole batches";

    // The logger started again on the log, as the operator starts it.
    tarvik::WinMain &w = StartWith(log);
    Messages();
    fw::DoEvents(0);
    fw::Database db(log);
    ASSERT_TRUE(db.ConnectReadOnly());
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), stored);
    // Each QSO a valid one of another continent: three points; zone 5 and the US count once.
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook WHERE points = 3 AND doub = ''").IntegerValue(),
              stored);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook WHERE m1 <> ''").IntegerValue(), 1);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook WHERE m2 <> ''").IntegerValue(), 1);
    db.Close();
    EXPECT_EQ(w.State().contest.TotalPoints, 3 * stored * 2);
    const QString line = w.StaticTotal->Text();
    EXPECT_TRUE(line.startsWith(tarvik::FormatGrouped(3 * stored) + " ")) << line.toStdString();
    EXPECT_TRUE(line.contains(tarvik::FormatGrouped(6 * stored))) << line.toStdString();
}

} // namespace
