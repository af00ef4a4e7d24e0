#include "framework/core/DatabaseJournal.h"

#include "framework/core/Database.h"
#include "framework/core/RollbackJournal.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

namespace {

struct FileId {
    std::uint64_t dev = 0, ino = 0;
    bool operator==(const FileId &o) const = default;
    bool operator<(const FileId &o) const { return std::pair(dev, ino) < std::pair(o.dev, o.ino); }
};

FileId IdOf(const struct stat &st) {
    return FileId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::optional<FileId> IdOf(const QByteArray &path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return IdOf(st);
}

struct OpenFile {
    QByteArray path; // as the first connection named it
    int connections = 0;
};

// Never destroyed: connections held by globals close after the function statics are gone.
std::mutex &Lock() {
    static auto *m = new std::mutex;
    return *m;
}
std::map<FileId, OpenFile> &OpenFiles() {
    static auto *files = new std::map<FileId, OpenFile>;
    return *files;
}
// The files in rollback mode open here, by SQLite's full path, with their number of connections.
std::map<QByteArray, int> &RollbackFiles() {
    static auto *files = new std::map<QByteArray, int>;
    return *files;
}
// Journals rolled back into or set aside beside a database, by SQLite's full path of the database.
std::map<QByteArray, std::uint64_t> &Recoveries() {
    static auto *counts = new std::map<QByteArray, std::uint64_t>;
    return *counts;
}
void NoteRecovery(const QByteArray &database) {
    std::lock_guard<std::mutex> guard(Lock());
    ++Recoveries()[database];
}

ForeignJournalHandler &Handler() {
    static auto *h = new ForeignJournalHandler;
    return *h;
}

// A file as it lies under its name: a file put in place of one removed may get its number again,
// not its size and the time it was written. (Not the time of its last change of any kind: a
// connection opening a journal as root sets its owner.)
struct Lying {
    FileId id;
    std::int64_t written = 0; // ns
    std::int64_t size = 0;
    bool operator==(const Lying &o) const = default;
};
Lying LyingOf(const struct stat &st) {
    return Lying{IdOf(st), std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                 std::int64_t(st.st_size)};
}

// Files beside a database that could not be moved aside, by path, each told once: told again only
// once another file lies there. For a rollback journal, why its database is not written meanwhile.
struct Unmoved {
    Lying file;
    QString blocks;
};
std::map<QByteArray, Unmoved> &UnmovedFiles() {
    static auto *files = new std::map<QByteArray, Unmoved>;
    return *files;
}

// One look at a time at the files beside databases: two connections that find the same file
// move it and tell it once.
std::mutex &LookLock() {
    static auto *m = new std::mutex;
    return *m;
}

// The note of the unmoved file at path when the file lying there now is that one; a note of a
// file gone is dropped. Under Lock.
const Unmoved *FindUnmoved(const QByteArray &path, std::optional<Lying> now) {
    auto it = UnmovedFiles().find(path);
    if (it == UnmovedFiles().end())
        return nullptr;
    if (!now || !(it->second.file == *now)) {
        UnmovedFiles().erase(it);
        return nullptr;
    }
    return &it->second;
}

bool EndsWith(const char *name, size_t n, const char *suffix) {
    const size_t k = std::strlen(suffix);
    return n > k && std::strcmp(name + n - k, suffix) == 0;
}

// What the file is, in words, when it is no regular file; empty for a regular file.
QString WhatIs(const QByteArray &path, const struct stat &st) {
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe (fifo)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device file");
    if (S_ISLNK(st.st_mode)) {
        const QString link =
            QStringLiteral("a symbolic link to ") + QFile::symLinkTarget(QFile::decodeName(path));
        struct stat target {};
        return ::stat(path.constData(), &target) == 0 ? link
                                                      : link + QStringLiteral(", which does not exist");
    }
    return QStringLiteral("no regular file");
}

// The name "X-wal.foreign", or with a number where that is taken.
QString FreeName(const QString &path) {
    QString name = path + QStringLiteral(".foreign");
    for (int i = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++i)
        name = path + QStringLiteral(".foreign.") + QString::number(i);
    return name;
}

// Moves the file at path aside as "<path>.foreign": true and *to, or false and *error. A file gone
// meanwhile (another program moved it) is neither: false and no error.
bool MoveAside(const QString &path, QString *to, QString *error) {
    const QString aside = FreeName(path);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
        *to = aside;
        return true;
    }
    if (errno != ENOENT)
        *error = QStringLiteral("can't move ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Why a write is refused while the rollback journal f found lies beside its database.
QString BlocksText(const ForeignJournal &f) {
    const QString name = QFileInfo(f.database).fileName();
    return QLatin1Char('"') + QFileInfo(f.file).fileName() + QStringLiteral("\" beside \"") + name +
           QStringLiteral("\" is ") +
           (f.what.isEmpty() ? QStringLiteral("a journal of another file") : f.what) +
           QStringLiteral(" and could not be moved aside (") + f.error +
           QStringLiteral("): nothing is written to \"") + name +
           QStringLiteral("\" while it lies there. Remove it from the folder.");
}

// Moves the file found (f.file, as it lies) aside. One gone meanwhile is no longer found; one that
// stays is noted, and told only the first time. Under LookLock.
void SetAside(ForeignJournal &f, Lying id) {
    const QByteArray path = QFile::encodeName(f.file);
    const bool moved = MoveAside(f.file, &f.fileTo, &f.error);
    if (moved && f.rollback)
        NoteRecovery(QFile::encodeName(f.database));
    std::lock_guard<std::mutex> guard(Lock());
    if (moved || f.error.isEmpty()) {
        UnmovedFiles().erase(path);
        if (!moved)
            f.file.clear(); // gone: nothing to tell
        return;
    }
    f.toldBefore = FindUnmoved(path, id) != nullptr;
    UnmovedFiles()[path] = Unmoved{id, f.rollback ? BlocksText(f) : QString()};
}

// A "-journal" that is no regular file (st its lstat): moved aside, or noted.
ForeignJournal SetAsideOddJournal(const QByteArray &journal, const struct stat &st) {
    ForeignJournal f;
    f.rollback = true;
    f.file = QFile::decodeName(journal);
    f.database = f.file.chopped(8);
    f.what = WhatIs(journal, st);
    SetAside(f, LyingOf(st));
    return f;
}

// ---- the file system of this program's connections ---------------------------------------

sqlite3_vfs *base = nullptr;

// What the files below that no other connection shares and that nothing syncs do alike.
int NoSync(sqlite3_file *, int) {
    return SQLITE_OK;
}
int NoLock(sqlite3_file *, int) {
    return SQLITE_OK;
}
int NoReserved(sqlite3_file *, int *out) {
    *out = 0;
    return SQLITE_OK;
}
int NoControl(sqlite3_file *, int, void *) {
    return SQLITE_NOTFOUND;
}
int Sector512(sqlite3_file *) {
    return 512;
}

// A journal with nothing in it: what a connection that looks for a hot journal gets in place of
// one that is not its file's own (SQLite then rolls nothing back).
int EmptyClose(sqlite3_file *) {
    return SQLITE_OK;
}
int EmptyRead(sqlite3_file *, void *buf, int n, sqlite3_int64) {
    std::memset(buf, 0, size_t(n));
    return SQLITE_IOERR_SHORT_READ;
}
int EmptyWrite(sqlite3_file *, const void *, int, sqlite3_int64) {
    return SQLITE_IOERR_WRITE;
}
int EmptyTruncate(sqlite3_file *, sqlite3_int64) {
    return SQLITE_OK;
}
int EmptySize(sqlite3_file *, sqlite3_int64 *size) {
    *size = 0;
    return SQLITE_OK;
}
int EmptyCharacteristics(sqlite3_file *) {
    return 0;
}
const sqlite3_io_methods kEmptyJournal = {
    .iVersion = 1,
    .xClose = EmptyClose,
    .xRead = EmptyRead,
    .xWrite = EmptyWrite,
    .xTruncate = EmptyTruncate,
    .xSync = NoSync,
    .xFileSize = EmptySize,
    .xLock = NoLock,
    .xUnlock = NoLock,
    .xCheckReservedLock = NoReserved,
    .xFileControl = NoControl,
    .xSectorSize = Sector512,
    .xDeviceCharacteristics = EmptyCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int OpenEmpty(sqlite3_file *file, int flags, int *outFlags) {
    file->pMethods = &kEmptyJournal;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

// The database file, opened read-only through a file of SQLite's own (a descriptor opened and
// closed here would drop the locks of this process's connections to it).
class DatabaseFileReader {
public:
    explicit DatabaseFileReader(const QByteArray &database) : buffer_(new char[size_t(base->szOsFile)]()) {
        auto *file = File();
        int out = 0;
        open_ = base->xOpen(base, database.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB,
                            &out) == SQLITE_OK &&
                file->pMethods && file->pMethods->xFileSize(file, &size_) == SQLITE_OK;
    }
    ~DatabaseFileReader() {
        if (File()->pMethods)
            File()->pMethods->xClose(File());
    }
    DatabaseFileReader(const DatabaseFileReader &) = delete;
    DatabaseFileReader &operator=(const DatabaseFileReader &) = delete;
    bool IsOpen() const { return open_; }
    sqlite3_int64 Size() const { return size_; }
    ReadAt Reader() {
        return [this](std::int64_t offset, char *buf, int n) {
            return open_ && File()->pMethods->xRead(File(), buf, n, offset) == SQLITE_OK;
        };
    }

private:
    sqlite3_file *File() const { return reinterpret_cast<sqlite3_file *>(buffer_.get()); }
    std::unique_ptr<char[]> buffer_;
    bool open_ = false;
    sqlite3_int64 size_ = 0;
};

// ---- a database image checked in place ----------------------------------------------------

// What a check reads as its database: an image read through a ReadAt, on this thread.
struct Image {
    const ReadAt *read = nullptr;
    std::int64_t size = 0;
};
thread_local const Image *checkedImage = nullptr;

struct ImageFile {
    sqlite3_file base;
    const ReadAt *read;
    std::int64_t size;
};

int ImageClose(sqlite3_file *) {
    return SQLITE_OK;
}
int ImageRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 offset) {
    const auto *file = reinterpret_cast<ImageFile *>(f);
    auto *out = static_cast<char *>(buf);
    const int there = int(std::clamp<std::int64_t>(file->size - offset, 0, n));
    if (there > 0 && !(*file->read)(offset, out, there))
        return SQLITE_IOERR_READ;
    std::memset(out + there, 0, size_t(n - there));
    // Read as a file in rollback mode: the journal mode says nothing of what the file holds.
    for (const std::int64_t at : {18, 19})
        if (at >= offset && at < offset + there && (out[at - offset] == 1 || out[at - offset] == 2))
            out[at - offset] = 1;
    return there == n ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}
int ImageWrite(sqlite3_file *, const void *, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int ImageTruncate(sqlite3_file *, sqlite3_int64) {
    return SQLITE_READONLY;
}
int ImageSize(sqlite3_file *f, sqlite3_int64 *size) {
    *size = reinterpret_cast<ImageFile *>(f)->size;
    return SQLITE_OK;
}
int ImageCharacteristics(sqlite3_file *) {
    return SQLITE_IOCAP_IMMUTABLE;
}
const sqlite3_io_methods kImageFile = {
    .iVersion = 1,
    .xClose = ImageClose,
    .xRead = ImageRead,
    .xWrite = ImageWrite,
    .xTruncate = ImageTruncate,
    .xSync = NoSync,
    .xFileSize = ImageSize,
    .xLock = NoLock,
    .xUnlock = NoLock,
    .xCheckReservedLock = NoReserved,
    .xFileControl = NoControl,
    .xSectorSize = Sector512,
    .xDeviceCharacteristics = ImageCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int ImageOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !checkedImage)
        return base->xOpen(base, name, file, flags, outFlags); // temporary files
    auto *image = reinterpret_cast<ImageFile *>(file);
    image->base.pMethods = &kImageFile;
    image->read = checkedImage->read;
    image->size = checkedImage->size;
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}
// An image has no journal and no write-ahead log beside it.
int ImageAccess(sqlite3_vfs *, const char *name, int flags, int *out) {
    const size_t n = std::strlen(name);
    if (EndsWith(name, n, "-journal") || EndsWith(name, n, "-wal") || EndsWith(name, n, "-shm")) {
        *out = 0;
        return SQLITE_OK;
    }
    return base->xAccess(base, name, flags, out);
}
int ImageFullPathname(sqlite3_vfs *, const char *name, int n, char *out) {
    sqlite3_snprintf(n, out, "%s", name);
    return SQLITE_OK;
}

sqlite3_vfs *Vfs();

const char *ImageVfs() {
    static sqlite3_vfs *vfs = [] {
        Vfs(); // sets base
        auto *v = new sqlite3_vfs(*base);
        v->zName = "fw-image";
        v->szOsFile = std::max<int>(base->szOsFile, int(sizeof(ImageFile)));
        v->xOpen = &ImageOpen;
        v->xAccess = &ImageAccess;
        v->xFullPathname = &ImageFullPathname;
        v->pNext = nullptr;
        sqlite3_vfs_register(v, 0);
        return v;
    }();
    return vfs->zName;
}

// SQLite's integrity check of the image: empty when it is sound, else its first finding.
QString CheckImage(const ReadAt &read, std::int64_t size) {
    const Image image{&read, size};
    checkedImage = &image;
    sqlite3 *db = nullptr;
    QString found;
    int rc = sqlite3_open_v2("image", &db, SQLITE_OPEN_READONLY, ImageVfs());
    if (rc == SQLITE_OK)
        DefendConnection(db);
    sqlite3_stmt *st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            found = QString::fromUtf8(text ? text : "");
            if (found == QLatin1String("ok"))
                found.clear();
        } else {
            found = QString::fromUtf8(sqlite3_errmsg(db));
        }
    } else {
        found = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("it can't be read");
    }
    if (st)
        sqlite3_finalize(st);
    sqlite3_close_v2(db);
    checkedImage = nullptr;
    return found;
}

// The last judgement, by the journal and the database as they lay: SQLite opens a hot journal
// twice (to see that it is hot, then to roll it back), and the second look finds what the first did.
struct Judged {
    Lying journal, database;
    JournalJudgement judgement;
};
std::optional<Judged> &LastJudged() {
    static auto *last = new std::optional<Judged>;
    return *last;
}

// Whose journal the file opened as a journal (of the database at its name less "-journal") is.
// Under LookLock.
JournalJudgement Judge(sqlite3_file *journal, const QByteArray &database, const Lying &journalLies) {
    struct stat st {};
    const std::optional<Lying> databaseLies =
        ::stat(database.constData(), &st) == 0 ? std::optional<Lying>(LyingOf(st)) : std::nullopt;
    if (const std::optional<Judged> &last = LastJudged();
        last && databaseLies && last->journal == journalLies && last->database == *databaseLies)
        return last->judgement;
    sqlite3_int64 size = 0;
    DatabaseFileReader file(database);
    if (journal->pMethods->xFileSize(journal, &size) != SQLITE_OK || !file.IsOpen())
        return {}; // read as SQLite would: it finds no journal to roll back
    const ReadAt read = [journal](std::int64_t offset, char *buf, int n) {
        return journal->pMethods->xRead(journal, buf, n, offset) == SQLITE_OK;
    };
    const JournalJudgement j = JudgeJournal(read, size, file.Reader(), file.Size(), &CheckImage);
    if (databaseLies)
        LastJudged() = Judged{journalLies, *databaseLies, j};
    return j;
}

// SQLite asks whether "X-wal" exists at the start of every transaction on a file in rollback
// mode, and takes it in when it does: for a file open here in rollback mode it does not. A
// "-journal" that is no regular file does not exist either: it is moved aside and told, and a
// connection never opens it (a fifo would keep it waiting).
int Access(sqlite3_vfs *, const char *name, int flags, int *out) {
    const size_t n = std::strlen(name);
    if (flags == SQLITE_ACCESS_EXISTS && EndsWith(name, n, "-journal")) {
        struct stat st {};
        if (::lstat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
            ForeignJournal f;
            {
                std::lock_guard<std::mutex> look(LookLock());
                f = SetAsideOddJournal(QByteArray(name, qsizetype(n)), st);
            }
            TellForeignJournal(f);
            *out = 0;
            return SQLITE_OK;
        }
    }
    const int rc = base->xAccess(base, name, flags, out);
    if (rc != SQLITE_OK || !*out || flags != SQLITE_ACCESS_EXISTS)
        return rc;
    if (EndsWith(name, n, "-wal")) {
        std::lock_guard<std::mutex> guard(Lock());
        if (RollbackFiles().count(QByteArray(name, qsizetype(n - 4))))
            *out = 0;
    }
    return rc;
}

// A connection opens a rollback journal to see whether it is hot (when no other holds the file's
// write lock), to roll it back, or, as a writer, to write its own. A journal to roll back is
// rolled back only when it is its file's own; any other is moved aside and told, and the
// connection gets a journal with nothing in it. A writer never writes a journal through anything
// but a regular file, nor into a journal of another file that could not be moved aside.
int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    if (!name || !(flags & SQLITE_OPEN_MAIN_JOURNAL))
        return base->xOpen(base, name, file, flags, outFlags);
    const QByteArray journal(name);
    struct stat st {};
    const bool there = ::lstat(journal.constData(), &st) == 0;
    if (there) {
        std::lock_guard<std::mutex> guard(Lock());
        if (FindUnmoved(journal, LyingOf(st)))
            return flags & SQLITE_OPEN_CREATE ? SQLITE_CANTOPEN : OpenEmpty(file, flags, outFlags);
    }
    if (there && !S_ISREG(st.st_mode)) {
        if (flags & SQLITE_OPEN_CREATE)
            return SQLITE_CANTOPEN;
        ForeignJournal f;
        {
            std::lock_guard<std::mutex> look(LookLock());
            f = SetAsideOddJournal(journal, st);
        }
        TellForeignJournal(f);
        return OpenEmpty(file, flags, outFlags);
    }
    const int rc = base->xOpen(base, name, file, flags, outFlags);
    if (rc != SQLITE_OK || (flags & SQLITE_OPEN_CREATE) || !there)
        return rc;
    ForeignJournal f;
    {
        std::lock_guard<std::mutex> look(LookLock());
        const JournalJudgement j = Judge(file, journal.chopped(8), LyingOf(st));
        if (j.owner == JournalOwner::Own && (flags & SQLITE_OPEN_READWRITE))
            NoteRecovery(journal.chopped(8)); // SQLite rolls it back now
        if (j.owner == JournalOwner::Own || j.owner == JournalOwner::NotHot)
            return rc;
        file->pMethods->xClose(file);
        file->pMethods = nullptr;
        f.rollback = true;
        f.file = QFile::decodeName(journal);
        f.database = f.file.chopped(8);
        f.why = j.why;
        f.undecided = j.owner == JournalOwner::Undecided;
        SetAside(f, LyingOf(st));
    }
    TellForeignJournal(f);
    return OpenEmpty(file, flags, outFlags);
}

// A rollback journal that was moved aside meanwhile is gone as SQLite wants it; one of another file
// that could not be moved is left where it is.
int Delete(sqlite3_vfs *, const char *name, int syncDir) {
    const size_t n = std::strlen(name);
    if (EndsWith(name, n, "-journal")) {
        std::lock_guard<std::mutex> guard(Lock());
        struct stat st {};
        if (::lstat(name, &st) == 0 && FindUnmoved(QByteArray(name, qsizetype(n)), LyingOf(st)))
            return SQLITE_OK;
    }
    const int rc = base->xDelete(base, name, syncDir);
    return rc == SQLITE_IOERR_DELETE_NOENT && EndsWith(name, n, "-journal") ? SQLITE_OK : rc;
}

sqlite3_vfs *Vfs() {
    static sqlite3_vfs *vfs = [] {
        base = sqlite3_vfs_find(nullptr);
        auto *v = new sqlite3_vfs(*base); // the system's own, but for these
        v->zName = "fw-rollback";
        v->xAccess = &Access;
        v->xOpen = &Open;
        v->xDelete = &Delete;
        v->pNext = nullptr;
        sqlite3_vfs_register(v, 0);
        return v;
    }();
    return vfs;
}

QString ResolvedPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

const char *RollbackOnlyVfs() {
    return Vfs()->zName;
}

FileJournal JournalOfFile(const QString &path) {
    // Read through SQLite: a descriptor of the file opened and closed here would drop the locks
    // of this process's connections to it.
    sqlite3 *db = nullptr;
    FileJournal kind = FileJournal::Unknown;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, RollbackOnlyVfs()) ==
        SQLITE_OK) {
        sqlite3_file *file = nullptr;
        unsigned char header[100] = {};
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods && file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
            std::memcmp(header, "SQLite format 3", 16) == 0) {
            if (header[18] == 1 && header[19] == 1)
                kind = FileJournal::Rollback;
            else if (header[18] == 2 && header[19] == 2)
                kind = FileJournal::Wal;
        }
    }
    sqlite3_close_v2(db);
    return kind;
}

