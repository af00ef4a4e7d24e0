// A test's X server: Xvfb on a display of its own, which it picks free.
#pragma once

#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QString>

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

} // namespace testsupport
