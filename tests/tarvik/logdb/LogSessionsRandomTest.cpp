// The random log sessions (LogSessions.h), many seeds of them.
//
// TARVIK_LOG_SEEDS=N runs N seeds (200 by default); TARVIK_LOG_SEED=S runs seed S alone.
// TARVIK_LOG_FOREIGN_FD=0 leaves out the step in which something in the process opens and
// closes a descriptor of the open log or its journal outside SQLite (as a file dialog's type
// guess does), which drops the process's locks on that file.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

namespace {

class LogSessionsRandomTest : public LogdbTest {};

TEST_F(LogSessionsRandomTest, EveryLogIsSoundAndHoldsItsQsosAfterEveryClose) {
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const bool foreignFd = log_sessions::ForeignDescriptorStep();
    const int one = log_sessions::EnvInt("TARVIK_LOG_SEED", -1);
    const int first = one >= 0 ? one : 1;
    const int count = one >= 0 ? 1 : log_sessions::EnvInt("TARVIK_LOG_SEEDS", 200);
    // Every commit of a log is synced: the logs live on a RAM file system where there is one.
    const QFileInfo shm("/dev/shm");
    std::optional<QTemporaryDir> ram;
    if (shm.isDir() && shm.isWritable())
        ram.emplace(shm.filePath() + "/tarvik-logsXXXXXX");
    const QString base = ram && ram->isValid() ? ram->path() : dir.path();
    // What the log layer tells of a journal taken away, as it closes or replaces the log, is
    // checked by the session (shown, as the operator sees it, and true); any other box fails.
    fw::DialogScript::SetFailureHook([](const QString &what) {
        if (!what.contains("Another program took away the journal"))
            ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
    });
    QStringList failed;
    int printed = 0;
    for (int seed = first; seed < first + count; ++seed) {
        QTemporaryDir folder(base + "/seedXXXXXX");
        ASSERT_TRUE(folder.isValid());
        log_sessions::Session s(quint32(seed), folder.path(), sqlite3, foreignFd, [] { return Messages(); });
        const QString failure = s.Run(30);
        DBModul::Close();
        if (one >= 0 && failure.isEmpty()) // a replay shows its steps
            std::cout << "seed " << seed << ":\n  " << s.Steps().join("\n  ").toStdString() << "\n";
        if (failure.isEmpty())
            continue;
        failed << QString::number(seed);
        if (printed++ < 3)
            ADD_FAILURE() << "seed " << seed << " (replay: TARVIK_LOG_SEED=" << seed
                          << (foreignFd ? "" : " TARVIK_LOG_FOREIGN_FD=0") << "): " << failure.toStdString()
                          << "\n  " << s.Steps().join("\n  ").toStdString();
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << count << " seeds failed"
                                  << (foreignFd ? " (with foreign descriptors)" : "") << ": "
                                  << failed.join(" ").toStdString();
}

} // namespace
