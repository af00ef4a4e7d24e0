/*
 * Finds a script by name in two folders, runs it as a child process and blocks until it ends or
 * times out. A runner set through SetRunner replaces both lookup and process.
 */
#include "framework/core/ScriptRunner.h"

#include "framework/core/Paths.h"

#include <QFileInfo>
#include <QProcess>

namespace fw::ScriptRunner {

namespace {

Runner &customRunner() {
    static Runner r;
    return r;
}

Result runProcess(const QString &name, const QStringList &args, int timeoutMs) {
    Result res;
    const QString path = ScriptPath(name);
    if (path.isEmpty()) {
        res.error = "The script " + name + " is missing.";
        return res;
    }
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(5000)) {
        res.error = "The script " + name + " could not be started.";
        return res;
    }
    // The limit counts from the successful start, so with 30000 a call can block about 36 s: 5
    // starting, 30 running, 1 after the kill.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        res.error = "The script " + name + " did not finish.";
        return res;
    }
    res.output = QString::fromUtf8(p.readAllStandardOutput());
    res.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // An exit code means something only after a normal exit, so a crash fails whatever the code.
    res.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return res;
}

} // namespace

QString ScriptPath(const QString &name) {
    // Without a slash, a name such as "../x" cannot leave the scripts folders.
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return {};
    for (const QString &folder : {fw::Paths::DataFolder(), fw::Paths::ResourceFolder()}) {
        // A user's file that is not executable is passed over for the resource one.
        const QFileInfo fi(folder + "/scripts/" + name);
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return {};
}

Result Run(const QString &name, const QStringList &args, int timeoutMs) {
    if (customRunner())
        return customRunner()(name, args);
    return runProcess(name, args, timeoutMs);
}

void SetRunner(Runner runner) {
    customRunner() = std::move(runner);
}

} // namespace fw::ScriptRunner
