#include "tarvik/logdb/LanMarks.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace LanMarks {

namespace {

const char *const kTables[] = {"lanqso", "lanclock", "lanpeer",
                               // kept by earlier versions of the LAN; only the keys they
                               // marked deleted are read (DeletedByOlderBuild)
                               "lanmarks", "lanpending", "lanseq"};

const QString kColumns = QStringLiteral(
    "uid, row, deleted, clock, station, baseclock, basestation, noteclock, notestation, notebaseclock, "
    "notebasestation, vals, hasnote, note, source, qsokey, run, baserun, noterun, notebaserun, maker, alias");

// Columns that came to the tables later: a table an earlier version made gets them.
struct Added {
    const char *table, *column, *type;
};
constexpr Added kAdded[] = {
    {"lanpeer", "ackset", "VarChar"}, {"lanpeer", "got", "VarChar"},
    {"lanpeer", "run", "VarChar"},    {"lanpeer", "runfirst", "INTEGER"},
    {"lanqso", "run", "VarChar"},     {"lanqso", "baserun", "VarChar"},
    {"lanqso", "noterun", "VarChar"}, {"lanqso", "notebaserun", "VarChar"},
    {"lanpeer", "claims", "VarChar"}, {"lanpeer", "seen", "VarChar"},
    {"lanqso", "maker", "VarChar"},   {"lanqso", "alias", "VarChar"},
    {"lanqso", "dpart", "INTEGER"},   {"lanqso", "dlo", "INTEGER"},
    {"lanqso", "dhi", "INTEGER"},
};

// The digest's sums follow every write of lanqso and of the logbook, whichever program or build makes
// it: a row's term (its part and its number as two 32-bit halves, which SQLite adds without
// overflow) is added to its part's sums (the rows "dlo<part>" and "dhi<part>" of lanclock, which no
// build reads otherwise, so that no build takes a table of their own for a partner's) when it is set
// and taken off when it is set again or the row goes (a row replaced under its uid included: SQLite
// fires no delete trigger then). A write that changes what a term is worked out from without setting
// it (an older build knows no terms) takes the term off, and the row waits to be counted again
// (CountTerms). A row whose term is being set never holds NULL halves. No statement may insert into
// lanqso with OR IGNORE or an upsert: the term of the row it keeps would be taken off.
// The logbook's triggers follow what another program does to it: a row it deletes counts in no part
// (its QSO is not here), a row it inserts under the id of one the LAN knows waits to be counted
// again, and a row whose date-time, band, mode, station or id it changes waits to be
// counted again (the id an older build's row is known by is made of them). All of them are plain
// SQL: every program that writes the log runs them.
// The indexes with a condition: the rows waiting to be counted, those of a part, the deleted
// QSOs by the id their values give.
const char *const kUncountedIndex =
    "CREATE INDEX IF NOT EXISTS lanqso_uncounted ON lanqso (row) WHERE row IS NOT NULL AND dpart IS NULL";
const char *const kPartIndex = "CREATE INDEX IF NOT EXISTS lanqso_part ON lanqso (dpart) WHERE dpart >= 0";
const char *const kAliasIndex =
    "CREATE INDEX IF NOT EXISTS lanqso_alias ON lanqso (alias) WHERE alias IS NOT NULL";

struct Trigger {
    const char *name;
    const char *sql;
};
const Trigger kLanqsoTriggers[] = {
    {"lanqso_digest_replaced",
     "CREATE TRIGGER lanqso_digest_replaced BEFORE INSERT ON lanqso WHEN EXISTS (SELECT 1 FROM lanqso WHERE "
     "uid = NEW.uid AND dpart >= 0) BEGIN "
     "UPDATE lanclock SET value = value - (SELECT coalesce(dlo, 0) FROM lanqso WHERE uid = NEW.uid) "
     "WHERE name = 'dlo' || (SELECT dpart FROM lanqso WHERE uid = NEW.uid); "
     "UPDATE lanclock SET value = value - (SELECT coalesce(dhi, 0) FROM lanqso WHERE uid = NEW.uid) "
     "WHERE name = 'dhi' || (SELECT dpart FROM lanqso WHERE uid = NEW.uid); END"},
    {"lanqso_digest_added",
     "CREATE TRIGGER lanqso_digest_added AFTER INSERT ON lanqso WHEN NEW.dpart >= 0 BEGIN "
     "UPDATE lanclock SET value = value + coalesce(NEW.dlo, 0) WHERE name = 'dlo' || NEW.dpart; "
     "UPDATE lanclock SET value = value + coalesce(NEW.dhi, 0) WHERE name = 'dhi' || NEW.dpart; END"},
    {"lanqso_digest_removed",
     "CREATE TRIGGER lanqso_digest_removed AFTER DELETE ON lanqso WHEN OLD.dpart >= 0 BEGIN "
     "UPDATE lanclock SET value = value - coalesce(OLD.dlo, 0) WHERE name = 'dlo' || OLD.dpart; "
     "UPDATE lanclock SET value = value - coalesce(OLD.dhi, 0) WHERE name = 'dhi' || OLD.dpart; END"},
    {"lanqso_digest_counted",
     "CREATE TRIGGER lanqso_digest_counted AFTER UPDATE OF dpart, dlo, dhi ON lanqso BEGIN "
     "UPDATE lanclock SET value = value - coalesce(OLD.dlo, 0) WHERE name = 'dlo' || OLD.dpart; "
     "UPDATE lanclock SET value = value - coalesce(OLD.dhi, 0) WHERE name = 'dhi' || OLD.dpart; "
     "UPDATE lanclock SET value = value + coalesce(NEW.dlo, 0) WHERE name = 'dlo' || NEW.dpart; "
     "UPDATE lanclock SET value = value + coalesce(NEW.dhi, 0) WHERE name = 'dhi' || NEW.dpart; END"},
    {"lanqso_digest_moved",
     "CREATE TRIGGER lanqso_digest_moved AFTER UPDATE OF uid, row, clock, station, run, noteclock, "
     "notestation, noterun ON lanqso WHEN NEW.dpart IS NOT NULL AND NEW.dpart IS OLD.dpart AND "
     "NEW.dlo IS OLD.dlo AND NEW.dhi IS OLD.dhi BEGIN "
     "UPDATE lanqso SET dpart = NULL, dlo = NULL, dhi = NULL WHERE rowid = NEW.rowid; END"},
};
// The logbook's, which a log of this system always has the columns of (LogSchema.h, LayoutColumns);
// those of another program's changes follow (OutsideTriggers).
const Trigger kLogbookTriggers[] = {
    {"logbook_digest_identity",
     "CREATE TRIGGER logbook_digest_identity AFTER UPDATE OF id, datetime, band, mode, trcvr ON logbook "
     "WHEN OLD.id IS NOT NEW.id OR OLD.datetime IS NOT NEW.datetime OR OLD.band IS NOT NEW.band OR "
     "OLD.mode IS NOT NEW.mode OR OLD.trcvr IS NOT NEW.trcvr BEGIN "
     "UPDATE lanqso SET dpart = NULL, dlo = NULL, dhi = NULL WHERE row = OLD.id AND dpart IS NOT NULL; END"},
};
// The logbook's columns that an edit (logging::EditOf) or a note of the LAN carries. A row whose
// values in them another program changes is noted (a row "edited <id>" of lanclock, which no build
// reads otherwise, holding what they held before, as "column:hex" texts joined by commas; the first
// such change of a row is kept until the station tells it as its own edit, OutsideChanges). This
// program's own writes let go of the note they leave (the log writer, LogWriter.h).
const char *const kEditColumns[] = {"datetime", "callsign", "band",  "mode", "rsttx", "rstrx",
                                    "numtx",    "numrx",    "trcvr", "op",   "note"};
const QString kOutsidePrefix = QStringLiteral("edited ");

bool IsSerial(const QString &column) {
    return column == QLatin1String("numtx") || column == QLatin1String("numrx");
}

// The stamps of the values and of the note that lanqso holds for the logbook row OLD.id, as texts.
const QString kRowStamps[] = {
    QStringLiteral("(SELECT coalesce(clock, '') || ' ' || coalesce(station, '') || ' ' || coalesce(run, '') "
                   "FROM lanqso WHERE row = OLD.id)"),
    QStringLiteral("(SELECT coalesce(noteclock, '') || ' ' || coalesce(notestation, '') || ' ' || "
                   "coalesce(noterun, '') FROM lanqso WHERE row = OLD.id)")};

// What the row of the logbook named row ("OLD", or an alias) holds in the columns of kEditColumns
// (the serials only in a log of a contest with an exchange, whose logbook has them) and the stamps
// the LAN holds for it then, as a note of another program's change keeps them.
QString HeldSql(bool serials, const QString &row) {
    QStringList held;
    for (const char *c : kEditColumns) {
        const QString name = QLatin1String(c);
        if (!serials && IsSerial(name))
            continue;
        held << QStringLiteral("'%1%2:' || hex(%3.%2)")
                    .arg(held.isEmpty() ? QString() : QStringLiteral(","), name, row);
    }
    // A change that a stamp follows was told to the LAN (an older build's own change, or a
    // partner's it applied, which know nothing of the note).
    const auto stamps = [&row](int i) {
        return QString(kRowStamps[i]).replace(QStringLiteral("OLD.id"), row + QStringLiteral(".id"));
    };
    held << QStringLiteral("',lan:' || hex(") + stamps(0) + QStringLiteral(")")
         << QStringLiteral("',lannote:' || hex(") + stamps(1) + QStringLiteral(")");
    return held.join(QStringLiteral(" || "));
}

// The triggers that note another program's change of a row the LAN knows (its values before the
// first change), whatever SQL makes it:
// - an UPDATE of the columns of kEditColumns;
// - a deletion (the QSO is not here; the row is noted in case it comes back under its id);
// - an insert under the id of a row there (INSERT OR REPLACE: SQLite fires no delete trigger for
//   the row it replaces without recursive triggers) or of a row the LAN knows (a deletion and an
//   insert of the row): its term waits to be counted again (the row is here, perhaps with another
//   identity).
std::vector<std::pair<QString, QString>> OutsideTriggers(bool serials) {
    QStringList watched, differ;
    for (const char *c : kEditColumns) {
        const QString name = QLatin1String(c);
        if (!serials && IsSerial(name))
            continue;
        watched << name;
        differ << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(name);
    }
    const QString note = QStringLiteral("INSERT OR IGNORE INTO lanclock (name, value) ");
    return {
        {QStringLiteral("logbook_digest_outside"),
         QStringLiteral("CREATE TRIGGER logbook_digest_outside AFTER UPDATE OF ") +
             watched.join(QStringLiteral(", ")) + QStringLiteral(" ON logbook WHEN ") +
             differ.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN ") + note +
             QStringLiteral("VALUES ('") + kOutsidePrefix + QStringLiteral("' || OLD.id, ") +
             HeldSql(serials, QStringLiteral("OLD")) + QStringLiteral("); END")},
        {QStringLiteral("logbook_digest_removed"),
         QStringLiteral(
             "CREATE TRIGGER logbook_digest_removed AFTER DELETE ON logbook BEGIN "
             "UPDATE lanqso SET dpart = -1, dlo = 0, dhi = 0 WHERE row = OLD.id AND dpart >= 0; ") +
             note + QStringLiteral("SELECT '") + kOutsidePrefix + QStringLiteral("' || OLD.id, ") +
             HeldSql(serials, QStringLiteral("OLD")) +
             QStringLiteral(" WHERE EXISTS (SELECT 1 FROM lanqso WHERE row = OLD.id); END")},
        {QStringLiteral("logbook_digest_inserted"),
         QStringLiteral(
             "CREATE TRIGGER logbook_digest_inserted BEFORE INSERT ON logbook WHEN EXISTS (SELECT 1 "
             "FROM lanqso WHERE row = NEW.id) BEGIN ") +
             note + QStringLiteral("SELECT '") + kOutsidePrefix + QStringLiteral("' || l.id, ") +
             HeldSql(serials, QStringLiteral("l")) +
             QStringLiteral(
                 " FROM logbook l WHERE l.id = NEW.id; UPDATE lanqso SET dpart = NULL, dlo = NULL, "
                 "dhi = NULL WHERE row = NEW.id AND dpart IS NOT NULL; END")},
    };
}

// Whether the logbook has the serials' columns; nothing when the log cannot be read.
std::optional<bool> HasSerials(fw::Database &db) {
    fw::Statement st(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('logbook') WHERE "
                                        "lower(name) = 'numtx' OR lower(name) = 'numrx'"));
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    return st.ColumnInt(0) == 2;
}

