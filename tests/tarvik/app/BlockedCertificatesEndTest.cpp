// The real logger on an X server ends at once on SIGTERM while its solar-data window, opened
// from the Window menu with the keyboard, waits for the system's certificates, which cannot be
// read (BlockedCertificates): its settings are saved first, as its Quit command saves them.
#include "tests/common/BlockedCertificates.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"
#include "tests/tarvik/LoggerFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// xdotool on the display; its output, empty when it failed.
QString XdoTool(const QString &display, const QStringList &args) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    x.setProcessEnvironment(env);
    x.start(QStandardPaths::findExecutable("xdotool"), args);
    if (!x.waitForFinished(15000)) {
        x.kill();
        x.waitForFinished(2000);
        return {};
    }
    return x.exitCode() == 0 ? QString::fromLatin1(x.readAllStandardOutput()).trimmed() : QString();
}

TEST(BlockedCertificatesEnd, TheLoggerEndsAtOnceWhileItsSolarWindowWaits) {
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik");
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");
    testsupport::BlockedCertificates blocked;
    if (const QString missing = blocked.Missing(); !missing.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(missing.toStdString());
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("Xvfb or xdotool is not installed (packages xvfb, xdotool)");
    testsupport::XServer x;
    ASSERT_TRUE(x.Start()) << "Xvfb gave no display";

    QTcpServer tls; // takes the connection; the handshake waits for the certificates first
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home + "/config"));
    const QString log = scratch.filePath("wpx.rsd");
    ASSERT_TRUE(loggerfiles::MakeWpxLog(log));
    const QString prefs = home + "/config/TarvikOwn.plist";
    loggerfiles::WritePrefs(prefs, log, [&](plistDict &d) {
        d.SetString("SolarImageAddress",
                    QStringLiteral("https://127.0.0.1:%1/solar101sc.php").arg(tls.serverPort()));
    });

    ASSERT_TRUE(blocked.Make());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TARVIK_HOME", home);
    env.insert("TARVIK_READY_FILE", scratch.filePath("ready"));
    if (env.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(blocked.Program(), blocked.Arguments(exe));
    const auto stop = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            p.kill(); // the hang: the certificates would never come
            p.waitForFinished(5000);
        }
    });
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return QFile::exists(scratch.filePath("ready")) || p.state() == QProcess::NotRunning; },
        30000));
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();

    // Window > Solar-Terrestrial Data, the menu's last item: the menu bar opened on File, then
    // the keys once the menu shows.
    const QString main = XdoTool(x.Display(), {"search", "--sync", "--onlyvisible", "--name", "wpx\\.rsd"})
                             .split('\n')
                             .value(0);
    ASSERT_FALSE(main.isEmpty()) << "no main window";
    const auto shown = [&] {
        return XdoTool(x.Display(), {"search", "--onlyvisible", "--class", "tarvik"}).split('\n').size();
    };
    const qsizetype before = shown();
    XdoTool(x.Display(), {"mousemove", "--window", main, "14", "10", "click", "1"});
    ASSERT_TRUE(testsupport::PumpUntil([&] { return shown() > before; }, 10000))
        << "the File menu did not open";
    XdoTool(x.Display(), {"key", "--delay", "100", "Left", "Left", "Left", "Up", "Return"});
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tls.hasPendingConnections(); }, 10000))
        << "the solar-data window asked for nothing\n"
        << p.readAll().toStdString();
    testsupport::PumpUntil([] { return false; }, 300); // the handshake waits for the certificates
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    // The certificates never come; far longer than a loaded machine takes to end, short of the
    // fetch's own time-out (20 s), which an end that waited for the fetch would wait for.
    ASSERT_TRUE(p.waitForFinished(15000)) << "did not end on SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    QFile saved(prefs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("<key>WinMain</key>")) << "the main window's place is saved";
    EXPECT_TRUE(text.contains("<key>WinSunData</key>")) << "the solar-data window's place is saved";
}

} // namespace
