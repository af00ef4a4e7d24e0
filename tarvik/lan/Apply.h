#pragma once
// Applying what a partner sends to this station's log: a QSO it logged, the deletion, edit
// or note of a QSO. Every write is one call of the log layer's writer with the origin Lan, so
// the scoring and the views follow through the log's events and nothing is queued back.
//
// Applying is idempotent: a change that arrives again (its acknowledgement was lost) finds
// its work done and changes nothing. A QSO is the same QSO when date-time, call, band, mode
// and logging station agree; a deletion names date-time, call, band and mode; a note names
// date-time, call and band.
//
// The logs meet whatever the order in which the changes arrive (LanMarks.h keeps what it
// takes in the log):
// - a change for a QSO that is not here yet is kept and applied, in order, once the QSO
//   comes (from any station); a deletion that comes first leaves a mark, and the QSO is then
//   not stored;
// - a deleted QSO, or a key an edit moved away from, is never stored again, whoever sends it
//   and however late;
// - an edit or note of a QSO that an edit moved on follows it to where it stands now; a
//   deletion deletes it there;
// - two stations that moved one QSO to different keys at once: the edit with the larger new
//   values wins everywhere, and what is addressed to the keys of the other (and of the edits
//   made after it) reaches the QSO where it stands; an edit that leaves the key as it is
//   gives way to one that moved it. Two stations that change the other fields of one QSO (or
//   its note) at once each keep the change that reached them last.
//
// A burst of entries (what arrived together) is applied in one transaction, with the
// scoring's rewrites that follow it: one commit to the disk for all of them.

#include "tarvik/core/LogEvents.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LanMarks.h"

#include "framework/core/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tarvik::lan {

struct ApplyContext {
    int contestIdx = 0;
    bool dl = false; // Work All Germany: this station is German
    // A definition contest's call-area value of a country and call (empty without call areas).
    std::function<QString(const QString &dxcc, const QString &call)> callAreaValue;
};

enum class Applied {
    Done,        // the log changed
    AlreadyDone, // it was done before, or another change decided it: nothing changed
    Kept,        // its QSO is not here yet: kept until it comes (or, a deletion, marked)
    Impossible,  // it can never apply here (no such QSO, an incomplete record)
    Failed,      // the log refused the write; it may work when sent again
    Full,        // no room for what it would leave in the log: not taken, it comes again later
};
struct ApplyOutcome {
    Applied result = Applied::Failed;
    QString reason;       // for the operator when not done
    bool invalid = false; // Impossible: the record is malformed (RecordProblem)
};

class Applier {
public:
    Applier(fw::Database &db, LogEvents &events, ApplyContext ctx);

    // One received entry: its kind and value, and the sync table of the partner it came from.
    struct Received {
        EntryKind kind = EntryKind::AddQSO;
        QString value;
        QString source;
        std::optional<qint64> seq; // the sender's number of the change (its queue's entry id)
    };
    // The entries in order, in one transaction; one outcome per entry. An entry the log
    // refuses is left out and the others are kept. When the transaction cannot be committed
    // nothing of it stays: every entry is Failed, and the log's followers hear what they were
    // told of it undone.
    std::vector<ApplyOutcome> Burst(const std::vector<Received> &entries);

    // The QSOs of AddQSO entries, stored in one commit; one outcome per record, in order.
    std::vector<ApplyOutcome> AddQsos(const QStringList &records);
    std::vector<ApplyOutcome> AddQsos(const std::vector<Received> &records);
    ApplyOutcome Delete(const QString &key, const QString &source = {});
    ApplyOutcome Edit(const QString &value, const QString &source = {});
    ApplyOutcome Note(const QString &value, const QString &source = {});

    // What the operator should hear of (kept changes that had to make room, concurrent edits
    // decided), collected since the Applier was made.
    const QStringList &Notices() const { return notices_; }

    // The new logbook row of a received QSO, with the columns the contest derives from it,
    // limited to the log's columns.
    static fw::DatabaseRecord RowOf(const QSO &q, const ApplyContext &ctx, const QStringList &columns);

private:
    using Key = LanMarks::Key;
    // Where a QSO named by a key stands now: its row, following the moves of edits.
    struct Found {
        bool error = false;
        std::int64_t id = -1;  // -1: not here (deleted, or never came)
        Key key;               // the row's key
        std::vector<Key> path; // the keys passed on the way, without a row
    };
    Found Follow(const Key &key);
    ApplyOutcome DeleteAt(const Found &f, std::vector<Key> keys, const QString &source);
    std::optional<bool> MarkedDeleted(const Key &key);
    // The key was deleted by a change the one being applied does not come after.
    std::optional<bool> DeletedBefore(const Key &key);
    LanMarks::Stamp Stamp(bool hadRow) const { return {seq_, hadRow}; }
    // The QSO under the key was left as it is by a change that the one being applied does
    // not come after (it comes again from before).
    std::optional<bool> Stale(const Key &key);
    // The change being applied left the QSO under the key.
    bool Here(const Key &key);
    bool Redirect(const Key &key, const Key &to, const QString &source);
    ApplyOutcome EditRow(std::int64_t id, const EditEntry &e);
    ApplyOutcome Keep(EntryKind kind, const Key &key, const QString &value, const QString &source);
    // A QSO stands under the key now: its marks go and the changes kept for it follow.
    bool Live(const Key &key);
    void Drain();
    ApplyOutcome Failed();
    ApplyOutcome Full();
    // A partner's change would add a mark to a full table.
    bool NoRoomForMarks(const QString &source);

    fw::Database &db_;
    LogEvents &events_;
    ApplyContext ctx_;
    QStringList columns_;
    bool marks_ = true, pending_ = true; // the log may hold marks, kept changes
    std::deque<Key> live_;               // keys whose kept changes are due
    bool draining_ = false;
    QStringList notices_;
    // The highest number applied from each sender in this burst, not written yet.
    QHash<QString, qint64> appliedNow_;
    bool WriteApplied();
    QString from_;              // the sender of the change being applied
    std::optional<qint64> seq_; // and its number
};

} // namespace tarvik::lan
