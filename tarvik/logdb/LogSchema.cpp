/*
 * Holds the create statements and column lists of the log layouts, and changes existing logs in
 * place. Three functions look after the ids: GiveIdsOnce rebuilds `logbook` with AUTOINCREMENT,
 * GiveIdsAbove raises the counter SQLite then keeps in `sqlite_sequence`, and IdPastTheTop finds
 * an id once that counter has reached its end. The create texts and the column lists are separate
 * copies of the same layouts, so a change to one has to be made in the other.
 */
#include "tarvik/logdb/LogSchema.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Database.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <limits>

namespace DBModul {

namespace {

// The type word must stay `integer`: SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY,
// which makes id the table's rowid. LayoutColumns repeats the column order.
const char *const kPlainLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,rstrx integer,qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,"
    "cnt varchar,trcvr varchar,op varchar,note varchar,PRIMARY KEY  (id AUTOINCREMENT))";

// Adds the exchange, points and multiplier columns to the plain layout, and qtc between m2 and
// qrgtx.
const char *const kQtcLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,numtx varchar,rstrx integer,numrx varchar,points integer,m1 varchar,m2 varchar,"
    "qtc varchar,qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,cnt varchar,"
    "trcvr varchar,op varchar,note varchar,PRIMARY KEY  (id AUTOINCREMENT))";

// The QTC layout without qtc, but with prefix and callarea at the end.
const char *const kScoringLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,numtx varchar,rstrx integer,numrx varchar,points integer,m1 varchar,m2 varchar,"
    "qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,cnt  varchar,trcvr varchar,"
    "op varchar,note varchar,prefix varchar,callarea varchar,PRIMARY KEY  (id AUTOINCREMENT))";

// The key has no AUTOINCREMENT, so SQLite may give the id of a deleted newest row again, unlike in
// `logbook`.
const char *const kQtcTable =
    "CREATE TABLE qtc (id integer,datetime datetime, callsign varchar, band varchar, mode varchar, "
    "qtcnumber varchar, time varchar, dxcall varchar, num varchar,points integer, trx varchar, "
    "PRIMARY KEY  (id))";

const char *const kQtcIndex = "CREATE INDEX QTCIndex ON qtc(dxcall,datetime)";
const char *const kIndexe = "CREATE INDEX Indexe ON logbook(callsign,datetime,band,mode)";
// The key on entry keeps one value for each entry name.
const char *const kPrefs = "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry))";

} // namespace

QString LogRunsStatement() {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS logruns (run INTEGER PRIMARY KEY, commits INTEGER)");
}

// Each list entry is a single statement, and a table comes before its index, which could not be
// created without it. The QTC layout gives five statements, the other two give three.
QStringList SchemaStatements(int contestIndex) {
    QStringList out;
    switch (tarvik::ContestCaps(contestIndex).logLayout) {
    case tarvik::LogLayout::Plain:
        out << kPlainLogbook;
        break;
    case tarvik::LogLayout::Qtc:
        out << kQtcLogbook << kQtcTable << kQtcIndex;
        break;
    case tarvik::LogLayout::Scoring:
        out << kScoringLogbook;
        break;
    }
    out << kIndexe << kPrefs;
    return out;
}

namespace {

// Runs the first statement of sql (a text of the log's own schema: whatever follows it is not
// run).
bool RunOne(fw::Database &db, const QString &sql) {
    fw::Statement st(db, sql);
    return st.IsValid() && st.Execute();
}

QString ErrorOf(const fw::Database &db, const QString &fallback) {
    return db.ErrorMessage().isEmpty() ? fallback : db.ErrorMessage();
}

} // namespace

// Edits the stored text of the table's definition, creates a table from it under a temporary name,
// copies the rows, drops the old table and renames the new one. True also means that there was
// nothing to do: the early returns before the rebuild leave the log as it is.
bool GiveIdsOnce(fw::Database &db, QString *error) {
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        db.ClearError();
        return false;
    };
    if (!db.IsConnected() || db.IsReadOnly() || !db.IsRollback())
        return true;
    QString name, definition;
    {
        // The block ends this statement before the schema changes, since SQLite refuses to drop a
        // table while a read is still active. NOCASE also finds `Logbook`, and name keeps that
        // spelling for the rename.
        fw::Statement st(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                            "name = 'logbook' COLLATE NOCASE"));
        if (!st.IsValid() || !st.Step()) {
            db.ClearError();
            return true;
        }
        name = st.ColumnText(0);
        definition = st.ColumnText(1);
    }
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    // Looks at the stored text alone; a log made from SchemaStatements, or rebuilt here before,
    // leaves at this point.
    if (definition.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return true;
    // The id must be the table's rowid (INTEGER PRIMARY KEY): AUTOINCREMENT needs it.
    bool rowid = false;
    {
        fw::Statement st(db, QStringLiteral("SELECT type, pk FROM pragma_table_info(?1) WHERE name = 'id' "
                                            "COLLATE NOCASE"));
        // Only the exact type INTEGER makes a sole key column the rowid; a key declared `int` gets
        // an index of its own. pk is 1 for the first column of the key.
        rowid = st.IsValid() && st.Bind(1, name) && st.Step() &&
                st.ColumnText(0).compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0 &&
                st.ColumnInt(1) == 1;
    }
    // The definition as it stands, under another name and with AUTOINCREMENT on its key.
    static const QRegularExpression head(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+("?)logbook\1)"), ci);
    // The key as a table constraint, such as `PRIMARY KEY  (id)`. The back reference wants a quote
    // on both sides of the name or on neither.
    static const QRegularExpression key(QStringLiteral(R"(PRIMARY\s+KEY\s*\(\s*("?)id\1\s*\))"), ci);
    // The key written at the column itself, such as `"id" INTEGER PRIMARY KEY`.
    static const QRegularExpression column(QStringLiteral(R"(("?)\bid\1\s+integer\s+PRIMARY\s+KEY\b)"), ci);
    const QString rebuilt = QStringLiteral("tarvik_logbook_ids");
    QString made = definition;
    // Exactly one of the two key forms must occur, once: with none there is no place for
    // AUTOINCREMENT, with two the edit would be ambiguous.
    if (!rowid || !head.match(made).hasMatch() || made.count(key) + made.count(column) != 1) {
        db.ClearError();
        return true; // not this layout: left as it is
    }
    made.replace(head, QStringLiteral("CREATE TABLE ") + rebuilt);
    // The count above was 1, so only one of these two replacements finds anything. `PRIMARY KEY
    // (id)` becomes `PRIMARY KEY (id AUTOINCREMENT)`, and the columns keep their order.
    made.replace(key, QStringLiteral("PRIMARY KEY (id AUTOINCREMENT)"));
    made.replace(column, QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"));
    // A damaged log is not rebuilt: the check at its open says what is wrong with it as it is.
    {
        // The argument 1 stops the check at its first finding; an intact file gives the single row
        // "ok".
        fw::Statement check(db, QStringLiteral("PRAGMA quick_check(1)"));
        if (!check.IsValid() || !check.Step() || check.ColumnText(0) != QLatin1String("ok")) {
            db.ClearError();
            return true;
        }
    }
    QStringList extras; // the table's indexes and triggers
    {
        // Collected now because DROP TABLE removes them with the table. Indexes that SQLite makes
        // by itself for a key have no SQL text and come back with the new table.
        fw::Statement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND "
                                            "type IN ('index', 'trigger') AND sql IS NOT NULL"));
        if (!st.IsValid() || !st.Bind(1, name))
            return fail(ErrorOf(db, QStringLiteral("the log's schema cannot be read")));
        while (st.Step())
            extras << st.ColumnText(0);
        // Step returns false at the end and on an error alike. Without this test a list cut short
        // would lose an index in the rebuild.
        if (st.Error())
            return fail(st.ErrorMessage());
    }
    // The old name is not rewritten in the rest of the schema when the new table takes it.
    db.SQLExecute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    bool ok = false;
    QString text;
    bool readOnly = false; // a file that takes no writes: nothing is given there
    {
        fw::Transaction tx(db);
        // The && chain stops at the first step that fails, so Commit is reached only when all have
        // worked. SELECT * copies by position, which fits because the columns kept their order.
        // The ids are inserted as they are, so SQLite sets its counter to the highest: rows 1, 2
        // and 7 make the next id 8. The rename takes the counter along.
        ok = tx.IsActive() && RunOne(db, made) &&
             RunOne(db, QStringLiteral("INSERT INTO ") + rebuilt + QStringLiteral(" SELECT * FROM ") +
                            fw::SafeIdentifier(name)) &&
             RunOne(db, QStringLiteral("DROP TABLE ") + fw::SafeIdentifier(name)) &&
             RunOne(db, QStringLiteral("ALTER TABLE ") + rebuilt + QStringLiteral(" RENAME TO ") +
                            fw::SafeIdentifier(name));
        // Runs after the rename, because these texts name the table by its old name and their own
        // names are free only after the drop.
        for (const QString &sql : extras)
            ok = ok && RunOne(db, sql);
        ok = ok && tx.Commit();
        // Message and code are taken while the transaction object still lives, before its end can
        // change them.
        text = ErrorOf(db, QStringLiteral("the log could not be rebuilt"));
        readOnly = db.ErrorCode() == SQLITE_READONLY;
    }
    // Switched off after success and failure alike, so later renames on this connection work in
    // the normal way.
    db.SQLExecute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    if (!ok && !readOnly)
        return fail(text);
    db.ClearError();
    return true;
}

