/*
 * Runs SQL on SQLite files through one connection per Database, hands results back as values,
 * in-memory record sets or stepped statements, and watches that the file written is still the one
 * that was opened. Writes made through SQLExecute, Statement or InsertRecord pass AutoBegin before
 * their first step and StatementDone after their last, which open, stamp and end a transaction
 * where the caller has none. In a file with a rollback journal a write transaction leaves a stamp
 * in page 1, and the next one compares counter and stamp with what this connection last knew.
 * Statements go back to a cache the connection shares with them, and Close takes back those still
 * in use before it closes the handle. Transaction nests by way of savepoints and restores the
 * stamping state when an inner one is undone.
 */
#include "framework/core/Database.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/FolderItem.h"
#include "framework/core/RollbackJournal.h"
#include "framework/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace fw {

// ---------------------------------------------------------------- SqlValue

QString SqlValue::StringValue() const {
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(v_));
    case Type::Double: {
        // A whole value keeps one decimal, so 3.0 reads "3.0" and stays apart from the integer 3.
        // From 1e15 on, and for infinities, the general form below is used: 1e15 reads "1e+15".
        const double d = std::get<double>(v_);
        // SQLite prints reals with up to 15 significant digits; keep that.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', 15);
    }
    case Type::Text:
        return std::get<QString>(v_);
    case Type::Blob:
        return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return QString();
}

namespace {

// Leading number of a text as SQLite reads it (blanks skipped, optional sign,
// digits, fraction, exponent).
double LeadingNumber(const QString &s, bool *isInteger) {
    const QByteArray b = s.toUtf8();
    // The scan needs no length check: the byte array ends in a zero byte, which stops each of the
    // loops below.
    const char *p = b.constData();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    const char *start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const char *digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    bool integer = true;
    if (*p == '.') {
        integer = false;
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    // No digit was found, as in "abc", "-" or ".": the number is 0, and it counts as an integer.
    if (p == digits || (p == digits + 1 && *digits == '.')) {
        *isInteger = true;
        return 0;
    }
    // An exponent is taken only when a digit follows it: "3e2" is 300 and no integer, while "3e"
    // or "3em" stops before the "e" and stays the integer 3.
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            integer = false;
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    *isInteger = integer;
    // Only the characters accepted above are converted. Given the whole text, strtod would also
    // read forms such as "0x10" or "inf"; here "0x10" gives 0.
    return std::strtod(QByteArray(start, static_cast<int>(p - start)).constData(), nullptr);
}

// A cast of a double outside the range of the integer type is undefined in C++, so such values are
// caught first. The limit is 2^63 as a double: it and anything above give the largest integer, and
// any double below it, down to the lower limit, fits.
std::int64_t ClampToInt64(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

} // namespace

std::int64_t SqlValue::IntegerValue() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<std::int64_t>(v_);
    case Type::Double:
        return ClampToInt64(std::get<double>(v_));
    case Type::Text:
    case Type::Blob: {
        const QString s = StringValue();
        bool isInt = false;
        const double d = LeadingNumber(s, &isInt);
        // A double holds 53 bits exactly, so "9007199254740993" would come back ending in 992.
        // Integer texts are therefore read a second time as 64-bit integers. One too long for
        // that, such as "99999999999999999999", fails there and is clamped from the double below.
        if (isInt) {
            // Exact for big integers.
            const QString t = s.trimmed();
            // Counts the sign and the ASCII digits only, as the conversion refuses a text with a
            // tail: "12abc" is cut to "12" first.
            int end = 0;
            if (end < t.size() && (t[end] == '+' || t[end] == '-'))
                ++end;
            while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
                ++end;
            bool ok = false;
            const qlonglong v = t.left(end).toLongLong(&ok);
            if (ok)
                return v;
        }
        return ClampToInt64(d);
    }
    }
    return 0;
}

double SqlValue::DoubleValue() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double:
        return std::get<double>(v_);
    case Type::Text:
    case Type::Blob: {
        bool isInt = false;
        return LeadingNumber(StringValue(), &isInt);
    }
    }
    return 0;
}

bool SqlValue::BooleanValue() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Integer:
        return std::get<std::int64_t>(v_) != 0;
    case Type::Double:
        return std::get<double>(v_) != 0;
    case Type::Text:
    case Type::Blob: {
        const QString s = StringValue().trimmed();
        // The two words are looked for first, because as numbers both would read 0. Any other text
        // goes by its leading number: "1" and "0.5" are true, "0", "yes" and an empty text are
        // false.
        if (s.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare("false", Qt::CaseInsensitive) == 0)
            return false;
        return DoubleValue() != 0;
    }
    }
    return false;
}

QByteArray SqlValue::BlobValue() const {
    if (type() == Type::Blob)
        return std::get<QByteArray>(v_);
    if (type() == Type::Null)
        return QByteArray();
    // Numbers give the bytes of their printed form, so the integer 5 gives the single byte "5".
    return StringValue().toUtf8();
}

// ---------------------------------------------------------------- defence

// A database file is data: its schema's SQL (triggers, views, defaults, checks) may call only the
// functions SQLite marks harmless, its schema is written only through SQL's own statements (no
// writable_schema, no journal_mode=OFF, no schema_version set), and no extension is loaded.
void DefendConnection(sqlite3 *db) {
    // These settings belong to the connection and are not stored in the file, so each new handle
    // needs this call before other SQL runs on it. Open and SaveCopy both make it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
}

// ---------------------------------------------------------------- names

QString SafeIdentifierBare(const QString &text) {
    QString out;
    out.reserve(text.size() + 1);
    // Goes by ASCII letters, digits and the underscore: "Order total" becomes "Order_total", and a
    // letter with an accent becomes "_". Two different texts can end as the same name, for example
    // "a b" and "a-b".
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        out.append(ok ? c : QChar('_'));
    }
    // A leading digit is not allowed in a bare name, so "2nd" becomes "_2nd"; an empty text
    // becomes "_".
    if (out.isEmpty() || out[0].isDigit())
        out.prepend('_');
    // Names SQLite reserves for itself.
    if (out.startsWith("sqlite_", Qt::CaseInsensitive))
        out.prepend('_');
    return out;
}

QString SafeIdentifier(const QString &text) {
    // No quote can be left in the bare name, so none has to be doubled. The quotes let a keyword
    // such as "order" serve as a name.
    return "\"" + SafeIdentifierBare(text) + "\"";
}

