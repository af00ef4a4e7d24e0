#pragma once
// The writes of logged QSOs and the queries of the recent-QSO list's views and the notes.
// The writes report nothing themselves: each returns what happened, with the database's
// text, and the caller tells the operator. Values travel as bound parameters; column names
// come from the caller's code and are quoted by the one identifier function.

#include "tarvik/logdb/EntryQueries.h"

#include "framework/core/Database.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace DBModul {

// Adds the indexes the recent-QSO list's pages and the QSO counter read by (newest first, of
// all stations or of one) where the log lacks them. A log that cannot be written is read
// without them. True when they exist.
bool EnsureListIndexes(fw::Database &db);

struct WriteResult {
    bool ok = false;
    std::int64_t id = 0; // the new row's id (InsertQso)
    QString error;       // the database's text when !ok
    bool locked = false; // another connection's lock was in the way
    // The log refused the row for a cause in the row itself (a column the log lacks, an id or
    // another value it takes for a clash): the same row is refused at every try.
    bool refused = false;
};

// Another connection holds a lock in the way of db's last statement.
bool LockedOut(const fw::Database &db);
// The log's row of id holds the row's time, call, band and mode; nullopt when it can't be read.
std::optional<bool> HoldsQsoAt(fw::Database &db, std::int64_t id, const fw::DatabaseRecord &row);

// Inserts the QSO row into `logbook` and commits; the id of the stored row.
WriteResult InsertQso(fw::Database &db, const fw::DatabaseRecord &row);

enum class RowWrite {
    Written,
    Missing,      // no row of that id
    Incompatible, // a column the log does not have (an older log file)
    Failed,       // the database refused (error holds its text; nothing changed)
    Changed,      // the row no longer holds what the caller showed of it (error says so; nothing changed)
};
struct UpdateResult {
    RowWrite status = RowWrite::Failed;
    QString error;
};
// Sets the given columns of the `logbook` row of id and commits.
UpdateResult UpdateQso(fw::Database &db, std::int64_t id, const fw::DatabaseRecord &columns);
// Deletes the `logbook` row of id and commits; Missing when there was none.
UpdateResult DeleteQso(fw::Database &db, std::int64_t id);

// The note of the row of id; nothing when there is no such row (or the read failed).
std::optional<QString> QsoNote(fw::Database &db, std::int64_t id);

// A QSO with a note: id, datetime, callsign, band, mode, note.
struct NotedQso {
    QString id, datetime, callsign, band, mode, note;
};
// Every QSO whose note is not empty, in id order; nothing when the read failed.
std::optional<std::vector<NotedQso>> NotedQsos(fw::Database &db);

// The QSOs of any date logged between two times of day ("HH:MM", from included, to
// excluded to the minute), newest first. A window that runs over midnight takes both sides.
BoundQuery SameTimeQsos(const QString &from, const QString &to);

} // namespace DBModul
