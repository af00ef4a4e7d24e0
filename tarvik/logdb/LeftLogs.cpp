/*
 * Keeps a small binary record for each log and uses it at the next open to notice that the log
 * file was changed or swapped in between. JudgeLeft reads the record, compares it with the file's
 * present state, tells and keeps lost rows, and marks the record as open. The rows it hands back
 * wait in a single slot between PendCarried and TakeCarried. At the close RecordOpenLog turns to
 * the followed LogHistory, or calls RecordLeft with the waiting rows. RecordBytes and ReadLeft
 * share one field order and must be changed together.
 */
#include "tarvik/logdb/LeftLogs.h"

#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogParts.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/core/ShownText.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <array>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace DBModul {

using parts::Canonical;
using parts::FileName;

namespace {

constexpr quint32 kMagic = 0x544c4654; // "TLFT"
constexpr quint32 kVersion = 1;
// Magic and version take four bytes each, so the closed flag after them sits at offset 8;
// TakeAsOpen patches it there.
constexpr qint64 kClosedAt = 8;            // the byte that says the state below is one of a close
constexpr qint64 kMostBytes = 512LL << 20; // a record bigger than this is none of this program's

struct LeftRecord {
    bool found = false;
    bool closed = false; // the state below is the one at a close
    qint64 size = 0, counter = 0, stamp = 0;
    StoredRows rows;
};

QString Meaning(const QString &path) {
    return QStringLiteral("the logger's record of how it left the log \"") + FileName(path) +
           QStringLiteral("\"");
}

// A record that is missing, cut short, of another version or for another path gives found = false.
// The values are gathered in out and returned only after the last row, so JudgeLeft never sees
// half a record.
LeftRecord ReadLeft(const QString &path) {
    LeftRecord r;
    const QString file = LeftRecordFile(path);
    QString what;
    const std::optional<QByteArray> bytes = ReadDataFile(file, kMostBytes, &what);
    if (!what.isEmpty())
        TellNotAFile(file, what, Meaning(path));
    if (!bytes)
        return r;
    QDataStream in(*bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    quint8 closed = 0;
    QString named;
    LeftRecord out;
    in >> magic >> version >> closed >> out.size >> out.counter >> out.stamp >> named >> out.rows.names;
    qint64 maxId = 0;
    quint32 count = 0;
    in >> maxId >> count;
    // The path is compared because the file name holds just part of a hash. A row takes more than
    // one byte, so a record of 500 bytes that claims 1000 rows is refused before the loop.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion ||
        named != Canonical(path) || count > quint32(bytes->size()))
        return r;
    out.rows.maxId = std::max<qint64>(maxId, 0);
    for (quint32 i = 0; i < count; ++i) {
        qint64 id = 0, run = 0, commit = 0;
        bool deleted = false;
        StoredRow row;
        in >> id >> deleted >> run >> commit >> row.values;
        if (in.status() != QDataStream::Ok || id <= 0)
            return r;
        row.deleted = deleted;
        row.run = run;
        row.commit = commit;
        out.rows.rows.emplace_hint(out.rows.rows.end(), id, std::move(row));
    }
    // A flag other than 1 counts as open, which makes JudgeLeft search the log instead of relying
    // on size, counter and stamp.
    out.closed = closed == 1;
    out.found = true;
    return out;
}

// Without a state the flag and the three numbers are written as zeros, so open and closed records
// have the same layout. The reserve is only an estimate: 100 rows ask for 64 + 16000 bytes, and
// the array grows if they need more.
QByteArray RecordBytes(const QString &path, const StoredRows &rows,
                       const std::optional<std::array<qint64, 3>> &state) {
    QByteArray bytes;
    bytes.reserve(qsizetype(64 + rows.rows.size() * 160));
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << quint8(state ? 1 : 0) << (state ? (*state)[0] : 0)
        << (state ? (*state)[1] : 0) << (state ? (*state)[2] : 0) << Canonical(path) << rows.names
        << qint64(rows.maxId) << quint32(rows.rows.size());
    for (const auto &[id, row] : rows.rows)
        out << qint64(id) << row.deleted << qint64(row.run) << qint64(row.commit) << row.values;
    return bytes;
}

void WriteLeft(const QString &path, const StoredRows &rows,
               const std::optional<std::array<qint64, 3>> &state) {
    const QString file = LeftRecordFile(path);
    const QString folder = QFileInfo(file).absolutePath();
    // Only an empty answer passes, or "a folder" for the folder itself; anything else ends the
    // write before mkpath or WriteWholeFile runs.
    for (const QString &f : {folder, file})
        if (const QString what = fw::NoRegularFile(f);
            !what.isEmpty() && !(f == folder && what == QLatin1String("a folder"))) {
            TellNotAFile(f, what, Meaning(path));
            return;
        }
    QDir().mkpath(folder);
    // A hint for the next open, not the log: left to the page cache (a record a crash spoilt is none).
    fw::WriteWholeFile(file, RecordBytes(path, rows, state), fw::FileAccess::OwnerOnly,
                       fw::Durability::Unsynced);
}

// The record's state of a close dropped in place (one byte): the log is taken as open.
void TakeAsOpen(const QString &path) {
    const QByteArray file = QFile::encodeName(LeftRecordFile(path));
    // Without O_CREAT a missing record stays missing, and with O_NONBLOCK a named pipe that has no
    // reader fails at once instead of waiting.
    const int fd = ::open(file.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kClosedAt) {
        const char open = 0;
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, &open, 1, kClosedAt);
    }
    ::close(fd);
}