QString QuotedName(const QString &name) {
    // Unlike SafeIdentifier this keeps the name as it is and doubles the quotes inside it: a"b
    // becomes "a""b". It suits names that already exist in a schema with blanks or other signs.
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString EscapeLike(const QString &text) {
    QString out;
    out.reserve(text.size() + 4);
    // The result works only in a LIKE whose statement says ESCAPE '\': there "50%" becomes "50\%"
    // and matches a percent sign instead of any text. The backslash is escaped too, else one in
    // the text would change the meaning of the character after it.
    for (const QChar c : text) {
        if (c == '\\' || c == '%' || c == '_')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// ---------------------------------------------------------------- helpers

namespace {

// Index counts from 1, as SQLite's parameters do. Texts and blobs are passed as transient, so
// SQLite makes its own copy: the byte arrays here are gone when the function returns, long before
// the statement is stepped.
int BindValue(sqlite3_stmt *st, int index, const SqlValue &v) {
    switch (v.type()) {
    case SqlValue::Type::Null:
        return sqlite3_bind_null(st, index);
    case SqlValue::Type::Integer:
        return sqlite3_bind_int64(st, index, v.IntegerValue());
    case SqlValue::Type::Double:
        return sqlite3_bind_double(st, index, v.DoubleValue());
    case SqlValue::Type::Text: {
        const QByteArray u = v.StringValue().toUtf8();
        return sqlite3_bind_text64(st, index, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case SqlValue::Type::Blob: {
        const QByteArray b = v.BlobValue();
        return sqlite3_bind_blob64(st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

SqlValue ReadColumn(sqlite3_stmt *st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return SqlValue(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        // The text is asked for before its byte count, since asking may convert the value to UTF-8
        // and change the count. The pointer lasts only until the next step, so the value is copied
        // out. Going by the count keeps zero characters inside a text.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        return SqlValue(QString::fromUtf8(p, n));
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        const int n = sqlite3_column_bytes(st, i);
        return SqlValue(QByteArray(p, n));
    }
    default:
        return SqlValue();
    }
}

// Owns one prepared statement and finalizes it on whichever way the function is left. SQLExecute
// and SQLSelect let SQLite write the handle straight into st.
struct StmtGuard {
    sqlite3_stmt *st = nullptr;
    ~StmtGuard() {
        if (st)
            sqlite3_finalize(st);
    }
};

} // namespace

// ---------------------------------------------------------------- DatabaseField

void DatabaseField::SetValue(const SqlValue &v) {
    // Outside Edit and Update an assignment is dropped without an error. Inside, any assignment
    // marks the field for Update, even one of the value it already had.
    if (!editable_)
        return;
    value_ = v;
    changed_ = true;
}

Date DatabaseField::DateValue() const {
    Date d;
    // A text that is no SQL date or time gives a default Date, not one half filled in.
    if (!d.SetSQLDateTime(StringValue()))
        return Date();
    return d;
}

// ---------------------------------------------------------------- RecordSet

bool RecordSet::AtEOF() const {
    // True before the first row as well (MovePrevious can reach -1), and at once for an empty set,
    // where row 0 equals the size.
    return row_ < 0 || row_ >= static_cast<int>(rows_.size());
}

void RecordSet::MoveNext() {
    // Editing ends first because EndEdit works on the current row; after the move it would lock
    // the fields of another one. The row stops at one past the last, so MovePrevious from there
    // finds the last row again.
    EndEdit();
    if (row_ < static_cast<int>(rows_.size()))
        ++row_;
}

void RecordSet::MovePrevious() {
    EndEdit();
    if (row_ >= 0)
        --row_;
}

void RecordSet::MoveFirst() {
    EndEdit();
    row_ = 0;
}

void RecordSet::MoveLast() {
    EndEdit();
    row_ = static_cast<int>(rows_.size()) - 1;
    // An empty set stands at row 0, as after MoveFirst, and not before the first row.
    if (row_ < 0)
        row_ = 0;
}

QString RecordSet::ColumnName(int index) const {
    if (index < 0 || index >= columns_.size())
        return QString();
    return columns_.at(index);
}

int RecordSet::ColumnIndex(const QString &name) const {
    // Of several columns with the same name the first is found; the others can be reached by index
    // only.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DatabaseField &RecordSet::Field(const QString &name) {
    return Field(ColumnIndex(name));
}

DatabaseField &RecordSet::Field(int index) {
    if (AtEOF() || index < 0 || index >= static_cast<int>(rows_[static_cast<size_t>(row_)].size())) {
        // A miss gets a fresh placeholder, so that a value from an earlier miss is not seen. It is
        // one shared object: a reference kept from one miss changes with the next.
        dummy_ = DatabaseField();
        return dummy_;
    }
    return rows_[static_cast<size_t>(row_)][static_cast<size_t>(index)];
}

void RecordSet::EndEdit() {
    // Leaving a row ends editing; changes not written by Update() stay only in memory.
    if (editing_ && !AtEOF())
        for (auto &f : rows_[static_cast<size_t>(row_)])
            f.editable_ = false;
    editing_ = false;
}

bool RecordSet::Edit() {
    if (AtEOF())
        return false;
    editing_ = true;
    // Marks left over from an edit that was abandoned are cleared, so a later Update does not
    // write those fields. Their changed values do stay in the row in memory.
    for (auto &f : rows_[static_cast<size_t>(row_)]) {
        f.editable_ = true;
        f.changed_ = false;
    }
    return true;
}

bool RecordSet::Update() {
    if (AtEOF() || !editing_)
        return false;
    auto &row = rows_[static_cast<size_t>(row_)];
    editing_ = false;
    for (auto &f : row)
        f.editable_ = false;
    if (!db_ || !db_->IsConnected())
        return false;
    // Two ways lead to a record in the table: the hidden rowid SQLSelect fetched, or a selected
    // INTEGER PRIMARY KEY column, which in SQLite is another name for the rowid. A join, an
    // expression among the columns or a table without either can't be written back.
    if (table_.isEmpty() || (!hasRowid_ && pkColumn_ < 0)) {
        db_->SetError(SQLITE_MISUSE, "The record set cannot be updated: it does not come from one table "
                                     "with a row id");
        return false;
    }
    const std::int64_t rowid =
        hasRowid_ ? rowids_[static_cast<size_t>(row_)] : row[static_cast<size_t>(pkColumn_)].IntegerValue();
    QStringList sets;
    SqlParams params;
    for (auto &f : row) {
        // Only fields set since Edit are written, so a column another program changed meanwhile
        // keeps its new value unless it was set here too.
        if (!f.changed_)
            continue;
        sets << SafeIdentifier(f.name_) + " = ?";
        params.push_back(f.value_);
    }
    for (auto &f : row)
        f.changed_ = false;
    // Nothing was set: a success that does not touch the file.
    if (sets.isEmpty())
        return true;
    // The rowid goes last, since its mark stands after those of the SET list. With "name" and
    // "size" changed the text is UPDATE "t" SET "name" = ?, "size" = ? WHERE rowid = ? and takes
    // three parameters.
    params.push_back(static_cast<long long>(rowid));
    const bool ok = db_->SQLExecute(
        "UPDATE " + SafeIdentifier(table_) + " SET " + sets.join(", ") + " WHERE rowid = ?", params);
    // Writing an INTEGER PRIMARY KEY changes the record's rowid. The stored one follows, else the
    // next Update or DeleteRecord on this row would look for the old number.
    if (ok && hasRowid_ && pkColumn_ >= 0)
        rowids_[static_cast<size_t>(row_)] = row[static_cast<size_t>(pkColumn_)].IntegerValue();
    return ok;
}

bool RecordSet::DeleteRecord() {
    if (AtEOF() || !db_ || !db_->IsConnected())
        return false;
    if (table_.isEmpty() || (!hasRowid_ && pkColumn_ < 0)) {
        db_->SetError(SQLITE_MISUSE, "The record set cannot be changed: it does not come from one table "
                                     "with a row id");
        return false;
    }
    const auto &row = rows_[static_cast<size_t>(row_)];
    const std::int64_t rowid =
        hasRowid_ ? rowids_[static_cast<size_t>(row_)] : row[static_cast<size_t>(pkColumn_)].IntegerValue();
    if (!db_->SQLExecute("DELETE FROM " + SafeIdentifier(table_) + " WHERE rowid = ?",
                         {static_cast<long long>(rowid)}))
        return false;
    // The row leaves memory only after the database has deleted it. The position stays, so it now
    // means the following record: a loop that deletes must not call MoveNext after a deletion. The
    // list of rowids runs parallel to the rows and has to shrink with them.
    rows_.erase(rows_.begin() + row_);
    if (hasRowid_)
        rowids_.erase(rowids_.begin() + row_);
    editing_ = false;
    return true;
}

void RecordSet::Close() {
    rows_.clear();
    rowids_.clear();
    row_ = 0;
    editing_ = false;
    // With no database left, Update and DeleteRecord return false. The column names stay readable.
    db_ = nullptr;
}

// ---------------------------------------------------------------- DatabaseRecord

void DatabaseRecord::DateColumn(const QString &name, const Date &value) {
    Set(name, value.SQLDateTime());
}

void DatabaseRecord::Set(const QString &name, const SqlValue &value) {
    // Setting a name again, in any letter case, replaces its value and keeps its place and first
    // spelling. InsertRecord thus can't name one column twice because of case.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            values_[i] = value;
            return;
        }
    }
    names_.push_back(name);
    values_.push_back(value);
}

SqlValue DatabaseRecord::Value(const QString &name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return values_[i];
    // A missing name gives the same Null as a column set to Null; Has tells the two apart.
    return SqlValue();
}

bool DatabaseRecord::Has(const QString &name) const {
    for (const auto &n : names_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- Statement

// The statements of a connection done with, the last given back first, kept to be used again
// for the same SQL: preparing costs more than running most of them. They are kept for the
// schema they were prepared on: after a change (on any connection) they are prepared anew, so
// a statement on a table that is gone fails as it is made, as a fresh one does.
struct StatementCache {
    static constexpr size_t kMost = 32;
    struct Idle {
        QByteArray sql;
        sqlite3_stmt *st = nullptr;
    };
    explicit StatementCache(sqlite3 *db) : db(db) {}
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    ~StatementCache() {
        Clear();
        if (version)
            sqlite3_finalize(version);
    }
    // Finalizes the idle statements only. Those in use belong to their Statement objects and are
    // listed in live.
    void Clear() {
        for (const Idle &i : idle)
            sqlite3_finalize(i.st);
        idle.clear();
    }
    // The schema's version number, -1 when it cannot be read.
    std::int64_t SchemaVersion() {
        if (!version && sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &version, nullptr) != SQLITE_OK)
            return -1;
        // The reset after the read matters: a statement left standing on its row would keep a read
        // transaction open on the file. The statement itself is kept, as the version is asked for
        // at each Take.
        const std::int64_t v = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int64(version, 0) : -1;
        sqlite3_reset(version);
        return v;
    }
    // A statement of sql kept for the schema as it is, else null (the caller prepares one,
    // for this schema).
    sqlite3_stmt *Take(const QByteArray &sql) {
        const std::int64_t now = SchemaVersion();
        // Either the schema changed since the last Take or its version could not be read. In both
        // cases nothing kept is handed out; with a version of -1, Give finalizes what comes back
        // instead of keeping it.
        if (now < 0 || now != schema) {
            Clear();
            schema = now;
            return nullptr;
        }
        for (auto it = idle.begin(); it != idle.end(); ++it)
            if (it->sql == sql) {
                // The statement leaves the list while in use, so two Statement objects with the
                // same SQL at the same time get one each and don't disturb each other's rows.
                sqlite3_stmt *st = it->st;
                idle.erase(it);
                return st;
            }
        return nullptr;
    }
    // Kept as of the schema of the last Take: one changed since is seen by the next Take.
    void Give(QByteArray sql, sqlite3_stmt *st) {
        // Reset first, as a statement still on a row would hold its lock while idle. The bindings
        // are cleared so that the next user starts with Null parameters and large values are not
        // kept in memory.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (schema < 0) {
            sqlite3_finalize(st);
            return;
        }
        // Put in at the front and dropped from the back: with 32 kept, a 33rd pushes out the one
        // given back longest ago.
        idle.insert(idle.begin(), Idle{std::move(sql), st});
        if (idle.size() > kMost) {
            sqlite3_finalize(idle.back().st);
            idle.pop_back();
        }
    }
    sqlite3 *db;
    sqlite3_stmt *version = nullptr; // PRAGMA schema_version
    std::int64_t schema = -1;        // of the statements kept, as the last Take read it
    std::vector<Idle> idle;
    std::set<Statement *> live; // in use, finalized when the connection closes
};

Statement::Statement(Database &db, const QString &sql) {
    Prepare(db, sql);
}

Statement::~Statement() {
    Release();
}

Statement::Statement(Statement &&o) noexcept
    : db_(o.db_), stmt_(o.stmt_), cache_(std::move(o.cache_)), sql_(std::move(o.sql_)), error_(o.error_),
      errorMessage_(std::move(o.errorMessage_)) {
    // The handle has one owner: with null here, the destructor of the moved-from object releases
    // nothing.
    o.stmt_ = nullptr;
    // The live list holds addresses of Statement objects, so the entry has to move along.
    // Otherwise Database::Close would orphan the old object and miss this one.
    if (const std::shared_ptr<StatementCache> cache = cache_.lock(); cache && stmt_) {
        cache->live.erase(&o);
        cache->live.insert(this);
    }
}

Statement &Statement::operator=(Statement &&o) noexcept {
    if (this != &o) {
        // The statement held so far goes back to its own connection first, while db_ and sql_
        // still belong to it.
        Release();
        db_ = o.db_;
        stmt_ = o.stmt_;
        cache_ = std::move(o.cache_);
        sql_ = std::move(o.sql_);
        error_ = o.error_;
        errorMessage_ = std::move(o.errorMessage_);
        o.stmt_ = nullptr;
        if (const std::shared_ptr<StatementCache> cache = cache_.lock(); cache && stmt_) {
            cache->live.erase(&o);
            cache->live.insert(this);
        }
    }
    return *this;
}

void Statement::Release() {
    if (!stmt_)
        return;
    // The cache is held weakly, so a lock that succeeds means the connection still keeps its
    // statements. The reset comes before StatementDone, which may commit the transaction this
    // statement had opened, for example when a writing statement with RETURNING is left after its
    // first row. Only then is the handle given back, under the SQL text it was prepared from.
    if (const std::shared_ptr<StatementCache> cache = cache_.lock()) {
        sqlite3_reset(stmt_);
        if (db_)
            db_->StatementDone(stmt_, true);
        cache->live.erase(this);
        cache->Give(std::move(sql_), stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
    cache_.reset();
    sql_.clear();
}

void Statement::SetError() {
    error_ = true;
    errorMessage_ = QString("not connected");
    // The error is recorded in the Database too, and its message is taken over from there, so both
    // tell the same reason.
    if (db_ && db_->db_) {
        db_->SetErrorFromDb(sqlite3_errcode(db_->db_));
        errorMessage_ = db_->ErrorMessage();
    }
}

bool Statement::Prepare(Database &db, const QString &sql) {
    // Must come before db_ is replaced: Release ends the old statement's transaction on the old
    // connection.
    Release();
    db_ = &db;
    error_ = false;
    errorMessage_.clear();
    if (!db.db_) {
        error_ = true;
        errorMessage_ = "not connected";
        return false;
    }
    QByteArray u = sql.toUtf8();
    if (!db.statements_)
        db.statements_ = std::make_shared<StatementCache>(db.db_);
    stmt_ = db.statements_->Take(u);
    // Only the first statement of the text is prepared and what follows it is ignored; SQLExecute
    // is the one that runs several. A statement from the cache comes back reset and without
    // bindings, so both ways start alike.
    if (!stmt_ &&
        sqlite3_prepare_v2(db.db_, u.constData(), static_cast<int>(u.size()), &stmt_, nullptr) != SQLITE_OK) {
        if (stmt_) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
        SetError();
        return false;
    }
    if (stmt_) {
        cache_ = db.statements_;
        db.statements_->live.insert(this);
        sql_ = std::move(u);
    }
    // A text of blanks or comments compiles to no statement: the result is false while no error is
    // set.
    return stmt_ != nullptr;
}

// Called by Close while the connection is still open. Close has already taken the live list, so
// nothing is removed from it here, and the handle is finalized instead of going back to the cache.
// The object can be used again after a new Prepare.
void Statement::Orphan() {
    sqlite3_reset(stmt_);
    if (db_)
        db_->StatementDone(stmt_, true);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    cache_.reset();
    sql_.clear();
    db_ = nullptr;
    error_ = true;
    errorMessage_ = QStringLiteral("the connection was closed");
}

bool Statement::Bind(int index, const SqlValue &value) {
    if (!stmt_)
        return false;
    if (BindValue(stmt_, index, value) != SQLITE_OK) {
        SetError();
        return false;
    }
    return true;
}

bool Statement::Bind(const QString &name, const SqlValue &value) {
    if (!stmt_)
        return false;
    // The name is given with its prefix, as in ":id". SQLite answers 0 for an unknown name, since
    // real indexes start at 1.
    const int idx = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
    if (idx == 0) {
        error_ = true;
        errorMessage_ = "no such parameter: " + name;
        return false;
    }
    return Bind(idx, value);
}

bool Statement::BindAll(const SqlParams &params) {
    // Value 0 goes to parameter 1. Fewer values than parameters is no error: the rest keep what
    // was bound before, or Null. One value too many fails in Bind.
    for (size_t i = 0; i < params.size(); ++i)
        if (!Bind(static_cast<int>(i) + 1, params[i]))
            return false;
    return true;
}

void Statement::ClearBindings() {
    if (stmt_)
        sqlite3_clear_bindings(stmt_);
}

bool Statement::Step() {
    if (!stmt_)
        return false;
    // On the first step of a write this may open a transaction and stamp it. On later steps the
    // statement is already running and AutoBegin lets it pass. If it refuses, the statement has
    // not run at all.
    if (db_ && !db_->AutoBegin(stmt_)) {
        error_ = true;
        errorMessage_ = db_->ErrorMessage();
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // The error is read before StatementDone, whose ROLLBACK would replace SQLite's message.
    if (rc != SQLITE_DONE)
        SetError();
    // The write is finished only once its transaction is committed. If that COMMIT fails, the step
    // reports an error although the statement itself ran to its end. A false result therefore
    // means the end of the rows or an error, and error_ tells which.
    if (db_ && !db_->StatementDone(stmt_, rc == SQLITE_DONE) && !error_) {
        error_ = true;
        errorMessage_ = db_->ErrorMessage();
    }
    return false;
}

bool Statement::Execute() {
    error_ = false;
    while (Step()) {
    }
    return !error_;
}

void Statement::Reset() {
    // A statement abandoned in the middle of its rows may own a transaction, which is committed
    // here. The bindings stay, so the same statement can be stepped again with the same values.
    if (stmt_) {
        sqlite3_reset(stmt_);
        if (db_)
            db_->StatementDone(stmt_, true);
    }
    error_ = false;
    errorMessage_.clear();
}

int Statement::ColumnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Statement::ColumnName(int i) const {
    return stmt_ ? QString::fromUtf8(sqlite3_column_name(stmt_, i)) : QString();
}

SqlValue Statement::Column(int i) const {
    // Columns count from 0, unlike the parameters in Bind.
    return stmt_ ? ReadColumn(stmt_, i) : SqlValue();
}
QString Statement::ColumnText(int i) const {
    return Column(i).StringValue();
}
std::int64_t Statement::ColumnInt(int i) const {
    return stmt_ ? sqlite3_column_int64(stmt_, i) : 0;
}
double Statement::ColumnDouble(int i) const {
    return stmt_ ? sqlite3_column_double(stmt_, i) : 0;
}
bool Statement::ColumnIsNull(int i) const {
    return !stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}
SqlValue::Type Statement::ColumnType(int i) const {
    switch (stmt_ ? sqlite3_column_type(stmt_, i) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return SqlValue::Type::Integer;
    case SQLITE_FLOAT:
        return SqlValue::Type::Double;
    case SQLITE_TEXT:
        return SqlValue::Type::Text;
    case SQLITE_BLOB:
        return SqlValue::Type::Blob;
    default:
        return SqlValue::Type::Null;
    }
}
QByteArray Statement::ColumnBytes(int i) const {
    // Gives a text's UTF-8 bytes without a detour through QString, so bytes that are not valid
    // UTF-8 survive. Numbers and Null give an empty array.
    const SqlValue::Type t = ColumnType(i);
    if (t == SqlValue::Type::Text)
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i)),
                          sqlite3_column_bytes(stmt_, i));
    if (t == SqlValue::Type::Blob)
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, i)),
                          sqlite3_column_bytes(stmt_, i));
    return {};
}

QByteArrayView Statement::ColumnView(int i) const {
    if (!stmt_)
        return {};
    // The view points into SQLite's memory: it is good until the next step, reset or release of
    // the statement, and a read of the same column as another type can end it too. Numbers are
    // turned into text; Null gives a null view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
}

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::Database(const QString &path) : DatabaseFile(path) {}

Database::~Database() {
    Close();
}

void Database::SetError(int code, const QString &message) {
    errorCode_ = code;
    errorMessage_ = message;
}

void Database::SetErrorFromDb(int code) {
    // A failure is not recorded as code 0, which would look like success. SQLSelect can get here
    // with SQLITE_OK, when a blank text compiles to no statement.
    errorCode_ = code == SQLITE_OK ? SQLITE_ERROR : code;
    errorMessage_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString("not connected");
    // A journal was refused (a file beside the database that is not its own lies there): why.
    if (db_ && (errorCode_ == SQLITE_CANTOPEN || errorCode_ == SQLITE_IOERR))
        if (const QString blocked = JournalBlocksWrites(SqlitePath()); !blocked.isEmpty())
            errorMessage_ = blocked;
}

namespace {
// One counter for all databases of the process. It is read only as a sign that writing goes on and
// orders no other data, so relaxed access is enough.
std::atomic<std::uint64_t> writeActivity{0};
} // namespace

std::uint64_t Database::WriteActivity() {
    return writeActivity.load(std::memory_order_relaxed);
}

// SQLite's busy handler: tries is how often it was already called for the same lock, a result of 1
// means try again and 0 means give up with SQLITE_BUSY.
int Database::Busy(void *self, int tries) {
    auto *db = static_cast<Database *>(self);
    if (!db->readOnly_)
        writeActivity.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    // After one wait that ran out, further calls within the hold-off time give up at once. A
    // series of statements against a locked file then costs one time-out, not one for each
    // statement.
    if (db->busyHoldOffMs_ > 0 && db->gaveUpAtMs_ >= 0 && now - db->gaveUpAtMs_ < db->busyHoldOffMs_)
        return 0;
    // Short waits first: a reader's lock on a log is held for a short read only.
    const int waitedUs = tries < 20 ? tries * 100 : 2000 + (tries - 20) * 1000;
    // The time waited is reckoned from the pauses, 0.1 ms for the first 20 tries and 1 ms after
    // that, and not measured. With a time-out of 50 ms the limit is reached at try 68: 2000 + 48 *
    // 1000 = 50000 microseconds.
    if (waitedUs >= db->busyTimeout_ * 1000) {
        db->gaveUpAtMs_ = now;
        return 0;
    }
    sqlite3_sleep(0); // gives way
    const timespec pause{0, tries < 20 ? 100000L : 1000000L};
    nanosleep(&pause, nullptr);
    return 1;
}

// Reads the journal kind from the file's header through the connection's own descriptor; an
// empty file (a new database) is in rollback mode from its first write on.
void Database::NoteJournal() {
    const bool was = rollback_;
    // Runs at whichever return the function takes and compares with the mode before. When the mode
    // changed, the counter known so far says nothing about the file any more and is read anew or
    // dropped.
    const QScopeGuard counted([this, was] {
        // The change counter counts the commits of a file in rollback mode only.
        if (rollback_ != was) {
            known_ = rollback_ ? HeaderNow() : std::nullopt;
            highestCounter_ = known_ ? known_->counter : 0;
        }
    });
    rollback_ = false;
    sqlite3_file *file = nullptr;
    unsigned char header[20] = {};
    // SQLite may know the database without having its file open; the methods are null then, and
    // the mode counts as not rollback.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return;
    if (size == 0)
        rollback_ = true;
    else if (file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
             std::memcmp(header, "SQLite format 3", 16) == 0) {
        // Bytes 18 and 19 of the header are the write and read versions: 1 means rollback journal,
        // 2 means WAL. Both must be 1.
        rollback_ = header[18] == 1 && header[19] == 1;
        // The page size stands in two bytes, high byte first: 0x10 0x00 is 4096. 65536 does not
        // fit into them and is stored as 1.
        const int bytes = header[16] << 8 | header[17];
        pageSize_ = bytes == 1 ? 65536 : bytes;
    }
    if (mark_)
        mark_->SetRollback(rollback_);
}

QString Database::SqlitePath() const {
    // While connected, the full path SQLite settled on when it opened the file, which is what it
    // builds the journal's name from. DatabaseFile is the caller's text and may be relative.
    const char *full = db_ ? sqlite3_db_filename(db_, "main") : nullptr;
    return full && *full ? QFile::decodeName(full) : DatabaseFile;
}

bool Database::CheckForeignJournal() {
    // In WAL mode a rollback journal plays no part, and a read-only connection must not move files
    // about, so neither is checked.
    if (!db_ || readOnly_ || !rollback_)
        return false;
    const QString file = SqlitePath();
    const ForeignJournal found = SetAsideForeignJournal(file, true);
    if (!found.Found()) {
        if (QFileInfo::exists(file + QStringLiteral("-wal")))
            NoteJournal(); // another program switched the file to WAL mode
        return false;
    }
    TellForeignJournal(found);
    // True only for a journal that was not reported before, so a caller can act on the news once.
    return !found.toldBefore;
}

bool Database::FileReplaced() const {
    return db_ && mark_ && mark_->Replaced();
}

bool Database::FileGone() const {
    const QFileInfo now(SqlitePath());
    // A link whose target is missing does not count as existing, yet something still stands at the
    // path; only when there is not even a link is the file gone.
    return FileReplaced() && !now.exists() && !now.isSymLink();
}

QString Database::ReplacedText() const {
    if (FileGone())
        return QLatin1Char('"') + QFileInfo(DatabaseFile).fileName() +
               QStringLiteral(
                   "\" is no longer in its folder (removed, moved, or its disk unmounted) while it "
                   "was open here: nothing is written to it.");
    return QLatin1Char('"') + QFileInfo(DatabaseFile).fileName() +
           QStringLiteral(
               "\" was replaced by another file while it was open here: nothing is written to it until "
               "it is opened again.");
}

std::optional<Database::Header> Database::HeaderNow() const {
    sqlite3_file *file = nullptr;
    // 72 bytes reach to the end of the application id, the last field needed here. They are read
    // through the file's own methods and not through a query, because SQLite could answer a query
    // from its page cache. A file shorter than that, such as an empty one, gives no header.
    unsigned char h[72] = {};
    if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xRead(file, h, sizeof h, 0) != SQLITE_OK)
        return std::nullopt;
    const auto be = [&h](int at) {
        return std::uint32_t(h[at]) << 24 | std::uint32_t(h[at + 1]) << 16 | std::uint32_t(h[at + 2]) << 8 |
               h[at + 3];
    };
    Header out;
    out.counter = be(24);
    // The user version counts as a stamp only where the application id carries this layer's mark.
    // Without the mark the number is some other program's.
    if (be(kStampMarkOffset) == kCommitStampMark)
        out.stamp = be(kStampOffset);
    return out;
}

bool Database::WentBackNow() {
    if (wentBack_ || !rollback_)
        return wentBack_;
    // Without a readable header nothing is concluded: the answer is no, and the next write asks
    // again.
    const std::optional<Header> now = HeaderNow();
    if (!now)
        return false;
    // The file carries a stamp this connection wrote, but not its last one: an earlier state of
    // its own lies there, even if the counter has grown past the old value since.
    const bool earlierStamp =
        now->stamp && !ownStamps_.empty() && *now->stamp != ownStamps_.back() &&
        std::find(ownStamps_.begin(), ownStamps_.end(), *now->stamp) != ownStamps_.end();
    // Say counter 12 with stamp A was seen last. Counter 9 went back. Counter 12 with stamp B is
    // other content under the same count and went back too. Counter 13 with stamp C can be another
    // program's commit, and the history check decides if one is set. Once found, the state stays
    // until the file is opened again.
    if (now->counter < highestCounter_ || earlierStamp) {
        wentBack_ = true;
    } else if (known_ && *now != *known_) {
        // Not this connection's last commit nor what it saw last: another program's commit, or
        // another copy of the log put in its place. The same counter under another page 1 is a
        // change SQLite's cache can't see; else the file must still hold what was stored in it.
        wentBack_ =
            now->counter == known_->counter ||
            (historyCheck_ && !historyCheck_(SqlitePath(), now->stamp && now->stamp != known_->stamp));
    }
    if (!wentBack_) {
        // The file passed, so what it shows now is the measure for the next comparison.
        highestCounter_ = now->counter;
        known_ = *now;
    }
    return wentBack_;
}

void Database::SetHistoryCheck(HistoryCheck check) {
    // Closing an open connection drops the check, so it has to be given again after the file is
    // reopened.
    historyCheck_ = std::move(check);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Database::PageOneState() const {
    const std::optional<Header> h = HeaderNow();
    if (!h)
        return std::nullopt;
    return std::make_pair(h->counter, h->stamp.value_or(0));
}

void Database::HoldWrites(const QString &why) {
    // Looked at when a transaction is about to be stamped: one already stamped can still finish.
    // An empty text lifts the hold.
    writesHeld_ = why;
}

void Database::TransactionEnded(bool committed) {
    constexpr size_t kStampsKept = 1024;
    // Only a committed stamp is in the file. One commit raises the counter by one, so a write that
    // found counter 7 leaves 8, and the next check recognizes the file as this connection's own
    // work. Without a base the known header stays as it was.
    if (committed && pendingStamp_) {
        // The commit counted one change more and left its stamp in page 1.
        if (writeBase_)
            known_ = Header{writeBase_->counter + 1, *pendingStamp_};
        ownStamps_.push_back(*pendingStamp_);
        // The list is searched at each check and must not grow for as long as the program runs;
        // the oldest stamp goes first.
        if (ownStamps_.size() > kStampsKept)
            ownStamps_.erase(ownStamps_.begin());
    }
    pendingStamp_.reset();
    writeBase_.reset();
}

bool Database::FileWentBack() {
    if (!db_ || wentBack_ || !rollback_)
        return wentBack_;
    if (!sqlite3_get_autocommit(db_))
        return WentBackNow(); // under the open transaction's lock
    // Read under a read lock of its own, so that no other program's commit is half-way (a write cut
    // off there is rolled back first); another program's long write is not waited for.
    sqlite3_stmt *st = nullptr;
    // The busy handler reads busyTimeout_ at each call, so the shorter wait holds for this read
    // alone; the caller's value is put back below.
    const int timeout = std::exchange(busyTimeout_, 50);
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) != SQLITE_BUSY)
        WentBackNow();
    // Finalized only after the header was compared: the statement on its row is what holds the
    // read lock. If the file was busy, no comparison was made and the earlier answer stands.
    sqlite3_finalize(st);
    busyTimeout_ = timeout;
    return wentBack_;
}

QString Database::WentBackText() const {
    return QLatin1Char('"') + QFileInfo(DatabaseFile).fileName() +
           QStringLiteral("\" went back to an earlier state while it was open here (an earlier copy put back "
                          "over it): nothing is written to it until it is opened again.");
}

unsigned Database::FileMode() const {
    return mark_ ? mark_->Mode() : 0;
}

std::uint64_t Database::FileDevice() const {
    return mark_ ? mark_->Device() : 0;
}

bool Database::CheckBeside() {
    // The order counts: a foreign journal is set aside first, so the last check reports only what
    // still lies in the way. The first failing check sets the error the caller sees.
    CheckForeignJournal();
    if (FileReplaced()) {
        SetError(SQLITE_READONLY, ReplacedText());
        return false;
    }
    if (const QString blocked = JournalBlocksWrites(SqlitePath()); !blocked.isEmpty()) {
        SetError(SQLITE_CANTOPEN, blocked);
        return false;
    }
    return true;
}

namespace {

// A CREATE ... IF NOT EXISTS of an object of that kind and name the schema holds: SQLite writes
// nothing for it, so it needs no write transaction (and leaves the file as it is).
bool MakesNothing(sqlite3 *db, sqlite3_stmt *st) {
    // Works on the words of the SQL with blanks run together. Where it can't be sure it answers
    // no, which costs only a write transaction that changes nothing.
    const char *sql = sqlite3_sql(st);
    const QList<QByteArray> w = QByteArray(sql ? sql : "").simplified().split(' ');
    // The shortest form has six words, as in CREATE TABLE IF NOT EXISTS log. UNIQUE moves the rest
    // along by one, which is why the later words are read with value(): past the end it gives an
    // empty word.
    if (w.size() < 6 || w[0].toUpper() != "CREATE")
        return false;
    int at = 1;
    if (w[at].toUpper() == "UNIQUE")
        ++at;
    const QByteArray kind = w.value(at).toLower();
    if ((kind != "index" && kind != "table" && kind != "trigger" && kind != "view") ||
        w.value(at + 1).toUpper() != "IF" || w.value(at + 2).toUpper() != "NOT" ||
        w.value(at + 3).toUpper() != "EXISTS")
        return false;
    QByteArray name = w.value(at + 4);
    // The name may have the column list or the semicolon stuck to it: "log(id" is cut to "log".
    for (const char end : {'(', ';'})
        if (const qsizetype cut = name.indexOf(end); cut >= 0)
            name.truncate(cut);
    if (name.isEmpty() || name.contains('.') || name.contains('"') || name.contains('[') ||
        name.contains('`'))
        return false; // a name of another schema or a quoted one: left to SQLite
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM main.sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE",
                           -1, &q, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(q, 1, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(q, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool there = sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    return there;
}

} // namespace

bool Database::BeforeWrite(sqlite3_stmt *st) {
    // Inside a transaction the checks were made as it began, and a running statement passed them
    // at its first step.
    if (readOnly_ || !sqlite3_get_autocommit(db_) || sqlite3_stmt_busy(st))
        return true;
    if (!sqlite3_stmt_readonly(st) && MakesNothing(db_, st))
        return true;
    // SQLite calls BEGIN a read-only statement, yet the writes that follow it are inside a
    // transaction and would skip these checks. So BEGIN is checked in their place.
    if (sqlite3_stmt_readonly(st)) {
        const char *sql = sqlite3_sql(st);
        const QByteArray head = QByteArray(sql ? sql : "").trimmed().left(5).toUpper();
        if (head != "BEGIN")
            return true;
    }
    writeActivity.fetch_add(1, std::memory_order_relaxed);
    return CheckBeside();
}

void Database::ClearError() {
    errorCode_ = 0;
    errorMessage_.clear();
}

bool Database::Open(int flags, bool readOnly) {
    // An earlier connection of this object ends before anything else, so a failed open leaves the
    // object closed and not on the old file.
    Close();
    ClearError();
    if (DatabaseFile.isEmpty()) {
        SetError(SQLITE_CANTOPEN, "No database file");
        return false;
    }
    // Opened as a database and closed, a journal of a database open here would lose its locks.
    if (OpenedHere(DatabaseFile) == OpenHere::Journal) {
        SetError(SQLITE_CANTOPEN, "\"" + QFileInfo(DatabaseFile).fileName() +
                                      "\" is a journal of a database that is open in this program");
        return false;
    }
    // A named pipe would hold the open until something writes into it.
    if (const QString what = NoRegularFile(DatabaseFile); !what.isEmpty()) {
        SetError(SQLITE_CANTOPEN,
                 "\"" + QFileInfo(DatabaseFile).fileName() + "\" is " + what + ", not a database");
        return false;
    }
    const QByteArray path = QFile::encodeName(DatabaseFile);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_FULLMUTEX, RollbackOnlyVfs());
    if (rc != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails. It carries the message, so that is
        // read first, and then the handle has to be closed.
        SetError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("cannot open database"));
        if (db)
            sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    readOnly_ = readOnly;
    const char *full = sqlite3_db_filename(db_, "main");
    mark_ = std::make_unique<OpenFileMark>(DatabaseFile, QByteArray(full ? full : ""));
    NoteJournal(); // before the first read: a -wal beside a file in rollback mode is not its own
    // Plain result codes are wanted: SetErrorFromDb compares with SQLITE_CANTOPEN and
    // SQLITE_IOERR, which the extended codes would not equal.
    sqlite3_extended_result_codes(db_, 0);
    // SQLite keeps this object's address for the busy handler, so the Database has to stay at its
    // place in memory while it is connected.
    sqlite3_busy_handler(db_, &Database::Busy, this);
    DefendConnection(db_);
    // A commit is on the disk when it returns: what was stored outlives a crash or a power cut.
    // Nothing of a write reaches the file before its commit (whose journal then holds page 1).
    if (!readOnly)
        sqlite3_exec(db_, "PRAGMA synchronous=FULL; PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
    // Opening is lazy: read the schema now so that a file that is not a
    // database is reported here.
    sqlite3_stmt *st = nullptr;
    int rc2 = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    if (rc2 == SQLITE_OK)
        rc2 = sqlite3_step(st) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
    // The change counter as the file stands under that read's lock (a write cut off rolled back).
    const Header header = rc2 == SQLITE_OK ? HeaderNow().value_or(Header{}) : Header{};
    // Only now does the read lock go: the header above had to be read while no other program could
    // commit.
    if (st)
        sqlite3_finalize(st);
    if (rc2 != SQLITE_OK) {
        SetErrorFromDb(rc2);
        const int code = errorCode_;
        const QString msg = errorMessage_;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        mark_.reset();
        rollback_ = false;
        SetError(code, msg);
        return false;
    }
    // Read again once SQLite rolled back a write cut off by a crash: that write may have been the
    // switch of the file from WAL mode to the rollback journal.
    NoteJournal();
    wentBack_ = false;
    // The counter starts from what the file held as it was opened; a later header below it means
    // the file went back. In WAL mode commits are not counted this way, so nothing is remembered.
    highestCounter_ = rollback_ ? header.counter : 0;
    known_ = rollback_ && rc2 == SQLITE_OK ? std::optional<Header>(header) : std::nullopt;
    return true;
}

bool Database::CreateDatabaseFile() {
    const QFileInfo fi(DatabaseFile);
    if (!DatabaseFile.isEmpty())
        QDir().mkpath(fi.absolutePath());
    // A file that is already there is opened with its content, not emptied.
    return Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

bool Database::Connect() {
    // Gives a message with the path where SQLite would only say it can't open the file. The old
    // connection is closed here too, as Open would have done. An empty name goes on to Open, which
    // reports it.
    if (!DatabaseFile.isEmpty() && !QFileInfo::exists(DatabaseFile)) {
        Close();
        SetError(SQLITE_CANTOPEN, "The database file does not exist: " + DatabaseFile);
        return false;
    }
    return Open(SQLITE_OPEN_READWRITE, false);
}

bool Database::ConnectReadOnly() {
    if (!DatabaseFile.isEmpty() && !QFileInfo::exists(DatabaseFile)) {
        Close();
        SetError(SQLITE_CANTOPEN, "The database file does not exist: " + DatabaseFile);
        return false;
    }
    return Open(SQLITE_OPEN_READONLY, true);
}

bool Database::SaveCopy(const QString &path) {
    ClearError();
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return false;
    }
    const QFileInfo target(path);
    // The copy grows under a temporary name in the target's own folder, because a rename can't
    // cross file systems. On a failure before the rename the temporary object removes it. Such a
    // file is made for its owner alone, so its mode is set once it has its final name.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QStringLiteral(".copy-XXXXXX"));
    if (!tmp.open()) {
        SetError(SQLITE_CANTOPEN, tmp.errorString());
        return false;
    }
    tmp.close();
    sqlite3 *copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tmp.fileName()).constData(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, RollbackOnlyVfs());
    if (rc == SQLITE_OK) {
        DefendConnection(copy);
        sqlite3_exec(copy, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_backup *b = sqlite3_backup_init(copy, "main", db_, "main");
        // A count of -1 copies all pages in one step, so no write through this connection can fall
        // between two parts. Success is SQLITE_DONE, which is turned into SQLITE_OK below.
        rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(copy);
        if (b)
            sqlite3_backup_finish(b);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(copy);
    // The rename replaces an existing target in one move: whoever opens the path finds the old
    // file or the finished copy. The copy's connection is closed before it, so nothing of the copy
    // is still to be written.
    if (rc == SQLITE_OK && std::rename(QFile::encodeName(tmp.fileName()).constData(),
                                       QFile::encodeName(path).constData()) != 0) {
        SetError(SQLITE_CANTOPEN, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (rc != SQLITE_OK) {
        SetError(rc, message);
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), mode_t(FileMode() ? FileMode() : DefaultFileMode()));
    // The file has its final name now, and the temporary object has nothing left to remove.
    tmp.setAutoRemove(false);
    return true;
}

void Database::ReleaseCache() {
    if (db_)
        sqlite3_db_release_memory(db_);
}

void Database::Close() {
    // Every statement goes with the connection: one left would keep it open, with its view of
    // the journal, beside the next connection to the file.
    if (statements_)
        for (Statement *st : std::exchange(statements_->live, {}))
            st->Orphan();
    // Gone only after the statements were orphaned: that step may still commit a statement's own
    // transaction and needs ownTx_ and the pending stamp, which are reset further down.
    statements_.reset();
    if (!db_)
        return;
    if (markStmt_)
        sqlite3_finalize(std::exchange(markStmt_, nullptr));
    // From here on the object forgets all that belonged to this connection: stamps, the known
    // header, the registered writes and a hold on writing. None of it may be carried over to the
    // next file opened.
    ownTx_ = nullptr;
    stampDue_ = true;
    firstWrites_.clear();
    eachWrites_.clear();
    eachDue_ = true;
    highestCounter_ = 0;
    wentBack_ = false;
    pendingStamp_.reset();
    ownStamps_.clear();
    known_.reset();
    writeBase_.reset();
    historyCheck_ = {};
    writesHeld_.clear();
    // A transaction the caller left open is undone, so work not committed before Close is lost.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_next_stmt(db_, nullptr))
        qWarning("A statement not made through fw::Statement keeps the connection to %s open",
                 qPrintable(DatabaseFile));
    // This form of closing accepts statements still open, but then the handle lives on in SQLite
    // until the last of them is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    mark_.reset();
    rollback_ = false;
    readOnly_ = false;
}

namespace {

// A statement that runs as it is, outside any transaction of this layer: transaction statements,
// pragmas (a change of the journal mode can't run inside a transaction), VACUUM.
bool RunsAsItIs(sqlite3_stmt *st) {
    // Ten characters are enough for the longest word in the list, SAVEPOINT with nine.
    const char *sql = sqlite3_sql(st);
    const QByteArray head = QByteArray(sql ? sql : "").trimmed().left(10).toUpper();
    for (const char *word :
         {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA", "VACUUM"})
        if (head.startsWith(word))
            return true;
    return false;
}

} // namespace

bool Database::AutoBegin(sqlite3_stmt *st) {
    if (!db_ || readOnly_ || sqlite3_stmt_busy(st))
        return true;
    const bool outside = sqlite3_get_autocommit(db_);
    // SQLite itself is asked whether a transaction is open, as the caller may have run BEGIN or
    // COMMIT as plain SQL. Outside one, the next write starts anew: it needs a stamp and the
    // registered checks again.
    if (outside) {
        stampDue_ = true; // the transaction that comes next is a new one
        eachDue_ = true;
        pendingStamp_.reset(); // one ended otherwise (a COMMIT of the caller's): not counted as known
    }
    if (outside && !BeforeWrite(st))
        return false;
    if (sqlite3_stmt_readonly(st) || RunsAsItIs(st) || MakesNothing(db_, st))
        return true;
    if (outside) {
        if (AutoCommit && !rollback_)
            return true; // a file in WAL mode: SQLite's own transaction for the statement
        // A write outside a transaction gets one of its own, to be stamped.
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            SetErrorFromDb(rc);
            return false;
        }
        // With AutoCommit the transaction belongs to this statement, and StatementDone ends it.
        // Without AutoCommit it has no owner and stays open for further writes until Commit or
        // Rollback.
        if (AutoCommit)
            ownTx_ = st;
    }
    if (Stamp())
        return true;
    // The write was refused before its first step; the transaction opened for it above is rolled
    // back. The error Stamp recorded stays.
    StatementDone(st, false);
    return false;
}

bool Database::StatementDone(sqlite3_stmt *st, bool ok) {
    // Other statements can finish while the owner still runs, for example those of the registered
    // writes; only the owner ends the transaction.
    if (!st || st != ownTx_)
        return true;
    ownTx_ = nullptr;
    if (!db_ || sqlite3_get_autocommit(db_)) {
        TransactionEnded(false); // SQLite ended it (an error that rolls the transaction back)
        return ok;
    }
    if (ok) {
        const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            TransactionEnded(true);
            return true;
        }
        // Noted before the ROLLBACK below, after which SQLite no longer has the message. A COMMIT
        // that fails is not tried again here: the statement's work is undone.
        SetErrorFromDb(rc);
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    TransactionEnded(false);
    return false;
}

void Database::OnFirstWrite(std::function<void(Database &)> write) {
    // Runs once, inside the transaction of the next write that gets a stamp, and is then
    // forgotten.
    if (write)
        firstWrites_.push_back(std::move(write));
}

void Database::OnEachWrite(std::function<bool(Database &)> write) {
    // Asked once per transaction, before its first write goes on; an answer of false refuses that
    // write.
    if (write)
        eachWrites_.push_back(std::move(write));
}

bool Database::Stamp() {
    // The stamp is written first, so that the statements of the registered functions find
    // stampDue_ already false and do not start stamping again.
    if (!StampNow())
        return false;
    // Taken first: their own statements come back here with the stamp done.
    for (auto &write : std::exchange(firstWrites_, {}))
        write(*this);
    if (eachDue_ && !eachWrites_.empty()) {
        eachDue_ = false; // their own statements come back here
        // Run from a copy, because a function may register another one and so move the list that
        // is being walked.
        const std::vector<std::function<bool(Database &)>> each = eachWrites_;
        for (const auto &write : each)
            if (!write(*this)) {
                // Due again, so a further write in the same transaction is asked about too and
                // does not slip past the refusal.
                eachDue_ = true;
                if (!Error())
                    SetError(writesHeld_.isEmpty() ? SQLITE_ABORT : SQLITE_READONLY,
                             writesHeld_.isEmpty() ? QStringLiteral("The write was refused") : writesHeld_);
                return false;
            }
    }
    return true;
}

bool Database::StampNow() {
    if (!writesHeld_.isEmpty() && stampDue_) {
        SetError(SQLITE_READONLY, writesHeld_);
        return false;
    }
    if (!rollback_ || !stampDue_)
        return true;
    // The file as this write finds it, under the write's lock: one that went back is not written.
    if (WentBackNow()) {
        SetError(SQLITE_READONLY, WentBackText());
        return false;
    }
    // The check just made has stored the file's present header as known; from it TransactionEnded
    // reckons the counter after the commit.
    writeBase_ = known_;
    // Page 1 changed first: the journal opens with it, and its nonce is known from then on.
    if (!markStmt_) {
        // The mark is the same for each transaction, so the statement is prepared once and kept
        // until Close. It runs through SQLite directly, not through SQLExecute, which would lead
        // back to AutoBegin.
        const QByteArray mark = "PRAGMA application_id = " + QByteArray::number(qint64(kCommitStampMark));
        const int rc = sqlite3_prepare_v2(db_, mark.constData(), -1, &markStmt_, nullptr);
        if (rc != SQLITE_OK) {
            SetErrorFromDb(rc);
            return false;
        }
    }
    int rc = sqlite3_step(markStmt_);
    sqlite3_reset(markStmt_);
    if (rc != SQLITE_DONE) {
        SetErrorFromDb(rc);
        return false;
    }
    stampDue_ = false;
    // The journal's header and its first record (page 1 as it was), in one read where the header
    // is of the usual sector size.
    sqlite3_file *journal = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal ||
        !journal->pMethods)
        return true; // no journal file (journal_mode MEMORY or OFF): nothing to show
    const auto be32 = [](const char *p) {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
    };
    constexpr int kSector = 512;
    const int pageSize = pageSize_ > 0 ? pageSize_ : 4096;
    // Room for the header sector, a page number of 4 bytes and one page: 512 + 4 + 4096 = 4612
    // bytes with the usual sizes. A journal shorter than that, as in a new file, is no error here.
    QByteArray head(kSector + 4 + pageSize, '\0');
    rc = journal->pMethods->xRead(journal, head.data(), int(head.size()), 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) {
        SetError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    // Fields of the journal's header: the nonce at byte 12, the database's size in pages before
    // the write at 16, the sector size at 20 and the page size at 24, all with the high byte
    // first.
    const std::uint32_t nonce = be32(head.constData() + 12), pages = be32(head.constData() + 16);
    const std::int64_t sector = be32(head.constData() + 20), journalPageSize = be32(head.constData() + 24);
    QByteArray before; // page 1 as it was: none in a new file
    if (pages > 0) {
        // The first record begins one sector into the journal. With sectors of 4096 bytes it lies
        // outside the part already read, or only partly in it, so it is read again from its real
        // place.
        if (sector != kSector || journalPageSize != pageSize) {
            before.resize(qsizetype(4 + journalPageSize));
            rc = journal->pMethods->xRead(journal, before.data(), int(before.size()), sector);
            if (rc != SQLITE_OK) {
                SetError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
                return false;
            }
        } else {
            before = head.mid(kSector, 4 + pageSize);
        }
        // The stamp is made from the old page 1. If another page were journaled first, the bytes
        // would be the wrong ones, so the write stops here.
        if (be32(before.constData()) != 1) {
            SetError(SQLITE_CORRUPT, QStringLiteral("The journal of the write does not begin with page 1"));
            return false;
        }
        // Drops the page number in front and leaves the page itself.
        before.remove(0, 4);
    }
    const std::uint32_t value = CommitStamp(nonce, before);
    // The user version is a signed number of 32 bits: a stamp of 4294967295 is written as -1. The
    // bits are the same, and HeaderNow reads them back unsigned.
    const QByteArray stamp = "PRAGMA user_version = " + QByteArray::number(qint32(value));
    rc = sqlite3_exec(db_, stamp.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SetErrorFromDb(rc);
        return false;
    }
    // Only pending: it counts as this connection's own once TransactionEnded hears of the commit.
    pendingStamp_ = value;
    return true;
}

bool Database::SQLExecute(const QString &sql, const SqlParams &params) {
    ClearError();
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return false;
    }
    const QByteArray u = sql.toUtf8();
    const char *p = u.constData();
    const char *end = p + u.size();
    // Position in params, shared by all statements of the text: the second statement goes on where
    // the first one stopped.
    size_t next = 0;
    while (p < end) {
        StmtGuard g;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, p, static_cast<int>(end - p), &g.st, &tail);
        if (rc != SQLITE_OK) {
            SetErrorFromDb(rc);
            return false;
        }
        p = tail;
        if (!g.st) // whitespace or comment only
            continue;
        const int n = sqlite3_bind_parameter_count(g.st);
        // For the last statement the count is checked before it runs. With "DELETE FROM a; INSERT
        // INTO b VALUES (?, ?)" and one value the INSERT is refused, but the DELETE has been done.
        // Text that must run as a whole needs a transaction around it.
        const bool last = QByteArray(p).trimmed().isEmpty();
        if (last && next + static_cast<size_t>(n) != params.size()) {
            SetError(SQLITE_RANGE, QString("The statement needs %1 parameters, %2 given")
                                       .arg(next + static_cast<size_t>(n))
                                       .arg(params.size()));
            return false;
        }
        for (int i = 1; i <= n; ++i) {
            if (next >= params.size()) {
                SetError(SQLITE_RANGE, "Too few parameters for the statement");
                return false;
            }
            rc = BindValue(g.st, i, params[next++]);
            if (rc != SQLITE_OK) {
                SetErrorFromDb(rc);
                return false;
            }
        }
        if (!AutoBegin(g.st))
            return false;
        // Rows a statement returns are passed over; stepping on to the end is what completes the
        // write.
        while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            SetErrorFromDb(rc);
            StatementDone(g.st, false);
            return false;
        }
        if (!StatementDone(g.st, true))
            return false;
    }
    // Reached when the text ends in a comment: the statement before it did not look like the last,
    // so values left over are noticed only here, after it ran.
    if (next < params.size()) {
        SetError(SQLITE_RANGE, "Too many parameters for the statement");
        return false;
    }
    return true;
}

RecordSet Database::SQLSelect(const QString &sql, const SqlParams &params) {
    ClearError();
    RecordSet rs;
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return rs;
    }
    StmtGuard g;
    QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db_, u.constData(), static_cast<int>(u.size()), &g.st, nullptr);
    if (rc != SQLITE_OK || !g.st) {
        SetErrorFromDb(rc);
        return rs;
    }
    // Do all columns come from one table? Then the rows can be edited by rowid.
    const int ncol = sqlite3_column_count(g.st);
    QString table;
    bool oneTable = ncol > 0;
    int pkColumn = -1;
    for (int i = 0; i < ncol && oneTable; ++i) {
        const char *t = sqlite3_column_table_name(g.st, i);
        const char *d = sqlite3_column_database_name(g.st, i);
        // An expression such as count(*) comes from no table, and a column from an attached
        // database is not in "main": either makes the whole set read-only.
        if (!t || !d || qstrcmp(d, "main") != 0) {
            oneTable = false;
            break;
        }
        const QString ts = QString::fromUtf8(t);
        if (table.isEmpty())
            table = ts;
        else if (table.compare(ts, Qt::CaseInsensitive) != 0)
            oneTable = false;
        const char *origin = sqlite3_column_origin_name(g.st, i);
        const char *type = nullptr;
        int pk = 0;
        if (origin && sqlite3_table_column_metadata(db_, d, t, origin, &type, nullptr, nullptr, &pk,
                                                    nullptr) == SQLITE_OK) {
            // Only a key declared exactly INTEGER stands for the rowid. A key of type INT or TEXT
            // has values of its own and can't be used to find the row.
            if (pk && type && QByteArray(type).toUpper() == "INTEGER" && pkColumn < 0)
                pkColumn = i;
        }
    }
    bool hasRowid = false;
    if (oneTable) {
        // Fetch the rowid as a hidden first column: "SELECT t.rowid, <rest>".
        const QString trimmed = sql.trimmed();
        if (trimmed.startsWith("SELECT", Qt::CaseInsensitive) && trimmed.size() > 6 && trimmed[6].isSpace()) {
            const QString rest = trimmed.mid(7);
            // The rowid can't be put in front of these words, and with DISTINCT it would also make
            // each row different.
            if (!rest.trimmed().startsWith("DISTINCT", Qt::CaseInsensitive) &&
                !rest.trimmed().startsWith("ALL ", Qt::CaseInsensitive)) {
                const QString withRowid =
                    "SELECT \"" + QString(table).replace("\"", "\"\"") + "\".rowid AS __fw_rowid__, " + rest;
                StmtGuard g2;
                const QByteArray u2 = withRowid.toUtf8();
                // The changed text is only an attempt, taken if it compiles with exactly one
                // column more and the same parameters. "SELECT name FROM t" passes as SELECT
                // "t".rowid AS __fw_rowid__, name FROM t; with "FROM t AS x" the name t is
                // unknown, and the first statement stays in use.
                if (sqlite3_prepare_v2(db_, u2.constData(), static_cast<int>(u2.size()), &g2.st, nullptr) ==
                        SQLITE_OK &&
                    g2.st && sqlite3_column_count(g2.st) == ncol + 1 &&
                    sqlite3_bind_parameter_count(g2.st) == sqlite3_bind_parameter_count(g.st)) {
                    const char *t0 = sqlite3_column_table_name(g2.st, 0);
                    if (t0 && table.compare(QString::fromUtf8(t0), Qt::CaseInsensitive) == 0) {
                        // After the swap the inner guard holds the first statement and finalizes
                        // it; the outer one owns the statement that is run.
                        std::swap(g.st, g2.st);
                        hasRowid = true;
                    }
                }
            }
        }
    }
    // Skips the hidden rowid, so callers see only the columns they asked for, counted from 0.
    const int first = hasRowid ? 1 : 0;
    const int nparams = sqlite3_bind_parameter_count(g.st);
    if (static_cast<size_t>(nparams) != params.size()) {
        SetError(SQLITE_RANGE,
                 QString("The query needs %1 parameters, %2 given").arg(nparams).arg(params.size()));
        return rs;
    }
    for (int i = 0; i < nparams; ++i) {
        rc = BindValue(g.st, i + 1, params[static_cast<size_t>(i)]);
        if (rc != SQLITE_OK) {
            SetErrorFromDb(rc);
            return rs;
        }
    }
    for (int i = first; i < ncol + first; ++i)
        rs.columns_ << QString::fromUtf8(sqlite3_column_name(g.st, i));
    if (!AutoBegin(g.st))
        return rs;
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
        std::vector<DatabaseField> row;
        row.reserve(static_cast<size_t>(ncol));
        for (int i = first; i < ncol + first; ++i) {
            DatabaseField f;
            f.name_ = rs.columns_.at(i - first);
            f.value_ = ReadColumn(g.st, i);
            row.push_back(std::move(f));
        }
        rs.rows_.push_back(std::move(row));
        if (hasRowid)
            rs.rowids_.push_back(sqlite3_column_int64(g.st, 0));
    }
    // After an error the rows read so far are dropped and the set stays invalid, so part of a
    // result is not taken for the whole.
    if (rc != SQLITE_DONE) {
        SetErrorFromDb(rc);
        StatementDone(g.st, false);
        rs.rows_.clear();
        rs.rowids_.clear();
        return rs;
    }
    if (!StatementDone(g.st, true)) {
        rs.rows_.clear();
        rs.rowids_.clear();
        return rs;
    }
    rs.valid_ = true;
    // A bare pointer: the Database has to outlive the set, or the set has to be closed first, if
    // it is to be edited.
    rs.db_ = this;
    rs.hasRowid_ = hasRowid;
    rs.pkColumn_ = pkColumn;
    rs.table_ = oneTable ? table : QString();
    return rs;
}

