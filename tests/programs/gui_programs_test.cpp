// Smoke test of each program: it starts under the offscreen platform with a
// scratch home, shows its first window, and quits with exit code 0 on SIGTERM;
// the README says how to start it.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVIK_HOME", home.filePath("home"));
    env.insert("TARVIK_READY_FILE", ready);
    QDir().mkpath(home.filePath("home"));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();

    QElapsedTimer t;
    t.start();
    // Up once its first window shows, a message box at start-up included.
    while (!QFile::exists(ready) && p.state() == QProcess::Running && t.elapsed() < 30000)
        p.waitForFinished(20);
    ASSERT_EQ(p.state(), QProcess::Running) << "exited early: " << p.readAll().toStdString();
    ASSERT_TRUE(QFile::exists(ready)) << "no window shown";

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