// The file's size, change counter and stamp as it is now, read on a connection of its own.
std::optional<std::array<qint64, 3>> FileStateNow(const QString &path) {
    fw::Database probe(path);
    if (!probe.ConnectReadOnly()) {
        // A write cut off left its journal beside the file (a read-only connection can't roll it
        // back): set aside where it is another's, rolled back by SQLite's own recovery where it is
        // the file's, before the file is judged.
        if (probe.ErrorCode() != SQLITE_READONLY)
            return std::nullopt;
        fw::TellForeignJournal(fw::SetAsideForeignJournal(path));
        fw::Database recover(path);
        if (!recover.Connect())
            return std::nullopt;
        recover.Close();
        if (!probe.ConnectReadOnly())
            return std::nullopt;
    }
    // SQLite reads the file lazily, so this query, whose result is not used, makes it read the
    // database before PageOneState is asked.
    probe.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const auto page1 = probe.PageOneState();
    probe.ClearError();
    if (!page1)
        return std::nullopt;
    return std::array<qint64, 3>{QFileInfo(path).size(), qint64(page1->first), qint64(page1->second)};
}

// Held weakly, so that following a history doesn't keep it alive; once it is gone, RecordOpenLog
// falls back to the carried rows.
std::weak_ptr<LogHistory> &Followed() {
    static std::weak_ptr<LogHistory> history;
    return history;
}

// The rows carried for the log OpenLog opened last, and for the open log, by path.
std::pair<QString, StoredRows> &Pending() {
    static std::pair<QString, StoredRows> pending;
    return pending;
}

} // namespace

// Spellings of a path that Canonical makes equal share one record. The 256-bit hash gives 64 hex
// digits, of which the first 32 (128 bits) are used.
QString LeftRecordFile(const QString &path) {
    const QByteArray key =
        QCryptographicHash::hash(Canonical(path).toUtf8(), QCryptographicHash::Blake2b_256);
    return fw::Paths::DataFile(QStringLiteral("left-logs/") + QString::fromLatin1(key.toHex().left(32)) +
                               QStringLiteral(".left"));
}

std::optional<QByteArray> ReadDataFile(const QString &path, qint64 most, QString *what) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // The checks use the open descriptor and not the path, so the file judged is the file read
    // even if the name changes hands meanwhile. A file over most returns nothing and leaves what
    // untouched.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > most) {
        if (what && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
            *what = fw::NoRegularFile(path).isEmpty() ? QStringLiteral("no regular file")
                                                      : fw::NoRegularFile(path);
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    // The file may have become shorter since fstat; the buffer was not initialised, so its unread
    // tail has to go.
    bytes.truncate(done);
    return bytes;
}

void TellNotAFile(const QString &path, const QString &what, const QString &meaning) {
    static std::set<QString> told;
    if (!told.insert(path).second)
        return;
    QString text = meaning;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    parts::Tell(text + QStringLiteral(" (") + fw::ShownText(QDir::toNativeSeparators(path)) +
                QStringLiteral(") is ") + what +
                QStringLiteral(", not a file: it is left alone, and the logger goes on without it. Remove it "
                               "from the logger's data folder."));
}

void RecordOpen(const QString &path, const StoredRows &rows) {
    WriteLeft(path, rows, std::nullopt);
}

void ForgetLeft(const QString &path) {
    const QString file = LeftRecordFile(path);
    if (fw::NoRegularFile(file).isEmpty())
        QFile::remove(file);
}