SqlValue Database::SQLScalar(const QString &sql, const SqlParams &params) {
    RecordSet rs = SQLSelect(sql, params);
    // Null stands for a failed query, no row and a stored Null alike; the error state tells the
    // first from the others. The query is read to its end, so a large one wants a LIMIT.
    if (!rs.IsValid() || rs.AtEOF() || rs.FieldCount() == 0)
        return SqlValue();
    return rs.Field(0).Value();
}

bool Database::InsertRecord(const QString &table, const DatabaseRecord &record) {
    ClearError();
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return false;
    }
    QStringList names, marks;
    SqlParams params;
    for (int i = 0; i < record.Count(); ++i) {
        // Names go through SafeIdentifier into the text, values only as parameters. A record with
        // "a" and "b" gives INSERT INTO "t" ("a", "b") VALUES (?, ?), and an empty one gives
        // DEFAULT VALUES, as SQLite allows no empty list.
        names << SafeIdentifier(record.Name(i));
        marks << "?";
        params.push_back(record.ValueAt(i));
    }
    const QString sql = names.isEmpty() ? "INSERT INTO " + SafeIdentifier(table) + " DEFAULT VALUES"
                                        : "INSERT INTO " + SafeIdentifier(table) + " (" + names.join(", ") +
                                              ") VALUES (" + marks.join(", ") + ")";
    return SQLExecute(sql, params);
}

