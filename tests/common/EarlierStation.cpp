#include "tests/common/EarlierStation.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace testsupport {

QString RunToEnd(const QString &program, const QStringList &args, const QString &workDir) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return program + " cannot be started";
    if (!p.waitForFinished(20 * 60 * 1000)) {
        p.kill();
        return program + " " + args.join(' ') + " took more than 20 minutes";
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    return program + " " + args.join(' ') + ":\n" + QString::fromUtf8(p.readAll()).right(3000);
}

namespace {

// The station program of an earlier commit, built in <build>/earlier-stations/<commit>/ the
// first time it is asked for and kept there alone (later runs find it; a build again takes
// its objects from the compiler cache). Its path, or why it cannot be had.
BuiltStation BuildEarlierStation(const QString &commit) {
    const QString source = QDir(qEnvironmentVariable("TARVIK_TEST_DATA") + "/../..").canonicalPath();
    const QString root = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("earlier-stations/" + commit);
    const QString exe = root + "/tarvik-lanstation";
    QDir().mkpath(root);
    QLockFile lock(root + ".lock"); // another test run may be building it
    lock.setStaleLockTime(0);
    if (!lock.tryLock(30 * 60 * 1000))
        return {{}, "the build of " + commit + " is locked by another run"};
    if (QFile::exists(exe))
        return {exe, {}};
    if (const QString e = RunToEnd("git", {"-C", source, "cat-file", "-e", commit + "^{commit}"});
        !e.isEmpty())
        return {{},
                "the commit " + commit + " is not in the repository at " + source +
                    " (a shallow clone? fetch the history): " + e};
    QDir(root + "/src").removeRecursively();
    QDir().mkpath(root + "/src");
    // The build folder inside the sources: the compiler cache sees the same relative paths.
    const int jobs = std::clamp(QThread::idealThreadCount() / 2, 2, 4); // a machine shared with others
    for (const auto &[program, args, dir] : std::initializer_list<std::tuple<QString, QStringList, QString>>{
             {"git", {"-C", source, "archive", "--format=tar", "-o", root + "/src.tar", commit}, {}},
             {"tar", {"-xf", root + "/src.tar", "-C", root + "/src"}, {}},
             {"cmake",
              {"-S", ".", "-B", "build", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
               "-DTARVIK_TESTS=OFF"},
              root + "/src"},
             {"cmake",
              {"--build", "build", "-j", QString::number(jobs), "--target", "tarvik-lanstation"},
              root + "/src"},
         })
        if (const QString e = RunToEnd(program, args, dir); !e.isEmpty())
            return {{}, "the station program of " + commit + " cannot be built: " + e};
    QFile::remove(root + "/src.tar");
    if (!QFile::copy(root + "/src/build/bin/tarvik-lanstation", exe + ".new") ||
        !QFile::rename(exe + ".new", exe))
        return {{}, "cannot keep the station program of " + commit + " in " + root};
    QDir(root + "/src").removeRecursively();
    return {exe, {}};
}

} // namespace

// A build that failed is not tried again by every case of the run.
BuiltStation EarlierStation(const QString &commit) {
    static QHash<QString, BuiltStation> built;
    if (const auto it = built.constFind(commit); it != built.constEnd())
        return *it;
    return *built.insert(commit, BuildEarlierStation(commit));
}

} // namespace testsupport
