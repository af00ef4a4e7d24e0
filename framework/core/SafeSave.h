// Saving a file whole without ever losing it.
//
// A save writes the complete new contents under a unique temporary name beside the file
// ("." + name + ".new-XXXXXX", locked while the save runs), then puts it in place: the old
// file first gets a second name as the newest backup (a hard link: no copy, no moment
// without a file under the real name), then the new file is renamed over the real name.
// Backups are named path + "x", "xx", ...; at most kKeptBackups are kept, the oldest go.
//
// WriteWholeFile is the plain rewrite of a file (preferences, definitions, exports): the
// same temporary file, checked as written, renamed over the file without a backup.
#pragma once

#include <QByteArray>

#include <QString>
#include <QStringList>

#include <functional>

namespace fw {

inline constexpr int kKeptBackups = 10;

// The first free backup name of a file: path + "x", "xx", ... (never an existing file).
QString BackupName(const QString &path);
// The backups of path that exist, fewest "x" (oldest) first.
QStringList Backups(const QString &path);

// Puts a finished replacement file in place of target. The old target stays as the newest
// backup (its name in *backup), and the replacement takes the old file's permission bits
// (a new file gets DefaultFileMode()). Only with Replaced has anything changed: a failure
// leaves target as it was and removes the backup name it made.
enum class ReplaceResult { Replaced, BackupFailed, ReplaceFailed, Interrupted };
ReplaceResult ReplaceKeepingBackup(const QString &replacement, const QString &target,
                                   QString *backup = nullptr);

struct WholeFileSave {
    enum class Outcome { Saved, CreateFailed, WriteFailed, BackupFailed, ReplaceFailed, Interrupted };
    Outcome outcome = Outcome::Saved;
    QString error;      // what went wrong, for the operator's message
    QString backupPath; // where the previous file is kept; empty when there was none
    bool ok() const { return outcome == Outcome::Saved; }
};

// Writes path anew: `write` fills the temporary file it is given (false with `error` set on
// failure), then ReplaceKeepingBackup puts it in place. A failed or aborted save (an
// exception included) removes its temporary file and the file's journals.
using WholeFileWriter = std::function<bool(const QString &tempPath, QString &error)>;
WholeFileSave SaveWholeFile(const QString &path, const WholeFileWriter &write);

// SaveWholeFile with the complete new contents given as bytes.
WholeFileSave SaveWholeFile(const QString &path, const QByteArray &bytes);

// Who may read a file that WriteWholeFile writes.
enum class FileAccess {
    Keep,      // an existing file keeps its permission bits; a new one gets DefaultFileMode()
    OwnerOnly, // 0600, for a new file and an existing one alike
};

// Whether a whole-file write reaches the disk before it returns (Synced), or is left to the page
// cache (Unsynced: for a program's own record that is only a hint; a crash may leave the old file,
// none, or one whose bytes never reached the disk, which its reader must tell from a record).
enum class Durability { Synced, Unsynced };

// Writes bytes as the whole new contents of path, keeping no backup: into a temporary file
// beside it, checked as written (every byte taken, synced to the disk, its size read back),
// then renamed over path. A symbolic link is followed: its target gets the new contents.
// Any failure (a full disk among them) leaves path as it was, with the reason in `error`.
WholeFileSave WriteWholeFile(const QString &path, const QByteArray &bytes,
                             FileAccess access = FileAccess::Keep,
                             Durability durability = Durability::Synced);

// Temporary files of saves of path (finished or not, journals included).
QStringList TemporaryFiles(const QString &path);
// Removes the temporary files of path that no running save holds; returns their paths.
// Nothing is removed while path itself is missing: they may hold the newest version.
QStringList RemoveStaleTemporaryFiles(const QString &path);

// Permission bits for a new file: 0666 less the operator's umask.
unsigned DefaultFileMode();

// A free name to set a damaged file aside under: path + suffix, then path + suffix + "2", ...
QString SetAsideName(const QString &path, const QString &suffix);

// For tests: called after each step of ReplaceKeepingBackup (1: the old file is kept as a
// backup, 2: the new file is in place). Returning false stops the replace right there and
// leaves every file as a crash at that moment would. An empty function removes the hook.
void SetReplaceStepHook(std::function<bool(int step)> hook);

} // namespace fw
