// A test's X server: Xvfb on a display of its own, which it picks free.
#pragma once

#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <algorithm>
#include <string>

namespace testsupport {

class XServer {
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer() {
        x_.terminate();
        if (!x_.waitForFinished(5000))
            x_.kill();
    }
    bool Start() {
        x_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!x_.waitForStarted(5000) || !PumpUntil([&] { return x_.canReadLine(); }, 10000))
            return false;
        display_ = ":" + QString::fromLatin1(x_.readLine()).trimmed();
        return true;
    }
    QString Display() const { return display_; }

private:
    QProcess x_;
    QString display_;
};

// openbox on the display of env, ended with the test.
class WindowManager {
public:
    explicit WindowManager(const QProcessEnvironment &env) : env_(env) {
        wm_.setProcessEnvironment(env);
        wm_.start("openbox", {});
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;
    ~WindowManager() {
        wm_.terminate();
        if (!wm_.waitForFinished(5000))
            wm_.kill();
    }
    // Whether it manages the display within ms (as long as a loaded machine may take); else what
    // it said in why. An openbox that ends before it manages the display is started again, twice
    // at most: on a loaded shared machine one ended now and then with code 1 and nothing said.
    bool Managing(int ms, std::string *why) {
        QElapsedTimer clock;
        clock.start();
        std::string before;
        for (int start = 1;; ++start) {
            if (!wm_.waitForStarted(5000)) {
                *why = before + "openbox did not start";
                return false;
            }
            const int left = int(std::max<qint64>(0, ms - clock.elapsed()));
            PumpUntil([&] { return wm_.state() != QProcess::Running || HasWindowManager(); }, left);
            if (HasWindowManager())
                return true;
            const std::string state = wm_.state() == QProcess::Running ? std::string("running ")
                                      : wm_.exitStatus() == QProcess::CrashExit
                                          ? std::string("ended by a signal ")
                                          : "ended with code " + std::to_string(wm_.exitCode()) + " ";
            const std::string said = state + wm_.readAllStandardError().toStdString();
            if (wm_.state() == QProcess::Running || start == 3 || clock.elapsed() >= ms) {
                *why = before + "openbox does not manage the display: " + said;
                return false;
            }
            before += "openbox " + said + "; started again. ";
            wm_.start("openbox", {});
        }
    }

private:
    bool HasWindowManager() const {
        QProcess xprop;
        xprop.setProcessEnvironment(env_);
        xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        xprop.waitForFinished(5000);
        return xprop.readAllStandardOutput().contains("window id");
    }

    QProcessEnvironment env_;
    QProcess wm_;
};

// This test program run again under env with only the test filter names, to its end within ms: its
// output, and whether it ended.
inline bool RunThisTestUnder(const QProcessEnvironment &env, const QString &filter, int ms, QString *out) {
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    const bool ended = PumpUntil(
        [&] {
            *out += QString::fromUtf8(run.readAll());
            return run.state() == QProcess::NotRunning;
        },
        ms);
    *out += QString::fromUtf8(run.readAll());
    if (!ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    return ended;
}

} // namespace testsupport
