// The logger started on a log with another log's journal beside it, on an X server with a window
// manager (Xvfb and openbox): the notice that the journal was moved aside is stacked above the main
// window it speaks of (a notice shown before its window would lie under it).
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString RunProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
                   const QByteArray &input = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The client windows from bottom to top, each with its name and the window it is transient for.
struct ClientWindow {
    QString id, name, transientFor;
};
std::vector<ClientWindow> Stacking(const QString &xprop, const QProcessEnvironment &env) {
    std::vector<ClientWindow> out;
    const QString list = RunProgram(xprop, {"-root", "_NET_CLIENT_LIST_STACKING"}, env);
    for (const QRegularExpressionMatch &m : QRegularExpression("0x[0-9a-f]+").globalMatch(list)) {
        ClientWindow w;
        w.id = m.captured(0);
        const QString props = RunProgram(xprop, {"-id", w.id, "WM_NAME", "WM_TRANSIENT_FOR"}, env);
        w.name = QRegularExpression("WM_NAME\\(\\w+\\) = \"(.*)\"").match(props).captured(1);
        w.transientFor = QRegularExpression("window id # (0x[0-9a-f]+)").match(props).captured(1);
        out.push_back(w);
    }
    return out;
}

TEST(StartNotice, IsStackedAboveTheMainWindow) {
    const QString build = qEnvironmentVariable("TARVIK_BUILD");
    const QString tarvik = QDir(build).filePath("bin/tarvik"),
                  station = QDir(build).filePath("bin/tarvik-lanstation");
    const QString kill = QDir(build).filePath("tests/libkillatsync.so");
    const QString openbox = QStandardPaths::findExecutable("openbox"),
                  xprop = QStandardPaths::findExecutable("xprop");
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!QFile::exists(tarvik) || !QFile::exists(station) || !QFile::exists(kill))
        TARVIK_SKIP_WITHOUT_PEER("the logger, the station program or the kill-at-sync library is not built");
    if (openbox.isEmpty() || xprop.isEmpty() || sqlite3.isEmpty() ||
        QStandardPaths::findExecutable("Xvfb").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(
            "Xvfb, openbox, xprop or sqlite3 is missing (packages xvfb, openbox, x11-utils, sqlite3)");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home"), log = dir.filePath("L.rsd"),
                  other = dir.filePath("other/L.rsd");
    QDir().mkpath(home + "/config");
    QDir().mkpath(dir.filePath("other"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVIK_HOME", home);
    const QStringList stationArgs{"--name",    "S1",        "--bind",    "127.0.0.1", "--port", "38697",
                                  "--targets", "127.0.0.1", "--contest", "6",         "--log"};
    RunProgram(station, stationArgs + QStringList{log}, env,
               "log 2024-03-16T10:00:00 DL1AB 20m CW 599\nquit\n");
    RunProgram(sqlite3,
               {log,
                "INSERT OR REPLACE INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), ('MyCall', "
                "'DL1ABC'), "
                "('ContestNumber', '6'), ('MyInfo_1', 'DL'), ('MyInfo_2', 'Eu'), ('MyLocator', 'JO31AB');"});
    // Another log of the same name with a history of its own (more QSOs), its station killed inside a
    // commit: its hot journal beside the log.
    RunProgram(station, stationArgs + QStringList{other}, env,
               "log 2024-03-16T10:00:00 K1AB 20m CW 599\nlog 2024-03-16T10:01:00 K2AB 20m CW 599\n"
               "log 2024-03-16T10:02:00 K3AB 20m CW 599\nquit\n");
    // Killed at the first sync whose journal is hot (its header not zeroed): where that lies
    // depends on how many writes the station makes before the QSO's.
    const QString whole = dir.filePath("other.whole");
    ASSERT_TRUE(QFile::copy(other, whole));
    const auto hot = [&] {
        QFile j(other + "-journal");
        return j.open(QIODevice::ReadOnly) && j.read(8) != QByteArray(8, '\0');
    };
    for (int at = 1; at <= 16 && !hot(); ++at) {
        QFile::remove(other + "-journal");
        QFile::remove(other);
        ASSERT_TRUE(QFile::copy(whole, other));
        QProcessEnvironment cut = env;
        cut.insert("LD_PRELOAD", kill);
        cut.insert("TARVIK_KILL_AT_SYNC", QString::number(at));
        RunProgram(station, stationArgs + QStringList{other}, cut,
                   "log 2024-03-16T10:05:00 K5AB 20m CW 599\nquit\n");
    }
    ASSERT_TRUE(hot()) << "no sync of the station's QSO left a hot journal";
    ASSERT_TRUE(QFile::copy(other + "-journal", log + "-journal"));
    {
        QByteArray prefs = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (int n = 1; n <= 40; ++n)
            prefs += "\t<key>QRG" + QByteArray::number(n) + "</key>\n\t<real>" +
                     QByteArray::number(1800 + 10 * n) + "</real>\n";
        prefs += "\t<key>LogFileName</key>\n\t<string>" + log.toUtf8() + "</string>\n</dict>\n</plist>\n";
        QFile f(home + "/config/TarvikOwn.plist");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prefs);
    }

    testsupport::XServer x;
    ASSERT_TRUE(x.Start());
    QProcessEnvironment xenv = env;
    xenv.insert("DISPLAY", x.Display());
    xenv.insert("QT_QPA_PLATFORM", "xcb");
    if (xenv.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        xenv.insert("ASAN_OPTIONS", xenv.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    testsupport::WindowManager wm(xenv);
    std::string why;
    ASSERT_TRUE(wm.Managing(90000, &why)) << why; // a loaded machine
    QProcess logger;
    logger.setProcessEnvironment(xenv);
    logger.setProcessChannelMode(QProcess::MergedChannels);
    logger.start(tarvik, {});
    ASSERT_TRUE(logger.waitForStarted());

    // Until both the main window and the notice transient for it are up.
    int main = -1, notice = -1;
    std::vector<ClientWindow> stack;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && (main < 0 || notice < 0)) { // a first start under load is slow
        QThread::msleep(200);
        stack = Stacking(xprop, xenv);
        main = notice = -1;
        for (int i = 0; i < int(stack.size()); ++i)
            if (stack[size_t(i)].name.endsWith("L.rsd (WPX)"))
                main = i;
        for (int i = 0; main >= 0 && i < int(stack.size()); ++i)
            if (stack[size_t(i)].name == "Tarvik")
                notice = i;
    }
    QStringList seen;
    for (const ClientWindow &w : stack)
        seen << w.id + " \"" + w.name + "\" over " + w.transientFor;
    ASSERT_GE(main, 0) << seen.join(", ").toStdString() << "\n" << logger.readAll().toStdString();
    ASSERT_GE(notice, 0) << "no notice: " << seen.join(", ").toStdString();
    EXPECT_GT(notice, main) << "the notice lies under the main window: " << seen.join(", ").toStdString();
    EXPECT_TRUE(QFile::exists(log + "-journal.foreign"));

    ::kill(pid_t(logger.processId()), SIGTERM);
    EXPECT_TRUE(logger.waitForFinished(15000)) << "did not quit on SIGTERM";
    EXPECT_EQ(logger.exitCode(), 0) << logger.readAll().toStdString();
}

} // namespace