ForeignJournal SetAsideForeignJournal(const QString &given, bool resolved) {
    ForeignJournal f;
    const QString path = resolved ? given : ResolvedPath(given);
    const QString wal = path + QStringLiteral("-wal");
    const QByteArray walName = QFile::encodeName(wal);
    struct stat st {};
    if (::lstat(walName.constData(), &st) != 0) {
        std::lock_guard<std::mutex> guard(Lock());
        FindUnmoved(walName, std::nullopt);
        return f;
    }
    // A write-ahead log of the file's own: another program switched it to WAL mode.
    if (JournalOfFile(path) != FileJournal::Rollback)
        return f;
    std::lock_guard<std::mutex> look(LookLock());
    f.database = path;
    f.file = wal;
    f.what = WhatIs(walName, st);
    SetAside(f, LyingOf(st));
    if (!f.Found())
        return f;
    const QString shm = path + QStringLiteral("-shm");
    if (::lstat(QFile::encodeName(shm).constData(), &st) == 0) {
        f.shm = shm;
        QString error;
        if (!MoveAside(shm, &f.shmTo, &error) && f.error.isEmpty() && !f.toldBefore)
            f.error = error;
    }
    return f;
}

QString JournalBlocksWrites(const QString &sqlitePath) {
    const QByteArray journal = QFile::encodeName(sqlitePath + QStringLiteral("-journal"));
    struct stat st {};
    if (::lstat(journal.constData(), &st) != 0) {
        std::lock_guard<std::mutex> guard(Lock());
        FindUnmoved(journal, std::nullopt);
        return {};
    }
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (const Unmoved *u = FindUnmoved(journal, LyingOf(st)))
            return u->blocks;
    }
    if (S_ISREG(st.st_mode))
        return {}; // a writer's, or one its file's next reader judges
    ForeignJournal f;
    {
        std::lock_guard<std::mutex> look(LookLock());
        f = SetAsideOddJournal(journal, st);
    }
    TellForeignJournal(f);
    return f.Found() && f.fileTo.isEmpty() ? BlocksText(f) : QString();
}

