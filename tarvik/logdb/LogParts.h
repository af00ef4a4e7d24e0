#pragma once
// What the files of the log layer (DBModul and the files split from it by concern: LogOpen,
// LogGuard, LogDamage, LogCheckJob, LogHistory, LeftLogs) share among themselves; not for callers
// outside it.

#include "tarvik/logdb/LogCheck.h"

#include <QString>

#include <cstdint>

namespace fw {
class Database;
}

namespace DBModul::parts {

// Tells the operator through the program's teller (SetTeller), on the main thread.
void Tell(const QString &text);
// The file's full path, links resolved where it exists.
QString Canonical(const QString &path);
// A file's name as a message shows it (ShownText).
QString FileName(const QString &path);

// The open log's number: a finding that arrives once another log is open is dropped (LogOpening).
extern std::uint64_t logNumber;
// What the check of the open log found and the operator was told; empty when it is sound.
extern QString damageTold;
// A check's finding told (through the program's handler, or as a message); a log whose tables are
// damaged is kept as found (".damaged") and gets no write until the operator chose.
void Handle(const QString &path, const LogDamage &found);
// Whether a journal beside the log on db was rolled back or set aside since its last check.
bool JournalRecovered(const fw::Database &db);

// The checks of a log that has just become the open one (its pages now, its indexes on a worker).
void StartChecks(fw::Database &db, const QString &path);
// The check of the open log stopped (another log opens, the log closes).
void StopCheck();
// The open log closes: recorded as left sound where it was found so and written since only by this
// program's whole commits.
void RecordSoundAtClose(fw::Database &db);

// The connection of which the operator was told that another program holds its log in WAL mode.
extern const fw::Database *walToldFor;
// The ids up to id are given no QSO again in the file on db; written with this program's first
// write into it.
void GiveIdsAboveWhenWritten(fw::Database &db, std::int64_t id, const QString &path);

} // namespace DBModul::parts
