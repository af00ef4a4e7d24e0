// SQLite database wrapper: connection, bound statements, buffered record sets,
// insert records and a transaction guard.
//
// Every value that comes from outside reaches SQL only as a bound parameter
// (SqlValue). Table and column names built from outside text go through
// SafeIdentifier(); LIKE patterns built from typed text go through EscapeLike()
// and are used with ESCAPE '\'.
//
// SQLSelect or Statement?
// - Database::SQLSelect / SQLExecute: queries that run now and then (opening a log,
//   an export, a menu command). They prepare the text each time and buffer the rows.
// - Statement: queries that run on every keystroke, every logged QSO or every
//   received spot (dupe, worked-before, partial call, insert). Prepare once where
//   the connection is opened, then bind, step and reset for each use.
#pragma once

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

// A NULL value for SqlValue (SqlValue(nullptr) works as well).
struct SqlNull {};

// One SQL value: NULL, integer, real, text or blob.
// QString / const char* / std::string are text; QByteArray is a blob.
class SqlValue {
public:
    enum class Type { Null, Integer, Double, Text, Blob };

    SqlValue() = default;
    SqlValue(SqlNull) {}
    SqlValue(std::nullptr_t) {}
    SqlValue(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    SqlValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(double v) : v_(v) {}
    SqlValue(const QString &v) : v_(v) {}
    SqlValue(QLatin1String v) : v_(QString(v)) {}
    SqlValue(QStringView v) : v_(v.toString()) {}
    SqlValue(const char *v) : v_(QString::fromUtf8(v)) {}
    SqlValue(const std::string &v) : v_(QString::fromStdString(v)) {}
    SqlValue(const QByteArray &v) : v_(v) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool IsNull() const { return type() == Type::Null; }

    // Conversions follow SQLite's own rules (text "12abc" -> 12, NULL -> 0 / "").
    QString StringValue() const;
    std::int64_t IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const; // non-zero number, or text "true"/"1" (case ignored)
    QByteArray BlobValue() const;

    bool operator==(const SqlValue &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> v_;
};

using SqlParams = std::vector<SqlValue>;

// Turns any text into a safe SQL identifier (table or column name), already
// quoted: letters, digits and '_' are kept, every other character becomes '_',
// a leading digit or an empty result gets a '_' in front, and the result is
// wrapped in double quotes ("DL1ABC_2"). This is the one function that builds
// names from outside text.
QString SafeIdentifier(const QString &text);
// The same name without the surrounding quotes (for display or comparisons).
QString SafeIdentifierBare(const QString &text);
// An existing object's name as the database names it (read from its schema: an index
// sqlite_autoindex_prefs_1), quoted as it stands: wrapped in double quotes, each double quote
// in it doubled. It names that object and nothing else, whatever the text holds.
QString QuotedName(const QString &name);

// Every connection the layer opens: the file's schema SQL may call only the functions SQLite marks
// harmless, its schema is changed only by SQL's own statements (no writable_schema, journal_mode=OFF
// or schema_version), no extension is loaded.
void DefendConnection(sqlite3 *db);

// Escapes '\', '%' and '_' with '\' so the text matches literally in a LIKE
// pattern written with ESCAPE '\'. Example:
//   db.SQLSelect("SELECT call FROM logbook WHERE call LIKE ? ESCAPE '\\'", {"%" + EscapeLike(t) + "%"});
QString EscapeLike(const QString &text);

class Database;

// One column of the current row of a RecordSet. Setters are only kept after
// RecordSet::Edit() and are written by RecordSet::Update().
class DatabaseField {
public:
    QString Name() const { return name_; }
    const SqlValue &Value() const { return value_; }

    QString StringValue() const { return value_.StringValue(); }
    std::int64_t IntegerValue() const { return value_.IntegerValue(); }
    double DoubleValue() const { return value_.DoubleValue(); }
    bool BooleanValue() const { return value_.BooleanValue(); }
    QByteArray BlobValue() const { return value_.BlobValue(); }
    // The text read as an SQL date or date-time (local zone); an unreadable text gives Now().
    Date DateValue() const;
    bool IsNull() const { return value_.IsNull(); }

    void SetValue(const SqlValue &v);
    void SetStringValue(const QString &v) { SetValue(v); }
    void SetIntegerValue(std::int64_t v) { SetValue(static_cast<long long>(v)); }
    void SetDoubleValue(double v) { SetValue(v); }
    void SetBooleanValue(bool v) { SetValue(v); }
    void SetNull() { SetValue(SqlNull{}); }
    DatabaseField &operator=(const SqlValue &v) {
        SetValue(v);
        return *this;
    }

private:
    friend class RecordSet;
    friend class Database;
    QString name_;
    SqlValue value_;
    bool editable_ = false; // set while the record set is in Edit mode
    bool changed_ = false;
};

// The result of Database::SQLSelect.
//
// The rows are buffered: the whole result is read into memory when the query
// runs, so a record set stays valid while the database changes and may be
// walked after other statements ran. Fine for the sizes of a contest log.
//
// Edit()/Update(): a record set is editable when all its columns come from one
// table. SQLSelect then also fetches that table's rowid (hidden; not counted in
// FieldCount) and Update() writes the changed fields with
//   UPDATE <table> SET col = ? ... WHERE rowid = ?
// When the rowid could not be fetched (aliased table, DISTINCT, compound
// queries) a selected INTEGER PRIMARY KEY column stands in for it; without
// either Update() fails and sets the database's error.
class RecordSet {
public:
    RecordSet() = default;

    bool IsValid() const { return valid_; } // false when the query failed
    // True past the last row (not named EOF, which is a C macro).
    bool AtEOF() const;
    bool BOF() const { return row_ < 0; }
    void MoveNext();
    void MovePrevious();
    void MoveFirst();
    void MoveLast();
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    QString ColumnName(int index) const; // 0-based; "" when out of range
    QStringList ColumnNames() const { return columns_; }
    int ColumnIndex(const QString &name) const; // case ignored; -1 when absent

    // Field of the current row by name (case ignored) or by 0-based index;
    // IdxField takes a 1-based index.
    // An unknown name, an index out of range, or EOF gives an empty NULL field whose
    // setters do nothing.
    DatabaseField &Field(const QString &name);
    DatabaseField &Field(int index);
    DatabaseField &IdxField(int oneBasedIndex) { return Field(oneBasedIndex - 1); }

    // Start editing the current row; the fields' setters then record changes.
    bool Edit();
    // Writes the changed fields of the current row to the database (see above).
    // Returns false and sets the database's Error on failure.
    bool Update();
    // Deletes the current row in the database (by rowid as for Update).
    bool DeleteRecord();
    void Close();

private:
    friend class Database;
    void EndEdit();
    bool valid_ = false;
    QStringList columns_;
    std::vector<std::vector<DatabaseField>> rows_;
    std::vector<std::int64_t> rowids_;
    bool hasRowid_ = false;
    int pkColumn_ = -1; // index of an INTEGER PRIMARY KEY column, -1 if none
    QString table_;     // table all columns come from, "" when several
    int row_ = 0;
    bool editing_ = false;
    Database *db_ = nullptr;
    DatabaseField dummy_;
};

// The values of a new row for Database::InsertRecord. Columns keep the order
// in which they were first set; setting a column again replaces its value.
class DatabaseRecord {
public:
    void Column(const QString &name, const QString &value) { Set(name, value); }
    void IntegerColumn(const QString &name, std::int64_t value) { Set(name, static_cast<long long>(value)); }
    void DoubleColumn(const QString &name, double value) { Set(name, value); }
    void BooleanColumn(const QString &name, bool value) { Set(name, value); }
    void BlobColumn(const QString &name, const QByteArray &value) { Set(name, value); }
    // Stored as SQL date-time text "YYYY-MM-DD HH:MM:SS".
    void DateColumn(const QString &name, const Date &value);
    void NullColumn(const QString &name) { Set(name, SqlNull{}); }
    void Set(const QString &name, const SqlValue &value);

    // Read back (case ignored); NULL when not set.
    SqlValue Value(const QString &name) const;
    QString Column(const QString &name) const { return Value(name).StringValue(); }
    bool Has(const QString &name) const;
    int Count() const { return static_cast<int>(names_.size()); }
    QString Name(int i) const { return names_.at(static_cast<size_t>(i)); }
    const SqlValue &ValueAt(int i) const { return values_.at(static_cast<size_t>(i)); }
    void Clear() {
        names_.clear();
        values_.clear();
    }

private:
    std::vector<QString> names_;
    std::vector<SqlValue> values_;
};

struct StatementCache;

// A prepared statement for hot paths: prepare once, bind, step, reset.
//   fw::Statement st(db, "SELECT id FROM logbook WHERE call = ?1");
//   st.Bind(1, call); while (st.Step()) use(st.ColumnInt(0)); st.Reset();
// A statement done with goes back to its connection, which hands it out again (reset, its
// bindings cleared) to the next Statement of the same SQL instead of preparing it anew.
// Closing the connection finalizes its statements: one held past that is no longer valid
// (its steps fail), so that nothing keeps a closed connection open.
class Statement {
public:
    Statement() = default;
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&o) noexcept;
    Statement &operator=(Statement &&o) noexcept;

    bool Prepare(Database &db, const QString &sql);
    bool IsValid() const { return stmt_ != nullptr; }

    // index is 1-based as in SQLite. Returns false when the index is out of range.
    bool Bind(int index, const SqlValue &value);
    bool Bind(const QString &name, const SqlValue &value); // ":name", "@name", "$name"
    bool BindAll(const SqlParams &params);                 // positions 1..n
    void ClearBindings();

    // true while a row is available; false at the end or on error (see Error()).
    bool Step();
    // Runs the statement to its end (for statements without rows). true on success.
    bool Execute();
    void Reset(); // ready to step again; bindings are kept

    int ColumnCount() const;
    QString ColumnName(int i) const;
    SqlValue Column(int i) const;
    QString ColumnText(int i) const;
    std::int64_t ColumnInt(int i) const;
    double ColumnDouble(int i) const;
    bool ColumnIsNull(int i) const;
    // The kind of the column's value, and a text's UTF-8 (a blob's) bytes without making a
    // QString of them (empty for NULL and numbers): for reading many values fast.
    SqlValue::Type ColumnType(int i) const;
    QByteArray ColumnBytes(int i) const;
    // The value as UTF-8 text (a number in its text form, empty for NULL) without a copy: valid
    // until the next Step, Reset or read of the column in another form. For scans of many rows.
    QByteArrayView ColumnView(int i) const;

    bool Error() const { return error_; }
    QString ErrorMessage() const { return errorMessage_; }
    // SQLite's statement, for reading many columns fast; null once the connection closed.
    sqlite3_stmt *Handle() const { return stmt_; }

private:
    friend class Database;
    void SetError();
    void Orphan();  // the connection closes: finalized, no longer valid
    void Release(); // gives the statement back to its connection's cache, or finalizes it
    Database *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    std::weak_ptr<StatementCache> cache_; // gone with the connection
    QByteArray sql_;
    bool error_ = false;
    QString errorMessage_;
};

// A SQLite connection. Not shared between threads: a worker opens its own.
//
// Transactions: by default (AutoCommit true) every statement outside an
// explicit transaction commits at once, so Commit() and Rollback() only act on
// a transaction opened with BeginTransaction() (or with AutoCommit false, see
// below) and succeed as no-ops otherwise.
// With AutoCommit false the first writing statement opens a transaction that
// stays open until Commit() or Rollback().
// A file in rollback mode gets the commit stamp with every write transaction (its page 1 changed
// first, so that the journal holds it, and stamped with the journal's nonce: RollbackJournal.h);
// a write outside a transaction runs in one of its own for that. Nothing of a write reaches the
// file before its commit (no cache spill).
class Database {
public:
    Database();
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString DatabaseFile; // path of the database file
    bool AutoCommit = true;

