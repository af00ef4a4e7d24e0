#include "framework/core/DatabaseJournal.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace fw {

namespace {

struct FileId {
    std::uint64_t dev = 0, ino = 0;
    bool operator==(const FileId &o) const = default;
    bool operator<(const FileId &o) const { return std::pair(dev, ino) < std::pair(o.dev, o.ino); }
};

std::optional<FileId> IdOf(const QByteArray &path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return FileId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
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
ForeignJournalHandler &Handler() {
    static auto *h = new ForeignJournalHandler;
    return *h;
}

// ---- the file system of this program's connections ---------------------------------------

sqlite3_vfs *base = nullptr;

// SQLite asks whether "X-wal" exists at the start of every transaction on a file in rollback
// mode, and takes it in when it does: for a file open here in rollback mode it does not.
int Access(sqlite3_vfs *, const char *name, int flags, int *out) {
    const int rc = base->xAccess(base, name, flags, out);
    if (rc != SQLITE_OK || !*out || flags != SQLITE_ACCESS_EXISTS)
        return rc;
    const size_t n = std::strlen(name);
    if (n > 4 && std::strcmp(name + n - 4, "-wal") == 0) {
        std::lock_guard<std::mutex> guard(Lock());
        if (RollbackFiles().count(QByteArray(name, qsizetype(n - 4))))
            *out = 0;
    }
    return rc;
}

sqlite3_vfs *Vfs() {
    static sqlite3_vfs *vfs = [] {
        base = sqlite3_vfs_find(nullptr);
        auto *v = new sqlite3_vfs(*base); // the system's own, but for Access
        v->zName = "fw-rollback";
        v->xAccess = &Access;
        v->pNext = nullptr;
        sqlite3_vfs_register(v, 0);
        return v;
    }();
    return vfs;
}

// The name "X-wal.foreign", or with a number where that is taken.
QString FreeName(const QString &path) {
    QString name = path + QStringLiteral(".foreign");
    for (int i = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++i)
        name = path + QStringLiteral(".foreign.") + QString::number(i);
    return name;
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

ForeignJournal SetAsideForeignJournal(const QString &path) {
    ForeignJournal f;
    const QString wal = path + QStringLiteral("-wal");
    struct stat st {};
    if (::lstat(QFile::encodeName(wal).constData(), &st) != 0)
        return f;
    // A write-ahead log of the file's own: another program switched it to WAL mode.
    if (JournalOfFile(path) != FileJournal::Rollback)
        return f;
    f.database = path;
    f.wal = wal;
    const QString walTo = FreeName(wal);
    if (std::rename(QFile::encodeName(wal).constData(), QFile::encodeName(walTo).constData()) == 0)
        f.walTo = walTo;
    else
        f.error = QStringLiteral("can't move ") + QFileInfo(wal).fileName() + QStringLiteral(": ") +
                  QString::fromLocal8Bit(std::strerror(errno));
    const QString shm = path + QStringLiteral("-shm");
    if (::lstat(QFile::encodeName(shm).constData(), &st) == 0) {
        f.shm = shm;
        const QString shmTo = FreeName(shm);
        if (std::rename(QFile::encodeName(shm).constData(), QFile::encodeName(shmTo).constData()) == 0)
            f.shmTo = shmTo;
        else if (f.error.isEmpty())
            f.error = QStringLiteral("can't move ") + QFileInfo(shm).fileName() + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(errno));
    }
    return f;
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
    if (h && found.Found())
        h(found);
}

OpenFileMark::OpenFileMark(const QString &path, const QByteArray &sqlitePath) : sqlitePath_(sqlitePath) {
    const QByteArray encoded = QFile::encodeName(path);
    const std::optional<FileId> id = IdOf(encoded);
    if (!id)
        return;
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

} // namespace fw
