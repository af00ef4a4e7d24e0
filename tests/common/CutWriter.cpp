#include "tests/common/CutWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

QString KillAtSyncLibrary() {
    const QString lib = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("tests/libkillatsync.so");
    return QFileInfo(lib).isFile() ? lib : QString();
}

CutRun RunCutAtSync(const QString &program, const QStringList &args, int nth, const QByteArray &input) {
    CutRun r;
    const QString lib = KillAtSyncLibrary();
    if (lib.isEmpty() || program.isEmpty())
        return r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), lib);
    env.insert(QStringLiteral("TARVIK_KILL_AT_SYNC"), QString::number(nth));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    r.started = true;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(10000);
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

CutRun Sqlite3CutAtSync(const QString &file, const QString &sql, int nth) {
    return RunCutAtSync(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                        {QStringLiteral("-batch"), QStringLiteral("-bail"), file, sql}, nth);
}

bool HotJournalBeside(const QString &file) {
    QFile j(file + QStringLiteral("-journal"));
    if (!j.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = j.read(1);
    return !first.isEmpty() && first[0] != '\0';
}

quint32 ChangeCounter(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(28);
    if (h.size() < 28)
        return 0;
    const auto *u = reinterpret_cast<const unsigned char *>(h.constData()) + 24;
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

} // namespace testsupport
