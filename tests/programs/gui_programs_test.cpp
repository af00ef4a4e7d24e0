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
#include <sys/stat.h>
#include <utility>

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

// A named pipe under the name of a file the program opens at its start in its data folder (a link
// to one for the logger's country database): the program never waits on it, shows its window
// (with its question about the file), and quits on SIGTERM at once without asking to save
// anything. The pipe is left as it was.
class FifoDataFile : public testing::TestWithParam<std::pair<const char *, const char *>> {};

TEST_P(FifoDataFile, NeverHoldsTheProgramNorItsQuit) {
    const auto [name, file] = GetParam();
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath(QString("bin/") + name);
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.filePath("home/data");
    QDir().mkpath(data);
    const bool link = QString(name) == "tarvik";
    const QString fifo = data + "/" + file + (link ? ".pipe" : "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    if (link) {
        ASSERT_TRUE(QFile::link(fifo, data + "/" + file));
    }
    QProcess p;
    const QString problem =
        testsupport::StartUntilShown(p, exe, home.filePath("home"), home.filePath("ready"));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000)) << "did not quit on SIGTERM (a question about changes?)";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    struct stat st {};
    EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Programs, FifoDataFile,
                         testing::Values(std::pair{"tarvik", "DXCC.rsd"}, std::pair{"landlist", "DXCC.rsd"},
                                         std::pair{"zonelist", "WAE.rsd"},
                                         std::pair{"ruleforge", "multipliers.rsd"},
                                         std::pair{"ruleforge", "DXCC.rsd"}),
                         [](const testing::TestParamInfo<std::pair<const char *, const char *>> &i) {
                             return std::string(i.param.first) + "_" +
                                    QString(i.param.second).remove('.').toStdString();
                         });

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