void RecordLeft(fw::Database &db, const QString &path, const StoredRows &rows) {
    if (!db.IsConnected() || db.IsReadOnly() || !db.IsRollback() || db.FileReplaced() || db.FileWentBack())
        return;
    // Read under a read lock: no writer changes the file between its page 1 and its size.
    if (!db.SQLExecute(QStringLiteral("BEGIN"))) {
        db.ClearError();
        return;
    }
    // A plain BEGIN takes no lock by itself: this first read takes the shared one and COMMIT gives
    // it back, so the size has to be read between the two.
    db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const auto page1 = db.PageOneState();
    const qint64 size = QFileInfo(db.SqlitePath()).size();
    db.SQLExecute(QStringLiteral("COMMIT"));
    db.ClearError();
    if (page1)
        WriteLeft(path, rows, std::array<qint64, 3>{size, qint64(page1->first), qint64(page1->second)});
}

LeftJudged JudgeLeft(const QString &path) {
    LeftJudged out;
    LeftRecord left = ReadLeft(path);
    if (!left.found)
        return out;
    const auto now = FileStateNow(path);
    if (!now)
        return out; // nothing to judge it by: the record stays
    // With a recorded counter of 12 and 13 in the file, asLeft is false even at the same size, and
    // LostRowsIn then searches the log for the rows.
    const bool asLeft =
        left.closed && (*now)[0] == left.size && (*now)[1] == left.counter && (*now)[2] == left.stamp;
    // No value with asLeft true means no search was needed; no value with asLeft false means the
    // log couldn't be searched; an empty list means nothing was lost, and nothing is told.
    std::optional<std::vector<std::int64_t>> lost;
    if (!asLeft)
        lost = LostRowsIn(path, left.rows);
    if (!asLeft && !lost) {
        out.text = QStringLiteral("The log \"") + FileName(path) +
                   QStringLiteral("\" is not the file this program left when it last closed it, and it can't "
                                  "be read to find which QSOs of its sessions here it lacks. The log is "
                                  "opened as it is now.");
    } else if (lost && !lost->empty()) {
        // With a recorded maxId of 120 the ids up to 120 stay out of use even if the file now ends
        // at 100, so a new QSO doesn't get the id of a lost one.
        out.giveAbove = left.rows.maxId;
        out.text = QStringLiteral("The log \"") + FileName(path) +
                   QStringLiteral("\" is not the file this program left when it last closed it (another copy "
                                  "put in its place?). ") +
                   LostText(left.rows, *lost,
                            QStringLiteral(" QSO of its sessions here is no longer in it as it was: "),
                            QStringLiteral(" QSOs of its sessions here are no longer in it as they were: "));
        const QString keep = fw::SetAsideName(path, QStringLiteral(".replaced"));
        QString error;
        // LostText and KeepLost take the lost rows from left.rows, so both run before Drop. If
        // keeping them fails, this is told and the rows are dropped all the same, so the next open
        // doesn't tell the loss again.
        if (KeepLost(path, keep, left.rows, *lost, &error)) {
            out.kept = keep;
            out.text += QStringLiteral("What the logger held of them is kept in ") + ShownPath(keep) +
                        QStringLiteral(" (the log as it is now, with them in it as they were). ");
        } else {
            out.text += QStringLiteral("What the logger held of them could not be kept (") + error +
                        QStringLiteral("). ");
        }
        out.text += QStringLiteral("The log is opened as it is now.");
        // Told and kept: the file as it is now is the log's history from here on.
        left.rows.Drop(*lost);
    }
    // Without a loss the rows on disk still hold and clearing the flag is enough. After a loss the
    // record is written whole, since the one-byte patch would leave the dropped rows in it.
    out.carried = std::move(left.rows);
    // Taken as open: a run cut off leaves no state of a close.
    if (lost && !lost->empty())
        WriteLeft(path, out.carried, std::nullopt);
    else
        TakeAsOpen(path);
    return out;
}

void PendCarried(const QString &path, StoredRows carried) {
    Pending() = {Canonical(path), std::move(carried)};
}

// The slot is emptied whatever path is asked for, so the rows can be taken once; a second call, or
// one for another path, gets an empty StoredRows.
StoredRows TakeCarried(const QString &path) {
    std::pair<QString, StoredRows> p = std::exchange(Pending(), {});
    return p.first == Canonical(path) ? std::move(p.second) : StoredRows{};
}

void FollowHistory(std::weak_ptr<LogHistory> history) {
    Followed() = std::move(history);
}

std::shared_ptr<LogHistory> FollowedHistory() {
    return Followed().lock();
}

void RecordOpenLog(fw::Database &db, const QString &path, std::uint64_t opening) {
    const std::shared_ptr<const LogHistory> history = Followed().lock();
    // The opening number tells apart two openings on the same db object, where the address alone
    // would match.
    if (history && history->Db() == &db && history->Opening() == opening) {
        history->RecordLeft();
        return;
    }
    // No keeper took the rows of the log's last runs: they are recorded as they were.
    RecordLeft(db, path, TakeCarried(path));
}

} // namespace DBModul
