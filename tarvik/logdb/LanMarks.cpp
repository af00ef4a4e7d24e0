#include "tarvik/logdb/LanMarks.h"

#include <QStringList>

namespace LanMarks {

namespace {

const QString kMarks = QStringLiteral("lanmarks");
const QString kPending = QStringLiteral("lanpending");
const QString kNumbers = QStringLiteral("lanseq");
const QString kDeleted = QStringLiteral("deleted");
const QString kMoved = QStringLiteral("moved");
const QString kLost = QStringLiteral("lost");
const QString kHere = QStringLiteral("here");

fw::SqlValue ModeValue(const Key &k) {
    return k.mode ? fw::SqlValue(*k.mode) : fw::SqlValue(fw::SqlNull{});
}

// The rows of a table that belong to the key: date-time, call and band, and of the key's
// mode or of none (any mode for a key without one). The key's values go first, as ?1 to ?4.
QString Matching(const Key &k, fw::SqlParams &params) {
    params.insert(params.begin(), {k.datetime, k.call, k.band});
    if (!k.mode)
        return QStringLiteral("datetime = ?1 AND callsign = ?2 AND band = ?3");
    params.insert(params.begin() + 3, *k.mode);
    return QStringLiteral("datetime = ?1 AND callsign = ?2 AND band = ?3 AND (mode IS NULL OR mode = ?4)");
}

std::optional<bool> Any(fw::Database &db, const QString &table) {
    if (!Exists(db))
        return false;
    const fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" LIMIT 1"));
    if (!rs.IsValid())
        return std::nullopt;
    return !rs.AtEOF();
}

int Count(fw::Database &db, const QString &table) {
    if (!Exists(db))
        return 0;
    return int(db.SQLScalar(QStringLiteral("SELECT count(*) FROM ") + table).IntegerValue());
}

Key KeyOf(fw::RecordSet &rs, int first) {
    Key k{rs.Field(first).StringValue(), rs.Field(first + 1).StringValue(), rs.Field(first + 2).StringValue(),
          std::nullopt};
    if (!rs.Field(first + 3).IsNull())
        k.mode = rs.Field(first + 3).StringValue();
    return k;
}

QString SeenText(const QHash<QString, qint64> &seen) {
    QStringList parts;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        parts << it.key() + QChar(1) + QString::number(it.value());
    return parts.join(QChar(2));
}

QHash<QString, qint64> SeenOf(const QString &text) {
    QHash<QString, qint64> out;
    for (const QString &part : text.split(QChar(2), Qt::SkipEmptyParts)) {
        const qsizetype at = part.indexOf(QChar(1));
        if (at > 0)
            out.insert(part.left(at), part.mid(at + 1).toLongLong());
    }
    return out;
}

int TablesThere(fw::Database &db) {
    const int n = int(
        db.SQLScalar(QStringLiteral(
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?1, ?2, ?3)"),
                     {kMarks, kPending, kNumbers})
            .IntegerValue());
    db.ClearError();
    return n;
}

bool HasColumn(fw::Database &db, const QString &table, const QString &column) {
    const bool there =
        db.SQLScalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2"),
                     {table, column})
            .IntegerValue() > 0;
    db.ClearError();
    return there;
}

} // namespace

bool IsMarkTable(const QString &name) {
    return name.compare(kMarks, Qt::CaseInsensitive) == 0 ||
           name.compare(kPending, Qt::CaseInsensitive) == 0 ||
           name.compare(kNumbers, Qt::CaseInsensitive) == 0;
}

bool Mark::MadeBefore(const QString &from, std::optional<qint64> seq) const {
    if (!seq)
        return false;
    if (!from.isEmpty() && from == source)
        return stamp.seq && *seq > *stamp.seq;
    const auto had = seen.constFind(from);
    return stamp.hadRow && had != seen.constEnd() && *seq > *had;
}

bool Mark::MadeAfter(const QString &from, std::optional<qint64> seq) const {
    if (!seq || from.isEmpty())
        return false;
    if (from == source)
        return stamp.seq && *seq <= *stamp.seq;
    const auto had = seen.constFind(from);
    return had != seen.constEnd() && *seq <= *had;
}

bool Exists(fw::Database &db) {
    const int there = TablesThere(db);
    if (there == 3)
        return true;
    // The tables of an older log get what this one keeps besides.
    return there > 0 && Ensure(db);
}

