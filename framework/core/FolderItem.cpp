/*
 * Holds one absolute path and asks the file system anew whenever it reports on the file, so an
 * answer holds only for the moment of the call. An empty path marks an invalid item, which queries
 * answer with false, 0 or the current time and operations refuse. Many failures leave a reason in
 * lastError_, which is mutable so that const methods can set it; success does not clear it, so
 * look at the result first. Rename ends in MoveTo, and CopyTo is a ReadAll followed by an
 * AtomicWrite.
 */
#include "framework/core/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>

namespace fw {

QString NoRegularFile(const QString &path) {
    struct stat st {};
    // A failing stat, as for a missing file or a dangling link, also gives the empty answer, so
    // callers still have to handle a failing open.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device file");
    return QStringLiteral("no regular file");
}

FolderItem::FolderItem(const QString &path) {
    if (!path.isEmpty())
        path_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FolderItem::Name() const {
    return QFileInfo(path_).fileName();
}

QString FolderItem::Extension() const {
    // Only the part after the last dot: "a.tar.gz" gives "gz".
    return QFileInfo(path_).suffix();
}

bool FolderItem::Exists() const {
    // Follows links, so a dangling link does not exist here; MoveTo therefore tests for links
    // separately.
    return IsValid() && QFileInfo::exists(path_);
}

bool FolderItem::Directory() const {
    return IsValid() && QFileInfo(path_).isDir();
}

bool FolderItem::IsReadable() const {
    return IsValid() && QFileInfo(path_).isReadable();
}

bool FolderItem::IsWriteable() const {
    return IsValid() && QFileInfo(path_).isWritable();
}

std::int64_t FolderItem::Length() const {
    const QFileInfo fi(path_);
    return IsValid() && fi.isFile() ? fi.size() : 0;
}

Date FolderItem::ModificationDate() const {
    const QFileInfo fi(path_);
    if (!IsValid() || !fi.exists())
        return Date::Now();
    return Date::FromQDateTime(fi.lastModified());
}

Date FolderItem::CreationDate() const {
    const QFileInfo fi(path_);
    if (!IsValid() || !fi.exists())
        return Date::Now();
    QDateTime t = fi.birthTime();
    // Not every file system records a birth time; the last metadata change stands in for it.
    if (!t.isValid())
        t = fi.metadataChangeTime();
    return Date::FromQDateTime(t);
}

FolderItem FolderItem::Child(const QString &name) const {
    // Holds the result directly inside this folder: a slash or ".." could lead elsewhere.
    if (!IsValid() || name.isEmpty() || name == "." || name == ".." || name.contains('/') ||
        name.contains(QChar(0)))
        return FolderItem();
    // Below the root this joins to "//name", which the constructor cleans to "/name".
    return FolderItem(path_ + "/" + name);
}

FolderItem FolderItem::Parent() const {
    if (!IsValid() || path_ == "/")
        return FolderItem();
    return FolderItem(QFileInfo(path_).absolutePath());
}

std::vector<FolderItem> FolderItem::Children() const {
    std::vector<FolderItem> out;
    if (!Directory())
        return out;
    // The System flag brings in pipes, sockets, device files and dangling links, which would
    // otherwise be left out.
    const QFileInfoList list = QDir(path_).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : list)
        out.emplace_back(fi.absoluteFilePath());
    return out;
}

bool FolderItem::CreateAsFolder() const {
    if (!IsValid())
        return false;
    if (!QDir().mkpath(path_)) {
        lastError_ = "Cannot create the folder " + path_;
        return false;
    }
    return true;
}

bool FolderItem::Delete() const {
    if (!IsValid())
        return false;
    const QFileInfo fi(path_);
    bool ok = false;
    // isDir follows links. Without the link test, a link to a folder would go to rmdir instead of
    // being removed as a file.
    if (fi.isDir() && !fi.isSymLink())
        ok = QDir().rmdir(path_);
    else
        ok = QFile::remove(path_);
    if (!ok)
        lastError_ = "Cannot delete " + path_;
    return ok;
}

bool FolderItem::DeleteRecursive() const {
    if (!IsValid())
        return false;
    const QFileInfo fi(path_);
    // A link to a folder goes on to Delete, which removes the link and leaves the folder's
    // contents alone.
    if (fi.isDir() && !fi.isSymLink()) {
        if (!QDir(path_).removeRecursively()) {
            lastError_ = "Cannot delete " + path_;
            return false;
        }
        return true;
    }
    return Delete();
}

bool FolderItem::MoveTo(const FolderItem &dest) {
    // A link moves as itself, also one to a file that is not there.
    const bool link = QFileInfo(path_).isSymLink();
    if (!IsValid() || !dest.IsValid() || (!Exists() && !link)) {
        lastError_ = "Nothing to move";
        return false;
    }
    // A dangling link counts as an existing target too, since rename would replace it.
    if (dest.Exists() || QFileInfo(dest.path_).isSymLink()) {
        lastError_ = "The target exists: " + dest.path_;
        return false;
    }
    // Links and special files need the plain rename, which moves the entry itself, while
    // QFile::rename may fall back to copying contents. NoRegularFile is also non-empty for a
    // folder, so folders take this way too. A plain rename fails across file systems.
    const bool ok =
        link || !NoRegularFile(path_).isEmpty()
            ? ::rename(QFile::encodeName(path_).constData(), QFile::encodeName(dest.path_).constData()) == 0
        : QFileInfo(path_).isDir() ? QDir().rename(path_, dest.path_)
                                   : QFile::rename(path_, dest.path_);
    if (!ok) {
        lastError_ = "Cannot move " + path_ + " to " + dest.path_;
        return false;
    }
    path_ = dest.path_;
    return true;
}

bool FolderItem::Rename(const QString &newName) {
    // The root has no parent, and a child of an invalid item is invalid, so renaming the root ends
    // in the same error as a bad name.
    const FolderItem dest = Parent().Child(newName);
    if (!dest.IsValid()) {
        lastError_ = "Invalid name: " + newName;
        return false;
    }
    return MoveTo(dest);
}

bool FolderItem::CopyTo(const FolderItem &dest) const {
    if (!IsValid() || !dest.IsValid())
        return false;
    const FolderItem target = dest.Directory() ? dest.Child(Name()) : dest;
    // Copying a file onto itself, or into the folder it is in, succeeds without writing.
    if (target.path_ == path_)
        return true;
    bool ok = false;
    // The whole file is held in memory. Folders are refused here, because ReadAll takes regular
    // files only.
    const QByteArray bytes = ReadAll(&ok);
    if (!ok)
        return false;
    if (!target.AtomicWrite(bytes)) {
        lastError_ = target.lastError_;
        return false;
    }
    // The copy gets the source's permissions plus owner write, so a copy of a read-only file can
    // be changed. The result is not looked at: the copy counts as done either way.
    QFile::setPermissions(target.path_, QFile::permissions(path_) | QFile::WriteOwner);
    return true;
}

QByteArray FolderItem::ReadAll(bool *ok) const {
    if (ok)
        *ok = false;
    if (const QString what = NoRegularFile(path_); !what.isEmpty()) {
        lastError_ = path_ + " is " + what;
        return QByteArray();
    }
    QFile f(path_);
    if (!IsValid() || !f.open(QIODevice::ReadOnly)) {
        lastError_ = "Cannot read " + path_;
        return QByteArray();
    }
    QByteArray b = f.readAll();
    // readAll returns what it got before an error; only this test tells a broken read from a short
    // or empty file.
    if (f.error() != QFileDevice::NoError) {
        lastError_ = f.errorString();
        return QByteArray();
    }
    if (ok)
        *ok = true;
    return b;
}

QString FolderItem::ReadAllText(bool *ok) const {
    // A failed read gives an empty text, just like an empty file; ok tells them apart.
    return QString::fromUtf8(ReadAll(ok));
}

bool FolderItem::WriteAllText(const QString &text) const {
    return AtomicWrite(text.toUtf8());
}

bool FolderItem::AtomicWrite(const QByteArray &bytes) const {
    if (!IsValid()) {
        lastError_ = "Invalid file";
        return false;
    }
    if (QFileInfo(path_).isDir()) {
        lastError_ = "A folder is in the way: " + path_;
        return false;
    }
    const WholeFileSave saved = WriteWholeFile(path_, bytes);
    if (!saved.ok()) {
        lastError_ = "Cannot write " + path_ + ": " + saved.error;
        return false;
    }
    return true;
}

bool FolderItem::AppendText(const QString &text) const {
    QFile f(path_);
    if (!IsValid() || !f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        lastError_ = "Cannot write " + path_;
        return false;
    }
    const QByteArray b = text.toUtf8();
    // Unlike the other writes this one extends the file in place. The flush pushes the buffered
    // bytes out, so that a failure there shows in the result.
    return f.write(b) == b.size() && f.flush();
}

} // namespace fw
