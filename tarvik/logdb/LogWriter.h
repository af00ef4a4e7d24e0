#pragma once
// The writes of QSOs to the open log that everything else hears of: each runs in its own
// transaction and, once it is committed, publishes the row as stored on the log's events
// hub. The hub's within-write listeners hear the change before the commit and write with it.
// A write the log refused publishes nothing and returns the database's text.

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/QsoWrites.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace DBModul {

class LogWriter {
public:
    using Origin = tarvik::LogEvent::Origin;

    LogWriter(fw::Database &db, tarvik::LogEvents &events) : db_(db), events_(events) {}

    // Inserts the row into `logbook`: QsoLogged.
    WriteResult Insert(const fw::DatabaseRecord &row, Origin origin = Origin::Local);
    // Inserts the rows in one transaction, then publishes QsoLogged for each stored row. A row
    // the log refuses is left out (its result says why); the others are stored.
    std::vector<WriteResult> InsertMany(const std::vector<fw::DatabaseRecord> &rows,
                                        Origin origin = Origin::Local);
    // Sets the given columns of the row of id: QsoEdited (also when no value changed).
    UpdateResult Update(std::int64_t id, const fw::DatabaseRecord &columns, Origin origin = Origin::Local);
    // Deletes the row of id: QsoDeleted with the row as it was.
    UpdateResult Delete(std::int64_t id, Origin origin = Origin::Local);
    // Sets the note of the row of id: NoteAdded.
    UpdateResult SetNote(std::int64_t id, const QString &note, Origin origin = Origin::Local);

    // The rows the scoring rewrote, as stored now: QsoRescored each (a row that is gone
    // publishes nothing).
    void Rescored(const std::vector<std::int64_t> &ids);

    // Rows that someone else stored (another program on the same log): QsoLogged each, as
    // stored now, in the order given (a row that is gone publishes nothing).
    void Announce(const std::vector<std::int64_t> &ids, Origin origin);

    // Many rows changed at once (an import committed elsewhere and the log rescored): one
    // LogReloaded.
    void Reloaded(Origin origin);

    // The row of id as stored (names in table order); empty names when there is none.
    tarvik::RowTexts Row(std::int64_t id);

private:
    tarvik::LogEvent Event(tarvik::LogEvent::Kind kind, Origin origin, tarvik::RowTexts row,
                           tarvik::RowTexts before = {});
    // The stored row of a new id, or what was written when it cannot be read back.
    tarvik::RowTexts StoredRow(std::int64_t id, const fw::DatabaseRecord &row);
    UpdateResult Finish(fw::Transaction &tx, const UpdateResult &u, tarvik::LogEvent::Kind kind,
                        Origin origin, std::int64_t id, tarvik::RowTexts before);
    // The QSO of a stored row by the one conversion (LogRow.h), with the log's contest.
    QSO QsoOf(const tarvik::RowTexts &row);

    std::optional<int> contest_; // the log's ContestNumber, read on first use (-1: none)

    fw::Database &db_;
    tarvik::LogEvents &events_;
};

} // namespace DBModul