// The names every build gives the digest's triggers: a trigger so named that this build does not
// make is an older (or later) build's.
const char *const kDigestTriggerNames =
    "(name LIKE 'lanqso^_digest^_%' ESCAPE '^' OR name LIKE 'logbook^_digest^_%' ESCAPE '^')";

// A statement the connection prepares once and keeps, bound.
fw::Statement Prepared(fw::Database &db, const QString &sql, const fw::SqlParams &params = {}) {
    fw::Statement st(db, sql);
    if (st.IsValid())
        st.BindAll(params);
    return st;
}

// The first column of the query's first row (nothing on an error).
std::optional<std::int64_t> Count(fw::Database &db, const QString &sql, const fw::SqlParams &params = {}) {
    fw::Statement st = Prepared(db, sql, params);
    if (!st.IsValid() || !st.Step())
        return st.Error() || !st.IsValid() ? std::nullopt : std::optional<std::int64_t>(0);
    return st.ColumnInt(0);
}

bool Run(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    fw::Statement st = Prepared(db, sql, params);
    return st.IsValid() && st.Execute();
}

// A connection found the tables complete at a version of the schema: they are not looked for
// again until the schema changes, or the connection closes (the statement that reads the version
// is the connection's: it is no longer valid then). Found so only with no transaction open, so
// that no version of a schema rolled back later counts.
struct Checked {
    fw::Statement version; // PRAGMA schema_version
    std::int64_t at = -1;
    bool olderMarks = false; // the table of keys an older build marked is there
};
thread_local std::unordered_map<const fw::Database *, Checked> checked;

std::int64_t SchemaVersion(fw::Statement &st) {
    const std::int64_t v = st.Step() ? st.ColumnInt(0) : -1;
    st.Reset();
    return v;
}

bool CheckedReady(fw::Database &db) {
    const auto it = checked.find(&db);
    return it != checked.end() && it->second.version.IsValid() && it->second.at >= 0 &&
           SchemaVersion(it->second.version) == it->second.at;
}

void NoteReady(fw::Database &db) {
    if (db.InTransaction())
        return;
    if (checked.size() >= 16) // of connections closed since
        std::erase_if(checked, [](const auto &c) { return !c.second.version.IsValid(); });
    Checked &c = checked[&db];
    if (!c.version.IsValid())
        c.version = fw::Statement(db, QStringLiteral("PRAGMA schema_version"));
    c.at = c.version.IsValid() ? SchemaVersion(c.version) : -1;
    c.olderMarks = db.TableExists(QStringLiteral("lanmarks"));
}

bool OlderMarksThere(fw::Database &db) {
    return CheckedReady(db) ? checked[&db].olderMarks : db.TableExists(QStringLiteral("lanmarks"));
}

// The checks below run on every change of the LAN unless the connection found the tables before:
// their names are compared one by one (a list of more than two in IN makes SQLite build a
// temporary table each time).
bool TablesThere(fw::Database &db) {
    if (CheckedReady(db))
        return true;
    const bool there = Count(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                "AND (name = 'lanqso' OR name = 'lanclock' OR "
                                                "name = 'lanpeer')")) == 3;
    db.ClearError();
    return there;
}

