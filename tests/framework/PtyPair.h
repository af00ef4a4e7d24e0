// A pair of connected pseudo-terminals made by socat, for serial-port tests.
// Whatever is written to one end can be read at the other. Stop() ends socat,
// so that both ends hang up as a pulled adapter would; Start() makes the pair
// again under the same names, as the adapter coming back.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

class PtyPair {
public:
    PtyPair() {
        a_ = dir_.filePath("ttyA");
        b_ = dir_.filePath("ttyB");
        Start();
    }
    ~PtyPair() { Stop(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    static bool Available() { return !QStandardPaths::findExecutable("socat").isEmpty(); }
    bool Ready() const { return ready_; }
    QString A() const { return a_; }
    QString B() const { return b_; }

    bool Start() {
        ready_ = false;
        if (!Available())
            return false;
        socat_.setProcessChannelMode(QProcess::MergedChannels);
        socat_.start("socat", {"pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_});
        if (!socat_.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200 && !(QFileInfo::exists(a_) && QFileInfo::exists(b_)); ++i)
            QThread::msleep(10);
        ready_ = QFileInfo::exists(a_) && QFileInfo::exists(b_);
        return ready_;
    }
    void Stop() {
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(2000))
                socat_.kill();
            socat_.waitForFinished(2000);
        }
        // socat leaves its links when it is killed; the names are free again.
        QFile::remove(a_);
        QFile::remove(b_);
        ready_ = false;
    }

private:
    QTemporaryDir dir_;
    QProcess socat_;
    QString a_, b_;
    bool ready_ = false;
};
