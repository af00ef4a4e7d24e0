#include "common/plist/plistPreferences.h"
#include "common/plist/plist.h"

#include "framework/core/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plistPreferences {

namespace {

// "<path>.damaged", or the first of "<path>.damaged-2", "-3", ... that is free.
QString FreeName(const QString &path) {
    const QString base = path + QStringLiteral(".damaged");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// A file set aside may hold the LAN key, as the preferences do: the owner's only. Only a plain
// file in the folder itself: never what a symbolic link there points to (opened without
// following links), nor a folder.
void MakePrivate(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISREG(link.st_mode))
        return; // no device or pipe is opened either
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

} // namespace

Check Examine(const QString &path) {
    Check c;
    const QFileInfo info(path);
    if (!info.exists())
        return c; // nothing there (a link to nothing is written through on saving)
    if (!info.isFile()) {
        c.damaged = true;
        c.reason = QStringLiteral("not a file");
        return c;
    }
    if (info.size() == 0) {
        c.damaged = true;
        c.reason = QStringLiteral("the file is empty");
        return c;
    }
    const plist doc(path);
    if (doc.error) {
        c.damaged = true;
        c.reason = doc.errorMessage.endsWith(QLatin1String(" does not exist")) ? QStringLiteral("unreadable")
                                                                               : doc.errorMessage;
    } else if (!doc.complete) {
        c.damaged = true;
        c.reason = QStringLiteral("the file ends too early");
    }
    return c;
}

Check SetAsideIfDamaged(const QString &path) {
    Check c = Examine(path);
    if (!c.damaged)
        return c;
    const QString kept = FreeName(path);
    if (QFile::rename(path, kept)) {
        c.keptAs = kept;
        MakePrivate(kept);
    }
    fw::ReportError(Message(path, c));
    return c;
}

QString Message(const QString &path, const Check &check) {
    const QString name = QFileInfo(path).fileName();
    QString text =
        QStringLiteral("The preferences file \"%1\" could not be read (%2); the default settings are used.")
            .arg(name, check.reason);
    if (!check.keptAs.isEmpty())
        text +=
            QStringLiteral("\n\nThe damaged file is kept as \"%1\" in %2; the settings are saved to a new "
                           "file from now on.")
                .arg(QFileInfo(check.keptAs).fileName(),
                     QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    else
        text +=
            QStringLiteral("\n\nThe file could not be moved aside (%1), so the settings will not be saved "
                           "until it is removed.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return text;
}

} // namespace plistPreferences
