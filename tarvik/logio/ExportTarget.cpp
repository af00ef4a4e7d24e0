#include "tarvik/logio/ExportTarget.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace tarvik::logio {

namespace {

struct Beside {
    const char *suffix, *what;
};
constexpr Beside kBeside[] = {{"", "the open log"},
                              {"-journal", "the open log's journal"},
                              {"-wal", "the open log's write-ahead log"},
                              {"-shm", "the open log's shared-memory file"}};

// The path with its folder's links resolved (the file itself need not exist) and, where it
// exists, the file a link names.
QString Resolved(const QString &path) {
    const QFileInfo f(path);
    if (f.exists() || f.isSymLink()) {
        const QString canonical = f.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    const QString folder = QFileInfo(f.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? f.absolutePath() : folder) + QLatin1Char('/') + f.fileName());
}

// Both name one file that exists (a hard link among them).
bool SameFile(const QString &a, const QString &b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

QString ExportTargetRefusal(const QString &target, const QString &logPath) {
    if (target.isEmpty() || logPath.isEmpty())
        return {};
    const QString chosen = Resolved(target);
    // The log as named and as the file it leads to: a link's own journal names are SQLite's too.
    for (const QString &log : {QFileInfo(logPath).absoluteFilePath(), Resolved(logPath)})
        for (const Beside &b : kBeside) {
            const QString file = log + QLatin1String(b.suffix);
            if (chosen == Resolved(file) || QFileInfo(target).absoluteFilePath() == file ||
                SameFile(target, file))
                return QStringLiteral("The export was not written: \"") + QDir::toNativeSeparators(target) +
                       QStringLiteral("\" is ") + QLatin1String(b.what) +
                       QStringLiteral(
                           ". The log is kept as it was; choose another file name for the export.");
        }
    return {};
}

} // namespace tarvik::logio
