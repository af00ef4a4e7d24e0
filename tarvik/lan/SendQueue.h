#pragma once
// The sending side of one partner's queue (its sync table in the log).
//
// Entries go out oldest first, but for the QSOs logged here meanwhile: entries queued in bulk
// (a resend, an import) are the backlog, and an AddQSO queued otherwise goes ahead of it, at
// the next free place of the window. The queue knows the backlog's ids only in memory; after a
// Restart, and in a queue whose owner marks what the table holds as backlog when it makes it (as
// the link does), what waited goes in the table's order. Several AddQSO entries may be on
// their way at once (up to the window); a deletion, edit or note keeps its place in the table's
// order and goes alone, once everything before it is acknowledged, so that it never overtakes
// the QSO it names. An entry not acknowledged in time goes again:
// at the wait from the measured round trip while the partner answers other entries (the
// datagram was lost), after twice the wait before while it is silent (up to 1 s, so that a
// run of losses costs seconds, not minutes); to a silent partner only the oldest entry due
// goes, and the others follow at the base wait once it answers. An acknowledged entry leaves
// the table in the next Flush. When nothing is left the end mark goes once. Entries that
// cannot be sent (a kind the queue does not know, a text too long for a datagram) are dropped
// and reported. An entry the partner refuses is never dropped: it stays in the table, and the
// entries after it go on. It goes again after a wait, longer each time it is refused: up to
// maxParkMs for one the partner cannot take now (its clock behind the stamp), up to
// maxSetAsideMs for one it cannot apply (set aside: what no partner will take is not sent again
// and again). An entry of the same content as one set aside, queued later (the digests' repair
// sends the row again), leaves the table unsent while that one waits, and so does one of the very
// change (content and stamps, whatever numbers the queuing gave them) of an entry the partner cannot
// take now (that one goes again by itself): what waits at a partner is queued once however often the
// digests ask for it; a QSO queued later as it stands (the digests' repair) whose values carry the
// stamp of a change not taken now leaves the table unsent too (the partner refuses that stamp now),
// while one beside a change set aside goes (that partner may lack the row: another program removed
// it there). Refused entries count as settled: the digests go while only they wait.
//   Refused, failures: a set aside entry's content is the value without its stamp (the partner
//   refuses by the values), so a later change back to the same values goes with the one set aside,
//   not alone; one not taken now stands only for the very same change (a change back to its values
//   carries a later stamp and goes on its own; one without a stamp stands for nothing else); a
//   QSO queued as it stands stands for nothing of its note while its values are those refused (a
//   note goes as a change of its own); a
//   refusal that no longer holds (forged, or the partner changed) costs up to maxSetAsideMs
//   (maxParkMs for one not taken now) before the entry goes again; what stands for them is kept in
//   memory only (a restart of the queue sends each once more).
//
// A partner that runs a build of the logger from before the changes' stamps keeps no change
// numbers: its acknowledgements say nothing of what its log will hold. Such a build may take
// QSOs only: while the queue is set so, its other entries stay in the table unsent, and an
// entry it refuses stays there too. Once it runs this build, the queue starts again from its
// oldest entry.

#include "tarvik/lan/Protocol.h"
#include "tarvik/lan/Transport.h"
#include "tarvik/logdb/SyncQueries.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tarvik::lan {

struct SendSettings {
    int window = 32;            // AddQSO entries on their way at once
    int initialRtoMs = 300;     // wait before a first repeat, until round trips are measured
    int minRtoMs = 60;          // shortest wait
    int maxRtoMs = 1000;        // longest wait between repeats
    int pacedStartMs = 2000;    // first send after a pairing
    int parkMs = 1000;          // first wait of an entry the partner refused
    int maxParkMs = 30000;      // longest wait between its sendings
    int maxSetAsideMs = 900000; // and of one the partner cannot apply
};

// What the queue works with on each call.
struct SendContext {
    fw::Database *db = nullptr; // the open log; nothing is read or sent without one
    Transport &transport;
    qint64 now = 0;
    std::function<void(const QString &text)> report; // a dropped entry, for the operator
};

class SendQueue {
public:
    SendQueue(QString ip, QString table, SendSettings settings);

    const QString &Ip() const { return ip_; }
    const QString &Table() const { return table_; }