    // Creates the file (and its folder) when missing and connects; when the file
    // exists it is opened as it is. false on failure (see ErrorMessage()).
    bool CreateDatabaseFile();
    // Opens the existing file for reading and writing. false when it is missing or unreadable.
    bool Connect();
    // Opens the existing file read-only (e.g. a worker's connection to the log).
    bool ConnectReadOnly();
    void Close(); // rolls back an open transaction
    bool IsConnected() const { return db_ != nullptr; }
    bool IsReadOnly() const { return readOnly_; }

    // Runs one or more ';'-separated statements; the parameters are bound in
    // order across them. false on error (see Error()/ErrorMessage()).
    bool SQLExecute(const QString &sql, const SqlParams &params = {});
    // Runs a query; an invalid RecordSet (IsValid() false, AtEOF() true) on error.
    RecordSet SQLSelect(const QString &sql, const SqlParams &params = {});
    // First column of the first row, NULL when no row or on error.
    SqlValue SQLScalar(const QString &sql, const SqlParams &params = {});
    // INSERT INTO table (columns...) VALUES (?...). The table name and the column
    // names are passed through SafeIdentifier. false on error.
    bool InsertRecord(const QString &table, const DatabaseRecord &record);

    bool BeginTransaction();
    // For a writer that steps SQLite statements of its own (Handle()) in a transaction begun
    // here: the commit stamp goes in before its first write (this class's statements put it in by
    // themselves). false (the error set) when it could not be written.
    bool StampTransaction();
    bool Commit();
    bool Rollback();
    bool InTransaction() const;

