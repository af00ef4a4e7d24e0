#pragma once
// Every write of the open log's `logbook` that everything else hears of: QSOs logged, edited,
// deleted and noted, the scoring's marks and the QTC marks. Each runs in its own transaction
// (a savepoint inside the caller's) and, once it is committed, publishes the row as stored on
// the log's events hub. The hub's within-write listeners hear the change before the commit and
// write with it. A write the log refused publishes nothing and returns the database's text.

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logdb/QtcRows.h"
#include "tarvik/logdb/ScoringRows.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace DBModul {

class LogWriter {
public:
    using Origin = tarvik::LogEvent::Origin;
    using RowTexts = tarvik::RowTexts;

    // contest: the log's ContestNumber when the caller knows it (-1: none); read from the
    // log's preferences on first use otherwise.
    LogWriter(fw::Database &db, tarvik::LogEvents &events, std::optional<int> contest = std::nullopt)
        : db_(db), events_(events), contest_(contest) {}
    // The ContestNumber of the log's preferences, -1 when it has none.
    static int LogContest(fw::Database &db);

    // Inserts the row into `logbook`: QsoLogged.
    WriteResult Insert(const fw::DatabaseRecord &row, Origin origin = Origin::Local);
    // Inserts the rows in one transaction, then publishes QsoLogged for each stored row. A row
    // the log refuses is left out (its result says why); the others are stored.
    std::vector<WriteResult> InsertMany(const std::vector<fw::DatabaseRecord> &rows,
                                        Origin origin = Origin::Local);
    // What a page or list showed of a row (column and text, as stored): an edit or a deletion made
    // from it changes the row only where it still holds that, under the write's lock; else
    // RowWrite::Changed and nothing is written (another program, or another copy put in the log's
    // place, changed it since).
    using Shown = std::vector<std::pair<QString, QString>>;
    // The error text of such a refusal.
    static QString ChangedText();

    // Sets the given columns of the row of id: QsoEdited (also when no value changed).
    UpdateResult Update(std::int64_t id, const fw::DatabaseRecord &columns, Origin origin = Origin::Local,
                        const Shown &shown = {});
    // Sets the columns of several rows in one transaction; the within-write listeners hear
    // QsoEdited for each, the others too, or one LogReloaded for more than kManyRescored rows
    // (nothing after the commit with tellAfter false: the caller tells once a series of such writes
    // has ended). A row that is gone is left out; any other refusal writes none of them (the result
    // says why).
    UpdateResult UpdateMany(const std::vector<std::pair<std::int64_t, fw::DatabaseRecord>> &rows,
                            Origin origin = Origin::Local, bool tellAfter = true);
    // Deletes the row of id: QsoDeleted with the row as it was.
    UpdateResult Delete(std::int64_t id, Origin origin = Origin::Local, const Shown &shown = {});
    // Sets the note of the row of id: NoteAdded.
    UpdateResult SetNote(std::int64_t id, const QString &note, Origin origin = Origin::Local);

    // More rows than this rescored at once are told as one LogReloaded.
    static constexpr size_t kManyRescored = 50;
    // Writes the scoring's dupe marks, points and multiplier marks through rows (its statements
    // on this log): QsoRescored for each row as stored, or one LogReloaded for more than
    // kManyRescored rows. false when the log refused (nothing is written; rows.LastError()).
    bool Rescore(ScoringRows &rows, const std::vector<ScoringRows::Marks> &marks);
    // Stores a QTC series (DBModul::StoreQtcSeries): QsoRescored for each QSO whose mark was
    // written. Returns those ids; nothing on failure (*error says why, nothing is stored).
    std::optional<std::vector<std::int64_t>> StoreQtcSeries(const std::vector<QtcRow> &rows,
                                                            const std::vector<std::int64_t> &marks,
                                                            const QString &series, QString *error = nullptr);

    // Rows as stored now, told again without a write (a batch that was rolled back puts them
    // back): QsoRescored each (a row that is gone publishes nothing).
    void Rescored(const std::vector<std::int64_t> &ids);

    // Rows that someone else stored (another program on the same log): QsoLogged each, as
    // stored now, in the order given (a row that is gone publishes nothing).
    void Announce(const std::vector<std::int64_t> &ids, Origin origin);

    // Rows another program changed (the log's triggers note them): each is told as this station's
    // own change, as if its operator had made it here (QsoEdited from the values the row held before,
    // NoteAdded for its note), at most limit of them in one transaction. A write of a row here tells
    // the change waiting for it first. The number of rows taken up; nothing when the log refused.
    std::optional<int> TakeUpOutside(int limit = 100);

    // Many rows changed at once (an import committed elsewhere and the log rescored): one
    // LogReloaded, with the rows an import stored.
    void Reloaded(Origin origin, std::vector<std::int64_t> added = {});

    // The row of id as stored (names in table order); empty names when there is none.
    tarvik::RowTexts Row(std::int64_t id);

private:
    tarvik::LogEvent Event(tarvik::LogEvent::Kind kind, Origin origin, tarvik::RowTexts row,
                           tarvik::RowTexts before = {});
    // The stored row of a new id, or what was written when it cannot be read back.
    tarvik::RowTexts StoredRow(std::int64_t id, const fw::DatabaseRecord &row);
    // Another program's change waiting for a row this program writes: told before the write
    // (events, heard within the write already), or kept (a partner's change).
    struct Outside {
        std::vector<tarvik::LogEvent> events;
        bool keep = false;
    };
    std::optional<Outside> OutsideFirst(std::int64_t id, Origin origin);
    // The events of one such change, heard within the write; the change is no longer noted.
    std::optional<std::vector<tarvik::LogEvent>> OutsideEvents(const LanMarks::OutsideChange &c);
    UpdateResult Finish(fw::Transaction &tx, const UpdateResult &u, tarvik::LogEvent::Kind kind,
                        Origin origin, std::int64_t id, tarvik::RowTexts before,
                        const Outside *outside = nullptr);
    // The events of rows the scoring or a QTC series rewrote, as stored now (in the write's
    // transaction): one each, or one LogReloaded for more than `many`.
    std::vector<tarvik::LogEvent> RescoredEvents(const std::vector<std::int64_t> &ids, size_t many);
    // Tells the within-write listeners, commits, then publishes; false when the commit failed.
    bool Commit(fw::Transaction &tx, const std::vector<tarvik::LogEvent> &events);
    // The QSO of a stored row by the one conversion (LogRow.h), with the log's contest.
    QSO QsoOf(const tarvik::RowTexts &row);

    // Begins the write's transaction on tx (stamped: the file judged under its lock) and reads the
    // row of id as stored then; Changed where it no longer holds shown, Failed where the log refused.
    std::optional<UpdateResult> RowAsShown(fw::Transaction &tx, std::int64_t id, const Shown &shown,
                                           RowTexts *before);

    fw::Database &db_;
    tarvik::LogEvents &events_;
    std::optional<int> contest_; // the log's ContestNumber, read on first use (-1: none)
};

} // namespace DBModul
