#pragma once
// What a log remembers of the QSOs its LAN partners may still name, in two tables of the log:
// - marks: a QSO key that was deleted, that an edit moved to another key (with the edit's
//   new values), or that belongs to an edit which lost against a concurrent one (it leads to
//   where the QSO stands now), so that a QSO or a change sent again, late or replayed never
//   brings back what is gone and concurrent edits are decided alike at every station;
// - pending changes: an edit or note that came before its QSO, applied once the QSO is here.
//
// - the highest number of a change applied from each partner (its queue's entry id), so that
//   a partner's later change is told from an earlier one, also after a restart.
//
// The tables are made on first use. What partners leave is bounded by kMaxRows rows a table:
// nothing is ever dropped to make room, the caller refuses the partner's change instead
// (Full). A key names a QSO by date-time, call, band and mode; a key without a mode (a
// deletion from a definition-file contest, a note) names it in any mode. Every value is bound.

#include "framework/core/Database.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace LanMarks {

inline constexpr int kMaxRows = 20000;

// The two tables' names (no sync table has them).
bool IsMarkTable(const QString &name);

struct Key {
    QString datetime, call, band;
    std::optional<QString> mode;
    bool operator==(const Key &o) const = default;
};

// Where a mark stands in its sender's order: the number of the change that made it (none for
// this station's own changes and for numbers a sender did not give) and whether a QSO stood
// under the key when it was marked.
struct Stamp {
    std::optional<qint64> seq;
    bool hadRow = false;
};

struct Mark {
    enum class Kind { Deleted, Moved, Lost, Here };
    Kind kind = Kind::Deleted;
    Key key;
    Key to;         // Moved, Lost: where the QSO went
    QString values; // Moved: the edit's new values
    QString source; // the partner's sync table the change came from; empty for this station's own
    Stamp stamp;
    QHash<QString, qint64> seen; // the highest number applied from each partner when it was made
    // The change numbered seq from the partner `from` was surely made after this mark: a later
    // change of the mark's own sender, or a change of a partner numbered above all of its
    // changes that had come here when the mark was made over a QSO that stood here.
    bool MadeBefore(const QString &from, std::optional<qint64> seq) const;
    // The change surely came here before this mark was made: an earlier (or the same) change
    // of the mark's own sender, or one numbered within the partner's changes that had come.
    bool MadeAfter(const QString &from, std::optional<qint64> seq) const;
};

// The tables exist (false when they do not or cannot be read).
bool Exists(fw::Database &db);
// Makes the tables and their indexes unless they are there.
bool Ensure(fw::Database &db);
// Any mark, any pending change (both false without the tables); nothing when unreadable.
std::optional<bool> HasMarks(fw::Database &db);
std::optional<bool> HasPending(fw::Database &db);

// The newest mark of the key: one of that mode or of no mode (a key without a mode: any).
// An empty optional inside when there is none; nothing when the log cannot be read.
std::optional<std::optional<Mark>> Find(fw::Database &db, const Key &key);
// The key was deleted / moved to `to` by an edit with these values / lost against an edit
// that took the QSO to `to`; earlier marks of the key give way. Makes the tables when needed.
bool SetDeleted(fw::Database &db, const Key &key, const QString &source, const Stamp &stamp = {});
bool SetMoved(fw::Database &db, const Key &key, const Key &to, const QString &values, const QString &source,
              const Stamp &stamp = {});
bool SetLost(fw::Database &db, const Key &key, const Key &to, const QString &source, const Stamp &stamp = {});
// The partner's change stamped seq left the QSO under the key as it stands (kind Here): a
// change of it from before is told when it comes again. Find does not return these.
bool SetHere(fw::Database &db, const Key &key, const QString &source, const Stamp &stamp);
std::optional<std::optional<Mark>> FindHere(fw::Database &db, const Key &key);
// A QSO stands under the key again: its marks go.
bool ClearKey(fw::Database &db, const Key &key);

// One change waiting for its QSO: "EditQSO" or "AddNote" with the entry's value.
struct Pending {
    std::int64_t id = 0;
    QString kind;
    Key key;
    QString value;
    QString source;
};
// Keeps a change.
bool Keep(fw::Database &db, const QString &kind, const Key &key, const QString &value, const QString &source);
// The changes waiting for a QSO of this key (of its mode or of none), oldest first.
std::optional<std::vector<Pending>> PendingFor(fw::Database &db, const Key &key);
bool Forget(fw::Database &db, std::int64_t id);
// Every change waiting for the key (any mode when it has none): its QSO was deleted.
bool ForgetKey(fw::Database &db, const Key &key);

// What came from one partner (its sync table is dropped), or everything.
bool ClearSource(fw::Database &db, const QString &source);
bool ClearAll(fw::Database &db);
// Rows in each table (0 without the tables).
int MarkCount(fw::Database &db);
int PendingCount(fw::Database &db);
// A table holds kMaxRows rows from the partner: its change that would add one is refused.
bool MarksFull(fw::Database &db, const QString &source);
bool PendingFull(fw::Database &db, const QString &source);

// The partner's change numbered seq was applied (the highest number is kept).
bool Applied(fw::Database &db, const QString &source, qint64 seq);
// The highest number applied from each partner.
QHash<QString, qint64> AppliedNumbers(fw::Database &db);

} // namespace LanMarks