bool Database::BeginTransaction() {
    ClearError();
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return false;
    }
    // A writer takes its lock at once: two writers never find each other's read lock in the
    // way of their writes, and each waits (the busy time-out) for the other's commit.
    if (!readOnly_ && !CheckBeside())
        return false;
    if (!readOnly_)
        writeActivity.fetch_add(1, std::memory_order_relaxed);
    const int rc = sqlite3_exec(db_, readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SetErrorFromDb(rc);
        return false;
    }
    // Nothing is stamped yet. The first write inside does that, so a transaction that only reads
    // leaves page 1 as it is.
    stampDue_ = true;
    eachDue_ = true;
    return true;
}

bool Database::StampTransaction() {
    ClearError();
    if (!db_ || readOnly_ || sqlite3_get_autocommit(db_)) {
        SetError(SQLITE_MISUSE, "No write transaction");
        return false;
    }
    // Brings the stamp forward for a caller that wants it in place before its own first write.
    // Called again in the same transaction it does nothing more.
    return Stamp();
}

bool Database::Commit() {
    ClearError();
    if (!db_) {
        SetError(SQLITE_MISUSE, "Database not connected");
        return false;
    }
    if (sqlite3_get_autocommit(db_))
        return true;
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        SetErrorFromDb(rc);
        // A COMMIT can fail and leave the transaction open, for example while a reader holds the
        // file; the stamp then stays pending and Commit can be called again. Only when SQLite has
        // ended the transaction is the stamp forgotten.
        if (sqlite3_get_autocommit(db_))
            TransactionEnded(false);
        return false;
    }
    TransactionEnded(true);
    return true;
}

