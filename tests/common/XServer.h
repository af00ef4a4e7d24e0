// A test's X server: Xvfb on a display of its own, which it picks free.
#pragma once

#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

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
    // it said in why.
    bool Managing(int ms, std::string *why) {
        if (!wm_.waitForStarted(5000)) {
            *why = "openbox did not start";
            return false;
        }
        const bool managing = PumpUntil(
            [&] {
                QProcess xprop;
                xprop.setProcessEnvironment(env_);
                xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
                xprop.waitForFinished(5000);
                return xprop.readAllStandardOutput().contains("window id");
            },
            ms);
        if (!managing)
            *why = std::string("openbox does not manage the display: ") +
                   (wm_.state() == QProcess::Running ? std::string("running ")
                    : wm_.exitStatus() == QProcess::CrashExit
                        ? std::string("ended by a signal ")
                        : "ended with code " + std::to_string(wm_.exitCode()) + " ") +
                   wm_.readAllStandardError().toStdString();
        return managing;
    }

private:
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
