/*
 * Writes, checks and reads rows of the logbook table over one connection. InsertQso and UpdateQso
 * first pass the caller's record through StoredRecord; the insert runs its own transaction, while
 * update and delete share WriteRow. The connection keeps one current error, so the functions call
 * ClearError before their own statements and copy the text or code out before running another. A
 * return ahead of Commit leaves the change uncommitted.
 */
#include "tarvik/logdb/QsoWrites.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/StoredValues.h"

#include <sqlite3.h>

namespace DBModul {

namespace {

QString ErrorOf(const fw::Database &db) {
    return db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage();
}

// Runs one writing statement in its own transaction: Written when it changed a row,
// Missing when it changed none.
UpdateResult WriteRow(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    UpdateResult out;
    fw::Transaction tx(db);
    if (!tx.IsActive() || !db.SQLExecute(sql, params)) {
        out.error = ErrorOf(db);
        return out;
    }
    // SQLite counts a row that an UPDATE matches even when the new values equal the old ones, so 0
    // means that no row has the id, not that nothing differed.
    const int changed = db.Changes();
    if (!tx.Commit()) {
        out.error = ErrorOf(db);
        return out;
    }
    out.status = changed > 0 ? RowWrite::Written : RowWrite::Missing;
    return out;
}

// The insert of row failed (its error already taken) for a cause in the row: a value the table's constraints
// refuse, or a column the log's table lacks (a log of another layout under the name).
bool RefusedRow(fw::Database &db, const fw::DatabaseRecord &row) {
    // The low byte is the primary result code: the extended code 2067 (unique constraint) gives
    // 2067 & 0xff = 19, SQLITE_CONSTRAINT.
    const int code = db.ErrorCode() & 0xff;
    if (code == SQLITE_CONSTRAINT || code == SQLITE_MISMATCH || code == SQLITE_TOOBIG || code == SQLITE_RANGE)
        return true;
    // SQLite reports an unknown column as the general SQLITE_ERROR, so only that code is worth
    // comparing names for. A lock or a full disk is not the row's doing.
    if (code != SQLITE_ERROR)
        return false;
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook")); // (the caller has the error)
    if (have.isEmpty())
        return false;
    for (int i = 0; i < row.Count(); ++i)
        if (!have.contains(row.Name(i), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool EnsureListIndexes(fw::Database &db) {
    if (!db.TableExists(QStringLiteral("logbook")))
        return false;
    bool ok = db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS ListTimeIndex ON logbook(datetime)"));
    // The call stands left of && so that the second index is tried even when the first failed.
    ok = db.SQLExecute(
             QStringLiteral("CREATE INDEX IF NOT EXISTS ListStationIndex ON logbook(trcvr, datetime)")) &&
         ok;
    // A log that can't take the indexes is still read, so their failure must not linger as the
    // connection's error.
    db.ClearError();
    return ok;
}

bool LockedOut(const fw::Database &db) {
    return db.ErrorCode() == SQLITE_BUSY || db.ErrorCode() == SQLITE_LOCKED;
}

std::optional<bool> HoldsQsoAt(fw::Database &db, std::int64_t id, const fw::DatabaseRecord &row) {
    db.ClearError();
    // Both sides are trimmed, and NOCASE covers the call alone: "abc" matches "ABC", but a band
    // "20M" does not match "20m". A NULL in one of the four columns matches nothing.
    fw::RecordSet rs = db.SQLSelect(
        QStringLiteral("SELECT 1 FROM logbook WHERE id = ?1 AND trim(datetime) = ?2 AND trim(callsign) = ?3 "
                       "COLLATE NOCASE AND trim(band) = ?4 AND trim(mode) = ?5"),
        {static_cast<long long>(id), row.Column(QStringLiteral("datetime")).trimmed(),
         row.Column(QStringLiteral("callsign")).trimmed(), row.Column(QStringLiteral("band")).trimmed(),
         row.Column(QStringLiteral("mode")).trimmed()});
    if (!rs.IsValid())
        return std::nullopt;
    return rs.RecordCount() > 0;
}

WriteResult InsertQso(fw::Database &db, const fw::DatabaseRecord &given) {
    const fw::DatabaseRecord row = StoredRecord(given);
    WriteResult out;
    if (!db.IsConnected()) {
        out.error = QStringLiteral("No database");
        return out;
    }
    db.ClearError();
    fw::Transaction tx(db);
    if (!tx.IsActive()) {
        out.error = ErrorOf(db);
        out.locked = LockedOut(db);
        return out;
    }
    // Past the greatest id SQLite gives none: a free one, so that the QSO is still stored.
    const std::optional<std::int64_t> free = row.Has(QStringLiteral("id")) ? std::nullopt : IdPastTheTop(db);
    fw::DatabaseRecord placed;
    if (free) {
        placed = row;
        placed.IntegerColumn(QStringLiteral("id"), *free);
    }
    if (!db.InsertRecord(QStringLiteral("logbook"), free ? placed : row)) {
        out.error = ErrorOf(db);
        out.locked = LockedOut(db);
        // Has to come last, since RefusedRow may query the database again and replace the error
        // that the two lines above read.
        out.refused = RefusedRow(db, row);
        return out;
    }
    const std::int64_t id = db.LastRowID();
    if (!tx.Commit()) {
        out.error = ErrorOf(db);
        out.locked = LockedOut(db);
        return out;
    }
    out.ok = true;
    out.id = id;
    return out;
}

UpdateResult UpdateQso(fw::Database &db, std::int64_t id, const fw::DatabaseRecord &given) {
    const fw::DatabaseRecord columns = StoredRecord(given);
    UpdateResult out;
    if (!db.IsConnected()) {
        out.error = QStringLiteral("No database");
        return out;
    }
    db.ClearError();
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList sets;
    fw::SqlParams params;
    for (int i = 0; i < columns.Count(); ++i) {
        if (!have.contains(columns.Name(i), Qt::CaseInsensitive)) {
            out.status = RowWrite::Incompatible;
            return out;
        }
        params.push_back(columns.ValueAt(i));
        // The value is already pushed, so the size is its parameter number: two columns take ?1
        // and ?2, and the id pushed after the loop takes ?3.
        sets << fw::SafeIdentifier(columns.Name(i)) + QStringLiteral(" = ?") + QString::number(params.size());
    }
    // An empty SET list is no valid SQL; with nothing to set, the id is not looked up either.
    if (sets.isEmpty()) {
        out.status = RowWrite::Written;
        return out;
    }
    params.push_back(static_cast<long long>(id));
    const QString sql = QStringLiteral("UPDATE logbook SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE id = ?") + QString::number(params.size());
    return WriteRow(db, sql, params);
}

UpdateResult DeleteQso(fw::Database &db, std::int64_t id) {
    UpdateResult out;
    if (!db.IsConnected()) {
        out.error = QStringLiteral("No database");
        return out;
    }
    db.ClearError();
    return WriteRow(db, QStringLiteral("DELETE FROM logbook WHERE id = ?1"), {static_cast<long long>(id)});
}

std::optional<QString> QsoNote(fw::Database &db, std::int64_t id) {
    if (!db.IsConnected())
        return std::nullopt;
    db.ClearError();
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT note FROM logbook WHERE id = ?1"), {static_cast<long long>(id)});
    if (!rs.IsValid() || rs.RecordCount() == 0)
        return std::nullopt;
    return rs.Field(0).StringValue();
}

std::optional<std::vector<NotedQso>> NotedQsos(fw::Database &db) {
    if (!db.IsConnected())
        return std::nullopt;
    db.ClearError();
    // NULL <> '' is NULL in SQL, so rows whose note is NULL drop out along with the empty ones.
    fw::RecordSet rs =
        db.SQLSelect(QStringLiteral("SELECT id, datetime, callsign, band, mode, note FROM logbook "
                                    "WHERE note <> '' ORDER BY id"));
    if (!rs.IsValid())
        return std::nullopt;
    std::vector<NotedQso> out;
    out.reserve(rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
        out.push_back({rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                       rs.Field(3).StringValue(), rs.Field(4).StringValue(), rs.Field(5).StringValue()});
    return out;
}

BoundQuery SameTimeQsos(const QString &from, const QString &to) {
    // time() gives "HH:MM:SS", compared as text with "HH:MM": "14:30:00" >= "14:30" holds, being
    // longer, and "14:45:00" < "14:45" does not. Hence from is included and to excluded; equal
    // times choose nothing.
    if (from <= to)
        return {QStringLiteral("SELECT * FROM logbook WHERE time(datetime) >= ?1 AND time(datetime) < ?2 "
                               "ORDER BY datetime DESC"),
                {from, to}};
    // Over midnight one bound is enough: from 23:30 to 00:30, "23:45:00" passes the first test and
    // "00:10:00" the second, while "12:00:00" fails both.
    return {QStringLiteral("SELECT * FROM logbook WHERE time(datetime) >= ?1 OR time(datetime) < ?2 "
                           "ORDER BY datetime DESC"),
            {from, to}};
}

} // namespace DBModul