    bool Error() const { return errorCode_ != 0; }
    QString ErrorMessage() const { return errorMessage_; }
    int ErrorCode() const { return errorCode_; } // SQLite result code, 0 when fine
    void ClearError();

    std::int64_t LastRowID() const;
    int Changes() const; // rows changed by the last statement

    // The journal mode of the connection ("delete" for a log; "wal" for a file another program
    // switched to WAL mode).
    QString JournalMode();
    // Takes a file in WAL mode back to SQLite's rollback journal (journal_mode=DELETE): SQLite
    // copies the write-ahead log into the file and deletes it. It can only while no other
    // connection, here or in another program, has the file open; it then gives false at once
    // (nothing waits). True when the file is in rollback mode afterwards.
    bool UseRollbackJournal();
    // Whether the connection's file is in rollback mode, as far as known here.
    bool IsRollback() const { return rollback_; }
    // Sets how long a statement waits for another connection's lock before it gives up
    // (5000 ms on connect); the wait retries every fraction of a millisecond at first. With
    // holdOffMs, a statement that meets a lock within holdOffMs of a wait that gave up gives up
    // at once: a lock held long costs one wait, not one per statement.
    void SetBusyTimeout(int ms, int holdOffMs = 0);
    // Grows when a connection of this program begins a write and each time a write of it waits
    // for another connection's lock: a long read that sees it grow can give way.
    static std::uint64_t WriteActivity();
    // Gives back the memory of the pages the connection keeps of the file (after a read of the
    // whole file: later statements read what they need again).
    void ReleaseCache();
    // Looks for a write-ahead log beside the file (one stat; see DatabaseJournal.h), and moves
    // one found aside and tells the handler. Runs by itself before each write; true when one
    // was found now.
    bool CheckForeignJournal();
    // Whether the file under the connection's path is no longer the one it opened (replaced
    // under its name, as rsync or a restore puts a file in place, or removed). A connection to a
    // file replaced writes nothing (each write is refused with ReplacedText()).
    bool FileReplaced() const;
    // No file at all under the connection's path any more (removed, moved, its disk unmounted).
    bool FileGone() const;
    QString ReplacedText() const;
    // Whether the file under the connection went back to an earlier state: its change counter is
    // below the highest this connection has seen in it (an earlier copy put back over it in place,
    // as cp writes it), or it carries the commit stamp of one of this connection's earlier commits
    // but not of its last (a backup restored into it). One read of the file's header; a write
    // transaction looks by itself. A connection to a file gone back writes nothing (each write is
    // refused with WentBackText()) until it is opened again.
    //
    // A file whose page 1 is neither what this connection last committed nor what it last saw
    // there (another program's commit, or another copy of the log put in its place with an equal
    // or higher counter) is asked of the history check, where one is set: false (what this program
    // stored is no longer in it as stored) makes it a file gone back as well. So is such a page 1
    // under the counter last seen: SQLite's own cache can't see that change.
    bool FileWentBack();
    QString WentBackText() const;
    // Whether the file (named by its path as SQLite opened it) still holds what this program stored
    // in it. It reads the file on a connection of its own (this one's cache may hold pages of the
    // file it replaced). stampedElsewhere: page 1 carries a commit stamp other than the one it
    // carried when this connection last saw it (a commit of another program that stamps its
    // commits: another copy of the log put in its place); without, the change came from a writer
    // that leaves the stamp as it was (another program on this very file).
    using HistoryCheck = std::function<bool(const QString &file, bool stampedElsewhere)>;
    void SetHistoryCheck(HistoryCheck check);
    // The file's change counter and commit stamp (0 for none) as its header holds them now; nothing
    // when it can't be read.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> PageOneState() const;
    // Every write refused with why (not empty) until it is called again with an empty text: a file
    // found damaged, until the operator chose what becomes of it. Kept until the connection closes.
    void HoldWrites(const QString &why);
    QString WritesHeld() const { return writesHeld_; }
    // Runs once in this connection's first write transaction that is let write (after the commit
    // stamp, before the statement that opened it), so that what a log must be given before this
    // program writes into it is written no sooner: a file found damaged gets nothing while its
    // writes are held. Several are run in the order given; forgotten when the connection closes.
    void OnFirstWrite(std::function<void(Database &)> write);
    // Runs in every write transaction of this connection that is let write, once, after the commit
    // stamp and the first writes, before the statement that opened it: what must go into the file
    // with each of this connection's commits. false refuses the write (with the error it set, or a
    // word of its own). Several run in the order given; forgotten when the connection closes.
    void OnEachWrite(std::function<bool(Database &)> write);
    // The permission bits of the file as it was opened (0 when not known) and the file system it
    // is on.
    unsigned FileMode() const;
    std::uint64_t FileDevice() const;
    // The file's full path as SQLite names it (links resolved); DatabaseFile while not connected.
    QString SqlitePath() const;
    // Copies what the connection reads of its file into a new file at path (made beside it under
    // a temporary name and renamed into place), with the permissions of the file. false and the
    // error when it can't.
    bool SaveCopy(const QString &path);

