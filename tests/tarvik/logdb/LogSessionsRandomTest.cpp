// The random log sessions (LogSessions.h), many seeds of them.
//
// TARVIK_LOG_SEEDS=N runs N seeds (200 by default) from TARVIK_LOG_FIRST (1 by default);
// TARVIK_LOG_SEED=S runs seed S alone and shows its steps.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/common/EarlierStation.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

namespace {

class LogSessionsRandomTest : public LogdbTest {};

TEST_F(LogSessionsRandomTest, EveryLogHoldsExactlyWhatWasStoredWhateverHappensBesideIt) {
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const QString station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
    if (!QFileInfo(station).isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
    const testsupport::BuiltStation earlier = testsupport::EarlierStation(testsupport::kPreviousRelease);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    const int one = log_sessions::EnvInt("TARVIK_LOG_SEED", -1);
    const int first = one >= 0 ? one : log_sessions::EnvInt("TARVIK_LOG_FIRST", 1);
    const int count = one >= 0 ? 1 : log_sessions::EnvInt("TARVIK_LOG_SEEDS", 200);
    // Every commit of a log is synced: the logs live on a RAM file system where there is one.
    const QFileInfo shm("/dev/shm");
    std::optional<QTemporaryDir> ram;
    if (shm.isDir() && shm.isWritable())
        ram.emplace(shm.filePath() + "/tarvik-logsXXXXXX");
    const QString base = ram && ram->isValid() ? ram->path() : dir.path();
    QStringList told;
    DBModul::SetTeller([&told](const QString &text) { told << text; });
    QStringList failed;
    int printed = 0;
    for (int seed = first; seed < first + count; ++seed) {
        QTemporaryDir folder(base + "/seedXXXXXX");
        ASSERT_TRUE(folder.isValid());
        told.clear();
        log_sessions::Session s(quint32(seed), folder.path(), sqlite3, station, earlier.exe,
                                [&told] { return std::exchange(told, {}); });
        const QString failure = s.Run(30);
        DBModul::Close();
        if (one >= 0 && failure.isEmpty()) // a replay shows its steps
            std::cout << "seed " << seed << ":\n  " << s.Steps().join("\n  ").toStdString() << "\n";
        if (failure.isEmpty())
            continue;
        failed << QString::number(seed);
        if (printed++ < 3)
            ADD_FAILURE() << "seed " << seed << " (replay: TARVIK_LOG_SEED=" << seed
                          << "): " << failure.toStdString() << "\n  " << s.Steps().join("\n  ").toStdString();
    }
    DBModul::SetTeller(nullptr);
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << count
                                  << " seeds failed: " << failed.join(" ").toStdString();
}

} // namespace