bool Ensure(fw::Database &db) {
    if (TablesThere(db) == 3)
        return true;
    fw::Transaction tx(db);
    bool ok =
        tx.IsActive() &&
        db.SQLExecute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS lanmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "kind VarChar, datetime VarChar, callsign VarChar, band VarChar, mode VarChar, "
                           "todatetime VarChar, tocallsign VarChar, toband VarChar, tomode VarChar, "
                           "vals VarChar, source VarChar)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS lanmarks_key ON lanmarks (callsign, datetime, band)")) &&
        db.SQLExecute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS lanpending (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "kind VarChar, datetime VarChar, callsign VarChar, band VarChar, mode VarChar, "
                           "value VarChar, source VarChar)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS lanpending_key ON lanpending (callsign, datetime, band)")) &&
        db.SQLExecute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS lanseq (source VarChar PRIMARY KEY, seq INTEGER)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanmarks_source ON lanmarks (source)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanpending_source ON lanpending (source)"));
    for (const char *column : {"seq INTEGER", "hadrow INTEGER", "seen VarChar"}) {
        const QString c = QString::fromLatin1(column);
        if (ok && !HasColumn(db, kMarks, c.section(QLatin1Char(' '), 0, 0)))
            ok = db.SQLExecute(QStringLiteral("ALTER TABLE lanmarks ADD COLUMN ") + c);
    }
    return ok && tx.Commit();
}

std::optional<bool> HasMarks(fw::Database &db) {
    return Any(db, kMarks);
}

std::optional<bool> HasPending(fw::Database &db) {
    return Any(db, kPending);
}

namespace {

std::optional<std::optional<Mark>> FindOf(fw::Database &db, const Key &key, bool here) {
    if (!Exists(db))
        return std::optional<Mark>();
    fw::SqlParams params;
    const QString where = Matching(key, params) + (here ? QStringLiteral(" AND kind = 'here'")
                                                        : QStringLiteral(" AND kind <> 'here'"));
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT kind, datetime, callsign, band, mode, todatetime, "
                                    "tocallsign, toband, tomode, vals, source, seq, hadrow, seen "
                                    "FROM lanmarks WHERE ") +
                         where + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
                     params);
    if (!rs.IsValid())
        return std::nullopt;
    if (rs.AtEOF())
        return std::optional<Mark>();
    Mark m;
    const QString kind = rs.Field(0).StringValue();
    m.kind = kind == kMoved  ? Mark::Kind::Moved
             : kind == kLost ? Mark::Kind::Lost
             : kind == kHere ? Mark::Kind::Here
                             : Mark::Kind::Deleted;
    m.key = KeyOf(rs, 1);
    m.to = KeyOf(rs, 5);
    m.values = rs.Field(9).StringValue();
    m.source = rs.Field(10).StringValue();
    if (!rs.Field(11).IsNull())
        m.stamp.seq = rs.Field(11).IntegerValue();
    m.stamp.hadRow = rs.Field(12).IntegerValue() != 0;
    m.seen = SeenOf(rs.Field(13).StringValue());
    return std::optional<Mark>(m);
}

} // namespace

std::optional<std::optional<Mark>> Find(fw::Database &db, const Key &key) {
    return FindOf(db, key, false);
}

std::optional<std::optional<Mark>> FindHere(fw::Database &db, const Key &key) {
    return FindOf(db, key, true);
}

