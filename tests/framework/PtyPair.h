// A pair of connected pseudo-terminals made by socat, for serial-port tests.
// Whatever is written to one end can be read at the other.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

class PtyPair {
public:
    PtyPair() {
        if (QStandardPaths::findExecutable("socat").isEmpty())
            return;
        a_ = dir_.filePath("ttyA");
        b_ = dir_.filePath("ttyB");
        socat_.setProcessChannelMode(QProcess::MergedChannels);
        socat_.start("socat", {"pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_});
        if (!socat_.waitForStarted(5000))
            return;
        for (int i = 0; i < 200 && !(QFileInfo::exists(a_) && QFileInfo::exists(b_)); ++i)
            QThread::msleep(10);
        ready_ = QFileInfo::exists(a_) && QFileInfo::exists(b_);
    }
    ~PtyPair() {
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(2000))
                socat_.kill();
            socat_.waitForFinished(2000);
        }
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    static bool Available() { return !QStandardPaths::findExecutable("socat").isEmpty(); }
    bool Ready() const { return ready_; }
    QString A() const { return a_; }
    QString B() const { return b_; }

private:
    QTemporaryDir dir_;
    QProcess socat_;
    QString a_, b_;
    bool ready_ = false;
};
