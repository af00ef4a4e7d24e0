// A program run with the system's certificate bundle unreadable without end: in a mount
// namespace of its own a named pipe without a writer lies over the bundle (as a network or FUSE
// mount that hangs would), so that whoever opens it waits. Or with a bundle of the test's own
// lying over it (MakeFrom).
#pragma once

#include "framework/core/HttpClientCa.h"

#include <QFile>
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

} // namespace testsupport
