// Smoke test of each program: it starts under the offscreen platform with a
// scratch home, shows its first window, and quits with exit code 0 on SIGTERM;
// the README says how to start it.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class ProgramSmoke : public testing::TestWithParam<const char *> {};

TEST_P(ProgramSmoke, StartsShowsAWindowAndQuitsOnSigterm) {
    const QString name = GetParam();
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/" + name);
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString ready = home.filePath("ready");
    QDir().mkpath(home.filePath("home"));

    // Up once its first window shows, a message box at start-up included.
    QProcess p;
    const QString problem = testsupport::StartUntilShown(p, exe, home.filePath("home"), ready);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000)) << "did not quit on SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// A new user finds in the README where the program is and how to start it.
TEST_P(ProgramSmoke, ReadmeSaysHowToStartIt) {
    QFile readme(QDir(qEnvironmentVariable("TARVIK_TEST_DATA")).filePath("../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
    const QByteArray text = readme.readAll();
    EXPECT_TRUE(text.contains("build/bin/" + QByteArray(GetParam()) + " "));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramSmoke,
                         testing::Values("tarvik", "landlist", "ruleforge", "callimport", "zonelist"),
                         [](const testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

} // namespace
