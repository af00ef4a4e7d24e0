// A file or folder by path (it need not exist).
#pragma once

#include "framework/core/Date.h"
#include "framework/core/SafeSave.h" // backups and whole-file saves

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace fw {

// What the file at path is when something is there that is no regular file ("a named pipe",
// "a folder", "a socket", "a device file"), links followed; empty for a regular file or nothing.
// Such a file is never opened by a program that wants a file's bytes: a named pipe would keep it
// waiting for a writer that never comes.
QString NoRegularFile(const QString &path);

class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(const QString &path);

    bool IsValid() const { return !path_.isEmpty(); } // false for a refused Child name
    QString Path() const { return path_; }            // absolute, cleaned
    QString NativePath() const { return path_; }
    QString Name() const;      // last component
    QString Extension() const; // "txt" for "a.txt", "" when none
    bool Exists() const;
    bool Directory() const;
    bool IsReadable() const;
    bool IsWriteable() const;
    std::int64_t Length() const;   // bytes; 0 for a folder or a missing file
    Date ModificationDate() const; // local zone; Now() when missing
    Date CreationDate() const;

    // A child by one name component. Names with "/" or NUL, ".", ".." and "" are
    // refused: the result is invalid (IsValid() false) and every operation on it fails.
    FolderItem Child(const QString &name) const;
    FolderItem Parent() const;
    // Children sorted by name (hidden files included, "." and ".." not).
    std::vector<FolderItem> Children() const;
    int Count() const { return static_cast<int>(Children().size()); }

    bool CreateAsFolder() const; // with missing parents; true when it exists afterwards
    // Deletes a file or an empty folder.
    bool Delete() const;
    // Deletes a folder with everything in it (or a file).
    bool DeleteRecursive() const;
    // Moves/renames to dest (a full path). Fails when dest exists.
    bool MoveTo(const FolderItem &dest);
    // New name in the same folder (one name component). Fails when it exists.
    bool Rename(const QString &newName);
    // Copies a file to dest (a file path, or an existing folder to copy into).
    // Replaces an existing file at dest atomically.
    bool CopyTo(const FolderItem &dest) const;

    // Refused (LastError) for what is no regular file (NoRegularFile).
    QByteArray ReadAll(bool *ok = nullptr) const;
    QString ReadAllText(bool *ok = nullptr) const; // UTF-8
    // Both writes go through AtomicWrite.
    bool WriteAllText(const QString &text) const; // UTF-8
    // Writes to a temporary file beside the target, flushes it to disk and renames
    // it into place; on failure the old file stays untouched.
    bool AtomicWrite(const QByteArray &bytes) const;
    bool AppendText(const QString &text) const; // for logs; creates the file

    QString LastError() const { return lastError_; }

    bool operator==(const FolderItem &o) const { return path_ == o.path_; }

private:
    QString path_;
    mutable QString lastError_;
};

} // namespace fw