std::uint64_t JournalsRecovered(const QString &sqlitePath) {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Recoveries().find(QFile::encodeName(sqlitePath));
    return it == Recoveries().end() ? 0 : it->second;
}

void SetForeignJournalHandler(ForeignJournalHandler handler) {
    std::lock_guard<std::mutex> guard(Lock());
    Handler() = std::move(handler);
}

void TellForeignJournal(const ForeignJournal &found) {
    ForeignJournalHandler h;
    {
        std::lock_guard<std::mutex> guard(Lock());
        h = Handler();
    }
    if (h && found.Found() && !found.toldBefore)
        h(found);
}

OpenFileMark::OpenFileMark(const QString &path, const QByteArray &sqlitePath) : sqlitePath_(sqlitePath) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0)
        return;
    const std::optional<FileId> id = IdOf(st);
    mode_ = unsigned(st.st_mode & 07777);
    std::lock_guard<std::mutex> guard(Lock());
    OpenFile &f = OpenFiles()[*id];
    if (f.connections++ == 0)
        f.path = encoded;
    dev_ = id->dev;
    ino_ = id->ino;
    marked_ = true;
}

OpenFileMark::~OpenFileMark() {
    SetRollback(false);
    if (!marked_)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    auto it = OpenFiles().find(FileId{dev_, ino_});
    if (it != OpenFiles().end() && --it->second.connections <= 0)
        OpenFiles().erase(it);
}

