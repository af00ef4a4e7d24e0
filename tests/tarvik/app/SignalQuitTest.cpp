// The real program ended by SIGTERM (as at a desktop logout) while a box of the start-up is
// up: the window-modal question about an unusable country database (Yes and No, no Cancel)
// and the modal "Log not found!" box asked before the event loop runs. Either way the program
// ends at once with exit code 0 and has saved its settings as its Quit command does.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/LoggerFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct BoxCase {
    const char *name;
    bool logThere;       // false: "Log not found!" before the loop
    bool emptyCountryDb; // true: the question about DXCC.rsd
};

class SignalQuit : public testing::TestWithParam<BoxCase> {};

TEST_P(SignalQuit, SigtermEndsTheProgramWhateverBoxIsUpAndSavesTheSettings) {
    const BoxCase &c = GetParam();
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik");
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home + "/config") && QDir().mkpath(home + "/data"));
    const QString log = scratch.filePath("wpx.rsd");
    if (c.logThere) {
        ASSERT_TRUE(loggerfiles::MakeWpxLog(log));
    }
    const QString prefs = home + "/config/TarvikOwn.plist";
    loggerfiles::WritePrefs(prefs, log);
    if (c.emptyCountryDb) {
        QFile empty(home + "/data/DXCC.rsd");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ASSERT_FALSE(ReadAll(prefs).contains("<key>WinMain</key>"));

    QProcess p;
    const QString problem = testsupport::StartUntilShown(p, exe, home, scratch.filePath("ready"));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    p.waitForFinished(2000); // the start-up reaches its box
    ASSERT_EQ(p.state(), QProcess::Running) << "exited early: " << p.readAll().toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = p.waitForFinished(20000);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "still running 20 s after SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    const QByteArray saved = ReadAll(prefs);
    EXPECT_TRUE(saved.contains("<key>WinMain</key>")) << "the main window's place is saved";
    EXPECT_TRUE(saved.contains("<key>WinTermIsOpen</key>")) << "the option states are saved";
    EXPECT_TRUE(saved.contains("<key>LogFileName</key>"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, SignalQuit,
                         testing::Values(BoxCase{"CountryDbQuestion", true, true},
                                         BoxCase{"LogNotFound", false, false}),
                         [](const testing::TestParamInfo<BoxCase> &i) { return std::string(i.param.name); });

} // namespace
