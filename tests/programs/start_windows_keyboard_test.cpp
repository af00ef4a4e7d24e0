// The logger started again after it ended with tool windows open (band map, cluster terminal,
// world map), on an X server with a window manager that gives new windows the keyboard (openbox):
// the windows come back and the keyboard stays with the main window, so the QSO typed at once
// with the keyboard (xdotool) is stored.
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

// Runs a program to its end and returns its trimmed standard output. Closing the write channel
// gives a program that reads its input an end of file instead of a wait. A program that can't
// start, or fails without output, gives an empty string; the exit code and standard error are not
// reported, so callers judge by the text alone.
QString ExecText(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                 const QByteArray &input = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The names of the managed windows, bottom to top, and the name of the one with the keyboard.
QStringList ClientNames(const QString &xprop, const QProcessEnvironment &env) {
    QStringList names;
    const QString list = ExecText(xprop, {"-root", "_NET_CLIENT_LIST_STACKING"}, env);
    // One xprop call per window id. A window gone between the two calls yields an empty name,
    // which still counts in the size of the list. The type in parentheses varies with the title's
    // encoding, hence \w+.
    for (const QRegularExpressionMatch &m : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
        names << QRegularExpression("WM_NAME\\(\\w+\\) = \"(.*)\"")
                     .match(ExecText(xprop, {"-id", m.captured(0), "WM_NAME"}, env))
                     .captured(1);
    return names;
}
// Asks the root window for the active id, then that window for its name. The result is empty if
// either answer lacks a match, so the caller's comparison fails rather than crashes.
QString ActiveName(const QString &xprop, const QProcessEnvironment &env) {
    const QString id = QRegularExpression("0x[0-9a-f]+")
                           .match(ExecText(xprop, {"-root", "_NET_ACTIVE_WINDOW"}, env))
                           .captured(0);
    return id.isEmpty() ? QString()
                        : QRegularExpression("WM_NAME\\(\\w+\\) = \"(.*)\"")
                              .match(ExecText(xprop, {"-id", id, "WM_NAME"}, env))
                              .captured(1);
}

TEST(StartWindowsKeyboard, WindowsRestoredAtStartLeaveTheKeyboardWithTheMainWindow) {
    const QString build = qEnvironmentVariable("TARVIK_BUILD");
    const QString tarvik = QDir(build).filePath("bin/tarvik"),
                  station = QDir(build).filePath("bin/tarvik-lanstation");
    const QString openbox = QStandardPaths::findExecutable("openbox"),
                  xprop = QStandardPaths::findExecutable("xprop"),
                  xdotool = QStandardPaths::findExecutable("xdotool"),
                  sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!QFile::exists(tarvik) || !QFile::exists(station))
        TARVIK_SKIP_WITHOUT_PEER("the logger or the station program is not built");
    if (openbox.isEmpty() || xprop.isEmpty() || xdotool.isEmpty() || sqlite3.isEmpty() ||
        QStandardPaths::findExecutable("Xvfb").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(
            "Xvfb, openbox, xprop, xdotool or sqlite3 is missing (packages xvfb, openbox, "
            "x11-utils, xdotool, sqlite3)");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home"), log = dir.filePath("L.rsd");
    QDir().mkpath(home + "/config");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVIK_HOME", home);
    // Must come before the sqlite3 call: the log does not exist yet, and the INSERT below needs a
    // prefs table in it.
    ExecText(station,
             {"--name", "S1", "--bind", "127.0.0.1", "--port", "38698", "--targets", "127.0.0.1", "--contest",
              "6", "--log", log},
             env, "quit\n");
    ExecText(sqlite3,
             {log,
              "INSERT OR REPLACE INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), ('MyCall', "
              "'DL1ABC'), "
              "('ContestNumber', '6'), ('MyInfo_1', 'DL'), ('MyInfo_2', 'Eu'), ('MyLocator', 'JO31AB');"},
             env);
    {
        QByteArray prefs = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (int n = 1; n <= 40; ++n)
            prefs += "\t<key>QRG" + QByteArray::number(n) + "</key>\n\t<real>" +
                     QByteArray::number(1800 + 10 * n) + "</real>\n";
        for (const char *open : {"WinBandMapIsOpen", "WinTermIsOpen", "WinMapIsOpen"})
            prefs += "\t<key>" + QByteArray(open) + "</key>\n\t<true/>\n";
        prefs += "\t<key>LogFileName</key>\n\t<string>" + log.toUtf8() + "</string>\n</dict>\n</plist>\n";
        // The block's end closes and flushes this file, so the logger started later reads it
        // whole.
        QFile f(home + "/config/TarvikOwn.plist");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prefs);
    }

    // Declared before the window manager and the logger, so it is destroyed after both and they
    // never outlive their display.
    testsupport::XServer x;
    ASSERT_TRUE(x.Start());
    QProcessEnvironment xenv = env;
    xenv.insert("DISPLAY", x.Display());
    xenv.insert("QT_QPA_PLATFORM", "xcb");
    if (xenv.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        xenv.insert("ASAN_OPTIONS", xenv.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    testsupport::WindowManager wm(xenv);
    std::string why;
    // The window manager must be in charge before the logger starts, since it hands out the
    // keyboard and keeps the window lists read through xprop.
    ASSERT_TRUE(wm.Managing(90000, &why)) << why; // a loaded machine
    QProcess logger;
    logger.setProcessEnvironment(xenv);
    logger.setProcessChannelMode(QProcess::MergedChannels);
    logger.start(tarvik, {});
    ASSERT_TRUE(logger.waitForStarted());

    // Until the main window and the three restored windows are up (a first start under load is slow).
    QStringList names;
    QElapsedTimer t;
    t.start();
    // Captures names by reference, so each call judges the latest poll. The world map is not
    // matched by title but by the count: main window, Terminal and Band Map alone make 3 and give
    // false, a fourth window gives true.
    const auto up = [&names] {
        return names.filter(QRegularExpression("L\\.rsd \\(WPX\\)$")).size() == 1 &&
               names.contains("Terminal") && names.filter(QRegularExpression("^Band Map")).size() == 1 &&
               names.size() >= 4;
    };
    while (t.elapsed() < 60000 && !up()) {
        QThread::msleep(200);
        names = ClientNames(xprop, xenv);
    }
    ASSERT_TRUE(up()) << names.join(", ").toStdString() << "\n" << logger.readAll().toStdString();
    QThread::msleep(500); // what comes after the windows' showing
    // Not fatal, so the typing below still runs and shows where the keys went. The message asks
    // again and may name a later active window.
    EXPECT_TRUE(ActiveName(xprop, xenv).endsWith("L.rsd (WPX)")) << ActiveName(xprop, xenv).toStdString();

    // No window is given, so the keys go to whichever window has the keyboard; that is what the
    // test depends on.
    ExecText(xdotool, {"type", "--delay", "20", "w1aw 5"}, xenv);
    ExecText(xdotool, {"key", "--clearmodifiers", "Return"}, xenv);
    QString stored;
    t.restart();
    // Empty output, from no row yet or a failed query, means another try until 10 s have passed.
    while (t.elapsed() < 10000 && stored.isEmpty()) {
        QThread::msleep(200);
        stored = ExecText(sqlite3, {log, "SELECT callsign || ' ' || numrx FROM logbook"}, env);
    }
    // The typed "w1aw 5" is expected in capitals and with the number padded to three digits. A
    // second row would add a line and fail the comparison.
    EXPECT_EQ(stored, "W1AW 005") << "the QSO typed went elsewhere; windows: "
                                  << names.join(", ").toStdString();

    ::kill(pid_t(logger.processId()), SIGTERM);
    EXPECT_TRUE(logger.waitForFinished(15000)) << "did not quit on SIGTERM";
}

} // namespace