// The digest's triggers as this build makes them (with or without a logbook, whose serials the
// trigger of another program's changes follows where it has them): name and SQL (as SQLite keeps it).
std::vector<std::pair<QString, QString>> DigestTriggers(bool logbook, bool serials) {
    std::vector<std::pair<QString, QString>> out;
    for (const Trigger &t : kLanqsoTriggers)
        out.emplace_back(QString::fromLatin1(t.name), QString::fromLatin1(t.sql));
    if (!logbook)
        return out;
    for (const Trigger &t : kLogbookTriggers)
        out.emplace_back(QString::fromLatin1(t.name), QString::fromLatin1(t.sql));
    for (auto &t : OutsideTriggers(serials))
        out.push_back(std::move(t));
    return out;
}

} // namespace

TriggerKind KindOfTrigger(const QString &name, const QString &sql) {
    for (const bool serials : {true, false})
        for (const auto &[own, made] : DigestTriggers(true, serials))
            if (name == own && sql == made)
                return TriggerKind::Own;
    return name.startsWith(QLatin1String("lanqso_digest_"), Qt::CaseInsensitive) ||
                   name.startsWith(QLatin1String("logbook_digest_"), Qt::CaseInsensitive)
               ? TriggerKind::OtherBuild
               : TriggerKind::Foreign;
}

bool IsOwnTriggerName(const char *name) {
    if (!name)
        return false;
    for (const Trigger &t : kLanqsoTriggers)
        if (std::strcmp(t.name, name) == 0)
            return true;
    for (const Trigger &t : kLogbookTriggers)
        if (std::strcmp(t.name, name) == 0)
            return true;
    for (const char *outside :
         {"logbook_digest_outside", "logbook_digest_removed", "logbook_digest_inserted"})
        if (std::strcmp(outside, name) == 0)
            return true;
    return false;
}

QStringList IndexStatements() {
    return {QLatin1String(kUncountedIndex), QLatin1String(kPartIndex), QLatin1String(kAliasIndex)};
}

namespace {

// A query whose one value is 1 when the log holds the digest's triggers exactly as this build makes
// them (their SQL, not only their names) and no other under their names, 0 otherwise; with its
// parameters from the first one on. A file without a logbook holds the lanqso ones alone; the
// triggers of another program's changes are those of a log with serials or without.
std::pair<QString, fw::SqlParams> DigestTriggersQuery(int first) {
    const auto made = DigestTriggers(true, true), plain = DigestTriggers(true, false);
    QStringList alike;
    fw::SqlParams params;
    for (size_t i = 0; i < made.size(); ++i) {
        const auto &[name, sql] = made[i];
        const int at = first + int(params.size());
        if (sql != plain[i].second) {
            alike << QStringLiteral("(name = ?%1 AND (sql = ?%2 OR sql = ?%3))")
                         .arg(at)
                         .arg(at + 1)
                         .arg(at + 2);
            params.push_back(name);
            params.push_back(sql);
            params.push_back(plain[i].second);
            continue;
        }
        alike << QStringLiteral("(name = ?%1 AND sql = ?%2)").arg(at).arg(at + 1);
        params.push_back(name);
        params.push_back(sql);
    }
    const QString wanted =
        QStringLiteral("(%1 + %2 * (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                       "'logbook'))")
            .arg(std::ssize(kLanqsoTriggers))
            .arg(std::ssize(made) - std::ssize(kLanqsoTriggers));
    return {QStringLiteral("((SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND ") +
                QLatin1String(kDigestTriggerNames) + QStringLiteral(") = ") + wanted +
                QStringLiteral(" AND (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND (") +
                alike.join(QStringLiteral(" OR ")) + QStringLiteral(")) = ") + wanted + QLatin1Char(')'),
            params};
}

// The tables with the columns that came later, in one query.
bool Ready(fw::Database &db) {
    if (CheckedReady(db))
        return true;
    const auto [triggers, params] = DigestTriggersQuery(1);
    const bool ready =
        Count(db,
              QStringLiteral(
                  "SELECT ((SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                  "AND (name = 'lanqso' OR name = 'lanclock' OR name = 'lanpeer')) + "
                  "(SELECT count(*) FROM pragma_table_info('lanpeer') WHERE name = 'ackset' "
                  "OR name = 'got' OR name = 'run' OR name = 'runfirst' OR name = 'claims' "
                  "OR name = 'seen') + "
                  "(SELECT count(*) FROM pragma_table_info('lanqso') WHERE name = 'run' "
                  "OR name = 'baserun' OR name = 'noterun' OR name = 'notebaserun' OR name = 'maker' "
                  "OR name = 'alias' OR name = 'dpart' OR name = 'dlo' OR name = 'dhi')) = ") +
                  QString::number(3 + std::ssize(kAdded)) + QStringLiteral(" AND ") + triggers,
              params) == 1;
    db.ClearError();
    if (ready)
        NoteReady(db);
    return ready;
}

// A clock out of bounds (written by no build that bounds them) reads as before all stamps.
qint64 Bounded(qint64 clock) {
    return ClockInBounds(clock) ? clock : 0;
}

Stamp StampAt(fw::Statement &st, int i, int run) {
    return {Bounded(st.ColumnInt(i)), st.ColumnText(i + 1), st.ColumnText(run)};
}

State StateOf(fw::Statement &st) {
    State s;
    s.uid = st.ColumnText(0);
    s.row = st.ColumnIsNull(1) ? -1 : st.ColumnInt(1);
    s.deleted = st.ColumnInt(2) != 0;
    s.stamp = StampAt(st, 3, 16);
    s.base = StampAt(st, 5, 17);
    s.noteStamp = StampAt(st, 7, 18);
    s.noteBase = StampAt(st, 9, 19);
    s.values = st.ColumnText(11);
    s.hasNote = st.ColumnInt(12) != 0;
    s.note = st.ColumnText(13);
    s.source = st.ColumnText(14);
    s.key = st.ColumnText(15);
    s.SetMaker(st.ColumnText(20));
    s.alias = st.ColumnText(21);
    return s;
}

// The tables are there with every column (made or completed when only an earlier version's
// are); false when there are none.
std::optional<bool> Readable(fw::Database &db) {
    if (Ready(db))
        return true;
    if (!TablesThere(db))
        return false;
    return Ensure(db) ? std::optional<bool>(true) : std::nullopt;
}

std::optional<std::optional<State>> One(fw::Database &db, const QString &where, const fw::SqlParams &params) {
    const auto readable = Readable(db);
    if (!readable)
        return std::nullopt;
    if (!*readable)
        return std::optional<State>();
    fw::Statement st = Prepared(
        db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM lanqso WHERE ") + where, params);
    if (!st.IsValid())
        return std::nullopt;
    if (!st.Step())
        return st.Error() ? std::nullopt : std::optional<std::optional<State>>(std::optional<State>());
    State s = StateOf(st);
    // A row another program removed is let go: the QSO is not here.
    if (s.row >= 0) {
        const auto there = Count(db, QStringLiteral("SELECT count(*) FROM logbook WHERE id = ?1"),
                                 {static_cast<long long>(s.row)});
        if (!there)
            return std::nullopt;
        if (*there == 0)
            s.row = -1;
    }
    return std::optional<State>(std::move(s));
}

std::optional<qint64> ClockValue(fw::Database &db, const QString &name) {
    if (!Ensure(db))
        return std::nullopt;
    return Count(db, QStringLiteral("SELECT value FROM lanclock WHERE name = ?1"), {name});
}

bool SetClockValue(fw::Database &db, const QString &name, qint64 value) {
    return Run(db, QStringLiteral("INSERT OR REPLACE INTO lanclock (name, value) VALUES (?1, ?2)"),
               {name, static_cast<long long>(value)});
}

} // namespace

bool IsMarkTable(const QString &name) {
    return std::any_of(std::begin(kTables), std::end(kTables), [&](const char *t) {
        return name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    });
}

bool Exists(fw::Database &db) {
    return TablesThere(db);
}