void OpenFileMark::SetRollback(bool rollback) {
    if (rollback == rollback_ || sqlitePath_.isEmpty())
        return;
    rollback_ = rollback;
    std::lock_guard<std::mutex> guard(Lock());
    int &n = RollbackFiles()[sqlitePath_];
    n += rollback ? 1 : -1;
    if (n <= 0)
        RollbackFiles().erase(sqlitePath_);
}

bool OpenFileMark::Replaced() const {
    if (!marked_ || sqlitePath_.isEmpty())
        return false;
    struct stat st {};
    if (::stat(sqlitePath_.constData(), &st) != 0 || !(IdOf(st) == FileId{dev_, ino_}))
        return true;
    mode_ = unsigned(st.st_mode & 07777);
    return false;
}

int ConnectionsTo(const QString &path) {
    const std::optional<FileId> id = IdOf(QFile::encodeName(path));
    if (!id)
        return 0;
    std::lock_guard<std::mutex> guard(Lock());
    auto it = OpenFiles().find(*id);
    return it == OpenFiles().end() ? 0 : it->second.connections;
}

OpenHere OpenedHere(const QString &path) {
    const std::optional<FileId> id = IdOf(QFile::encodeName(path));
    if (!id)
        return OpenHere::No;
    std::lock_guard<std::mutex> guard(Lock());
    for (const auto &[file, f] : OpenFiles()) {
        if (file == *id)
            return OpenHere::Database;
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            if (IdOf(f.path + suffix) == id)
                return OpenHere::Journal;
    }
    return OpenHere::No;
}

