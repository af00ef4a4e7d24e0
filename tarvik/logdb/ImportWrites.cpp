/*
 * Writes an import into a log: rows of `logbook` through ImportWriter, lines of `qtc` through free
 * functions that each run on their own. Open comes first, since it sets the connection and the two
 * prepared statements that Holds and Insert bind and step. A batch then runs from Begin through
 * Holds and Insert to Commit or Rollback. When SQLite drops the transaction in the middle of a
 * batch, Insert keeps the reason in lost_, and further inserts and Commit answer with it until the
 * next Begin. Failures leave their text in error_, or in *error for the free functions.
 */
#include "tarvik/logdb/ImportWrites.h"

#include "tarvik/logdb/LogGuard.h"

#include "tarvik/logdb/StoredValues.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"

#include <QHash>

#include <sqlite3.h>

#include <limits>

namespace DBModul {

namespace {

// Bound as 64-bit integers by Insert, whatever the row holds them as; the other columns are bound
// as text.
const char *const kIntegerColumns[] = {"rsttx", "rstrx", "points", "cq"};

bool IsInteger(const QString &name) {
    for (const char *c : kIntegerColumns)
        if (name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// A statement of the writer, bound and stepped directly: each text is bound as UTF-8 held
// here until the statement has run, without further copies. It goes with its connection.
struct ImportWriter::Prepared {
    std::vector<QByteArray> texts; // per bound column
    fw::Statement prepared;
    // Null, with *error set, once the statement has no handle any more; the callers ask before
    // every run because they pass the raw handle to SQLite.
    sqlite3_stmt *Handle(QString *error) const {
        if (!prepared.Handle())
            *error = QStringLiteral("The log was closed");
        return prepared.Handle();
    }
};

namespace {

// The text belongs to the connection's latest call, so it is taken before a reset or another
// statement can replace it.
QString ErrorOf(sqlite3_stmt *st) {
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
}

} // namespace

// Defined here and not in the header because the unique_ptr members need the complete type
// Prepared.
ImportWriter::ImportWriter() = default;
ImportWriter::~ImportWriter() = default;

// Returns false so that a caller can report and leave in one expression, as in "Commit() ||
// Fail(*db_)".
bool ImportWriter::Fail(const fw::Statement &st) {
    error_ = st.ErrorMessage();
    return false;
}

bool ImportWriter::Fail(const fw::Database &db) {
    error_ = db.ErrorMessage();
    return false;
}

bool ImportWriter::Open(fw::Database &db, bool points) {
    db_ = &db;
    GuardConnection(db); // the file's own SQL runs in none of the import's writes either
    members_.clear();
    integer_.clear();
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    // An empty list means either a failed read or a missing table; the connection's error state
    // tells which.
    if (have.isEmpty()) {
        error_ = db.Error() ? db.ErrorMessage() : QStringLiteral("no such table: logbook");
        return false;
    }
    QStringList names, marks;
    idParam_ = 0;
    // The three lists grow in step: entry i of members_ and integer_ belongs to parameter ?i+1.
    // Insert relies on this when it binds by position.
    for (const QString &name : have) {
        const int member = LogColumnIndex(name);
        if (member <= 0 || (!points && name.compare(QLatin1String("points"), Qt::CaseInsensitive) == 0))
            continue; // id is the database's, unknown columns stay empty
        members_.push_back(member);
        integer_.push_back(IsInteger(name));
        names << fw::SafeIdentifier(name);
        marks << QStringLiteral("?%1").arg(members_.size());
    }
    // `id` takes the number after all other columns, so it shifts none of them: with two known
    // columns at ?1 and ?2 it becomes ?3. It has no entry in members_ and no text buffer.
    for (const QString &name : have)
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            idParam_ = static_cast<int>(members_.size()) + 1; // NULL: the next id SQLite gives
            names << fw::SafeIdentifier(name);
            marks << QStringLiteral("?%1").arg(idParam_);
        }
    auto prepare = [&](const QString &sql, size_t texts) -> std::unique_ptr<Prepared> {
        auto st = std::make_unique<Prepared>();
        st->texts.resize(texts);
        if (!st->prepared.Prepare(db, sql)) {
            error_ = db.IsConnected() ? st->prepared.ErrorMessage() : QStringLiteral("No database");
            return nullptr;
        }
        return st;
    };
    insert_ = prepare(QStringLiteral("INSERT INTO logbook (") + names.join(QStringLiteral(", ")) +
                          QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      members_.size());
    // The mode is read and not put in the condition, because the caller's sameMode may have to
    // judge it; several rows can therefore come back for one QSO.
    holds_ = prepare(QStringLiteral("SELECT mode FROM logbook WHERE callsign = ?1 AND datetime = ?2 "
                                    "AND band = ?3 COLLATE NOCASE"),
                     3);
    // Both statements or neither: with the pointers empty, Holds and Insert answer "No database".
    if (!insert_ || !holds_) {
        insert_.reset();
        holds_.reset();
        return false;
    }
    return true;
}

bool ImportWriter::Begin() {
    if (!db_->BeginTransaction())
        return Fail(*db_);
    lost_.clear();
    // The stamp waits for the first Insert, so a batch whose rows are all held already writes
    // none.
    stampDue_ = true;
    // Another program may have stored a row at the greatest id since the last batch.
    atTop_ = idParam_ > 0 && IdPastTheTop(*db_).has_value();
    return true;
}

bool ImportWriter::Commit() {
    // A batch the log rolled back by itself (a full disk) stored none of its rows.
    if (!lost_.isEmpty()) {
        error_ = lost_;
        return false;
    }
    return db_->Commit() || Fail(*db_);
}

void ImportWriter::Rollback() {
    db_->Rollback();
}

std::optional<bool> ImportWriter::Holds(const LogRow &row, const SameMode &sameMode) {
    if (!holds_) {
        error_ = QStringLiteral("No database");
        return std::nullopt;
    }
    sqlite3_stmt *st = holds_->Handle(&error_);
    if (!st)
        return std::nullopt;
    // The reset comes before the binding: SQLite refuses to bind a statement in mid-run, and the
    // buffers about to be overwritten are those it still points to.
    sqlite3_reset(st);
    // The first entry is null because the call's buffer is filled apart, in upper case; the loop
    // then only binds it.
    const QString *values[] = {nullptr, &row.datetime, &row.band};
    holds_->texts[0] = row.callsign.toUpper().toUtf8();
    for (int i = 0; i < 3; ++i) {
        QByteArray &text = holds_->texts[static_cast<size_t>(i)];
        if (values[i])
            text = values[i]->toUtf8();
        if (sqlite3_bind_text(st, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC) !=
            SQLITE_OK) {
            error_ = ErrorOf(st);
            return std::nullopt;
        }
    }
    bool held = false;
    int rc = SQLITE_DONE;
    // Stops at the first row whose mode fits. With CW and SSB stored and SSB asked for, the first
    // row leaves held false and the second ends the loop.
    while (!held && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The text is fetched before its length, which then counts the UTF-8 bytes, and is copied
        // at once since the next step invalidates it. A NULL mode reads as empty.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        const QString stored = QString::fromUtf8(text ? text : "", sqlite3_column_bytes(st, 0));
        held = sameMode ? sameMode(stored) : stored.compare(row.mode, Qt::CaseInsensitive) == 0;
    }
    // After a match rc is still SQLITE_ROW, so it tells of an error only when nothing was found.
    if (!held && rc != SQLITE_DONE) {
        error_ = ErrorOf(st);
        sqlite3_reset(st);
        return std::nullopt;
    }
    // Ends the read; an unfinished SELECT would stay open on the database after the answer.
    sqlite3_reset(st);
    return held;
}

std::optional<std::int64_t> ImportWriter::Insert(const LogRow &row) {
    if (!insert_) {
        error_ = QStringLiteral("No database");
        return std::nullopt;
    }
    if (!lost_.isEmpty()) {
        error_ = lost_;
        return std::nullopt;
    }
    // The batch's first write: the commit stamp.
    if (stampDue_ && db_->InTransaction()) {
        if (!db_->StampTransaction()) {
            error_ = db_->ErrorMessage();
            if (!db_->InTransaction())
                lost_ = error_;
            return std::nullopt;
        }
        // Cleared only once the stamp is stored: after a failure that left the transaction open,
        // the next row tries again.
        stampDue_ = false;
    }
    sqlite3_stmt *st = insert_->Handle(&error_);
    if (!st)
        return std::nullopt;
    sqlite3_reset(st);
    static const int note = LogColumnIndex(QStringLiteral("note"));
    for (size_t i = 0; i < members_.size(); ++i) {
        const LogColumnRef v = LogColumnOf(row, members_[i]);
        const int pos = static_cast<int>(i) + 1;
        int rc;
        if (integer_[i]) {
            // A text is converted: "599" is stored as 599, an empty or non-numeric one as 0.
            rc = sqlite3_bind_int64(st, pos, v.isNumber ? v.number : v.text->toLongLong());
        } else {
            QByteArray &text = insert_->texts[i];
            // A number bound to a text column goes in as its decimal digits. The buffer must stay
            // untouched until the step below, as SQLITE_STATIC makes SQLite keep the pointer and
            // no copy.
            text = v.isNumber ? QByteArray::number(static_cast<qlonglong>(v.number))
                              : StoredText(*v.text, members_[i] == note).toUtf8();
            rc = sqlite3_bind_text(st, pos, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) {
            error_ = ErrorOf(st);
            return std::nullopt;
        }
    }
    if (idParam_ > 0) {
        // Asked again for every row, since the row before may have taken the free id. While atTop_
        // is false, NULL is bound and SQLite picks the id.
        const std::optional<std::int64_t> free = atTop_ ? IdPastTheTop(*db_) : std::nullopt;
        if (atTop_ && !free) {
            error_ = QStringLiteral("no free id left in the log");
            return std::nullopt;
        }
        if ((free ? sqlite3_bind_int64(st, idParam_, *free) : sqlite3_bind_null(st, idParam_)) != SQLITE_OK) {
            error_ = ErrorOf(st);
            return std::nullopt;
        }
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        error_ = ErrorOf(st);
        sqlite3_reset(st);
        // SQLite rolls the whole transaction back on some errors (a full disk): the batch is lost,
        // and no row after it goes in outside a transaction.
        if (!db_->InTransaction())
            lost_ = error_;
        return std::nullopt;
    }
    sqlite3_reset(st);
    const std::int64_t id = db_->LastRowID();
    // The row took 9223372036854775807, so no higher id exists for the next one; from here on the
    // rows may need a free id looked up.
    if (id == std::numeric_limits<std::int64_t>::max())
        atTop_ = IdPastTheTop(*db_).has_value(); // nothing above it, where SQLite keeps the highest given
    return id;
}

bool ImportWriter::Remove(const std::vector<std::int64_t> &ids) {
    // Nothing to delete counts as success and opens no transaction.
    if (ids.empty())
        return true;
    if (!db_->BeginTransaction())
        return Fail(*db_);
    fw::Statement del(*db_, QStringLiteral("DELETE FROM logbook WHERE id = ?1"));
    for (std::int64_t id : ids) {
        del.Reset();
        if (!del.IsValid() || !del.Bind(1, static_cast<long long>(id)) || !del.Execute()) {
            // The message is taken before the rollback, which is a further call on the connection.
            // An id that is not in the table is no failure: its DELETE just removes nothing.
            Fail(del);
            db_->Rollback();
            return false;
        }
    }
    return db_->Commit() || Fail(*db_);
}

bool IsProgramLog(fw::Database &db) {
    const std::optional<QString> v = PrefsValue(db, QStringLiteral("AppName"));
    return v && v->compare(QLatin1String("Tarvik2011"), Qt::CaseInsensitive) == 0;
}

int LogContestNumber(fw::Database &db) {
    // Text that is no number gives 0 as well; " 12 " gives 12.
    return PrefsValue(db, QStringLiteral("ContestNumber")).value_or(QString()).trimmed().toInt();
}

std::optional<std::vector<QtcLine>> ReadQtcLines(fw::Database &db, QString *error) {
    ExportRows rows;
    if (!rows.OpenQtcs(db)) {
        if (error)
            *error = rows.Error();
        return std::nullopt;
    }
    // Positions are looked up once, in the order of QtcLine's members: the rows below are built by
    // position, so a change of either order has to be made in both.
    const int c[] = {rows.Column("datetime"), rows.Column("callsign"),  rows.Column("band"),
                     rows.Column("mode"),     rows.Column("qtcnumber"), rows.Column("time"),
                     rows.Column("dxcall"),   rows.Column("num"),       rows.Column("trx")};
    std::vector<QtcLine> out;
    while (rows.Next())
        out.push_back({rows.Text(c[0]), rows.Text(c[1]), rows.Text(c[2]), rows.Text(c[3]), rows.Text(c[4]),
                       rows.Text(c[5]), rows.Text(c[6]), rows.Text(c[7]), rows.Text(c[8])});
    // Next() ends the loop at the last row and on an error alike; without this test a broken read
    // would pass for a short list.
    if (rows.Failed()) {
        if (error)
            *error = rows.Error();
        return std::nullopt;
    }
    return out;
}

std::optional<int> AddQtcLines(fw::Database &db, const std::vector<QtcLine> &lines, QString *error) {
    auto fail = [&](const QString &text) -> std::optional<int> {
        if (error)
            *error = text;
        db.Rollback();
        return std::nullopt;
    };
    if (!db.BeginTransaction())
        return fail(db.ErrorMessage());
    // Runs inside the transaction of the inserts, so it also sees the lines stored earlier in this
    // call.
    fw::Statement holds(
        db, QStringLiteral("SELECT 1 FROM qtc WHERE datetime = ?1 AND callsign = ?2 AND band = ?3 "
                           "AND mode = ?4 AND qtcnumber = ?5 AND time = ?6 AND dxcall = ?7 AND "
                           "num = ?8 AND trx = ?9 LIMIT 1"));
    // Points start at 0; RecountQtcPoints works them out. Parameters ?1 to ?9 mean the same as in
    // the look-up, so one list of values serves both.
    fw::Statement insert(
        db, QStringLiteral("INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, "
                           "dxcall, num, points, trx) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)"));
    if (!holds.IsValid() || !insert.IsValid())
        return fail(holds.IsValid() ? insert.ErrorMessage() : holds.ErrorMessage());
    int stored = 0;
    for (const QtcLine &l : lines) {
        const fw::SqlParams p{l.datetime, l.callsign, l.band, l.mode, l.qtcnumber,
                              l.time,     l.dxcall,   l.num,  l.trx};
        holds.Reset();
        if (!holds.BindAll(p))
            return fail(holds.ErrorMessage());
        // False stands for "no such line" and for an error, hence the test that follows before
        // anything is inserted.
        const bool there = holds.Step();
        if (holds.Error())
            return fail(holds.ErrorMessage());
        if (there)
            continue;
        insert.Reset();
        if (!insert.BindAll(p) || !insert.Execute())
            return fail(insert.ErrorMessage());
        ++stored;
    }
    if (!db.Commit())
        return fail(db.ErrorMessage());
    return stored;
}

bool RecountQtcPoints(fw::Database &db, const QString &ownCall, QString *error) {
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        db.Rollback();
        return false;
    };
    // The order decides which lines are among the ten that score; the id settles lines of equal
    // time, so a recount gives the same result.
    fw::Statement all(db, QStringLiteral("SELECT id, callsign, dxcall FROM qtc ORDER BY datetime, id"));
    if (!all.IsValid())
        return fail(all.ErrorMessage());
    struct Point {
        std::int64_t id;
        int points;
    };
    // Collected first and written after the read has ended, so no row is updated under the running
    // SELECT.
    std::vector<Point> points;
    QHash<QString, int> counted; // station -> lines that scored
    while (all.Step()) {
        // Upper case, so that spellings of one call share a count.
        const QString station = all.ColumnText(1).toUpper();
        const QString reported = all.ColumnText(2);
        int &n = counted[station];
        const bool scores = n < 10 && reported.compare(ownCall, Qt::CaseInsensitive) != 0 &&
                            reported.compare(station, Qt::CaseInsensitive) != 0;
        if (scores)
            ++n;
        points.push_back({all.ColumnInt(0), scores ? 1 : 0});
    }
    if (all.Error())
        return fail(all.ErrorMessage());
    if (!db.BeginTransaction())
        return fail(db.ErrorMessage());
    // Rows that already have the right points are left unwritten. IS NOT also holds for NULL,
    // where <> would not, so empty points are filled in.
    fw::Statement set(db, QStringLiteral("UPDATE qtc SET points = ?2 WHERE id = ?1 AND points IS NOT ?2"));
    if (!set.IsValid())
        return fail(set.ErrorMessage());
    for (const Point &p : points) {
        set.Reset();
        if (!set.BindAll({static_cast<long long>(p.id), p.points}) || !set.Execute())
            return fail(set.ErrorMessage());
    }
    return db.Commit() || fail(db.ErrorMessage());
}

} // namespace DBModul
