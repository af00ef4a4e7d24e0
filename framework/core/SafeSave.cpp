#include "framework/core/SafeSave.h"

#include "framework/core/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

QByteArray Enc(const QString &path) {
    return QFile::encodeName(path);
}

bool Exists(const QString &path) {
    struct stat st {};
    return ::lstat(Enc(path).constData(), &st) == 0;
}

std::function<bool(int)> &StepHook() {
    static std::function<bool(int)> hook;
    return hook;
}

bool Continue(int step) {
    return !StepHook() || StepHook()(step);
}

const char *const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QString TemporaryPrefix(const QString &path) {
    return "." + QFileInfo(path).fileName() + ".new-";
}

void RemoveWithJournals(const QString &path) {
    ::unlink(Enc(path).constData());
    for (const char *suffix : kJournalSuffixes)
        ::unlink(Enc(path + QLatin1String(suffix)).constData());
}

void SyncFolder(const QString &path) {
    const int fd =
        ::open(Enc(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames without replacing an existing file; false when `to` exists or the move fails.
bool MoveNoReplace(const QString &from, const QString &to) {
    const QByteArray f = Enc(from), t = Enc(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name, then the first one goes.
    if (::link(f.constData(), t.constData()) != 0)
        return false;
    ::unlink(f.constData());
    return true;
}

// Copies `from` to a new file `to` (never an existing one); for file systems without hard links.
bool CopyExclusive(const QString &from, const QString &to, mode_t mode) {
    const int in = ::open(Enc(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(Enc(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0 || ::write(out, buf, size_t(n)) != n) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(Enc(to).constData());
    return ok;
}

// Gives target a second name as its newest backup; the backup's name, empty on failure.
QString KeepAsBackup(const QString &target, mode_t mode) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = BackupName(target);
        if (::link(Enc(target).constData(), Enc(name).constData()) == 0)
            return name;
        if (errno == EEXIST)
            continue; // another save took the name meanwhile
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
            return QString();
        if (CopyExclusive(target, name, mode))
            return name;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

// Once every name up to kKeptBackups "x" is taken: the oldest backups go and the others
// move down, so the next backup again gets the name with kKeptBackups "x".
void PruneBackups(const QString &target) {
    if (BackupName(target).size() - target.size() <= kKeptBackups)
        return;
    QStringList kept = Backups(target);
    while (kept.size() > kKeptBackups - 1)
        ::unlink(Enc(kept.takeFirst()).constData());
    QString want = target;
    for (const QString &b : kept) {
        want += QLatin1Char('x');
        if (b != want)
            MoveNoReplace(b, want);
    }
}

// The temporary file of one save: created unique, locked while the save runs (so that a
// clean-up by another program leaves it alone), removed with its journals unless kept.
class TemporaryFile {
public:
    ~TemporaryFile() {
        if (fd_ < 0)
            return;
        if (!keep_)
            RemoveWithJournals(path_);
        ::close(fd_);
    }

    bool Create(const QString &target, QString &error) {
        const QString base = QFileInfo(target).absolutePath() + "/" + TemporaryPrefix(target) + "XXXXXX";
        for (int attempt = 0; attempt < 16; ++attempt) {
            QByteArray name = Enc(base);
            const int fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            // A clean-up that took the file between its creation and the lock: try a new one.
            struct stat byName {
            }, byFd{};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &byFd) == 0 &&
                ::stat(name.constData(), &byName) == 0 && byName.st_dev == byFd.st_dev &&
                byName.st_ino == byFd.st_ino) {
                fd_ = fd;
                path_ = QFile::decodeName(name);
                return true;
            }
            ::close(fd);
        }
        error = "no temporary file could be locked";
        return false;
    }

    QString Path() const { return path_; }
    bool Sync() const { return ::fsync(fd_) == 0; }

    // Writes all of bytes, syncs them to the disk and reads the file's size back; false
    // with errno set when any of it failed (a full disk shows at one of the three).
    bool WriteAll(const QByteArray &bytes, bool sync = true) const {
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            p += n;
            left -= n;
        }
        if (sync && !Sync())
            return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            return false;
        if (st.st_size != bytes.size()) {
            errno = EIO;
            return false;
        }
        return true;
    }
    void Keep() { keep_ = true; }
    void RemoveJournals() const {
        for (const char *suffix : kJournalSuffixes)
            ::unlink(Enc(path_ + QLatin1String(suffix)).constData());
    }

private:
    int fd_ = -1;
    QString path_;
    bool keep_ = false;
};

} // namespace

QString BackupName(const QString &path) {
    QString candidate = path + QLatin1Char('x');
    while (Exists(candidate))
        candidate += QLatin1Char('x');
    return candidate;
}

QStringList Backups(const QString &path) {
    QStringList out;
    const int room = NAME_MAX - int(Enc(QFileInfo(path).fileName()).size());
    QString candidate = path;
    for (int k = 1; k <= room; ++k) {
        candidate += QLatin1Char('x');
        if (Exists(candidate))
            out << candidate;
    }
    return out;
}

namespace {
// Serialises the backup-and-replace steps of all programs saving one file, so that backup
// rotation and the rename never interleave. The lock file lives in the runtime folder, named
// by the target's path, and stays (removing it would race).
class ReplaceLock {
public:
    explicit ReplaceLock(const QString &target) {
        const QByteArray key =
            QCryptographicHash::hash(Enc(QFileInfo(target).absoluteFilePath()), QCryptographicHash::Sha1)
                .toHex();
        fd_ = ::open(Enc(Paths::RuntimeFile("save-" + QString::fromLatin1(key) + ".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~ReplaceLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    ReplaceLock(const ReplaceLock &) = delete;
    ReplaceLock &operator=(const ReplaceLock &) = delete;

private:
    int fd_ = -1;
};

// Puts replacement in place of target, keeping the old target as a backup when asked.
ReplaceResult Replace(const QString &replacement, const QString &target, bool keepBackup, FileAccess access,
                      QString *backup, bool sync = true) {
    const ReplaceLock serialised(target);
    const QByteArray rep = Enc(replacement), tgt = Enc(target);
    struct stat st {};
    const bool hadTarget = ::stat(tgt.constData(), &st) == 0;
    if (access == FileAccess::OwnerOnly)
        ::chmod(rep.constData(), 0600);
    else
        ::chmod(rep.constData(), hadTarget ? (st.st_mode & 07777) : mode_t(DefaultFileMode()));
    QString kept;
    if (hadTarget && keepBackup) {
        PruneBackups(target);
        kept = KeepAsBackup(target, st.st_mode & 0777);
        if (backup)
            *backup = kept.isEmpty() ? BackupName(target) : kept;
        if (kept.isEmpty())
            return ReplaceResult::BackupFailed;
        if (!Continue(1))
            return ReplaceResult::Interrupted;
    }
    if (::rename(rep.constData(), tgt.constData()) != 0) {
        if (!kept.isEmpty())
            ::unlink(Enc(kept).constData()); // the old file is still in place
        return ReplaceResult::ReplaceFailed;
    }
    if (sync)
        SyncFolder(target);
    if (!Continue(2))
        return ReplaceResult::Interrupted;
    return ReplaceResult::Replaced;
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The common steps of a save: a temporary file beside path, filled by `fill` (false with the
// error set on failure), then put in place.
WholeFileSave Save(const QString &path, bool keepBackup, FileAccess access,
                   const std::function<bool(TemporaryFile &, QString &)> &fill, bool sync = true) {
    using Outcome = WholeFileSave::Outcome;
    WholeFileSave res;
    TemporaryFile tmp;
    if (!tmp.Create(path, res.error)) {
        res.outcome = Outcome::CreateFailed;
        return res;
    }
    if (!fill(tmp, res.error)) {
        res.outcome = Outcome::WriteFailed;
        return res;
    }
    QString backup;
    switch (Replace(tmp.Path(), path, keepBackup, access, &backup, sync)) {
    case ReplaceResult::Replaced:
        tmp.Keep();
        tmp.RemoveJournals();
        if (Exists(backup))
            res.backupPath = backup;
        return res;
    case ReplaceResult::Interrupted:
        tmp.Keep(); // as a crash would leave it
        res.outcome = Outcome::Interrupted;
        return res;
    case ReplaceResult::BackupFailed:
        res.outcome = Outcome::BackupFailed;
        res.backupPath = backup;
        res.error = QString::fromLocal8Bit(std::strerror(errno));
        return res;
    case ReplaceResult::ReplaceFailed:
        res.outcome = Outcome::ReplaceFailed;
        res.error = QString::fromLocal8Bit(std::strerror(errno));
        return res;
    }
    return res;
}

// The file a write of path reaches: a symbolic link's target (through a chain of them).
QString Followed(const QString &path) {
    QFileInfo fi(path);
    for (int hops = 0; hops < 40 && fi.isSymLink(); ++hops)
        fi = QFileInfo(fi.symLinkTarget());
    return fi.isSymLink() ? path : fi.absoluteFilePath();
}

bool FillWith(TemporaryFile &tmp, const QByteArray &bytes, QString &error, bool sync = true) {
    if (tmp.WriteAll(bytes, sync))
        return true;
    error = ErrnoText();
    return false;
}

} // namespace

ReplaceResult ReplaceKeepingBackup(const QString &replacement, const QString &target, QString *backup) {
    return Replace(replacement, target, true, FileAccess::Keep, backup);
}

WholeFileSave SaveWholeFile(const QString &path, const WholeFileWriter &write) {
    return Save(path, true, FileAccess::Keep, [&write](TemporaryFile &tmp, QString &error) {
        if (!write(tmp.Path(), error))
            return false;
        if (tmp.Sync())
            return true;
        error = ErrnoText();
        return false;
    });
}

WholeFileSave SaveWholeFile(const QString &path, const QByteArray &bytes) {
    return Save(path, true, FileAccess::Keep,
                [&bytes](TemporaryFile &tmp, QString &error) { return FillWith(tmp, bytes, error); });
}

WholeFileSave WriteWholeFile(const QString &path, const QByteArray &bytes, FileAccess access,
                             Durability durability) {
    const bool sync = durability == Durability::Synced;
    return Save(
        Followed(path), false, access,
        [&bytes, sync](TemporaryFile &tmp, QString &error) { return FillWith(tmp, bytes, error, sync); },
        sync);
}

QStringList TemporaryFiles(const QString &path) {
    const QFileInfo fi(path);
    const QString prefix = TemporaryPrefix(path);
    QStringList out;
    const QStringList names =
        QDir(fi.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &n : names)
        if (n.startsWith(prefix))
            out << fi.absolutePath() + "/" + n;
    return out;
}

QStringList RemoveStaleTemporaryFiles(const QString &path) {
    QStringList removed;
    if (!Exists(path))
        return removed; // then they may hold the newest version there is
    auto isJournal = [](const QString &p) {
        for (const char *suffix : kJournalSuffixes)
            if (p.endsWith(QLatin1String(suffix)))
                return true;
        return false;
    };
    const QStringList all = TemporaryFiles(path);
    for (const QString &p : all) {
        if (isJournal(p))
            continue;
        const int fd = ::open(Enc(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A running save holds its file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            RemoveWithJournals(p);
            removed << p;
        }
        ::close(fd);
    }
    // Journals whose file is gone.
    for (const QString &p : all) {
        if (!isJournal(p) || !Exists(p))
            continue;
        QString base = p;
        for (const char *suffix : kJournalSuffixes)
            if (base.endsWith(QLatin1String(suffix)))
                base.chop(int(std::strlen(suffix)));
        if (!Exists(base) && ::unlink(Enc(p).constData()) == 0)
            removed << p;
    }
    return removed;
}

unsigned DefaultFileMode() {
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666u & ~mask;
        }
    }
    // Without /proc: read the mask by setting it (briefly) and back.
    static QMutex lock;
    QMutexLocker guard(&lock);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}

QString SetAsideName(const QString &path, const QString &suffix) {
    QString candidate = path + suffix;
    for (int n = 2; Exists(candidate); ++n)
        candidate = path + suffix + QString::number(n);
    return candidate;
}

void SetReplaceStepHook(std::function<bool(int step)> hook) {
    StepHook() = std::move(hook);
}

} // namespace fw