// The condition on seq only lets the counter rise: at 50, an id of 40 changes nothing, and 60
// makes the next new id 61. An update that changes no row still counts as success.
bool GiveIdsAbove(fw::Database &db, std::int64_t id, QString *error) {
    if (id <= 0 || db.SQLExecute(QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'logbook' "
                                                "COLLATE NOCASE AND seq < ?1"),
                                 {static_cast<long long>(id)}))
        return true;
    if (error)
        *error = db.ErrorMessage();
    db.ClearError();
    return false;
}

std::optional<std::int64_t> IdPastTheTop(fw::Database &db) {
    // 9223372036854775807; with the counter there, an insert that leaves the id to SQLite fails as
    // full.
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    fw::Statement seq(
        db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'logbook' COLLATE NOCASE"));
    if (!seq.IsValid() || !seq.Step() || seq.ColumnInt(0) != kTop) {
        db.ClearError();
        return std::nullopt;
    }
    fw::Statement taken(db, QStringLiteral("SELECT 1 FROM logbook WHERE id = ?1"));
    // The limit keeps the loop finite; among 64-bit values even a second attempt is very unlikely.
    for (int attempt = 0; attempt < 100 && taken.IsValid(); ++attempt) {
        // All 64 bits are used, so about half of these ids are negative.
        const auto id = static_cast<std::int64_t>(QRandomGenerator::system()->generate64());
        // SQLite refuses a new binding on a statement that was stepped and not reset.
        taken.Reset();
        if (!taken.Bind(1, static_cast<long long>(id)))
            break;
        // No row and no error means that the id is free at this moment. Nothing reserves it, so
        // the caller has to store its row before another takes it.
        if (!taken.Step() && !taken.Error())
            return id;
    }
    db.ClearError();
    return std::nullopt;
}

// Builds the list in table order by adding the layout's own columns at their places: 16 columns
// for plain, 22 for QTC, 23 for scoring. submode is not among them, as it is added to a log later.
QStringList LayoutColumns(int contestIndex) {
    const tarvik::LogLayout layout = tarvik::ContestCaps(contestIndex).logLayout;
    QStringList c{"id", "datetime", "callsign", "band", "mode", "rsttx"};
    if (layout != tarvik::LogLayout::Plain)
        c << "numtx";
    c << "rstrx";
    if (layout != tarvik::LogLayout::Plain)
        c << "numrx"
          << "points"
          << "m1"
          << "m2";
    if (layout == tarvik::LogLayout::Qtc)
        c << "qtc";
    c << "qrgtx"
      << "qrgrx"
      << "doub"
      << "dxcc"
      << "cq"
      << "cnt"
      << "trcvr"
      << "op"
      << "note";
    if (layout == tarvik::LogLayout::Scoring)
        c << "prefix"
          << "callarea";
    return c;
}

// Has to follow kQtcTable, column for column.
QStringList QtcColumns() {
    return {"id",   "datetime", "callsign", "band",   "mode", "qtcnumber",
            "time", "dxcall",   "num",      "points", "trx"};
}

// Looks first because SQLite has no "if not exists" for a column, and adding it twice is an error.
// The column goes to the end of the table, and rows already there hold NULL in it.
bool AddSubmodeColumn(fw::Database &db, QString *error) {
    if (db.ColumnNamesOf(QStringLiteral("logbook")).contains(QStringLiteral("submode"), Qt::CaseInsensitive))
        return true;
    if (db.SQLExecute(QStringLiteral("ALTER TABLE logbook ADD COLUMN submode varchar")))
        return true;
    if (error)
        *error = db.ErrorMessage();
    return false;
}

QString SafeTableName(const QString &text) {
    return fw::SafeIdentifierBare(text);
}

// Made safe after joining, so the result is one name: station "PC-2" and log "cq ww" give
// "xPC_2_cq_ww". The "x" keeps a station that begins with a digit from starting the name with one.
QString SyncTableName(const QString &station, const QString &logname) {
    return SafeTableName(QStringLiteral("x") + station + QStringLiteral("_") + logname);
}

// For names put straight into SQL text, since a table name cannot be bound as a parameter.
QString QuotedTableName(const QString &name) {
    return fw::SafeIdentifier(name);
}

} // namespace DBModul