QStringList ProgramsHolding(const QString &path) {
    const std::optional<FileId> id = IdOf(QFile::encodeName(path));
    if (!id)
        return {};
    QStringList names;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return names;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    while (const dirent *process = ::readdir(proc)) {
        if (process->d_name[0] < '0' || process->d_name[0] > '9' || self == process->d_name)
            continue;
        const QByteArray dir = QByteArray("/proc/") + process->d_name;
        DIR *fds = ::opendir((dir + "/fd").constData());
        if (!fds)
            continue; // gone, or another user's
        bool holds = false;
        while (const dirent *fd = ::readdir(fds)) {
            struct stat st {};
            if (fd->d_name[0] != '.' && ::stat((dir + "/fd/" + fd->d_name).constData(), &st) == 0 &&
                IdOf(st) == *id) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (!holds)
            continue;
        // The program's name as it was started (its short name is cut to 15 characters).
        QFile cmdline(QString::fromLatin1(dir + "/cmdline"));
        QString name;
        if (cmdline.open(QIODevice::ReadOnly))
            name = QFileInfo(QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0))).fileName();
        if (name.isEmpty()) {
            QFile comm(QString::fromLatin1(dir + "/comm"));
            if (comm.open(QIODevice::ReadOnly))
                name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    ::closedir(proc);
    return names;
}

} // namespace fw
