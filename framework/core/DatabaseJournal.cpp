#include "framework/core/DatabaseJournal.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId &o) const { return dev == o.dev && ino == o.ino; }
    bool operator<(const FileId &o) const { return std::pair(dev, ino) < std::pair(o.dev, o.ino); }
};

std::optional<FileId> IdOf(const QByteArray &path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// A row changed by a connection (nullptr once it closed), as of a stamp of its file.
struct Change {
    const JournalWatch *by = nullptr;
    std::uint64_t stamp = 0;
    bool inserted = false; // by the first change since the last whole checkpoint
};

// The journal files of one database file as this process's connections use them.
struct Journal {
    QByteArray path; // as the first connection named it
    int connections = 0;
    std::optional<FileId> wal, shm; // noted once both exist
    bool gone = false;
    std::uint64_t stamp = 0; // counts commits and closes
    std::map<std::pair<QByteArray, std::int64_t>, Change> unsaved;
};

// Never destroyed: connections held by globals close after the function statics are gone.
std::mutex &Lock() {
    static auto *m = new std::mutex;
    return *m;
}

std::map<FileId, Journal> &Journals() {
    static auto *journals = new std::map<FileId, Journal>;
    return *journals;
}

// The journals noted for a file (under Lock()); null when there are none.
Journal *Find(dev_t dev, ino_t ino) {
    auto it = Journals().find(FileId{dev, ino});
    return it == Journals().end() ? nullptr : &it->second;
}

} // namespace

void JournalWatch::Attach(const QByteArray &path) {
    Detach();
    const std::optional<FileId> id = IdOf(path);
    if (!id)
        return;
    std::lock_guard<std::mutex> guard(Lock());
    Journal &j = Journals()[*id];
    if (j.connections++ == 0)
        j.path = path;
    path_ = path;
    dev_ = id->dev;
    ino_ = id->ino;
    attached_ = true;
}

void JournalWatch::Detach() {
    if (!attached_)
        return;
    attached_ = false;
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Journals().find(FileId{dev_, ino_});
    if (it == Journals().end())
        return;
    Journal &j = it->second;
    // What this connection committed counts from now on as committed by one that closed.
    const std::uint64_t closed = ++j.stamp;
    for (auto &[row, change] : j.unsaved)
        if (change.by == this)
            change = Change{nullptr, closed, change.inserted};
    if (--j.connections > 0)
        return;
    if (j.wal && j.shm && IdOf(path_ + "-wal") != j.wal && IdOf(path_ + "-shm") == j.shm)
        ::unlink((path_ + "-shm").constData());
    Journals().erase(it);
}

bool JournalWatch::Gone() {
    std::lock_guard<std::mutex> guard(Lock());
    Journal *found = attached_ ? Find(dev_, ino_) : nullptr;
    if (!found)
        return false;
    Journal &j = *found;
    if (j.gone)
        return true;
    const std::optional<FileId> wal = IdOf(path_ + "-wal");
    const std::optional<FileId> shm = IdOf(path_ + "-shm");
    if (!j.wal || !j.shm) {
        // Not in write-ahead mode yet (or never): the files are noted once SQLite made both.
        if (wal && shm) {
            j.wal = wal;
            j.shm = shm;
        }
        return false;
    }
    j.gone = wal != j.wal || shm != j.shm;
    return j.gone;
}

QStringList JournalWatch::Taken() const {
    QStringList out;
    std::lock_guard<std::mutex> guard(Lock());
    const Journal *j = attached_ ? Find(dev_, ino_) : nullptr;
    if (!j || !j->wal || !j->shm)
        return out;
    const QString name = QFileInfo(QFile::decodeName(path_)).fileName();
    if (IdOf(path_ + "-wal") != j->wal)
        out << name + QStringLiteral("-wal");
    if (IdOf(path_ + "-shm") != j->shm)
        out << name + QStringLiteral("-shm");
    return out;
}

void JournalWatch::Committed(std::vector<ChangedRow> rows) {
    std::lock_guard<std::mutex> guard(Lock());
    Journal *j = attached_ && !rows.empty() ? Find(dev_, ino_) : nullptr;
    if (!j)
        return;
    const std::uint64_t stamp = ++j->stamp;
    for (ChangedRow &row : rows) {
        auto [it, first] = j->unsaved.try_emplace({std::move(row.table), row.rowid});
        it->second = Change{this, stamp, first ? row.inserted : it->second.inserted};
    }
}

std::vector<ChangedRow> JournalWatch::Unsaved() const {
    std::vector<ChangedRow> out;
    std::lock_guard<std::mutex> guard(Lock());
    if (const Journal *j = attached_ ? Find(dev_, ino_) : nullptr) {
        out.reserve(j->unsaved.size());
        for (const auto &[row, change] : j->unsaved)
            out.push_back(ChangedRow{row.first, row.second, change.inserted});
    }
    return out;
}

std::uint64_t JournalWatch::Stamp() const {
    std::lock_guard<std::mutex> guard(Lock());
    const Journal *j = attached_ ? Find(dev_, ino_) : nullptr;
    return j ? j->stamp : 0;
}

void JournalWatch::Saved(std::uint64_t stamp) {
    std::lock_guard<std::mutex> guard(Lock());
    Journal *j = attached_ ? Find(dev_, ino_) : nullptr;
    if (!j)
        return;
    // Another connection's commits after the stamp may be past what the checkpoint saw.
    std::erase_if(j->unsaved, [&](const auto &entry) {
        return entry.second.stamp <= stamp && (entry.second.by == this || entry.second.by == nullptr);
    });
}

int ConnectionsTo(const QString &path) {
    const std::optional<FileId> id = IdOf(QFile::encodeName(path));
    if (!id)
        return 0;
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Journals().find(*id);
    return it == Journals().end() ? 0 : it->second.connections;
}

OpenHere OpenedHere(const QString &path) {
    const std::optional<FileId> id = IdOf(QFile::encodeName(path));
    if (!id)
        return OpenHere::No;
    std::lock_guard<std::mutex> guard(Lock());
    for (const auto &[file, j] : Journals()) {
        if (file == *id)
            return OpenHere::Database;
        if (id == j.wal || id == j.shm)
            return OpenHere::Journal;
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (IdOf(j.path + suffix) == id)
                return OpenHere::Journal;
    }
    return OpenHere::No;
}

QString JournalWatch::GoneText() const {
    const QString name = QFileInfo(QFile::decodeName(path_)).fileName();
    return QStringLiteral("Another program removed the journal of \"") + name +
           QStringLiteral("\" (its -wal and -shm files) while it was open here. Nothing more is "
                          "written to it until it is opened again: open it again.");
}

} // namespace fw