    // Sending starts at atMs (a pairing paces it), or at once (-1 lets it wait for Kick).
    void StartAt(qint64 atMs) { startAt_ = atMs; }
    bool Started(qint64 now) const { return startAt_ >= 0 && now >= startAt_; }
    // Entries were added to the table.
    void Enqueued(int count);
    // The entries with ids after `after` up to `last` were queued in bulk: they go after the QSOs
    // logged here since.
    void Backlog(std::int64_t after, std::int64_t last);
    // Sends what the window allows, or the end mark once when nothing is queued.
    void Pump(SendContext &c);
    // The partner acknowledged id: true when the entry was on its way (it leaves the queue).
    bool Acknowledge(SendContext &c, const QString &id);
    // The partner does not take id (now): the entry stays in the table and goes again after a
    // wait; it is returned for the report (nothing when id was not on its way).
    std::optional<SyncQueries::Entry> Park(SendContext &c, const QString &id);
    // Entries the partner refused that wait to go again; and those refused and not acknowledged
    // since (some may be on their way again).
    int Parked() const { return int(parked_.size()); }
    int Refusing() const { return int(parkWait_.size()); }
    // The partner cannot apply id: it stays in the table and is set aside (see above); returned
    // for the report (nothing when id was not on its way).
    std::optional<SyncQueries::Entry> SetAside(SendContext &c, const QString &id);
    int SetAsideCount() const { return int(setAside_.size()); }
    // The changes refused and not acknowledged since, set aside or not taken now: a QSO sent again as
    // it stands, of the values of a change refused, is that change.
    int RefusedChanges(bool setAside) const;
    // The entries refused and not acknowledged since, oldest first (one for each change), and whether
    // each was set aside.
    struct RefusedEntry {
        SyncQueries::Entry entry;
        bool setAside = false;
    };
    std::vector<RefusedEntry> RefusedEntries() const;
    // Pending entries the partner did not refuse.
    int Unsettled() const { return std::max(0, Pending() - int(parked_.size())); }
    // The partner cannot take id in this format: the entry stays in the table, unsent.
    bool Hold(SendContext &c, const QString &id);
    // The partner's log keeps no change numbers (a build before stamps).
    void SetKeepsNoNumbers(bool none);
    // The partner takes QSOs only: what else is queued waits.
    void SetQsosOnly(bool qsosOnly) { qsosOnly_ = qsosOnly; }
    bool QsosOnly() const { return qsosOnly_; }
    // Entries left in the table unsent since the last Restart (held, or waiting as above).
    int Waiting() const { return waiting_; }
    // Everything in the table goes again, oldest first, all of it as backlog (acknowledged entries
    // are removed first).
    void Restart(SendContext &c);
    // Sends again the entries whose wait ran out.
    void Retransmit(SendContext &c);
    // After the partner came back: whatever is on its way goes again now, at the first wait.
    void Resume(qint64 now);
    // Removes the acknowledged and dropped entries from the table, in one transaction: true when
    // it did (the partner's acknowledgements of this log's changes are kept with it).
    bool Flush(SendContext &c);
    // The next moment something is due (a start, a repeat, a flush); -1 for nothing.
    qint64 NextDue() const;

    int Pending() const { return pending_ < 0 ? 0 : pending_; }
    int InFlight() const { return int(inflight_.size()); }
    bool Idle() const { return inflight_.empty() && ready_.empty() && fresh_.empty() && endMarkSent_; }
    int RtoMs() const { return BaseRto(); }

private:
    struct InFlightEntry {
        std::int64_t id = 0;
        EntryKind kind = EntryKind::AddQSO;
        QString value;
        qint64 firstSent = 0, lastSent = 0;
        int attempts = 0, rto = 0;
        bool held = false;  // not sent at its last turn: the partner was silent
        bool fresh = false; // went ahead of the backlog
    };
    enum class Read { Some, None, Failed };
    int BaseRto() const;
    bool InBacklog(std::int64_t id) const;
    static bool GoesAhead(const SyncQueries::Entry &e);
    Read FetchFresh(SendContext &c);
    bool Fetch(SendContext &c);
    void Fold();
    bool Send(SendContext &c, const InFlightEntry &e);
    void Heard();
    void Drop(SendContext &c, std::int64_t id, const QString &why);
    std::deque<InFlightEntry>::iterator Find(const QString &id);

    QString ip_, table_;
    SendSettings settings_;
    qint64 startAt_ = -1;
    std::deque<InFlightEntry> inflight_;
    std::deque<SyncQueries::Entry> ready_; // read from the table, not yet sent
    std::int64_t fetchedUpTo_ = 0;         // the highest id read from the table
    // The AddQSO entries outside the backlog, read from the table and not yet sent: they go first.
    // The table is read for them up to freshUpTo_ (the backlog skipped); fetchedUpTo_'s reading
    // leaves them out, and only reads once nothing more of them is in the table.
    std::deque<SyncQueries::Entry> fresh_;
    std::int64_t freshUpTo_ = 0;
    std::map<std::int64_t, std::int64_t> backlog_; // first id -> last id, apart from each other
    std::int64_t backlogUpTo_ = 0;   // every id up to it counts as backlog (both readings are past it)
    std::vector<std::int64_t> done_; // acknowledged or dropped, still in the table
    int pending_ = -1;               // entries in the table not acknowledged; -1 unknown
    bool endMarkSent_ = false;
    double srtt_ = -1, rttvar_ = 0;
    qint64 heardAt_ = -1;     // the partner's last acknowledgement or refusal
    LanMarks::Numbers acked_; // own changes acknowledged and not written yet
    bool noNumbers_ = false, qsosOnly_ = false;
    int waiting_ = 0;
    struct ParkedEntry {
        SyncQueries::Entry entry;
        qint64 due = 0;
        bool fresh = false;
    };
    std::map<std::int64_t, ParkedEntry> parked_; // refused, by id: they go again when due
    std::map<std::int64_t, int> parkWait_;       // the latest wait of a refused entry, until acknowledged
    std::set<std::int64_t> setAside_;            // refused as not to apply
    // Every refused entry until it leaves, by what stands for it: one set aside by its content (its
    // kind and value without the stamp), one not taken now by its change (content and stamps); counted.
    struct Refusal {
        SyncQueries::Entry entry;
        bool setAside = false;
        QString state;    // the QSO's values it leaves (StateOf), empty for one that leaves none
        QStringList keys; // what stands for it in refusedKeys_
    };
    std::map<std::int64_t, Refusal> refusedOf_;
    QHash<QString, int> refusedKeys_;
    static QString ContentOf(const SyncQueries::Entry &e);
    static QString ChangeOf(const SyncQueries::Entry &e);
    static QString StateOf(const SyncQueries::Entry &e);
    void Refusing(const SyncQueries::Entry &e, bool setAside);
    void Unrefused(std::int64_t id);
    std::optional<SyncQueries::Entry> Refused(SendContext &c, const QString &id, int maxMs);
    void Settled(std::int64_t id);
};

} // namespace tarvik::lan