    bool TableExists(const QString &table);          // case ignored
    QStringList TableNames();                        // user tables
    QStringList ColumnNamesOf(const QString &table); // in table order

    sqlite3 *Handle() const { return db_; }

private:
    friend class Statement;
    friend class RecordSet;
    friend class Transaction;
    bool Open(int flags, bool readOnly);
    void SetError(int code, const QString &message);
    void SetErrorFromDb(int code);
    // Before the first step of st: false (the error set) when it may not run: a write while the
    // files beside the database forbid it (CheckBeside), or a BEGIN or stamp that failed. A write
    // outside a transaction gets one of its own (with AutoCommit; StatementDone ends it), and every
    // write transaction on a file in rollback mode begins with the commit stamp (Stamp).
    bool AutoBegin(sqlite3_stmt *st);
    // st ran to its end (ok: without an error) or was reset: the transaction begun for it alone is
    // committed, or rolled back after an error. false (the error set) when it was not committed.
    bool StatementDone(sqlite3_stmt *st, bool ok);
    // Changes page 1 first in the write transaction and stamps it with the stamp of the write's
    // journal (RollbackJournal.h), once per transaction: one read of the journal, no look at it
    // for the statements after.
    bool Stamp();
    bool StampNow();
    std::vector<std::function<void(Database &)>> firstWrites_;
    std::vector<std::function<bool(Database &)>> eachWrites_;
    bool eachDue_ = true; // the open write transaction has not run eachWrites_ yet
    bool BeforeWrite(sqlite3_stmt *st);
    // Before a write: a foreign write-ahead log moved aside; false (the error set) when the file
    // was replaced under its name or a rollback journal that is not its own stays beside it.
    bool CheckBeside();
    void NoteJournal();
    static int Busy(void *self, int tries);
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *markStmt_ = nullptr;          // PRAGMA application_id = the stamp's mark
    sqlite3_stmt *ownTx_ = nullptr;             // the statement the open transaction was begun for
    bool stampDue_ = true;                      // the open write transaction is not stamped yet
    std::uint32_t highestCounter_ = 0;          // the highest change counter seen in the file
    bool wentBack_ = false;                     // the file went back below it
    std::optional<std::uint32_t> pendingStamp_; // the stamp of the open write transaction
    std::vector<std::uint32_t> ownStamps_;      // the stamps of this connection's last commits, oldest first
    // The file's change counter and commit stamp as its header holds them now (read through the
    // connection's file).
    struct Header {
        std::uint32_t counter = 0;
        std::optional<std::uint32_t> stamp;
        bool operator==(const Header &) const = default;
    };
    std::optional<Header> known_;     // page 1 as this connection last committed or saw it
    std::optional<Header> writeBase_; // page 1 as the open write transaction found it
    HistoryCheck historyCheck_;
    QString writesHeld_; // why every write is refused; empty while writes go in
    std::optional<Header> HeaderNow() const;
    bool WentBackNow(); // reads it and notes how high it got; true once it went back
    void TransactionEnded(bool committed);
    int pageSize_ = 0;                           // the file's page size, as its header gave it
    std::unique_ptr<OpenFileMark> mark_;         // counts the connection to its file
    bool rollback_ = false;                      // the file is in rollback mode
    std::shared_ptr<StatementCache> statements_; // prepared statements done with, of this connection
    bool readOnly_ = false;
    int busyTimeout_ = 5000;
    int busyHoldOffMs_ = 0;
    std::int64_t gaveUpAtMs_ = -1; // steady clock, when a wait for a lock last gave up
    int errorCode_ = 0;
    QString errorMessage_;
};

// RAII transaction: begins on construction, rolls back on destruction unless
// Commit() succeeded. Inside a transaction already open on the connection it is a
// savepoint of that one: Commit() releases it (the outer transaction decides what is
// kept) and Rollback() undoes only what was done since it began.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool IsActive() const { return active_; } // false when BEGIN failed
    bool IsNested() const { return !savepoint_.isEmpty(); }
    bool Commit();
    void Rollback();

private:
    Database &db_;
    bool active_ = false;
    QByteArray savepoint_;         // name of the savepoint when nested
    bool stampDueAtStart_ = false; // nested: the write transaction was not stamped yet when it began
    bool eachDueAtStart_ = false;  // nested: nor had it run the connection's OnEachWrite
};

} // namespace fw
