#include "framework/core/Paths.h"

#include "framework/core/FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

QString Env(const char *name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

QString Home() {
    const QString h = Env("TARVIK_HOME");
    return h.isEmpty() ? QString() : QDir::cleanPath(QDir(h).absolutePath());
}

QString Ensure(const QString &path) {
    QDir().mkpath(path);
    return path;
}

QString XdgBase(const char *var, const QString &fallback) {
    const QString v = Env(var);
    // The XDG rules ignore relative paths.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + fallback;
}

bool MakePrivateFolder(const QString &path) {
    QDir().mkpath(path);
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString Paths::ResourceFolder() {
    const QString env = Env("TARVIK_RESOURCES");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    const QString exeDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
    if (!exeDir.isEmpty()) {
        const QString beside = QDir::cleanPath(exeDir + "/../resources");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return "/usr/share/tarvik/resources";
}

QString Paths::DataFolder() {
    const QString h = Home();
    if (!h.isEmpty())
        return Ensure(h + "/data");
    return Ensure(XdgBase("XDG_DATA_HOME", "/.local/share") + "/tarvik");
}

QString Paths::PreferencesFolder() {
    const QString h = Home();
    if (!h.isEmpty())
        return Ensure(h + "/config");
    return Ensure(XdgBase("XDG_CONFIG_HOME", "/.config") + "/tarvik");
}

QString Paths::RuntimeFolder() {
    const QString h = Home();
    QString path;
    if (!h.isEmpty()) {
        path = h + "/run";
    } else {
        const QString xdg = Env("XDG_RUNTIME_DIR");
        if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir())
            path = xdg + "/tarvik";
        else
            path = QString("/tmp/tarvik-%1").arg(getuid());
    }
    if (!MakePrivateFolder(path)) {
        // Someone else owns it or it is not a folder: fall back to a folder of our own.
        path = QDir::tempPath() + QString("/tarvik-%1-%2").arg(getuid()).arg(getpid());
        MakePrivateFolder(path);
    }
    return path;
}

QStringList Paths::SeedNames() {
    return {"DXCC.rsd", "WAE.rsd", "multipliers.rsd", "Callvault.rsd", "Plugins"};
}

QStringList Paths::SeedDataFolder() {
    QStringList copied;
    const QString from = ResourceFolder();
    const QString to = DataFolder();
    for (const QString &name : SeedNames()) {
        const QFileInfo src(from + "/" + name);
        if (!src.exists())
            continue;
        if (src.isDir()) {
            // Plugins: each file that the user does not have yet.
            QDir().mkpath(to + "/" + name);
            const QStringList files = QDir(src.filePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString &f : files) {
                const QString dest = to + "/" + name + "/" + f;
                if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink())
                    continue;
                if (FolderItem(src.filePath() + "/" + f).CopyTo(FolderItem(dest)))
                    copied << name + "/" + f;
            }
            continue;
        }
        const QString dest = to + "/" + name;
        if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink())
            continue;
        if (FolderItem(src.filePath()).CopyTo(FolderItem(dest)))
            copied << name;
    }
    return copied;
}

} // namespace fw