namespace {

// The digest's sums and triggers. Sums kept without all of the triggers (made by no build, or left
// after lanqso was dropped and made again) say nothing: they start from nothing, with every row to
// be counted.
// The rows waiting to be counted, and those of a part, are found by their indexes.
bool Indexed(fw::Database &db) {
    return db.SQLExecute(QLatin1String(kUncountedIndex)) && db.SQLExecute(QLatin1String(kPartIndex));
}

bool EnsureDigest(fw::Database &db) {
    const auto [triggers, params] = DigestTriggersQuery(1);
    const auto asMade = Count(db, QStringLiteral("SELECT ") + triggers, params);
    if (!asMade)
        return false;
    if (*asMade == 1)
        return Indexed(db);
    // A logbook without the columns the triggers follow (no log of this system): the LAN's tables
    // are not made in it (Ensure fails).
    const auto columns =
        Count(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('logbook') WHERE "
                                 "lower(name) IN ('id', 'datetime', 'band', 'mode', 'trcvr')"));
    const auto logbook = Count(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                  "AND name = 'logbook'"));
    if (!columns || !logbook || (*logbook > 0 && *columns != 5))
        return false;
    QStringList held; // every trigger of the digest's names, whichever build made it
    {
        fw::Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND ") +
                                 QLatin1String(kDigestTriggerNames));
        if (!st.IsValid())
            return false;
        while (st.Step())
            held << st.ColumnText(0);
        if (st.Error())
            return false;
    }
    bool ok =
        db.SQLExecute(QStringLiteral("DELETE FROM lanclock WHERE name LIKE 'dlo%' OR name LIKE 'dhi%'"));
    for (int part = 0; ok && part < kDigestParts; ++part)
        ok = Run(
            db,
            QStringLiteral("INSERT INTO lanclock (name, value) VALUES ('dlo' || ?1, 0), ('dhi' || ?1, 0)"),
            {part});
    for (QString name : std::as_const(held)) {
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        ok = ok && db.SQLExecute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name));
    }
    ok = ok && db.SQLExecute(QStringLiteral("UPDATE lanqso SET dpart = NULL, dlo = NULL, dhi = NULL WHERE "
                                            "dpart IS NOT NULL OR dlo IS NOT NULL OR dhi IS NOT NULL"));
    const auto serials = *logbook > 0 ? HasSerials(db) : std::optional<bool>(false);
    ok = ok && serials;
    if (ok)
        for (const auto &[name, sql] : DigestTriggers(*logbook > 0, *serials))
            ok = ok && db.SQLExecute(sql);
    return ok && Indexed(db);
}

} // namespace

bool Ensure(fw::Database &db) {
    if (Ready(db))
        return true;
    fw::Transaction tx(db);
    bool ok =
        tx.IsActive() &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanqso (uid VarChar PRIMARY KEY, row INTEGER, deleted INTEGER, "
            "clock INTEGER, station VarChar, baseclock INTEGER, basestation VarChar, noteclock INTEGER, "
            "notestation VarChar, notebaseclock INTEGER, notebasestation VarChar, vals VarChar, "
            "hasnote INTEGER, note VarChar, source VarChar, qsokey VarChar, run VarChar, baserun VarChar, "
            "noterun VarChar, notebaserun VarChar, maker VarChar, alias VarChar, dpart INTEGER, dlo INTEGER, "
            "dhi INTEGER)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanqso_row ON lanqso (row)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanqso_source ON lanqso (source, row)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanclock (name VarChar PRIMARY KEY, value INTEGER)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanpeer (source VarChar PRIMARY KEY, changes INTEGER, clock INTEGER, "
            "acked INTEGER, got VarChar, ackset VarChar, run VarChar, runfirst INTEGER, claims VarChar, "
            "seen VarChar)"));
    bool highestOnly = false; // the build that kept only the highest numbers held every number up to them
    // The builds before the runs seen kept acknowledgements of a partner of the release before
    // stamps (which holds no numbers) as its: what they kept says nothing of a partner's log now.
    bool olderAcks = false;
    for (const Added &a : kAdded) {
        if (!ok)
            break;
        const auto there =
            Count(db, QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2"),
                  {QString::fromLatin1(a.table), QString::fromLatin1(a.column)});
        highestOnly = highestOnly || (there == 0 && qstrcmp(a.column, "got") == 0);
        olderAcks = olderAcks || (there == 0 && qstrcmp(a.column, "seen") == 0);
        ok = there && (*there > 0 || db.SQLExecute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                                       .arg(QLatin1String(a.table), QLatin1String(a.column),
                                                            QLatin1String(a.type))));
    }
    ok = ok && (!highestOnly ||
                db.SQLExecute(QStringLiteral(
                    "UPDATE lanpeer SET got = CASE WHEN changes > 0 THEN '1-' || changes ELSE '' END, "
                    "ackset = CASE WHEN acked > 0 THEN '1-' || acked ELSE '' END")));
    ok = ok && (!olderAcks || db.SQLExecute(QStringLiteral("UPDATE lanpeer SET ackset = ''")));
    ok = ok && db.SQLExecute(QLatin1String(kAliasIndex));
    ok = ok && EnsureDigest(db);
    if (!ok || !tx.Commit())
        return false;
    if (!db.InTransaction())
        Ready(db); // committed: the connection knows them from now on
    return true;
}

std::optional<std::optional<State>> Find(fw::Database &db, const QString &uid) {
    return One(db, QStringLiteral("uid = ?1"), {uid});
}

std::optional<std::optional<State>> FindRow(fw::Database &db, std::int64_t row) {
    return One(db, QStringLiteral("row = ?1"), {static_cast<long long>(row)});
}

std::optional<std::optional<State>> FindDeletedAlias(fw::Database &db, const QString &uid) {
    return One(db, QStringLiteral("alias = ?1 AND deleted <> 0"), {uid});
}

std::optional<bool> DeletedByOlderBuild(fw::Database &db, const QString &datetime, const QString &call,
                                        const QString &band, const std::optional<QString> &mode) {
    if (!OlderMarksThere(db))
        return false;
    QString at = datetime, called = call, on = band;
    std::optional<QString> in = mode;
    // The newest mark of the key; an edit's mark leads to where it took the QSO (a few steps:
    // marks that lead round in a circle end there).
    for (int step = 0; step < 16; ++step) {
        fw::SqlParams params{at, called, on};
        QString where = QStringLiteral("datetime = ?1 AND callsign = ?2 AND band = ?3 AND kind <> 'here'");
        if (in) {
            params.push_back(*in);
            where += QStringLiteral(" AND (mode IS NULL OR mode = ?4)");
        }
        fw::Statement st = Prepared(db,
                                    QStringLiteral("SELECT kind, todatetime, tocallsign, toband, tomode FROM "
                                                   "lanmarks WHERE ") +
                                        where + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
                                    params);
        if (!st.IsValid())
            return std::nullopt;
        if (!st.Step())
            return st.Error() ? std::nullopt : std::optional<bool>(false);
        const QString kind = st.ColumnText(0);
        if (kind == QLatin1String("deleted"))
            return true;
        if (kind != QLatin1String("moved") && kind != QLatin1String("lost"))
            return false;
        at = st.ColumnText(1);
        called = st.ColumnText(2);
        on = st.ColumnText(3);
        in = st.ColumnIsNull(4) ? std::nullopt : std::optional<QString>(st.ColumnText(4));
    }
    return false;
}

std::optional<QStringList> CallsBefore(fw::Database &db, const QString &datetime, const QString &call,
                                       const QString &band, const QString &mode) {
    QStringList out;
    if (!OlderMarksThere(db))
        return out;
    QString at = datetime, called = call, on = band, in = mode;
    for (int step = 0; step < 16; ++step) {
        fw::Statement st =
            Prepared(db,
                     QStringLiteral("SELECT datetime, callsign, band, mode FROM lanmarks WHERE kind = "
                                    "'moved' AND todatetime = ?1 AND tocallsign = ?2 AND toband = ?3 "
                                    "AND (tomode IS NULL OR tomode = ?4) ORDER BY id DESC LIMIT 1"),
                     {at, called, on, in});
        if (!st.IsValid())
            return std::nullopt;
        if (!st.Step())
            return st.Error() ? std::nullopt : std::optional<QStringList>(out);
        at = st.ColumnText(0);
        called = st.ColumnText(1);
        on = st.ColumnText(2);
        if (!st.ColumnIsNull(3))
            in = st.ColumnText(3);
        if (out.contains(called, Qt::CaseInsensitive) || called.compare(call, Qt::CaseInsensitive) == 0)
            break; // marks that lead round in a circle
        out << called;
    }
    return out;
}

