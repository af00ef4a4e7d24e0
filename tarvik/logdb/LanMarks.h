#pragma once
// What a log keeps of each QSO the LAN knows, under the QSO's LAN id (made where it was logged,
// it stays with the QSO through every edit), in the table `lanqso`:
// - the stamp of its values (its logging, its latest edit or its deletion) and of its note:
//   a logical clock and the station that made the change. A change is taken when its stamp is
//   greater than the one kept; of changes made without knowledge of each other the greater
//   stamp wins at every station, and a deletion wins over every edit;
// - the stamp the change was made over (what its station held), which tells changes that
//   met from changes made one after the other;
// - for a QSO that is not here: that it was deleted, or an edit or note that came before it.
// Besides, `lanclock` holds the log's clock and the number of its own changes, and `lanpeer`
// the highest number of a partner's own changes applied here with the clock it carried: a
// partner whose numbers go back while its clock goes on has a log older than what it sent.
//
// The tables are made on first use. A partner may leave at most kMaxRows rows without a QSO
// here; past that the caller refuses its changes (nothing is ever dropped to make room).
// Every value is bound. Every number read from the tables is held to the bounds below.

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace LanMarks {

inline constexpr int kMaxRows = 20000;

// The bounds of the numbers the LAN reads from datagrams and logs: no arithmetic on a value
// within them can overflow. A stamp's clock (ms since 1970, or a little past it) stays below
// kMaxClock (some 285,000 years), a change number or count below kMaxChange. A stamp more than
// kMaxAheadMs (a day) ahead of this station's wall clock is not taken (it waits at its sender).
//
// The log's clock, which stamps this station's changes, takes a stamp only as far as
// kTakeAheadMs (11 hours) ahead of the wall clock, and a clock kept that lies kKeepAheadMs (12
// hours) ahead or more goes on from below: every stamp it gives lies less than 12 hours ahead of
// this station's clock, so every partner whose clock is less than 12 hours behind takes it,
// whatever stamps came (forged or not). A change of a QSO whose stamp lies further ahead carries
// a stamp past that one, on that QSO alone (Past).
inline constexpr qint64 kMaxClock = qint64(1) << 53;
inline constexpr qint64 kMaxChange = qint64(1) << 53;
inline constexpr qint64 kMaxAheadMs = qint64(24) * 3600 * 1000;
inline constexpr qint64 kTakeAheadMs = qint64(11) * 3600 * 1000;
inline constexpr qint64 kKeepAheadMs = qint64(12) * 3600 * 1000;
inline bool ClockInBounds(qint64 clock) {
    return clock >= 0 && clock <= kMaxClock;
}
// A stamp's clock this station takes at the wall-clock time nowMs.
inline bool ClockTaken(qint64 clock, qint64 nowMs) {
    return ClockInBounds(clock) && clock - kMaxAheadMs <= std::max<qint64>(nowMs, 0);
}

// The LAN's own tables of a log (no sync table has their names), older ones included.
bool IsMarkTable(const QString &name);

// A change's place in the order: the clock, then the station name on a tie, then the run of the
// log that made it (RunOf). Null: before all.
struct Stamp {
    Stamp() = default;
    Stamp(qint64 c, QString s, QString r = {}) : clock(c), station(std::move(s)), run(std::move(r)) {}
    qint64 clock = 0;
    QString station;
    QString run; // empty from a station that sends none
    bool IsNull() const { return clock == 0 && station.isEmpty(); }
    bool operator<(const Stamp &o) const {
        if (clock != o.clock)
            return clock < o.clock;
        return station != o.station ? station < o.station : run < o.run;
    }
    bool operator==(const Stamp &o) const = default;
};

struct State {
    QString uid;
    std::int64_t row = -1; // its logbook row; -1 when it is not here (or another program removed it)
    bool deleted = false;
    Stamp stamp, base;         // of the values (or the deletion), and what that change was made over
    Stamp noteStamp, noteBase; // of the note
    QString values;            // not here yet: the edit values that wait for it (empty: none)
    bool hasNote = false;      // not here yet: a note waits for it
    QString note;
    // Not here: the key it was last known by (date-time, call, band, mode joined); a row an older
    // build stored (an id made from its values): its key when this log gave it the id.
    QString key;
    QString source; // the partner whose change left it here without a row; empty for own
    // The station that made the change of the values' stamp where it came without a stamp and
    // another station gave it this one; it holds only while the stamp is that one (Maker).
    QString maker;
    Stamp makerOf;
    // Deleted: the id the QSO's values give (a station that stored it with an older build may
    // send it under that id), or, when that is its own, the id of its call (builds before gave it).
    QString alias;
    QString Maker() const { return makerOf == stamp ? maker : QString(); }
    void SetMaker(const QString &station) {
        maker = station;
        makerOf = stamp;
    }
};

// What a QSO adds to the LAN's digest (see the sums below): one of kDigestParts parts and a number.
inline constexpr int kDigestParts = 64;
struct DigestTerm {
    int part = 0; // 0 .. kDigestParts - 1
    quint64 value = 0;
};

// What a trigger a log holds is to this program: one of the digest's triggers as this build makes
// it (name and SQL alike), one under a name of the digest that another build made (replaced by this
// build's: it never runs here), or SQL the log brought of its own.
enum class TriggerKind { Own, OtherBuild, Foreign };
TriggerKind KindOfTrigger(const QString &name, const QString &sql);
// Whether name is that of one of this build's digest triggers.
bool IsOwnTriggerName(const char *name);
// The LAN's indexes with a condition, as it makes them.
QStringList IndexStatements();

// Makes the tables unless they are there.
bool Ensure(fw::Database &db);
bool Exists(fw::Database &db);

// The state of the id, of the logbook row; an empty optional inside when there is none;
// nothing when the log cannot be read.
std::optional<std::optional<State>> Find(fw::Database &db, const QString &uid);
std::optional<std::optional<State>> FindRow(fw::Database &db, std::int64_t row);
// The deleted QSO that the id its values give names (State::alias).
std::optional<std::optional<State>> FindDeletedAlias(fw::Database &db, const QString &uid);
// The log of a build before LAN ids marked the QSO of the key deleted (its table `lanmarks`, a
// mark of the key, or one that an edit moved on to a key marked so): that build deleted it here
// or took its deletion from a partner. A key without a mode names it in any mode. False without
// that table; nothing when the log cannot be read.
std::optional<bool> DeletedByOlderBuild(fw::Database &db, const QString &datetime, const QString &call,
                                        const QString &band, const std::optional<QString> &mode);
// The calls the QSO of the key had before (the latest first), as the log of a build before LAN ids
// marked the edits that moved it (its table `lanmarks`, a few steps back). None without that table;
// nothing when the log cannot be read.
std::optional<QStringList> CallsBefore(fw::Database &db, const QString &datetime, const QString &call,
                                       const QString &band, const QString &mode);
// Writes the state (made or replaced), with its digest term when the caller gives it (KnownRow);
// without one a row here waits to be counted (CountTerms). Makes the tables when needed.
bool Put(fw::Database &db, const State &s, const std::optional<DigestTerm> &term = std::nullopt);
// The row is gone from the log without the LAN deciding it (no QSO any more under it).
bool RowGone(fw::Database &db, std::int64_t row);
// The stamp of a row's values (or of its note); nothing when the row has none.
std::optional<Stamp> StampOfRow(fw::Database &db, std::int64_t row, bool note);
// Every state, for sending the whole log again.
std::optional<std::vector<State>> All(fw::Database &db);
// The states without a row here (deleted, or changes waiting for their QSO), handed over
// pieceRows at a time (each piece read by a statement of its own); false from piece ends the
// reading. False when the log cannot be read or piece ended it.
bool EachRowless(fw::Database &db, int pieceRows,
                 const std::function<bool(std::vector<State> &&piece)> &piece);
// A state of a row here (the first kept); an empty optional inside when there is none.
std::optional<std::optional<State>> AnyRow(fw::Database &db);

// The partner left kMaxRows rows without a QSO here: its change that would add one is refused.
bool Full(fw::Database &db, const QString &source);
// Rows without a QSO here (deleted, or waiting for it), for the status.
int RowlessCount(fw::Database &db);
int WaitingCount(fw::Database &db); // edits and notes that wait for their QSO
// Forgets the rows without a QSO here (no partner is left to name them).
bool ClearRowless(fw::Database &db);
// Forgets the state of the id (what it kept is held under another id now).
bool Drop(fw::Database &db, const QString &uid);

// A piece of the LAN's work on the log that needs doing once (named): done already; Done notes it.
std::optional<bool> IsDone(fw::Database &db, const QString &what);
bool Done(fw::Database &db, const QString &what);
bool Undone(fw::Database &db, const QString &what); // it is to be done again

// The log's clock: the next stamp's clock is greater than the clock kept and not below now; at
// kMaxClock it stays (it never wraps). A clock kept that no stamp taken can have reached
// (kKeepAheadMs ahead of now or more, or out of bounds) goes on from the greatest stamp the log
// holds below that, or from now; reset then says so.
std::optional<qint64> Tick(fw::Database &db, qint64 nowMs, bool *reset = nullptr);
// Sets such a clock back as Tick does, before the next stamp: true when it did.
bool ClockSetBack(fw::Database &db, qint64 nowMs);
// A stamp that came from a partner, at the wall-clock time nowMs: the clock goes past it, as far
// as kTakeAheadMs ahead of now (a clock out of bounds is not taken).
bool Observe(fw::Database &db, qint64 clock, qint64 nowMs);
// The stamp of a change made over the stamp held: next, or, when that is not past held (held
// lies further ahead than the log's clock), next with a clock just past held's.
Stamp Past(const Stamp &held, Stamp next);
// The clock kept (for a partner: the clock past every stamp this log holds).
std::optional<qint64> Clock(fw::Database &db);
// The number of this log's own changes so far; NextChange counts one more (0, a change without
// a number, once the count reached kMaxChange). The count is the highest number given.
std::optional<qint64> Changes(fw::Database &db);
std::optional<qint64> NextChange(fw::Database &db);

// The run of the log: made anew each time a connection opens the log file (a copy of the file
// cannot carry it), with `first`, the number after those the log had given when the run began.
// The run gives its numbers from a random distance of up to kRunJump past them (from its first
// change on: a run that changed nothing leaves the count as it was). Every stamp names
// the run that made it, so a log put back from a copy never gives a stamp it gave before, nor a
// change number (but by a chance of some changes made since the copy in kRunJump), and a partner
// that holds numbers of another run from the run's first on knows that the log was put back.
// The log file keeps the ids of its latest runs (kMaxRunsBefore), so a copy of it names the run
// that was running when it was taken: a log put back names the runs before its own, and a partner
// that holds a number from one of them at or past its run's first knows the log lacks it.
inline constexpr qint64 kRunJump = qint64(1) << 36;
inline constexpr int kMaxRunsBefore = 8;
struct RunOfLog {
    QString id;
    qint64 first = 0;
    QStringList before; // the runs of this file before this one, the latest last
};
std::optional<RunOfLog> RunOf(fw::Database &db, const std::function<quint64()> &random);

// A set of change numbers, kept as ranges ("1-40,43-50"): numbers that arrive out of order or
// more than once are counted once.
class Numbers {
public:
    // Ranges that are not within 1 to kMaxChange are left out; Read takes only a text whose
    // every range is (nothing otherwise).
    static Numbers Parse(const QString &text);
    static std::optional<Numbers> Read(const QString &text);
    QString Text() const;
    bool Add(qint64 n); // false when it was there already (or is not a change number)
    void Add(const Numbers &other);
    qint64 Count() const;
    // The numbers that are not in other.
    Numbers Without(const Numbers &other) const;
    bool IsEmpty() const { return ranges_.empty(); }
    qint64 Last() const { return ranges_.empty() ? 0 : ranges_.back().second; }
    void KeepUpTo(qint64 n);                         // the numbers above n are forgotten
    qint64 HighestIn(qint64 low, qint64 high) const; // the highest from low to high; 0: none
    bool operator==(const Numbers &) const = default;

private:
    std::vector<std::pair<qint64, qint64>> ranges_; // first, last; apart and in order
};

// What a log knows of a partner's own changes: the highest number applied here and the clock
// it carried, and the numbers applied here; and the numbers of this log's own changes the
// partner acknowledged. A partner that lacks one it acknowledged has a log older than what it
// acknowledged.
// What changes of a partner claimed of a run of its log that its answers have not shown to be
// the one of its highest number: the run, the first number it says the run began at, and the
// highest number of it that came. A run id is this build's (hexadecimal, at most 16 digits).
struct RunClaim {
    QString run;
    qint64 first = 0, top = 0;
    bool operator==(const RunClaim &) const = default;
};
inline constexpr int kMaxClaims = 4;
bool IsRunId(const QString &run);

struct Peer {
    qint64 changes = 0, clock = 0;
    Numbers got, acked;
    QString run;         // the run of the partner's log that gave its highest number
    qint64 runFirst = 0; // the first number of that run
    // The latest claims (at most kMaxClaims): anybody can claim in a partner's name.
    std::vector<RunClaim> claims;
    void Claim(const QString &run, qint64 first, qint64 n);
    // The highest number that came of each of the latest other runs (at most kMaxClaims): of runs
    // its answers did not name yet, and of the run of its highest number before another took over.
    std::vector<RunClaim> seen;
    void Saw(const QString &run, qint64 first, qint64 n);
};
std::optional<Peer> PeerOf(fw::Database &db, const QString &source);
bool SetPeer(fw::Database &db, const QString &source, const Peer &p);
// The log's own changes are this station's from now on. When they were counted under another
// station name (the log copied to another PC and started under a new name, or the station
// renamed), the partners' acknowledgements kept are of that station's changes: they are
// forgotten (true then).
std::optional<bool> OwnStation(fw::Database &db, const QString &station);
// The partner acknowledged these of this log's own changes (those above the count of its own
// changes are none of them, and are left out).
bool Acked(fw::Database &db, const QString &source, const Numbers &numbers);

// Many new QSOs of this log at once (an import), as one Put each would store them: a state
// another row left under the same row is let go (RowGone), each state is written with
// statements prepared once. The clocks and change numbers of n new changes: the first of n
// clocks that Tick would give one by one from now, and the first of the n change numbers that
// follow. Nothing when the log refused (the caller's transaction then writes nothing).
bool PutNew(fw::Database &db, const std::vector<State> &states,
            const std::function<std::optional<DigestTerm>(const State &)> &term = {});
std::optional<qint64> TickMany(fw::Database &db, qint64 nowMs, qint64 n);
std::optional<qint64> NextChanges(fw::Database &db, qint64 n);

// The sums of the LAN's digest (tarvik/lan/Digest.h), kept in the log as its rows change (in
// `lanclock`, by triggers on `lanqso` and on the logbook, which every program that writes the log
// runs: a logbook row deleted, or its identity's columns changed, by any program): each row of the log the
// LAN knows (a row of lanqso whose QSO is in the logbook) adds its term to one of kDigestParts sums. Its term
// comes from its id, the stamps of its values and of its note ("clock station run") and the row's date-time,
// band, mode and station (KnownRow). A row whose term is not counted yet (new, changed, or written by a build
// that keeps no sums) waits for CountTerms; the sums are the log's once none waits. Each change costs the
// same at any size of the log.
struct KnownRow {
    QString uid, stamp, noteStamp, datetime, band, mode, trcvr;
};
// A stamp as a KnownRow holds it: "clock station run".
inline QString StampText(const Stamp &s) {
    return QString::number(s.clock) + QLatin1Char(' ') + s.station + QLatin1Char(' ') + s.run;
}
// Counts the terms of at most limit rows that wait, as term gives them (a row whose QSO is not in
// the logbook adds nothing): the rows that still wait then (more than 0: some); nothing when the log
// cannot be written. None waits in a log without the LAN's tables.
std::optional<int> CountTerms(fw::Database &db, int limit,
                              const std::function<DigestTerm(const KnownRow &)> &term);
// The kDigestParts sums; nothing when the log cannot be read.
std::optional<std::vector<quint64>> DigestSums(fw::Database &db);
// The logbook rows counted in these parts, in id order (rows that wait to be counted are none).
std::optional<std::vector<std::int64_t>> RowsInParts(fw::Database &db, const std::vector<int> &parts);
// The logbook rows counted in a part, each with its LAN id and its term (what it adds to the part).
struct CountedRow {
    std::int64_t row = 0;
    QString uid;
    quint64 term = 0;
};
std::optional<std::vector<CountedRow>> RowsOfPart(fw::Database &db, int part);
// The logbook row's values changed: its term waits to be counted again.
bool Uncount(fw::Database &db, std::int64_t row);
// What tells whether a log's rows changed since: the connection and its file, what the connection
// itself changed (its total changes) and the log's data_version (which moves when another
// connection commits). Alike only while the log stayed as it was; nothing when it cannot be read.
struct Version {
    const void *connection = nullptr;
    QString file;
    long long changes = -1, data = -1;
    bool operator==(const Version &) const = default;
};
std::optional<Version> VersionOf(fw::Database &db);

// A logbook row another program changed (the log's triggers note it, whichever program writes): the
// values its columns that an edit or a note carries held before the first such change (names in lower
// case). Nothing when the log cannot be read; none in a log without the LAN's tables.
struct OutsideChange {
    std::int64_t row = 0;
    QStringList names, values;
    // The stamps of the row's values and of its note then (RowStamps): a change of the row under a
    // new stamp since was told to the partners (by a build that knows nothing of the note), unless
    // the note was kept through a partner's change applied here.
    QString stamp, noteStamp;
    bool kept = false;
};
// At most limit of them, or the one of row.
std::optional<std::vector<OutsideChange>> OutsideChanges(fw::Database &db, int limit,
                                                         std::optional<std::int64_t> row = std::nullopt);
// The stamps of the row's values and of its note as texts ("clock station run", blank without).
std::optional<std::pair<QString, QString>> RowStamps(fw::Database &db, std::int64_t row);
// A partner's change was applied to the row: its note is told whatever the stamps say.
bool KeepOutside(fw::Database &db, std::int64_t row);
// The change of the row is told (or was this program's own): it is no longer noted.
bool ForgetOutside(fw::Database &db, std::int64_t row);

} // namespace LanMarks
