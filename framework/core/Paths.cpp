/*
 * Finds the folders the program reads and writes, from environment variables with fixed fallbacks,
 * and fills the data folder with shipped files. When TARVIK_HOME is set, data, preferences and
 * runtime files all lie under it; otherwise the XDG variables count. The paths are worked out
 * again at each call, and asking for the data, preferences or runtime folder also creates it.
 * SeedDataFolder goes through the shipped names and leaves each file to SeedOne, which passes over
 * a name already taken.
 */
#include "framework/core/Paths.h"

#include "framework/core/FolderItem.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"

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
    // A relative value is taken from the current folder: "x/../y" in /srv gives /srv/y.
    return h.isEmpty() ? QString() : QDir::cleanPath(QDir(h).absolutePath());
}

QString Ensure(const QString &path) {
    QDir().mkpath(path);
    return path;
}

// An unset or relative value, such as "conf", gives the home folder plus the fallback, which must
// begin with a slash.
QString XdgBase(const char *var, const QString &fallback) {
    const QString v = Env(var);
    // The XDG rules ignore relative paths.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + fallback;
}

// The preferences folder, without creating it.
QString PreferencesFolderPath() {
    const QString h = Home();
    return h.isEmpty() ? XdgBase("XDG_CONFIG_HOME", "/.config") + "/tarvik" : h + "/config";
}

bool MakePrivateFolder(const QString &path) {
    QDir().mkpath(path);
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow a link, so a symbolic link at the path is refused even when it leads
    // to a folder.
    if (lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // In a shared place such as /tmp another user may have made the folder first.
    if (st.st_uid != getuid())
        return false;
    // mkpath follows the umask, so a new folder may come out as 0755 and is narrowed to 0700 here.
    if ((st.st_mode & 0777) != 0700 && chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString Paths::ResourceFolder() {
    const QString env = Env("TARVIK_RESOURCES");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    // applicationDirPath needs an application object; before there is one, the link in /proc gives
    // the program's path.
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
    return Ensure(PreferencesFolderPath());
}

// True only for something directly in the folder: a file in a subfolder has another parent path.
// The comparison is of text, with links left unresolved, and creates nothing.
bool Paths::InPreferencesFolder(const QString &path) {
    const QString folder = QDir::cleanPath(QFileInfo(PreferencesFolderPath()).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
}

QString Paths::RuntimeFolder() {
    const QString h = Home();
    QString path;
    if (!h.isEmpty()) {
        path = h + "/run";
    } else {
        const QString xdg = Env("XDG_RUNTIME_DIR");
        // An XDG folder that does not exist is passed over, not created.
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

namespace {

// Earlier versions of a missing data file: its backups and the temporary files of saves.
QStringList EarlierVersions(const QString &dest) {
    QStringList found;
    for (const QString &p : Backups(dest) + TemporaryFiles(dest))
        found << QFileInfo(p).fileName();
    return found;
}

// Copies src to a missing dest unless earlier versions of dest exist (then tells the operator).
bool SeedOne(const QString &src, const QString &dest, const QString &name, QStringList *heldBack) {
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from being replaced.
    if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink())
        return false;
    const QStringList earlier = EarlierVersions(dest);
    if (!earlier.isEmpty()) {
        if (heldBack)
            *heldBack << name;
        ReportError("The file '" + QFileInfo(dest).fileName() + "' is missing from " +
                    QFileInfo(dest).absolutePath() +
                    ", but earlier versions of it are there: " + earlier.join(", ") +
                    ".\nThe shipped file was not copied in their place. Rename the version you want to "
                    "keep to '" +
                    QFileInfo(dest).fileName() + "'.");
        return false;
    }
    return FolderItem(src).CopyTo(FolderItem(dest));
}

} // namespace

// Returns the names copied, those from a folder with its name in front, such as Plugins/a. Names
// in heldBack have the same form.
QStringList Paths::SeedDataFolder(QStringList *heldBack) {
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
            // Files only, hidden ones too, in name order; subfolders are not entered.
            const QStringList files = QDir(src.filePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString &f : files)
                if (SeedOne(src.filePath() + "/" + f, to + "/" + name + "/" + f, name + "/" + f, heldBack))
                    copied << name + "/" + f;
            continue;
        }
        if (SeedOne(src.filePath(), to + "/" + name, name, heldBack))
            copied << name;
    }
    return copied;
}

} // namespace fw
