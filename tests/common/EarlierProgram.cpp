#include "tests/common/EarlierProgram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace testsupport {

namespace {

BuiltStation Build(const QString &commit, const QString &name, const QString &source,
                   const QStringList &libraries) {
    const QString repo = QDir(qEnvironmentVariable("TARVIK_TEST_DATA") + "/../..").canonicalPath();
    // The source's digest in the folder's name: a changed source is built anew.
    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::ReadOnly))
        return {{}, "cannot read " + source};
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(sourceFile.readAll(), QCryptographicHash::Sha1).toHex().left(12));
    const QString root = QDir(qEnvironmentVariable("TARVIK_BUILD"))
                             .filePath("earlier-stations/" + commit + "-" + name + "-" + digest);
    const QString exe = root + "/" + name;
    QDir().mkpath(root);
    QLockFile lock(root + ".lock"); // another test run may be building it
    lock.setStaleLockTime(0);
    if (!lock.tryLock(30 * 60 * 1000))
        return {{}, "the build of " + name + " at " + commit + " is locked by another run"};
    if (QFile::exists(exe))
        return {exe, {}};
    if (const QString e = RunToEnd("git", {"-C", repo, "cat-file", "-e", commit + "^{commit}"}); !e.isEmpty())
        return {{},
                "the commit " + commit + " is not in the repository at " + repo +
                    " (a shallow clone? fetch the history): " + e};
    const QString src = root + "/src";
    QDir(src).removeRecursively();
    QDir().mkpath(src + "/earlier-program");
    if (const QString e =
            RunToEnd("git", {"-C", repo, "archive", "--format=tar", "-o", root + "/src.tar", commit});
        !e.isEmpty())
        return {{}, e};
    if (const QString e = RunToEnd("tar", {"-xf", root + "/src.tar", "-C", src}); !e.isEmpty())
        return {{}, e};
    QFile::remove(root + "/src.tar");
    const QString file = QFileInfo(source).fileName();
    if (!QFile::copy(source, src + "/earlier-program/" + file))
        return {{}, "cannot copy " + source + " into the sources of " + commit};
    QFile lists(src + "/CMakeLists.txt");
    if (!lists.open(QIODevice::Append))
        return {{}, "cannot add " + name + " to the sources of " + commit};
    lists.write(("\nadd_executable(" + name + " earlier-program/" + file + ")\ntarget_link_libraries(" +
                 name + " PRIVATE " + libraries.join(' ') + ")\n")
                    .toUtf8());
    lists.close();
    const int jobs = std::clamp(QThread::idealThreadCount() / 2, 2, 4); // a machine shared with others
    for (const auto &[program, args] : std::initializer_list<std::pair<QString, QStringList>>{
             {"cmake",
              {"-S", ".", "-B", "build", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
               "-DTARVIK_TESTS=OFF"}},
             {"cmake", {"--build", "build", "-j", QString::number(jobs), "--target", name}},
         })
        if (const QString e = RunToEnd(program, args, src); !e.isEmpty())
            return {{}, name + " of " + commit + " cannot be built: " + e};
    if (!QFile::copy(src + "/build/" + name, exe + ".new") || !QFile::rename(exe + ".new", exe))
        return {{}, "cannot keep " + name + " of " + commit + " in " + root};
    QDir(src).removeRecursively();
    return {exe, {}};
}

} // namespace

BuiltStation EarlierProgram(const QString &commit, const QString &name, const QString &source,
                            const QStringList &libraries) {
    static QHash<QString, BuiltStation> built;
    const QString key = commit + "/" + name;
    if (const auto it = built.constFind(key); it != built.constEnd())
        return *it;
    return *built.insert(key, Build(commit, name, source, libraries));
}

} // namespace testsupport