namespace {

bool Put(fw::Database &db, const QString &kind, const Key &key, const Key &to, const QString &values,
         const QString &source, const Stamp &stamp) {
    if (!Ensure(db))
        return false;
    fw::Transaction tx(db);
    fw::SqlParams params;
    const QString where = Matching(key, params);
    // A mark of exactly this key gives way (a mark of no mode stays for the other modes).
    const bool ok =
        tx.IsActive() &&
        db.SQLExecute(QStringLiteral("DELETE FROM lanmarks WHERE ") + where +
                          (key.mode ? QStringLiteral(" AND mode IS NOT NULL") : QString()),
                      params) &&
        db.SQLExecute(
            QStringLiteral("INSERT INTO lanmarks (kind, datetime, callsign, band, mode, todatetime, "
                           "tocallsign, toband, tomode, vals, source, seq, hadrow, seen) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
            {kind, key.datetime, key.call, key.band, ModeValue(key), to.datetime, to.call, to.band,
             ModeValue(to), values, source,
             stamp.seq ? fw::SqlValue(static_cast<long long>(*stamp.seq)) : fw::SqlValue(fw::SqlNull{}),
             stamp.hadRow ? 1 : 0, SeenText(AppliedNumbers(db))});
    return ok && tx.Commit();
}

} // namespace

bool SetDeleted(fw::Database &db, const Key &key, const QString &source, const Stamp &stamp) {
    return Put(db, kDeleted, key, Key{}, QString(), source, stamp);
}

bool SetMoved(fw::Database &db, const Key &key, const Key &to, const QString &values, const QString &source,
              const Stamp &stamp) {
    return Put(db, kMoved, key, to, values, source, stamp);
}

bool SetLost(fw::Database &db, const Key &key, const Key &to, const QString &source, const Stamp &stamp) {
    return Put(db, kLost, key, to, QString(), source, stamp);
}

bool SetHere(fw::Database &db, const Key &key, const QString &source, const Stamp &stamp) {
    return Put(db, kHere, key, Key{}, QString(), source, stamp);
}

bool ClearKey(fw::Database &db, const Key &key) {
    if (!Exists(db))
        return true;
    fw::SqlParams params;
    return db.SQLExecute(QStringLiteral("DELETE FROM lanmarks WHERE ") + Matching(key, params), params);
}

bool Keep(fw::Database &db, const QString &kind, const Key &key, const QString &value,
          const QString &source) {
    return Ensure(db) &&
           db.SQLExecute(QStringLiteral("INSERT INTO lanpending (kind, datetime, callsign, band, "
                                        "mode, value, source) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                         {kind, key.datetime, key.call, key.band, ModeValue(key), value, source});
}

std::optional<std::vector<Pending>> PendingFor(fw::Database &db, const Key &key) {
    std::vector<Pending> out;
    if (!Exists(db))
        return out;
    fw::SqlParams params;
    const QString where = Matching(key, params);
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT id, kind, datetime, callsign, band, mode, value, source "
                                    "FROM lanpending WHERE ") +
                         where + QStringLiteral(" ORDER BY id"),
                     params);
    if (!rs.IsValid())
        return std::nullopt;
    for (; !rs.AtEOF(); rs.MoveNext())
        out.push_back({rs.Field(0).IntegerValue(), rs.Field(1).StringValue(), KeyOf(rs, 2),
                       rs.Field(6).StringValue(), rs.Field(7).StringValue()});
    return out;
}

bool Forget(fw::Database &db, std::int64_t id) {
    return !Exists(db) || db.SQLExecute(QStringLiteral("DELETE FROM lanpending WHERE id = ?1"),
                                        {static_cast<long long>(id)});
}

bool ForgetKey(fw::Database &db, const Key &key) {
    if (!Exists(db))
        return true;
    fw::SqlParams params;
    return db.SQLExecute(QStringLiteral("DELETE FROM lanpending WHERE ") + Matching(key, params), params);
}

bool ClearSource(fw::Database &db, const QString &source) {
    if (!Exists(db))
        return true;
    fw::Transaction tx(db);
    const bool ok = tx.IsActive() &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanmarks WHERE source = ?1"), {source}) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanpending WHERE source = ?1"), {source}) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanseq WHERE source = ?1"), {source});
    return ok && tx.Commit();
}

bool ClearAll(fw::Database &db) {
    if (!Exists(db))
        return true;
    fw::Transaction tx(db);
    const bool ok = tx.IsActive() && db.SQLExecute(QStringLiteral("DELETE FROM lanmarks")) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanpending")) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanseq"));
    return ok && tx.Commit();
}

int MarkCount(fw::Database &db) {
    return Count(db, kMarks);
}

int PendingCount(fw::Database &db) {
    return Count(db, kPending);
}

namespace {

// The span of the ids is looked at first: a table whose ids span fewer than kMaxRows holds
// fewer rows, from one partner or from all.
bool FullFor(fw::Database &db, const QString &table, const QString &source) {
    if (!Exists(db))
        return false;
    const qint64 span =
        db.SQLScalar(QStringLiteral("SELECT coalesce((SELECT max(id) FROM ") + table +
                     QStringLiteral(") - (SELECT min(id) FROM ") + table + QStringLiteral(") + 1, 0)"))
            .IntegerValue();
    if (span < kMaxRows)
        return false;
    return db.SQLScalar(QStringLiteral("SELECT count(*) FROM ") + table +
                            QStringLiteral(" WHERE source = ?1"),
                        {source})
               .IntegerValue() >= kMaxRows;
}

} // namespace

bool MarksFull(fw::Database &db, const QString &source) {
    return FullFor(db, kMarks, source);
}

bool PendingFull(fw::Database &db, const QString &source) {
    return FullFor(db, kPending, source);
}

bool Applied(fw::Database &db, const QString &source, qint64 seq) {
    return Ensure(db) &&
           db.SQLExecute(
               QStringLiteral("INSERT INTO lanseq (source, seq) VALUES (?1, ?2) ON CONFLICT (source) "
                              "DO UPDATE SET seq = max(seq, excluded.seq)"),
               {source, static_cast<long long>(seq)});
}

QHash<QString, qint64> AppliedNumbers(fw::Database &db) {
    QHash<QString, qint64> out;
    if (TablesThere(db) != 3)
        return out;
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT source, seq FROM lanseq"));
    for (; rs.IsValid() && !rs.AtEOF(); rs.MoveNext())
        out.insert(rs.Field(0).StringValue(), rs.Field(1).IntegerValue());
    return out;
}

} // namespace LanMarks
