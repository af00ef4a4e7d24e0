/*
 * Keeps in memory the QSO rows this program stored or deleted in its log, and tells by them
 * whether a file still holds that work or went back to an earlier state. Follow draws a random run
 * number for an opening, WriteCount puts that run's count of commits into the log's `logruns`
 * table with the write, and Heard marks the kept row with the same run and commit. A file whose
 * count is below a row's commit has not been through that change, and LostRows compares just those
 * rows with it. KeepWentBack and KeepReplaced save a copy and word it for the operator. Follow has
 * to come before the first write is heard: it replaces the rows and sets the count back to 0.
 */
#include "tarvik/logdb/LogHistory.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LeftLogs.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogParts.h"
#include "tarvik/logdb/LogSchema.h"

#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/core/ShownText.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace DBModul {

namespace {

// Gives 0 when there is no `id` column, no value for it or no number in it; callers take an id of
// 0 or less as no row.
std::int64_t IdOf(const QStringList &columns, const QStringList &values) {
    const qsizetype at = columns.indexOf(QStringLiteral("id"));
    return at < 0 ? 0 : values.value(at).toLongLong();
}

// values (of columns) in the order of names; a column names has that columns lack is empty.
QStringList InOrder(const QStringList &names, const QStringList &columns, const QStringList &values) {
    if (names == columns)
        return values;
    QStringList out;
    out.reserve(names.size());
    // indexOf gives -1 for a name that columns lacks, and value(-1) is an empty string. With names
    // {id, callsign, note}, columns {callsign, id} and values {X, 7} the result is {7, X, ""}.
    for (const QString &name : names)
        out << values.value(columns.indexOf(name));
    return out;
}

// What was logged of a QSO and its note: what another history shows of it. Its marks, points and
// country are worked out again by rescoring.
const QStringList &Logged() {
    // LostRows selects and compares in this order. A name that the kept rows or the file's table
    // lacks is left out there, so an older log without one of these columns can still be judged.
    static const QStringList kLogged = {"datetime", "callsign", "band",  "mode", "rsttx", "rstrx",
                                        "numtx",    "numrx",    "trcvr", "op",   "note"};
    return kLogged;
}

} // namespace

