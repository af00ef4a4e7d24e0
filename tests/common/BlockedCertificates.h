// A program run with the system's certificate bundle unreadable without end: in a mount
// namespace of its own a named pipe without a writer lies over the bundle (as a network or FUSE
// mount that hangs would), so that whoever opens it waits. Or with a bundle of the test's own
// lying over it (MakeFrom). And a mount that hangs (HangingMount): whatever looks up a name in it
// waits, its stat too.
#pragma once

#include "framework/core/HttpClientCa.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class BlockedCertificates {
public:
    // Empty when such a namespace can be made, else why not (the test skips, or fails under CI).
    QString Missing() const {
        if (geteuid() != 0 || unshare_.isEmpty())
            return QStringLiteral("a mount namespace needs root and unshare (util-linux)");
        if (!QFile::exists(bundle_))
            return bundle_ + QStringLiteral(" is not there (ca-certificates)");
        return {};
    }
    // Makes the pipe; false when it cannot.
    bool Make() { return dir_.isValid() && ::mkfifo(QFile::encodeName(Pipe()).constData(), 0644) == 0; }
    // Makes a file holding `bytes` in the pipe's place; false when it cannot.
    bool MakeFrom(const QByteArray &bytes) {
        QFile f(Pipe());
        return dir_.isValid() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // What starts `exe` with `args` in the namespace: unshare, and its arguments.
    QString Program() const { return unshare_; }
    QStringList Arguments(const QString &exe, const QStringList &args = {}) const {
        const QString script = QStringLiteral("mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"");
        return QStringList{"--mount", "--", "sh", "-c", script, "sh", Pipe(), bundle_, exe} + args;
    }

private:
    QString Pipe() const { return dir_.filePath(QStringLiteral("bundle")); }

    QTemporaryDir dir_;
    QString unshare_ = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QString bundle_ = QString::fromStdString(fw::httpca::DefaultFile());
};

// A FUSE mount that never answers, in a mount namespace of its own (so no other program sees it),
// reached from this one through the namespace's /proc/<pid>/root: every name looked up in it
// (a stat, an lstat, an open) waits until Stop, which ends the namespace, when the waits fail.
class HangingMount {
public:
    HangingMount() {
        if (geteuid() != 0 || unshare_.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse")) ||
            !dir_.isValid()) {
            missing_ =
                QStringLiteral("a FUSE mount in a namespace of its own needs root, unshare and /dev/fuse");
            return;
        }
        const QString script = QStringLiteral(
            "exec 3<>/dev/fuse && mount -i -t fuse -o fd=3,rootmode=40000,user_id=0,group_id=0 tarvik \"$1\" "
            "&& echo up && exec sleep 100000");
        holder_.setProgram(unshare_);
        holder_.setArguments(
            {"--mount", "--propagation", "private", "--", "sh", "-c", script, "sh", dir_.path()});
        holder_.start();
        if (!holder_.waitForStarted(10000) || !holder_.waitForReadyRead(20000) ||
            !holder_.readAll().startsWith("up")) {
            missing_ = QStringLiteral("the FUSE mount could not be made: ") +
                       QString::fromLocal8Bit(holder_.readAllStandardError());
            Stop();
        }
    }
    ~HangingMount() { Stop(); }
    HangingMount(const HangingMount &) = delete;
    HangingMount &operator=(const HangingMount &) = delete;

    QString Missing() const { return missing_; }
    // A name inside the mount, as this program reaches it.
    QString Path(const QString &name) const {
        return QStringLiteral("/proc/%1/root%2/%3").arg(holder_.processId()).arg(dir_.path(), name);
    }
    // The namespace ends (its holder, started here, is killed by its process id): what waits fails.
    void Stop() {
        if (holder_.state() != QProcess::NotRunning) {
            holder_.kill();
            holder_.waitForFinished(10000);
        }
    }

private:
    QString unshare_ = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QTemporaryDir dir_;
    QProcess holder_;
    QString missing_;
};

} // namespace testsupport