bool Database::Rollback() {
    if (!db_)
        return false;
    // Nothing to undo counts as success. The error state is left alone here, so the reason that
    // led to the rollback can still be read.
    if (sqlite3_get_autocommit(db_))
        return true;
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    TransactionEnded(false);
    return rc == SQLITE_OK;
}

bool Database::InTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

std::int64_t Database::LastRowID() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::Changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

QString Database::JournalMode() {
    if (!db_)
        return QString();
    sqlite3_stmt *st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
    if (st)
        sqlite3_finalize(st);
    return mode;
}

bool Database::UseRollbackJournal() {
    ClearError();
    if (!db_ || readOnly_) {
        SetError(SQLITE_MISUSE, "Database not connected for writing");
        return false;
    }
    if (JournalMode() != QLatin1String("wal")) {
        NoteJournal();
        return true;
    }
    // Without waiting: the switch needs the file to itself.
    sqlite3_busy_handler(db_, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    QString mode;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=DELETE", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
    else
        SetErrorFromDb(rc);
    if (st)
        sqlite3_finalize(st);
    // Put back on success and failure alike; nothing between the two calls returns early.
    sqlite3_busy_handler(db_, &Database::Busy, this);
    NoteJournal();
    // SQLite answers with the mode now in force, and NoteJournal has read the file's header again:
    // the switch counts only when both agree.
    return mode == QLatin1String("delete") && rollback_;
}

void Database::SetBusyTimeout(int ms, int holdOffMs) {
    // Read by the busy handler at each call, so a change holds from the next wait on. A hold-off
    // of 0 turns that part off.
    busyTimeout_ = ms;
    busyHoldOffMs_ = holdOffMs;
}

bool Database::TableExists(const QString &table) {
    // Views count as well. A query that fails gives Null, which reads as 0, so the answer is then
    // false.
    const SqlValue v = SQLScalar("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND "
                                 "name = ? COLLATE NOCASE",
                                 {table});
    return v.IntegerValue() > 0;
}

QStringList Database::TableNames() {
    QStringList out;
    // The underscore is escaped because in LIKE it stands for any character: without that, a table
    // named "sqliteXlog" would be left out as well.
    RecordSet rs = SQLSelect(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name");
    for (; !rs.AtEOF(); rs.MoveNext())
        out << rs.Field(0).StringValue();
    return out;
}

QStringList Database::ColumnNamesOf(const QString &table) {
    QStringList out;
    RecordSet rs = SQLSelect("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
    for (; !rs.AtEOF(); rs.MoveNext())
        out << rs.Field(0).StringValue();
    return out;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : db_(db) {
    // The outermost object opens the real transaction. If that fails it stays inactive, and Commit
    // returns false.
    if (!db_.InTransaction()) {
        active_ = db_.BeginTransaction();
        return;
    }
    static int next = 0;
    // Each savepoint gets a number of its own ("fw_tx_1", "fw_tx_2"), so RELEASE and ROLLBACK TO
    // meet this one and not another that is open around it.
    const QByteArray name = "fw_tx_" + QByteArray::number(++next);
    db_.ClearError();
    const int rc = sqlite3_exec(db_.Handle(), ("SAVEPOINT " + name).constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        db_.SetErrorFromDb(rc);
        return;
    }
    savepoint_ = name;
    // Remembers whether stamp and checks were still to come. If they were, a write inside this
    // savepoint brings them about, and undoing the savepoint undoes them too.
    stampDueAtStart_ = db_.stampDue_;
    eachDueAtStart_ = db_.eachDue_;
    active_ = true;
}

Transaction::~Transaction() {
    // An object that goes out of scope without a successful Commit undoes its work, so an early
    // return needs no extra code.
    if (active_)
        Rollback();
}

bool Transaction::Commit() {
    if (!active_)
        return false;
    // An inner commit only joins its work to the outer transaction: it reaches the disk with the
    // outer commit and is lost if the outer one is rolled back.
    if (IsNested()) {
        db_.ClearError();
        const int rc =
            sqlite3_exec(db_.Handle(), ("RELEASE " + savepoint_).constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            db_.SetErrorFromDb(rc);
            return false;
        }
    } else if (!db_.Commit()) {
        return false;
    }
    // Set only after success: when the commit failed, the object stays active and its destructor
    // still rolls back.
    active_ = false;
    return true;
}

void Transaction::Rollback() {
    if (!active_)
        return;
    active_ = false;
    if (!IsNested()) {
        db_.Rollback();
        return;
    }
    // Undoes the savepoint's work and ends it; the outer transaction stays open. A stamp written
    // inside it is undone with it: the next write stamps again, and a commit without one counts
    // no stamp as written. A stamp written before it stays.
    sqlite3_exec(db_.Handle(), ("ROLLBACK TO " + savepoint_).constData(), nullptr, nullptr, nullptr);
    if (stampDueAtStart_) {
        db_.stampDue_ = true;
        db_.pendingStamp_.reset();
    }
    // The registered writes made inside were undone as well, so the next write of the outer
    // transaction runs them again.
    if (eachDueAtStart_)
        db_.eachDue_ = true;
    // ROLLBACK TO leaves the savepoint itself standing; without the RELEASE it would stay on
    // SQLite's stack until the outer transaction ends.
    sqlite3_exec(db_.Handle(), ("RELEASE " + savepoint_).constData(), nullptr, nullptr, nullptr);
}

} // namespace fw