namespace {

// A state's row of lanqso, with the values of its columns (kColumns).
// With its digest term when the caller knows it (NULL: the row waits to be counted); a row whose QSO
// is not in the logbook counts in no part (its halves say nothing then).
const QString kPutState =
    QStringLiteral("INSERT OR REPLACE INTO lanqso (") + kColumns +
    QStringLiteral(", dpart, dlo, dhi) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                   "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, CASE WHEN ?23 >= 0 AND NOT EXISTS (SELECT 1 FROM "
                   "logbook WHERE id = ?2) THEN -1 ELSE ?23 END, ?24, ?25)");

fw::SqlValue RowValue(const State &s) {
    return s.row >= 0 ? fw::SqlValue(static_cast<long long>(s.row)) : fw::SqlValue(fw::SqlNull{});
}

fw::SqlParams ValuesOf(const State &s, const std::optional<DigestTerm> &term) {
    const auto clock = [](const Stamp &st) { return fw::SqlValue(static_cast<long long>(st.clock)); };
    // A term only for a row here, in one of the parts.
    const bool counted = term && s.row >= 0 && term->part >= 0 && term->part < kDigestParts;
    const auto half = [&](int shift) {
        return counted ? fw::SqlValue(static_cast<long long>((term->value >> shift) & 0xffffffffu))
                       : fw::SqlValue(fw::SqlNull{});
    };
    return {s.uid,
            RowValue(s),
            s.deleted ? 1 : 0,
            clock(s.stamp),
            s.stamp.station,
            clock(s.base),
            s.base.station,
            clock(s.noteStamp),
            s.noteStamp.station,
            clock(s.noteBase),
            s.noteBase.station,
            s.values,
            s.hasNote ? 1 : 0,
            s.note,
            s.source,
            s.key,
            s.stamp.run,
            s.base.run,
            s.noteStamp.run,
            s.noteBase.run,
            s.Maker(),
            s.alias.isEmpty() ? fw::SqlValue(fw::SqlNull{}) : fw::SqlValue(s.alias),
            counted ? fw::SqlValue(term->part) : fw::SqlValue(fw::SqlNull{}),
            half(0),
            half(32)};
}

} // namespace

bool Put(fw::Database &db, const State &s, const std::optional<DigestTerm> &term) {
    return Ensure(db) && Run(db, kPutState, ValuesOf(s, term));
}

bool RowGone(fw::Database &db, std::int64_t row) {
    return !TablesThere(db) || Run(db, QStringLiteral("UPDATE lanqso SET row = NULL WHERE row = ?1"),
                                   {static_cast<long long>(row)});
}

std::optional<Stamp> StampOfRow(fw::Database &db, std::int64_t row, bool note) {
    const auto s = FindRow(db, row);
    if (!s || !*s)
        return std::nullopt;
    return note ? (*s)->noteStamp : (*s)->stamp;
}

std::optional<std::vector<State>> All(fw::Database &db) {
    std::vector<State> out;
    const auto readable = Readable(db);
    if (!readable)
        return std::nullopt;
    if (!*readable)
        return out;
    fw::Statement st = Prepared(db, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM lanqso"));
    if (!st.IsValid())
        return std::nullopt;
    while (st.Step())
        out.push_back(StateOf(st));
    if (st.Error())
        return std::nullopt;
    return out;
}

bool EachRowless(fw::Database &db, int pieceRows,
                 const std::function<bool(std::vector<State> &&piece)> &piece) {
    const auto readable = Readable(db);
    if (!readable)
        return false;
    if (!*readable)
        return true;
    for (std::int64_t after = -1;;) {
        std::vector<State> states;
        {
            fw::Statement st =
                Prepared(db,
                         QStringLiteral("SELECT ") + kColumns +
                             QStringLiteral(", rowid FROM lanqso WHERE row IS NULL AND rowid > ?1 "
                                            "ORDER BY rowid LIMIT ?2"),
                         {static_cast<long long>(after), pieceRows});
            if (!st.IsValid())
                return false;
            while (st.Step()) {
                states.push_back(StateOf(st));
                after = st.ColumnInt(22);
            }
            if (st.Error())
                return false;
        }
        if (states.empty())
            return true;
        const bool last = std::ssize(states) < pieceRows;
        if (!piece(std::move(states)))
            return false;
        if (last)
            return true;
    }
}

std::optional<std::optional<State>> AnyRow(fw::Database &db) {
    return One(db, QStringLiteral("row IS NOT NULL ORDER BY rowid LIMIT 1"), {});
}

bool Full(fw::Database &db, const QString &source) {
    if (source.isEmpty() || !TablesThere(db))
        return false;
    return Count(db, QStringLiteral("SELECT count(*) FROM lanqso WHERE source = ?1 AND row IS NULL"),
                 {source})
               .value_or(0) >= kMaxRows;
}

int RowlessCount(fw::Database &db) {
    if (!TablesThere(db))
        return 0;
    return int(Count(db, QStringLiteral("SELECT count(*) FROM lanqso WHERE row IS NULL")).value_or(0));
}

int WaitingCount(fw::Database &db) {
    if (!TablesThere(db))
        return 0;
    return int(db.SQLScalar(QStringLiteral("SELECT count(*) FROM lanqso WHERE row IS NULL AND deleted = 0"))
                   .IntegerValue());
}

bool ClearRowless(fw::Database &db) {
    return !TablesThere(db) || db.SQLExecute(QStringLiteral("DELETE FROM lanqso WHERE row IS NULL"));
}

bool Drop(fw::Database &db, const QString &uid) {
    return !TablesThere(db) || Run(db, QStringLiteral("DELETE FROM lanqso WHERE uid = ?1"), {uid});
}

namespace {

// The clock kept lies within what the stamps taken can have moved it to: its next stamps lie
// less than kKeepAheadMs ahead of now.
bool ClockKept(qint64 clock, qint64 now) {
    return ClockInBounds(clock) && clock < std::clamp<qint64>(now, 0, kMaxClock) + kKeepAheadMs;
}

// The log's clock as Tick goes on from it: a clock no stamp taken can have reached goes on from
// the greatest stamp the log holds below the bound (or from 0: now is the floor).
std::optional<qint64> HeldClock(fw::Database &db, qint64 now, bool &reset) {
    const auto held = ClockValue(db, QStringLiteral("clock"));
    reset = held && !ClockKept(*held, now);
    if (!held || !reset)
        return held;
    const qint64 bound = std::clamp<qint64>(now, 0, kMaxClock) + kKeepAheadMs - 1;
    const auto greatest = db.SQLScalar(QStringLiteral("SELECT max(c) FROM (SELECT clock AS c FROM lanqso "
                                                      "UNION ALL SELECT noteclock FROM lanqso) "
                                                      "WHERE c BETWEEN 0 AND ?1"),
                                       {static_cast<long long>(bound)});
    if (db.Error())
        return std::nullopt;
    return greatest.IsNull() ? 0 : greatest.IntegerValue();
}

} // namespace

std::optional<qint64> Tick(fw::Database &db, qint64 nowMs, bool *reset) {
    bool setBack = false;
    const auto held = HeldClock(db, nowMs, setBack);
    if (!held)
        return std::nullopt;
    const qint64 next =
        *held >= kMaxClock ? kMaxClock : std::max(*held + 1, std::clamp<qint64>(nowMs, 0, kMaxClock));
    if (!SetClockValue(db, QStringLiteral("clock"), next))
        return std::nullopt;
    if (reset)
        *reset = setBack;
    return next;
}

bool ClockSetBack(fw::Database &db, qint64 nowMs) {
    bool setBack = false;
    const auto held = HeldClock(db, nowMs, setBack);
    return held && setBack && SetClockValue(db, QStringLiteral("clock"), *held);
}

namespace {

// The clock goes past the value (one of this log's own stamps, or one taken).
bool Reach(fw::Database &db, qint64 clock) {
    const auto held = ClockValue(db, QStringLiteral("clock"));
    return held && (*held >= clock || SetClockValue(db, QStringLiteral("clock"), clock));
}

} // namespace

bool Observe(fw::Database &db, qint64 clock, qint64 nowMs) {
    if (!ClockInBounds(clock))
        return true;
    return Reach(db, std::min(clock, std::clamp<qint64>(nowMs, 0, kMaxClock) + kTakeAheadMs));
}

Stamp Past(const Stamp &held, Stamp next) {
    if (held < next)
        return next;
    next.clock = std::min(held.clock + 1, kMaxClock);
    return next;
}

std::optional<bool> IsDone(fw::Database &db, const QString &what) {
    const auto v = ClockValue(db, QStringLiteral("done ") + what);
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
}

bool Done(fw::Database &db, const QString &what) {
    return SetClockValue(db, QStringLiteral("done ") + what, 1);
}

bool Undone(fw::Database &db, const QString &what) {
    return !TablesThere(db) ||
           Run(db, QStringLiteral("DELETE FROM lanclock WHERE name = ?1"), {QStringLiteral("done ") + what});
}

std::optional<qint64> Clock(fw::Database &db) {
    const auto held = ClockValue(db, QStringLiteral("clock"));
    return held ? std::optional<qint64>(Bounded(*held)) : std::nullopt;
}

std::optional<qint64> Changes(fw::Database &db) {
    const auto held = ClockValue(db, QStringLiteral("changes"));
    if (!held)
        return std::nullopt;
    return std::clamp<qint64>(*held, 0, kMaxChange);
}

namespace {

QStringList RunIds(const QString &text) {
    QStringList out;
    for (const QString &id : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (IsRunId(id))
            out << id;
    return out.mid(std::max<qsizetype>(0, out.size() - kMaxRunsBefore));
}

} // namespace

std::optional<RunOfLog> RunOf(fw::Database &db, const std::function<quint64()> &random) {
    {
        fw::Statement st(db, QStringLiteral("SELECT id, first, runsbefore FROM temp.lanrun"));
        if (st.IsValid() && st.Step())
            return RunOfLog{st.ColumnText(0), st.ColumnInt(1), RunIds(st.ColumnText(2))};
    }
    db.ClearError();
    const auto changes = Changes(db);
    if (!changes)
        return std::nullopt;
    QStringList before;
    {
        fw::Statement st = Prepared(db, QStringLiteral("SELECT value FROM lanclock WHERE name = 'runs'"));
        if (!st.IsValid())
            return std::nullopt;
        if (st.Step())
            before = RunIds(st.ColumnText(0));
        else if (st.Error())
            return std::nullopt;
    }
    const RunOfLog r{QString::number(random(), 16), *changes + 1, before};
    const QStringList runs = RunIds((before + QStringList{r.id}).join(QLatin1Char(',')));
    // The distance is gone only with the run's first change: a run that gave none leaves the
    // count as it found it (a log put back and started again before it changed anything still
    // tells its partners where its numbers stopped).
    const qint64 jump = qint64(random() % quint64(kRunJump)) + 1;
    fw::Transaction tx(db);
    if (!tx.IsActive() ||
        !db.SQLExecute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS lanrun (id VarChar, first INTEGER, "
                                      "jump INTEGER, runsbefore VarChar)")) ||
        !db.SQLExecute(
            QStringLiteral("INSERT INTO temp.lanrun (id, first, jump, runsbefore) VALUES (?1, ?2, ?3, ?4)"),
            {r.id, static_cast<long long>(r.first), static_cast<long long>(jump),
             before.join(QLatin1Char(','))}) ||
        // The file names this run from now on (a text: a run id may be all digits).
        !db.SQLExecute(QStringLiteral("INSERT OR REPLACE INTO lanclock (name, value) VALUES ('runs', ?1)"),
                       {QLatin1Char(',') + runs.join(QLatin1Char(','))}) ||
        !tx.Commit())
        return std::nullopt;
    return r;
}

namespace {

// The first of n numbers in a row past the count (past the run's distance when it gave none yet),
// 0 when they do not fit below kMaxChange.
std::optional<qint64> Numbered(fw::Database &db, qint64 n) {
    const auto held = Changes(db);
    if (!held)
        return std::nullopt;
    qint64 step = 1;
    {
        fw::Statement st(db, QStringLiteral("SELECT jump FROM temp.lanrun"));
        if (st.IsValid() && st.Step())
            step = std::max<qint64>(1, st.ColumnInt(0));
    }
    db.ClearError(); // a connection without a run numbers on by one
    if (*held > kMaxChange - n)
        return 0;
    const qint64 first = *held + std::min(step, kMaxChange - n + 1 - *held);
    if (!SetClockValue(db, QStringLiteral("changes"), first + n - 1) ||
        (step > 1 && !Run(db, QStringLiteral("UPDATE temp.lanrun SET jump = 0"), {})))
        return std::nullopt;
    return first;
}

} // namespace

std::optional<qint64> NextChange(fw::Database &db) {
    return Numbered(db, 1);
}

namespace {

using Ranges = std::vector<std::pair<qint64, qint64>>;

// The ranges in order, those that meet or touch made one.
Ranges Merged(Ranges all) {
    std::sort(all.begin(), all.end());
    Ranges out;
    for (const auto &r : all)
        if (!out.empty() && r.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    return out;
}

} // namespace

namespace {

// The ranges of a text, and whether every part of it was one within the bounds.
std::pair<Ranges, bool> RangesOf(const QString &text) {
    Ranges ranges;
    bool all = true;
    for (const QString &range : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const qint64 first = ends.value(0).toLongLong(&ok1);
        const qint64 last = ends.size() == 2 ? ends[1].toLongLong(&ok2) : first;
        if (ok1 && ok2 && ends.size() <= 2 && first >= 1 && last >= first && last <= kMaxChange)
            ranges.push_back({first, last});
        else
            all = false;
    }
    return {Merged(std::move(ranges)), all};
}

} // namespace

Numbers Numbers::Parse(const QString &text) {
    Numbers out;
    out.ranges_ = RangesOf(text).first; // anything else was not written here: left out
    return out;
}

std::optional<Numbers> Numbers::Read(const QString &text) {
    auto [ranges, all] = RangesOf(text);
    if (!all)
        return std::nullopt;
    Numbers out;
    out.ranges_ = std::move(ranges);
    return out;
}

QString Numbers::Text() const {
    QStringList out;
    for (const auto &[first, last] : ranges_)
        out << (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    return out.join(QLatin1Char(','));
}

bool Numbers::Add(qint64 n) {
    if (n < 1 || n > kMaxChange)
        return false;
    // the first range that ends at n - 1 or later
    auto it = std::lower_bound(ranges_.begin(), ranges_.end(), n - 1,
                               [](const std::pair<qint64, qint64> &r, qint64 v) { return r.second < v; });
    if (it != ranges_.end() && it->first <= n && n <= it->second)
        return false;
    if (it != ranges_.end() && it->second == n - 1) {
        it->second = n;
        const auto next = it + 1;
        if (next != ranges_.end() && next->first == n + 1) {
            it->second = next->second;
            ranges_.erase(next);
        }
        return true;
    }
    if (it != ranges_.end() && it->first == n + 1) {
        it->first = n;
        return true;
    }
    ranges_.insert(it, {n, n});
    return true;
}

void Numbers::Add(const Numbers &other) {
    Ranges all = ranges_;
    all.insert(all.end(), other.ranges_.begin(), other.ranges_.end());
    ranges_ = Merged(std::move(all));
}

Numbers Numbers::Without(const Numbers &other) const {
    Numbers out;
    auto o = other.ranges_.begin();
    for (const auto &[first, last] : ranges_) {
        qint64 at = first; // the numbers from here to last are not decided yet
        while (o != other.ranges_.end() && o->second < at)
            ++o;
        for (auto i = o; i != other.ranges_.end() && i->first <= last && at <= last; ++i) {
            if (i->first > at)
                out.ranges_.push_back({at, i->first - 1});
            at = std::max(at, i->second + 1);
        }
        if (at <= last)
            out.ranges_.push_back({at, last});
    }
    return out;
}

qint64 Numbers::Count() const {
    qint64 n = 0;
    for (const auto &[first, last] : ranges_)
        n += last - first + 1;
    return n;
}

qint64 Numbers::HighestIn(qint64 low, qint64 high) const {
    for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
        if (it->first <= high && it->second >= low)
            return std::min(it->second, high);
    return 0;
}

void Numbers::KeepUpTo(qint64 n) {
    while (!ranges_.empty() && ranges_.back().first > n)
        ranges_.pop_back();
    if (!ranges_.empty() && ranges_.back().second > n)
        ranges_.back().second = n;
}

std::optional<Peer> PeerOf(fw::Database &db, const QString &source) {
    if (!Ensure(db))
        return std::nullopt;
    fw::Statement st = Prepared(
        db,
        QStringLiteral(
            "SELECT changes, clock, got, ackset, run, runfirst, claims, seen FROM lanpeer WHERE source = ?1"),
        {source});
    if (!st.IsValid())
        return std::nullopt;
    if (!st.Step())
        return st.Error() ? std::nullopt : std::optional<Peer>(Peer{});
    Peer p;
    p.changes = std::clamp<qint64>(st.ColumnInt(0), 0, kMaxChange);
    p.clock = Bounded(st.ColumnInt(1));
    p.got = Numbers::Parse(st.ColumnText(2));
    p.acked = Numbers::Parse(st.ColumnText(3));
    p.run = st.ColumnText(4);
    p.runFirst = std::clamp<qint64>(st.ColumnInt(5), 0, kMaxChange);
    const auto read = [&p](const QString &text, void (Peer::*add)(const QString &, qint64, qint64)) {
        for (const QString &c : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList f = c.split(QLatin1Char(':'));
            bool firstOk = false, topOk = false;
            const qint64 first = f.value(1).toLongLong(&firstOk), top = f.value(2).toLongLong(&topOk);
            if (f.size() == 3 && firstOk && topOk)
                (p.*add)(f[0], first, top);
        }
    };
    read(st.ColumnText(6), &Peer::Claim);
    read(st.ColumnText(7), &Peer::Saw);
    return p;
}

namespace {

QString ClaimsText(const std::vector<RunClaim> &claims) {
    QStringList out;
    for (const RunClaim &c : claims)
        out << QStringLiteral("%1:%2:%3").arg(c.run).arg(c.first).arg(c.top);
    return out.join(QLatin1Char(','));
}

} // namespace

bool SetPeer(fw::Database &db, const QString &source, const Peer &p) {
    return Ensure(db) &&
           Run(db,
               QStringLiteral("INSERT OR REPLACE INTO lanpeer (source, changes, clock, got, ackset, run, "
                              "runfirst, claims, seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
               {source, static_cast<long long>(p.changes), static_cast<long long>(p.clock), p.got.Text(),
                p.acked.Text(), p.run, static_cast<long long>(p.runFirst), ClaimsText(p.claims),
                ClaimsText(p.seen)});
}

bool IsRunId(const QString &run) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{1,16}$"));
    return hex.match(run).hasMatch();
}

namespace {

void Note(std::vector<RunClaim> &list, const QString &run, qint64 first, qint64 n) {
    if (!IsRunId(run) || first < 1 || first > kMaxChange || n < 1 || n > kMaxChange)
        return;
    const auto c = std::find_if(list.begin(), list.end(), [&](const RunClaim &x) { return x.run == run; });
    if (c != list.end()) {
        c->top = std::max(c->top, n);
        return;
    }
    list.push_back({run, first, n});
    if (list.size() > size_t(kMaxClaims))
        list.erase(list.begin());
}

} // namespace

void Peer::Claim(const QString &run, qint64 first, qint64 n) {
    Note(claims, run, first, n);
}

void Peer::Saw(const QString &run, qint64 first, qint64 n) {
    Note(seen, run, first, n);
}

std::optional<bool> OwnStation(fw::Database &db, const QString &station) {
    if (!Ensure(db))
        return std::nullopt;
    fw::Statement st = Prepared(db, QStringLiteral("SELECT value FROM lanclock WHERE name = 'station'"));
    if (!st.IsValid())
        return std::nullopt;
    const bool had = st.Step();
    const QString was = had ? st.ColumnText(0) : QString();
    if (st.Error())
        return std::nullopt;
    st = fw::Statement();
    if (had && was == station)
        return false;
    fw::Transaction tx(db);
    const bool other = had && !was.isEmpty();
    if (!tx.IsActive() || (other && !db.SQLExecute(QStringLiteral("UPDATE lanpeer SET ackset = ''"))) ||
        !db.SQLExecute(QStringLiteral("INSERT OR REPLACE INTO lanclock (name, value) VALUES ('station', ?1)"),
                       {station}) ||
        !tx.Commit())
        return std::nullopt;
    return other;
}

bool Acked(fw::Database &db, const QString &source, const Numbers &numbers) {
    if (numbers.IsEmpty())
        return true;
    const auto p = PeerOf(db, source);
    const auto own = Changes(db);
    if (!p || !own)
        return false;
    Peer q = *p;
    Numbers made = numbers;
    made.KeepUpTo(*own);
    q.acked.Add(made);
    return SetPeer(db, source, q);
}

bool PutNew(fw::Database &db, const std::vector<State> &states,
            const std::function<std::optional<DigestTerm>(const State &)> &term) {
    if (states.empty())
        return true;
    if (!Ensure(db))
        return false;
    fw::Statement gone(db, QStringLiteral("UPDATE lanqso SET row = NULL WHERE row = ?1"));
    fw::Statement put(db, kPutState);
    for (const State &s : states) {
        const bool ok = gone.Bind(1, RowValue(s)) && gone.Execute() &&
                        put.BindAll(ValuesOf(s, term ? term(s) : std::nullopt)) && put.Execute();
        gone.Reset();
        put.Reset();
        if (!ok)
            return false;
    }
    return true;
}

std::optional<qint64> TickMany(fw::Database &db, qint64 nowMs, qint64 n) {
    const auto first = Tick(db, nowMs);
    if (!first || n < 1 || *first > kMaxClock - n + 1)
        return std::nullopt;
    return Reach(db, *first + n - 1) ? first : std::nullopt;
}

std::optional<qint64> NextChanges(fw::Database &db, qint64 n) {
    if (n < 1)
        return std::nullopt;
    const auto first = Numbered(db, n);
    return first && *first > 0 ? first : std::nullopt;
}

std::optional<int> CountTerms(fw::Database &db, int limit,
                              const std::function<DigestTerm(const KnownRow &)> &term) {
    if (!TablesThere(db))
        return 0; // a log the LAN never knew
    if (!Ensure(db))
        return std::nullopt;
    const auto waiting = [&db]() -> std::optional<int> {
        const auto n = Count(db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM lanqso WHERE row IS NOT "
                                                "NULL AND dpart IS NULL LIMIT 2)"));
        return n ? std::optional<int>(int(*n)) : std::nullopt;
    };
    if (limit <= 0)
        return waiting();
    struct Counted {
        std::int64_t rowid;
        std::optional<DigestTerm> term;
    };
    std::vector<Counted> terms;
    {
        fw::Statement st = Prepared(
            db,
            QStringLiteral(
                "SELECT q.rowid, q.uid, q.clock, q.station, q.run, q.noteclock, q.notestation, "
                "q.noterun, l.id, l.datetime, l.band, l.mode, l.trcvr FROM lanqso q LEFT JOIN logbook "
                "l ON l.id = q.row WHERE q.row IS NOT NULL AND q.dpart IS NULL LIMIT ?1"),
            {limit});
        if (!st.IsValid())
            return std::nullopt;
        const auto stamp = [&st](int clock) {
            return StampText({st.ColumnInt(clock), st.ColumnText(clock + 1), st.ColumnText(clock + 2)});
        };
        KnownRow r;
        while (st.Step()) {
            Counted c{st.ColumnInt(0), std::nullopt};
            if (!st.ColumnIsNull(8)) {
                r.uid = st.ColumnText(1);
                r.stamp = stamp(2);
                r.noteStamp = stamp(5);
                r.datetime = st.ColumnText(9);
                r.band = st.ColumnText(10);
                r.mode = st.ColumnText(11);
                r.trcvr = st.ColumnText(12);
                c.term = term(r);
            }
            terms.push_back(std::move(c));
        }
        if (st.Error())
            return std::nullopt;
    }
    if (terms.empty())
        return 0;
    fw::Transaction tx(db);
    fw::Statement put =
        Prepared(db, QStringLiteral("UPDATE lanqso SET dpart = ?2, dlo = ?3, dhi = ?4 WHERE rowid = ?1"));
    bool ok = tx.IsActive() && put.IsValid();
    for (const Counted &c : terms) {
        if (!ok)
            break;
        // A row whose QSO is not here counts in no part (-1) until its values are written again.
        const bool in = c.term && c.term->part >= 0 && c.term->part < kDigestParts;
        const quint64 v = in ? c.term->value : 0;
        ok = put.BindAll({static_cast<long long>(c.rowid), in ? c.term->part : -1,
                          static_cast<long long>(v & 0xffffffffu), static_cast<long long>(v >> 32)}) &&
             put.Execute();
        put.Reset();
    }
    if (!ok || !tx.Commit())
        return std::nullopt;
    return std::ssize(terms) < limit ? std::optional<int>(0) : waiting();
}

std::optional<std::vector<quint64>> DigestSums(fw::Database &db) {
    if (!Ensure(db))
        return std::nullopt;
    std::vector<quint64> out(size_t(kDigestParts), 0);
    fw::Statement st = Prepared(db, QStringLiteral("SELECT name, value FROM lanclock WHERE name >= 'dhi' AND "
                                                   "name < 'dlp'"));
    if (!st.IsValid())
        return std::nullopt;
    while (st.Step()) {
        const QString name = st.ColumnText(0);
        bool number = false;
        const int part = name.mid(3).toInt(&number);
        if (!number || part < 0 || part >= kDigestParts ||
            !(name.startsWith(QLatin1String("dlo")) || name.startsWith(QLatin1String("dhi"))))
            continue;
        out[size_t(part)] += quint64(st.ColumnInt(1)) << (name.startsWith(QLatin1String("dhi")) ? 32 : 0);
    }
    if (st.Error())
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::int64_t>> RowsInParts(fw::Database &db, const std::vector<int> &parts) {
    std::vector<std::int64_t> out;
    if (!TablesThere(db))
        return out;
    if (!Ensure(db))
        return std::nullopt;
    fw::Statement st = Prepared(
        db, QStringLiteral("SELECT row FROM lanqso WHERE dpart = ?1 AND dpart >= 0 AND row IS NOT NULL"));
    if (!st.IsValid())
        return std::nullopt;
    for (const int part : parts) {
        if (!st.Bind(1, part))
            return std::nullopt;
        while (st.Step())
            out.push_back(st.ColumnInt(0));
        if (st.Error())
            return std::nullopt;
        st.Reset();
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::vector<CountedRow>> RowsOfPart(fw::Database &db, int part) {
    std::vector<CountedRow> out;
    if (!TablesThere(db))
        return out;
    if (!Ensure(db))
        return std::nullopt;
    fw::Statement st =
        Prepared(db, QStringLiteral("SELECT row, uid, dlo, dhi FROM lanqso WHERE dpart = ?1 AND "
                                    "dpart >= 0 AND row IS NOT NULL ORDER BY row"));
    if (!st.IsValid() || !st.Bind(1, part))
        return std::nullopt;
    while (st.Step())
        out.push_back(
            {st.ColumnInt(0), st.ColumnText(1), quint64(st.ColumnInt(2)) + (quint64(st.ColumnInt(3)) << 32)});
    if (st.Error())
        return std::nullopt;
    return out;
}

bool Uncount(fw::Database &db, std::int64_t row) {
    if (!TablesThere(db))
        return true;
    return Ensure(db) &&
           Run(db,
               QStringLiteral("UPDATE lanqso SET dpart = NULL, dlo = NULL, dhi = NULL WHERE row = ?1 AND "
                              "dpart IS NOT NULL"),
               {static_cast<long long>(row)});
}

std::optional<Version> VersionOf(fw::Database &db) {
    sqlite3 *h = db.Handle();
    if (!h)
        return std::nullopt;
    fw::Statement st(db, QStringLiteral("PRAGMA data_version"));
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    const char *file = sqlite3_db_filename(h, "main");
    return Version{h, QString::fromUtf8(file ? file : ""), sqlite3_total_changes64(h), st.ColumnInt(0)};
}

std::optional<std::vector<OutsideChange>> OutsideChanges(fw::Database &db, int limit,
                                                         std::optional<std::int64_t> row) {
    std::vector<OutsideChange> out;
    if (!TablesThere(db))
        return out;
    fw::Statement st =
        row ? Prepared(db, QStringLiteral("SELECT name, value FROM lanclock WHERE name = ?1"),
                       {kOutsidePrefix + QString::number(*row)})
            : Prepared(
                  db,
                  QStringLiteral("SELECT name, value FROM lanclock WHERE name >= ?1 AND name < ?2 LIMIT ?3"),
                  {kOutsidePrefix, kOutsidePrefix.chopped(1) + QLatin1Char('!'), limit});
    if (!st.IsValid())
        return std::nullopt;
    while (st.Step()) {
        OutsideChange c;
        bool number = false;
        c.row = st.ColumnText(0).mid(kOutsidePrefix.size()).toLongLong(&number);
        if (!number)
            continue;
        for (const QString &held : st.ColumnText(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype at = held.indexOf(QLatin1Char(':'));
            if (at <= 0)
                continue;
            const QString name = held.left(at);
            const QString value = QString::fromUtf8(QByteArray::fromHex(held.mid(at + 1).toLatin1()));
            if (name == QLatin1String("lan"))
                c.stamp = value;
            else if (name == QLatin1String("lannote"))
                c.noteStamp = value;
            else if (name == QLatin1String("kept"))
                c.kept = true;
            else
                c.names << name, c.values << value;
        }
        out.push_back(std::move(c));
    }
    if (st.Error())
        return std::nullopt;
    return out;
}

std::optional<std::pair<QString, QString>> RowStamps(fw::Database &db, std::int64_t row) {
    if (!TablesThere(db))
        return std::pair<QString, QString>();
    QString sql = QStringLiteral("SELECT hex(") + kRowStamps[0] + QStringLiteral("), hex(") + kRowStamps[1] +
                  QStringLiteral(")");
    sql.replace(QStringLiteral("OLD.id"), QStringLiteral("?1"));
    fw::Statement st = Prepared(db, sql, {static_cast<long long>(row)});
    if (!st.IsValid() || !st.Step())
        return std::nullopt;
    return std::pair{QString::fromUtf8(QByteArray::fromHex(st.ColumnText(0).toLatin1())),
                     QString::fromUtf8(QByteArray::fromHex(st.ColumnText(1).toLatin1()))};
}

bool KeepOutside(fw::Database &db, std::int64_t row) {
    return !TablesThere(db) ||
           Run(db,
               QStringLiteral(
                   "UPDATE lanclock SET value = value || ',kept:31' WHERE name = ?1 AND value NOT LIKE "
                   "'%,kept:%'"),
               {kOutsidePrefix + QString::number(row)});
}

bool ForgetOutside(fw::Database &db, std::int64_t row) {
    return !TablesThere(db) || Run(db, QStringLiteral("DELETE FROM lanclock WHERE name = ?1"),
                                   {kOutsidePrefix + QString::number(row)});
}

} // namespace LanMarks