// Each value goes in as its UTF-8 length, then its bytes. The length is written seven bits at a
// time, lowest first, with the high bit set while more follow: 5 is the byte 05, 200 is C8 01. An
// empty value is a single 00, so a packed row of empty values still differs from an empty array,
// which stands for values not known.
QByteArray PackValues(const QStringList &values) {
    QByteArray out;
    for (const QString &v : values) {
        const QByteArray bytes = v.toUtf8();
        for (quint64 n = quint64(bytes.size());; n >>= 7) {
            out.append(char((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
            if (n < 0x80)
                break;
        }
        out.append(bytes);
    }
    return out;
}

// Reads back what PackValues wrote. Damaged or cut-off data gives the values read up to there, so
// callers take values by value(i), which is empty past the end.
QStringList UnpackValues(const QByteArray &packed) {
    QStringList out;
    const qsizetype size = packed.size();
    for (qsizetype at = 0; at < size;) {
        quint64 n = 0;
        int shift = 0;
        for (;;) {
            // Lets a length have six bytes at most (shifts 0 to 35). The seventh would come with
            // shift 42 and ends the reading, so the shift stays well below the 64 bits of n.
            if (at >= size || shift > 35)
                return out; // cut off: what was read so far
            const auto b = static_cast<unsigned char>(packed[at++]);
            n |= quint64(b & 0x7f) << shift;
            shift += 7;
            if (!(b & 0x80))
                break;
        }
        // Checked before the bytes are used, so a wrong length can't read past the end. at is at
        // most size here, so the cast to unsigned keeps the difference as it is.
        if (n > quint64(size - at))
            return out;
        out << QString::fromUtf8(packed.constData() + at, qsizetype(n));
        at += qsizetype(n);
    }
    return out;
}

// Empty both for an id that is not kept and for a deleted row whose values were not known.
QStringList StoredRows::Values(std::int64_t id) const {
    const auto it = rows.find(id);
    return it == rows.end() ? QStringList() : UnpackValues(it->second.values);
}

namespace {

// The kept rows in the order of columns (the log gained a column: an import adds those it needs).
void TakeColumns(StoredRows &s, const QStringList &columns) {
    // All kept rows share one list of names, so a change of columns packs each row anew before
    // names changes. A value whose column is not in the new list is dropped. Rows without values
    // stay empty, or they would look like rows of known blanks.
    if (s.names == columns || columns.isEmpty())
        return;
    if (!s.names.isEmpty())
        for (auto &[id, row] : s.rows)
            if (!row.values.isEmpty())
                row.values = PackValues(InOrder(columns, s.names, UnpackValues(row.values)));
    s.names = columns;
}

} // namespace

// Puts in the row as last written, in place of an older one under the same id, a deleted one
// included. The run and commit are those of the write that made this state: LostRows measures the
// file against them.
void StoredRows::Stored(const QStringList &columns, const QStringList &values, std::int64_t run,
                        std::int64_t commit) {
    const std::int64_t id = IdOf(columns, values);
    if (id <= 0)
        return;
    TakeColumns(*this, columns);
    rows.insert_or_assign(id, StoredRow{PackValues(InOrder(names, columns, values)), false, run, commit});
    maxId = std::max(maxId, id);
}

// Leaves a marked entry instead of erasing the row, so that LostRows can notice the QSO coming
// back in a file that went back. Without earlier values or columns to go by, the entry holds just
// the mark.
void StoredRows::Deleted(std::int64_t id, const QStringList &columns, const QStringList &values,
                         std::int64_t run, std::int64_t commit) {
    if (id <= 0)
        return;
    StoredRow row{{}, true, run, commit};
    if (const auto it = rows.find(id); it != rows.end() && !it->second.deleted)
        row.values = it->second.values; // the row as this program left it
    else if (!columns.isEmpty()) {
        // Fits the incoming values to the names already in use; the columns given here become the
        // layout only when there is none yet.
        TakeColumns(*this, names.isEmpty() ? columns : names);
        row.values = PackValues(InOrder(names, columns, values));
    }
    rows.insert_or_assign(id, std::move(row));
    maxId = std::max(maxId, id);
}

// Changes the values but leaves the row's run and commit alone: a file that lacks just the
// rescoring has not lost the QSO.
void StoredRows::Rescored(const QStringList &columns, const QStringList &values) {
    const auto it = rows.find(IdOf(columns, values));
    if (it == rows.end() || it->second.deleted)
        return; // a row only rescored here is another program's QSO
    TakeColumns(*this, columns);
    it->second.values = PackValues(InOrder(names, columns, values));
}

// Adds the rows of newer over these: under the same id the newer one wins, with its run and
// commit.
void StoredRows::Merge(const StoredRows &newer) {
    if (newer.names.isEmpty() && newer.rows.empty()) {
        maxId = std::max(maxId, newer.maxId);
        return;
    }
    if (names.isEmpty())
        names = newer.names;
    // The longer list of columns becomes the layout for both sides, the newer one where they are
    // equally long. With 11 names here and 12 in newer, the rows here are packed anew with 12, the
    // added one empty.
    TakeColumns(*this, newer.names.size() >= names.size() ? newer.names : names);
    for (const auto &[id, row] : newer.rows) {
        StoredRow r = row;
        if (!r.values.isEmpty() && newer.names != names)
            r.values = PackValues(InOrder(names, newer.names, UnpackValues(r.values)));
        rows.insert_or_assign(id, std::move(r));
    }
    maxId = std::max(maxId, newer.maxId);
}

void StoredRows::Drop(const std::vector<std::int64_t> &ids) {
    // maxId stays as it was, so the ids of dropped rows still count as used.
    for (const std::int64_t id : ids)
        rows.erase(id);
}

StoredRows StoredRows::Without(const std::vector<std::int64_t> &ids) const {
    StoredRows out = *this;
    out.Drop(ids);
    return out;
}

// No `logruns` table gives an empty map, which means that no run is counted in the file; nullopt
// means it could not be read. sqlite_master is asked first to keep these two apart.
std::optional<RunCounts> RunCountsOf(fw::Database &db) {
    RunCounts out;
    fw::Statement there(db,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                                       "'logruns'"));
    if (!there.IsValid() || !there.Step())
        return std::nullopt;
    if (there.ColumnInt(0) == 0)
        return out;
    fw::Statement st(db, QStringLiteral("SELECT run, commits FROM logruns"));
    while (st.IsValid() && st.Step())
        out[st.ColumnInt(0)] = st.ColumnInt(1);
    if (!st.IsValid() || st.Error())
        return std::nullopt;
    return out;
}

// Finds the kept rows that the file no longer holds as this program left them. nullopt means it
// could not be told, which callers must not take for an empty list.
std::optional<std::vector<std::int64_t>> LostRows(fw::Database &db, const StoredRows &stored) {
    std::vector<std::int64_t> out;
    if (stored.Empty())
        return out;
    // One read transaction for all of it: one lock, one look at the file's header.
    const bool own = !db.InTransaction();
    // A caller's open transaction is joined, as in SameHistory; else one is begun here, so that
    // the counts and the rows are read from the same state of the file.
    if (own && !db.SQLExecute(QStringLiteral("BEGIN")))
        return std::nullopt;
    // Ends the read on each way out below. It is declared before the statements that follow, so
    // these are destroyed first and the COMMIT comes after them.
    struct End {
        fw::Database &db;
        bool own;
        ~End() {
            if (own)
                db.SQLExecute(QStringLiteral("COMMIT"));
        }
    } end{db, own};
    const std::optional<RunCounts> counts = RunCountsOf(db);
    if (!counts)
        return std::nullopt;
    // A run the file doesn't name counts as 0 commits, so a row of that run with commit 1 or more
    // is unseen.
    const auto seen = [&counts](std::int64_t run) {
        const auto it = counts->find(run);
        return it == counts->end() ? std::int64_t(0) : it->second;
    };
    std::vector<std::int64_t> unseen; // rows whose change the file's history lacks
    // With a row of commit 7, a file at 5 for that run is unseen and gets compared; at 7 or 9 it
    // went through the change. Whatever differs in such a row was changed later, by another
    // program for one, and is no loss.
    for (const auto &[id, row] : stored.rows)
        if (seen(row.run) < row.commit)
            unseen.push_back(id);
    if (unseen.empty())
        return out;
    const QStringList there = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList columns;
    std::vector<qsizetype> at;
    // columns and at grow together: result column i of the SELECT belongs to stored.names[at[i]].
    for (const QString &c : Logged()) {
        const qsizetype i = stored.names.indexOf(c);
        if (i >= 0 && there.contains(c, Qt::CaseInsensitive)) {
            columns << fw::SafeIdentifier(c);
            at.push_back(i);
        }
    }
    // With no column in common there is nothing to compare, so the answer is not known rather than
    // nothing lost.
    if (columns.isEmpty())
        return std::nullopt;
    const auto column = [&](const char *name) {
        // The place of a column in the SELECT, or at.size() when it was left out; the tests
        // against at.size() below rest on that.
        const qsizetype i = stored.names.indexOf(QLatin1String(name));
        return int(std::find(at.begin(), at.end(), i) - at.begin());
    };
    const int callCol = column("callsign"), timeCol = column("datetime");
    fw::Statement st(db, QStringLiteral("SELECT ") + columns.join(',') +
                             QStringLiteral(" FROM logbook WHERE id = ?1"));
    if (!st.IsValid())
        return std::nullopt;
    for (const std::int64_t id : unseen) {
        const StoredRow &row = stored.rows.at(id);
        const QStringList values = UnpackValues(row.values);
        st.Reset();
        st.Bind(1, static_cast<long long>(id));
        const bool found = st.Step();
        if (st.Error())
            return std::nullopt;
        bool lost = false;
        // A deleted QSO counts as lost when its id is in the file again. If one of call and time
        // still matches, it is taken for the same QSO, perhaps edited; if both differ, for a new
        // QSO that got the id. When the values are not known, finding the id is enough.
        if (row.deleted) {
            // Back in it, unless another QSO is under its id (call and time both other).
            const bool other = !values.isEmpty() && callCol < int(at.size()) && timeCol < int(at.size()) &&
                               st.ColumnText(callCol) != values.value(at[size_t(callCol)]) &&
                               st.ColumnText(timeCol) != values.value(at[size_t(timeCol)]);
            lost = found && !other;
        } else {
            // A stored QSO is lost when its row is gone or one logged column reads otherwise, such
            // as an edited `band` back at its old value.
            lost = !found;
            for (int i = 0; !lost && i < int(at.size()); ++i)
                lost = st.ColumnText(i) != values.value(at[size_t(i)]);
        }
        if (lost)
            out.push_back(id);
    }
    return out;
}

std::optional<std::vector<std::int64_t>> LostRowsIn(const QString &path, const StoredRows &stored) {
    // Answered without opening the file: where nothing is kept, nothing can be lost, even if the
    // file can't be read.
    if (stored.Empty())
        return std::vector<std::int64_t>{};
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return std::nullopt;
    return LostRows(db, stored);
}

namespace {

// Falls back to the bare id for a row that is not kept. A column missing from the names gives an
// empty part in the text.
QString Named(const StoredRows &stored, std::int64_t id) {
    const auto it = stored.rows.find(id);
    if (it == stored.rows.end())
        return QString::number(id);
    const QStringList v = UnpackValues(it->second.values);
    const auto value = [&](const char *column) {
        return v.value(stored.names.indexOf(QLatin1String(column)));
    };
    return fw::ShownText(value("callsign") + QLatin1Char(' ') + value("datetime") + QLatin1Char(' ') +
                         value("band") + QLatin1Char(' ') + value("mode")) +
           (it->second.deleted ? QStringLiteral(" (deleted here, back in it)") : QString());
}

} // namespace

// one and many follow the number directly, so they bring their own leading space. At most
// kNamedMost QSOs are named and the remainder is given as a count; the closing ". " lets callers
// add another sentence.
QString LostText(const StoredRows &stored, const std::vector<std::int64_t> &lost, const QString &one,
                 const QString &many) {
    QStringList names;
    for (size_t i = 0; i < lost.size() && i < size_t(kNamedMost); ++i)
        names << Named(stored, lost[i]);
    const qsizetype rest = qsizetype(lost.size()) - names.size();
    return QString::number(qsizetype(lost.size())) + (lost.size() == 1 ? one : many) +
           names.join(QStringLiteral(", ")) +
           (rest > 0 ? QStringLiteral(" and %1 more").arg(rest) : QString()) + QStringLiteral(". ");
}

// Copies the file to keep, then makes the lost changes again in the copy; the file itself is just
// read. On false, *error says why.
bool KeepLost(const QString &file, const QString &keep, const StoredRows &stored,
              const std::vector<std::int64_t> &lost, QString *error) {
    // Read on a connection of its own: the log's may hold pages of the file it replaced.
    fw::Database db(file);
    if (!db.ConnectReadOnly() || !db.SaveCopy(keep)) {
        *error = db.ErrorMessage();
        return false;
    }
    fw::Database copy(keep);
    if (!copy.Connect()) {
        *error = copy.ErrorMessage();
        return false;
    }
    const QStringList there = copy.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList columns, marks;
    std::vector<qsizetype> at;
    // Takes each kept column that the table has, not just the logged ones, so points and the id
    // come along too. columns, marks and at stay in step: parameter i + 1 takes the value at
    // at[i].
    for (qsizetype i = 0; i < stored.names.size(); ++i)
        if (there.contains(stored.names.at(i), Qt::CaseInsensitive)) {
            columns << fw::SafeIdentifier(stored.names.at(i));
            marks << QStringLiteral("?");
            at.push_back(i);
        }
    fw::Transaction tx(copy);
    bool ok = tx.IsActive();
    fw::Statement removed(copy, QStringLiteral("DELETE FROM logbook WHERE id = ?1"));
    // The file may still hold an older state of the QSO, or another one, under the same key: OR
    // REPLACE puts the kept row in its place. Table columns not named here get their defaults in
    // the new row.
    fw::Statement put(copy, QStringLiteral("INSERT OR REPLACE INTO logbook (") + columns.join(',') +
                                QStringLiteral(") VALUES (") + marks.join(',') + QLatin1Char(')'));
    // One transaction for all the rows; the first failure ends the loop, and the copy's message
    // goes to the caller.
    for (const std::int64_t id : lost) {
        if (!ok)
            break;
        const auto it = stored.rows.find(id);
        if (it == stored.rows.end())
            continue;
        if (it->second.deleted) { // deleted here: deleted in the copy too
            removed.Reset();
            removed.Bind(1, static_cast<long long>(id));
            ok = removed.Execute();
            continue;
        }
        const QStringList values = UnpackValues(it->second.values);
        put.Reset();
        for (size_t i = 0; i < at.size(); ++i)
            put.Bind(int(i) + 1, values.value(at[i]));
        ok = put.Execute();
    }
    if (!ok || !tx.Commit()) {
        *error = copy.ErrorMessage();
        return false;
    }
    return true;
}

// Handles a log whose file went back to an earlier state. ok stays false when the file can't be
// read or the copy can't be made; ok with kept empty means that nothing was lost.
WentBackKept KeepWentBack(fw::Database &db, const QString &path, const StoredRows &rows) {
    WentBackKept r;
    // The file is read by the path SQLite has for the connection; path serves for the name shown
    // and for the name of the copy.
    const QString file = db.SqlitePath();
    const std::optional<std::vector<std::int64_t>> found = LostRowsIn(file, rows);
    r.text =
        QStringLiteral("The log \"") + parts::FileName(path) +
        QStringLiteral("\" went back to an earlier state while it was open here (an earlier copy put back "
                       "over it?). ");
    if (!found) {
        r.text +=
            QStringLiteral("It can't be read to find which QSOs it lost: it stays open as it was, but no "
                           "QSO can be stored in it. Export what you need (Log > Export), then open the "
                           "log again (Log > Open).");
        return r;
    }
    const std::vector<std::int64_t> &lost = *found;
    r.lost = lost;
    if (lost.empty()) {
        r.text += QStringLiteral("Every QSO the logger holds is in it as it was. ");
        r.ok = true;
        return r;
    }
    r.text += LostText(
        rows, lost, QStringLiteral(" QSO the logger showed as stored is no longer in it as it was: "),
        QStringLiteral(" QSOs the logger showed as stored are no longer in it as they were: "));
    const QString keep = fw::SetAsideName(path, QStringLiteral(".replaced"));
    QString error;
    if (!KeepLost(file, keep, rows, lost, &error)) {
        r.text += QStringLiteral("What the logger holds of them could not be kept (") + error +
                  QStringLiteral("): the log stays open as it was, but no QSO can be stored in it. Export "
                                 "what you need (Log > Export), then open the log again (Log > Open).");
        return r;
    }
    r.ok = true;
    r.kept = keep;
    r.text += QStringLiteral("What the logger holds of them is kept in ") + ShownPath(keep) +
              QStringLiteral(" (the log as it is now, with them in it as the logger held them). ");
    return r;
}

// Handles a log whose file was removed or replaced. It makes the copy whether or not rows are
// lost, since the file under the name is no longer the one this connection has open.
ReplacedKept KeepReplaced(fw::Database &db, const QString &path, const StoredRows &rows) {
    ReplacedKept r;
    r.gone = db.FileGone();
    const QString folder = QFileInfo(path).absolutePath();
    r.said = r.gone ? QStringLiteral("The log \"") + parts::FileName(path) +
                          QStringLiteral("\" is no longer in its folder ") + ShownPath(folder) +
                          QStringLiteral(" (removed, moved, or its disk unmounted) while it was open here. ")
                    : QStringLiteral("The log \"") + parts::FileName(path) +
                          QStringLiteral("\" was replaced by another file while it was open here (a restore "
                                         "or a sync tool?). ");
    // What the file now under the name lacks of what this program stored, read on a connection of
    // its own.
    if (const auto lost = r.gone ? std::nullopt : LostRowsIn(path, rows); lost && !lost->empty()) {
        r.lost = *lost;
        r.said += LostText(
            rows, *lost, QStringLiteral(" QSO the logger showed as stored is not in that file as it was: "),
            QStringLiteral(" QSOs the logger showed as stored are not in that file as they were: "));
    }
    // The copy goes beside the log where its folder is still on the disk the log was on and takes
    // files; else (a disk unmounted under the log: its next mount would hide what lies in the
    // mount point) into the data folder.
    struct stat st {};
    // All three must hold: the folder exists, it is on the same device as the open log, and a file
    // can be made in it, which takes both write and search permission.
    const bool beside = ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
                        std::uint64_t(st.st_dev) == db.FileDevice() &&
                        ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    const QString keep = fw::SetAsideName((beside ? folder : fw::Paths::DataFolder()) + QLatin1Char('/') +
                                              QFileInfo(path).fileName(),
                                          QStringLiteral(".replaced"));
    // Copied from the open connection, not from path: it still has the earlier file, which Unix
    // keeps readable while it is open even after its name is gone.
    if (!db.SaveCopy(keep)) {
        r.keptText =
            QStringLiteral("What the log held could not be kept (") + db.ErrorMessage() +
            QStringLiteral("): it stays open as it was, but no QSO can be stored in it. Export what you need "
                           "(Log > Export), then open the log again (Log > Open).");
        // Cleared after its message went into the text above.
        db.ClearError();
        return r;
    }
    r.ok = true;
    r.kept = keep;
    r.keptText =
        QStringLiteral("What the log held is kept as ") + ShownPath(keep) +
        (beside ? QStringLiteral(".")
                : QStringLiteral(" (not in the log's folder, which is no longer on the log's disk)."));
    return r;
}

// ---- the keeper -------------------------------------------------------------------------------

struct LogHistory::Listening {
    // within notes the commit while the write is under way; after changes the kept rows.
    tarvik::LogEvents::Subscription within, after;
};

LogHistory::LogHistory() : alive_(std::make_shared<bool>(true)) {}

// Defined here, below Listening, because a unique_ptr can destroy that type only where it is
// complete.
LogHistory::~LogHistory() = default;

// Starts a new opening with the rows carried over from earlier ones. With a null db the state is
// still reset and earlier hooks are cut off, but no new ones are set.
void LogHistory::Follow(fw::Database *db, const QString &path, StoredRows carried, std::uint64_t opening) {
    db_ = db;
    path_ = path;
    opening_ = opening;
    rows_ = std::move(carried);
    highest_.clear();
    // The highest commit kept for each run: rows of (run 5, commit 3), (5, 8) and (9, 2) give 5 →
    // 8 and 9 → 2. SameHistory needs just these for its quick test.
    for (const auto &[id, row] : rows_.rows)
        highest_[row.run] = std::max(highest_[row.run], row.commit);
    within_.clear();
    // A run of its own for each opening: what an earlier run left is judged by that run's count.
    do
        run_ = std::int64_t(QRandomGenerator::system()->generate64() >> 1);
    while (run_ == 0 || highest_.count(run_));
    commits_ = 0;
    // The hooks of an earlier Follow of the same connection do nothing from now on.
    alive_ = std::make_shared<bool>(true);
    if (!db)
        return;
    const std::weak_ptr<bool> alive = alive_;
    // alive is tested first: once another Follow or the end of this object has let go of the
    // token, the hook answers true and doesn't touch this.
    db->OnEachWrite([this, alive](fw::Database &on) { return alive.expired() || WriteCount(on); });
    db->SetHistoryCheck(
        [this, alive](const QString &file, bool) { return alive.expired() || SameHistory(file); });
}

// Runs within the write transaction, so the count and the rows reach the file together or not at
// all. False refuses the write.
bool LogHistory::WriteCount(fw::Database &db) {
    // Prepared once for the connection (its statements are handed out again).
    const auto put = [&] {
        // commits_ goes up after the count is stored. If the write is then rolled back, the count
        // skips a number: the file stays at 4, commits_ is 5, and the next write stores 6. That
        // does no harm, as counts are compared by size.
        fw::Statement st(db, QStringLiteral("INSERT OR REPLACE INTO logruns (run, commits) VALUES (?1, ?2)"));
        return st.IsValid() && st.Bind(1, static_cast<long long>(run_)) &&
               st.Bind(2, static_cast<long long>(commits_ + 1)) && st.Execute();
    };
    // A log this program did not write yet (or one whose table another program dropped).
    if (!put() && (!db.SQLExecute(LogRunsStatement()) || !put()))
        return false;
    ++commits_;
    return true;
}

void LogHistory::Listen(tarvik::LogEvents &events) {
    listening_ = std::make_unique<Listening>();
    listening_->within = events.SubscribeWithinWrite([this](const tarvik::LogEvent &e) {
        // Notes the commit the row went in with, as commits_ may have moved on before Heard gets
        // the event. A row of commit 7 marked 9 would look unseen in a file that stands at 8.
        if (e.origin != tarvik::LogEvent::Origin::OtherProgram && e.qso.id > 0)
            within_[e.qso.id] = commits_;
    });
    listening_->after = events.Subscribe([this](const tarvik::LogEvent &e) { Heard(e); });
}

void LogHistory::KnowId(std::int64_t id) {
    rows_.maxId = std::max(rows_.maxId, id);
}

void LogHistory::Heard(const tarvik::LogEvent &e) {
    using Kind = tarvik::LogEvent::Kind;
    // What another program did on this very file is that program's, heard only.
    if (e.origin == tarvik::LogEvent::Origin::OtherProgram)
        return;
    // The present count serves for an event that was not noted within its write. A noted one is
    // used once and erased, so that it can't stick to a later event of the same id.
    std::int64_t commit = commits_;
    if (const auto it = within_.find(e.qso.id); it != within_.end()) {
        commit = it->second;
        within_.erase(it);
    }
    switch (e.kind) {
    case Kind::QsoLogged:
    case Kind::QsoEdited:
    case Kind::NoteAdded:
        rows_.Stored(e.row.names, e.row.values, run_, commit);
        break;
    case Kind::QsoDeleted:
        rows_.Deleted(e.qso.id, e.row.names, e.row.values, run_, commit);
        break;
    case Kind::QsoRescored:
        rows_.Rescored(e.row.names, e.row.values);
        // Returns before highest_ is raised: rescoring leaves the row's commit as it was, so it
        // must not ask more of the file.
        return;
    default:
        return;
    }
    highest_[run_] = std::max(highest_[run_], commit);
}

// Answers false only when a kept row is found to be lost; whatever can't be read counts as the
// same history.
bool LogHistory::SameHistory(const QString &file) const {
    if (rows_.Empty())
        return true;
    fw::Database db(file);
    if (!db.ConnectReadOnly())
        return true; // nothing to tell it by; SQLite's own reads say what is wrong with it
    // One read transaction for both looks. LostRows finds it open and joins it, so the counts and
    // rows are of one state.
    if (!db.SQLExecute(QStringLiteral("BEGIN")))
        return true;
    const std::optional<RunCounts> counts = RunCountsOf(db);
    bool seen = counts.has_value();
    // The quick test: each run in highest_ must have reached its commit in the file. With 5 → 8
    // here and 6 in the file it fails, and LostRows looks at the rows of commits 7 and 8; if these
    // read as kept, the file still passes.
    for (auto it = highest_.begin(); seen && it != highest_.end(); ++it) {
        const auto c = counts->find(it->first);
        seen = c != counts->end() && c->second >= it->second;
    }
    // The file went through every commit of every run that left a row kept here.
    if (seen) {
        db.SQLExecute(QStringLiteral("COMMIT"));
        return true;
    }
    const auto lost = LostRows(db, rows_);
    db.SQLExecute(QStringLiteral("COMMIT"));
    return !lost || lost->empty();
}

void LogHistory::RecordLeft() const {
    // The qualified name is needed: inside the class, RecordLeft alone finds this method, which
    // hides the function of the namespace.
    if (db_ && !path_.isEmpty())
        DBModul::RecordLeft(*db_, path_, rows_);
}

} // namespace DBModul
