#include "tarvik/logdb/LanMarks.h"

namespace LanMarks {

namespace {

const QString kMarks = QStringLiteral("lanmarks");
const QString kPending = QStringLiteral("lanpending");
const QString kDeleted = QStringLiteral("deleted");
const QString kMoved = QStringLiteral("moved");
const QString kLost = QStringLiteral("lost");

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

// The oldest rows beyond the cap go; the number that went.
int Prune(fw::Database &db, const QString &table) {
    if (!db.SQLExecute(QStringLiteral("DELETE FROM ") + table +
                           QStringLiteral(" WHERE id <= (SELECT max(id) FROM ") + table +
                           QStringLiteral(") - ?1"),
                       {kMaxRows}))
        return -1;
    return db.Changes();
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

} // namespace

bool IsMarkTable(const QString &name) {
    return name.compare(kMarks, Qt::CaseInsensitive) == 0 || name.compare(kPending, Qt::CaseInsensitive) == 0;
}

bool Exists(fw::Database &db) {
    const bool there =
        db.SQLScalar(
              QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?1, ?2)"),
              {kMarks, kPending})
            .IntegerValue() == 2;
    db.ClearError();
    return there;
}

bool Ensure(fw::Database &db) {
    if (Exists(db))
        return true;
    fw::Transaction tx(db);
    const bool ok =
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
            "CREATE INDEX IF NOT EXISTS lanpending_key ON lanpending (callsign, datetime, band)"));
    return ok && tx.Commit();
}

std::optional<bool> HasMarks(fw::Database &db) {
    return Any(db, kMarks);
}

std::optional<bool> HasPending(fw::Database &db) {
    return Any(db, kPending);
}

std::optional<std::optional<Mark>> Find(fw::Database &db, const Key &key) {
    if (!Exists(db))
        return std::optional<Mark>();
    fw::SqlParams params;
    const QString where = Matching(key, params);
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT kind, datetime, callsign, band, mode, todatetime, "
                                    "tocallsign, toband, tomode, vals, source FROM lanmarks WHERE ") +
                         where + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
                     params);
    if (!rs.IsValid())
        return std::nullopt;
    if (rs.AtEOF())
        return std::optional<Mark>();
    Mark m;
    const QString kind = rs.Field(0).StringValue();
    m.kind = kind == kMoved ? Mark::Kind::Moved : kind == kLost ? Mark::Kind::Lost : Mark::Kind::Deleted;
    m.key = KeyOf(rs, 1);
    m.to = KeyOf(rs, 5);
    m.values = rs.Field(9).StringValue();
    m.source = rs.Field(10).StringValue();
    return std::optional<Mark>(m);
}

namespace {

bool Put(fw::Database &db, const QString &kind, const Key &key, const Key &to, const QString &values,
         const QString &source) {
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
                           "tocallsign, toband, tomode, vals, source) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
            {kind, key.datetime, key.call, key.band, ModeValue(key), to.datetime, to.call, to.band,
             ModeValue(to), values, source}) &&
        Prune(db, kMarks) >= 0;
    return ok && tx.Commit();
}

} // namespace

bool SetDeleted(fw::Database &db, const Key &key, const QString &source) {
    return Put(db, kDeleted, key, Key{}, QString(), source);
}

bool SetMoved(fw::Database &db, const Key &key, const Key &to, const QString &values, const QString &source) {
    return Put(db, kMoved, key, to, values, source);
}

bool SetLost(fw::Database &db, const Key &key, const Key &to, const QString &source) {
    return Put(db, kLost, key, to, QString(), source);
}

bool ClearKey(fw::Database &db, const Key &key) {
    if (!Exists(db))
        return true;
    fw::SqlParams params;
    return db.SQLExecute(QStringLiteral("DELETE FROM lanmarks WHERE ") + Matching(key, params), params);
}

bool Keep(fw::Database &db, const QString &kind, const Key &key, const QString &value, const QString &source,
          int *dropped) {
    if (!Ensure(db))
        return false;
    fw::Transaction tx(db);
    const bool inserted =
        tx.IsActive() &&
        db.SQLExecute(QStringLiteral("INSERT INTO lanpending (kind, datetime, callsign, band, "
                                     "mode, value, source) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                      {kind, key.datetime, key.call, key.band, ModeValue(key), value, source});
    const int pruned = inserted ? Prune(db, kPending) : -1;
    if (dropped)
        *dropped = std::max(0, pruned);
    return pruned >= 0 && tx.Commit();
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
                    db.SQLExecute(QStringLiteral("DELETE FROM lanpending WHERE source = ?1"), {source});
    return ok && tx.Commit();
}

bool ClearAll(fw::Database &db) {
    if (!Exists(db))
        return true;
    fw::Transaction tx(db);
    const bool ok = tx.IsActive() && db.SQLExecute(QStringLiteral("DELETE FROM lanmarks")) &&
                    db.SQLExecute(QStringLiteral("DELETE FROM lanpending"));
    return ok && tx.Commit();
}

int MarkCount(fw::Database &db) {
    return Count(db, kMarks);
}

int PendingCount(fw::Database &db) {
    return Count(db, kPending);
}

} // namespace LanMarks
