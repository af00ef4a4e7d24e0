#pragma once
// How this program last left each log, in the data folder ("left-logs/<key>.left", one file per
// log): the file's size, change counter and stamp at its close, and the rows its runs stored,
// changed, deleted or noted there (StoredRows, each with the run and commit that left it so).
// Written whole at a close where the file is still the one the connection opened; taken as open
// (its state of a close dropped) once the log is opened again, so that a run cut off leaves no
// state.
//   What it tells by: a file whose size, counter and stamp are those of the close is as it was
//   left, and its rows are carried on; any other is judged as the history check judges it
//   (LogHistory.h): a row is lost only where the file's count of the run that left it is below
//   that run's commit and it no longer holds the row as left.
//   What it misses: a run cut off (its rows were never written down), a log not closed here before.
//   What grows: the rows of every run carried on (some 150 bytes a row), read at each open and
//   written at each close; nothing per QSO.
//   What is left alone: a record (or its folder) that is no regular file (a named pipe there would
//   hold the start): it is named to the operator once and neither read nor replaced.

#include "tarvik/logdb/LogHistory.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace DBModul {

// The record's file for the log at path.
QString LeftRecordFile(const QString &path);

// Written at the close of the log on db, at path, with the rows kept: where the file is still the
// one db opened, in rollback mode, not gone back.
void RecordLeft(fw::Database &db, const QString &path, const StoredRows &rows);
// The record of the log at path as open (no state of a close), with rows: the file put back under
// a running program, its lost rows told, the rest judged again as the log opens anew.
void RecordOpen(const QString &path, const StoredRows &rows);
// A log made anew at path by this program: its record goes.
void ForgetLeft(const QString &path);

// At the start of a log at path (read only, before the log is connected): where the file is not as
// this program left it, the rows it lost are named and kept in "X.rsd.replaced" (the log as it is
// now with them in it as they were left). text empty when nothing is to be told; giveAbove: the
// ids the log must not give again (0: none); carried: the rows still to be judged (those the file
// did not lose), recorded again at the next close.
struct LeftJudged {
    QString text;
    QString kept;
    std::int64_t giveAbove = 0;
    StoredRows carried;
};
LeftJudged JudgeLeft(const QString &path);

// The rows carried for the log OpenLog opened last, by its path, until a keeper takes them
// (TakeCarried) or the log closes without one (recorded as they are).
void PendCarried(const QString &path, StoredRows carried);
StoredRows TakeCarried(const QString &path);
// The keeper of the open log's history (the window's): it follows each log as it opens (with the
// rows carried for it) and records it when it closes.
void FollowHistory(std::weak_ptr<LogHistory> history);
std::shared_ptr<LogHistory> FollowedHistory();
// The open log on db, at path, of the opening (DBModul::LogOpening) closes: its record written (by
// the keeper that follows that opening, or with the rows carried).
void RecordOpenLog(fw::Database &db, const QString &path, std::uint64_t opening);

// A file of the data folder at path read whole, only when it is a regular file (opened without
// waiting: a named pipe never holds the caller); what it is otherwise in *what ("a named pipe").
// Nothing when it is missing, no regular file, bigger than most or unreadable.
std::optional<QByteArray> ReadDataFile(const QString &path, qint64 most, QString *what = nullptr);
// The operator's word, once per file and run, for a file of the data folder that is no regular file
// (what: NoRegularFile's word): it is left alone.
void TellNotAFile(const QString &path, const QString &what, const QString &meaning);

} // namespace DBModul
