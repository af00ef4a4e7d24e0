// The logger's first start in an empty home, on an X server with a window manager that gives new
// windows the keyboard (openbox), typed with the keyboard alone (xdotool) as an operator types
// who does not wait for the screen: "Log not found!" OK; New Log with the call, Tab to the locator
// beside it, Okay; Save As; then the band edges as the last step, before the main window and its
// entry line are up. A QSO typed at once after Save As reaches no text field of the settings, the
// own call stays as typed, and the QSO typed once the entry line is up is stored.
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

QString StartText(const QString &program, const QStringList &args, const QProcessEnvironment &env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class StartDesktop {
public:
    StartDesktop(QString xprop, QString xdotool, QProcessEnvironment env)
        : xprop_(std::move(xprop)), xdotool_(std::move(xdotool)), env_(std::move(env)) {}

    QString Name(const QString &id) const {
        return QRegularExpression("WM_NAME\\(\\w+\\) = \"(.*)\"")
            .match(StartText(xprop_, {"-id", id, "WM_NAME"}, env_))
            .captured(1);
    }
    // The names of the windows the window manager shows, bottom to top.
    QStringList Shown() const {
        QStringList names;
        const QString list = StartText(xprop_, {"-root", "_NET_CLIENT_LIST_STACKING"}, env_);
        for (const QRegularExpressionMatch &m : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
            names << Name(m.captured(0));
        return names;
    }
    // The name of the window with the keyboard.
    QString Active() const {
        const QString id = QRegularExpression("0x[0-9a-f]+")
                               .match(StartText(xprop_, {"-root", "_NET_ACTIVE_WINDOW"}, env_))
                               .captured(0);
        return id.isEmpty() ? QString() : Name(id);
    }
    // Waits until the window with the keyboard is named so (a loaded machine is slow).
    bool ActiveBecomes(const std::function<bool(const QString &)> &is, int ms = 60000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (is(Active()))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    void Type(const QString &text) const { StartText(xdotool_, {"type", "--delay", "30", text}, env_); }
    void Key(const QString &key) const { StartText(xdotool_, {"key", "--clearmodifiers", key}, env_); }

private:
    QString xprop_, xdotool_;
    QProcessEnvironment env_;
};

TEST(FirstStartKeyboard, TheBandEdgesAreTheNewLogsLastStepAndTheEntryLineGetsTheQsos) {
    const QString tarvik = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik");
    const QString openbox = QStandardPaths::findExecutable("openbox"),
                  xprop = QStandardPaths::findExecutable("xprop"),
                  xdotool = QStandardPaths::findExecutable("xdotool"),
                  sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (!QFile::exists(tarvik))
        TARVIK_SKIP_WITHOUT_PEER("the logger is not built");
    if (openbox.isEmpty() || xprop.isEmpty() || xdotool.isEmpty() || sqlite3.isEmpty() ||
        QStandardPaths::findExecutable("Xvfb").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(
            "Xvfb, openbox, xprop, xdotool or sqlite3 is missing (packages xvfb, openbox, "
            "x11-utils, xdotool, sqlite3)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home"), log = dir.filePath("first.rsd");
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVIK_HOME", home);
    testsupport::XServer x;
    ASSERT_TRUE(x.Start());
    QProcessEnvironment xenv = env;
    xenv.insert("DISPLAY", x.Display());
    xenv.insert("QT_QPA_PLATFORM", "xcb");
    if (xenv.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        xenv.insert("ASAN_OPTIONS", xenv.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    testsupport::WindowManager wm(xenv);
    std::string why;
    ASSERT_TRUE(wm.Managing(90000, &why)) << why;
    QProcess logger;
    logger.setProcessEnvironment(xenv);
    logger.setProcessChannelMode(QProcess::MergedChannels);
    logger.start(tarvik, {});
    ASSERT_TRUE(logger.waitForStarted());
    const StartDesktop d(xprop, xdotool, xenv);
    const auto named = [](const QString &name) { return [name](const QString &n) { return n == name; }; };
    const auto main = [](const QString &n) { return n.endsWith("first.rsd (DX zaz)"); };

    ASSERT_TRUE(d.ActiveBecomes(named("Tarvik"))) << "no \"Log not found!\": " << d.Active().toStdString();
    d.Key("Return"); // OK: a new log
    ASSERT_TRUE(d.ActiveBecomes(named("New Log"))) << d.Active().toStdString();
    d.Type("dl1abc");
    d.Key("Tab"); // to the locator beside the call, which shows the country's to be typed over
    d.Type("jo62qm");
    d.Key("Return"); // Okay
    ASSERT_TRUE(d.ActiveBecomes(named("Save As"))) << d.Active().toStdString();
    d.Type(log);
    d.Key("Return");
    // The operator types the first QSO at once: the band edges' step is up, the entry line is not.
    ASSERT_TRUE(d.ActiveBecomes(named("Preferences"))) << d.Active().toStdString();
    EXPECT_TRUE(d.Shown().filter(QRegularExpression("first\\.rsd")).isEmpty())
        << "the main window is up: " << d.Shown().join(", ").toStdString();
    d.Type("k1abc");
    d.Key("Return"); // Save
    // The main window with the keyboard in its call field.
    ASSERT_TRUE(d.ActiveBecomes(main))
        << d.Active().toStdString() << " / " << d.Shown().join(", ").toStdString();
    d.Type("k2abc");
    d.Key("Return");
    QString stored;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && stored.isEmpty()) {
        QThread::msleep(200);
        stored = StartText(
            sqlite3, {"-cmd", ".timeout 5000", log, "SELECT group_concat(callsign, ' ') FROM logbook"}, env);
    }
    EXPECT_EQ(stored.toStdString(), "K2ABC");
    EXPECT_EQ(
        StartText(sqlite3,
                  {"-cmd", ".timeout 5000", log,
                   "SELECT group_concat(value, ' ') FROM (SELECT value FROM prefs WHERE entry IN ('MyCall', "
                   "'MyLocator') ORDER BY entry)"},
                  env)
            .toStdString(),
        "DL1ABC JO62QM")
        << "the own call as typed, the locator typed after Tab from the call";
    QFile prefs(home + "/config/TarvikOwn.plist");
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("<key>QRG40</key>")) << "the band edges saved";

    ::kill(pid_t(logger.processId()), SIGTERM);
    EXPECT_TRUE(logger.waitForFinished(15000)) << "did not quit on SIGTERM";
}

} // namespace
