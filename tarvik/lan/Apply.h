#pragma once
// Applying what a partner sends to this station's log: a QSO, the deletion, edit or note of a
// QSO. Every write is one call of the log layer's writer with the origin Lan, so the scoring
// and the views follow through the log's events and nothing is queued back.
//
// A change names its QSO by the QSO's LAN id and carries its stamp (LanMarks.h, ChangeStamp):
// - a QSO's values (its record, or an edit) are taken when their stamp is greater than the
//   one the log holds, and so is its note; a deletion wins over every edit, and a deleted QSO
//   never comes back, whoever sends it and however late;
// - a change for a QSO that is not here yet is kept and applied once the QSO comes; a
//   deletion that comes first leaves its mark, and the QSO is then not stored;
// - a change that arrives again finds its work done and changes nothing;
// - where two changes of one QSO made without knowledge of each other meet, the operator
//   hears what every log keeps.
// A change without a stamp (from a station that sends none) names its QSO by date-time, call,
// band and mode, and is applied to what stands there now, under a stamp of this log's clock; from
// a partner that stamps its changes now it was made before that partner's stamped changes (it
// waited in its queue), and goes just past the stamp held instead. The stamp given names the
// change's maker, and so does the QSO's record while it holds that stamp: back there, at a row
// that holds no stamp yet, it is taken where the row holds the change's values, and an earlier
// change of the maker's changes nothing (the row holds what was done since); at a row whose stamp
// is of a change made there since, a stamp past it (given late, or by a clock ahead) makes the
// maker send its row again under a stamp past that one. So does a change of the station's own from
// an earlier run of its log, which the log lacks (it was put back from a copy), that comes back past
// a change made in this run: the operator's last change stays.
// A row an older build of the logger stored keeps no LAN id: it gets one from what an edit of its
// call leaves (OlderRowUid), the same at every station whenever it first sees the row, and a
// change finds it by that whatever its call is now; a change named by the id the first builds
// with ids gave such a row (KeyUid) finds it too. A QSO logged by this build that an older build
// stored elsewhere may be named by either id, and either finds it; a deletion that finds it under
// the other id stands under both, and a QSO deleted under its own id before it came here that a
// partner sent under the id its values give goes when its own record comes. A deletion keeps the
// id its QSO's values give (LanMarks::State::alias) once the log knows them: a partner's copy
// under that id that comes later is the deleted QSO. A row of a QSO the
// log holds under its id already goes as the QSO twice (Apply_Match.cpp). A QSO that an older
// build deleted here (it marked the key, and kept no id) stays deleted: a partner may send it
// before that build's deletion, still queued here, reaches it.
//
// A burst of entries (what arrived together) is applied in one transaction, and the log's
// scoring rewrites what the burst changes in that transaction too: one durable commit stores
// the whole burst. The log's followers hear of it once it is committed (and nothing when it is
// not); what they write then goes in one more transaction.

#include "tarvik/contest/QsoGate.h"
#include "tarvik/core/LogEvents.h"
#include "tarvik/lan/OlderIds.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LanMarks.h"

#include "framework/core/Database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {
class DefinitionRules;
class Scoring;
} // namespace tarvik

namespace tarvik::lan {

struct ApplyContext {
    int contestIdx = 0;
    bool dl = false; // Work All Germany: this station is German
    QString myCnt;   // the own continent
    // The rules of a definition-file contest (nullptr: none loaded), for the derived columns.
    const DefinitionRules *definition = nullptr;
    QString station;        // this station's name
    QString run;            // the run of this station's log (LanMarks::RunOf)
    qint64 runFirst = 0;    // and its first change number
    QStringList runsBefore; // the runs of this log before that one (LanMarks::RunOfLog)
    // Another station known here bears this station's name (a name clash): a change under that
    // name is this station's own only where its stamp names a run of this log, and nothing else
    // under it is taken for this station's (a QSO this log lacked, a change it made before).
    bool nameShared = false;
    std::function<qint64()> wallMs; // the wall clock, for the stamps of changes sent without one
    // Queues a change for every partner but the one it came from (its sync table: source), in
    // the burst's transaction; false when it cannot be queued (the burst then stays undone). It
    // gets what no other partner may hold: a change this station made that its log lacked (the
    // log was put back from a copy, and the partner gave it back: the change's entries for the
    // others went with the old file), and the stamp this log gave a change that came without one
    // (no source: its maker gets it too, once it runs a build that takes stamps).
    // maker: the station that made another station's change (it goes on only to the partners that
    // cannot have it from its maker, Relay.h); empty for this station's own and what it stamped.
    std::function<bool(EntryKind kind, const QString &stored, const QString &source, const QString &maker)>
        passOn;
    // The partner (its sync table) runs a build that stamps its changes, as its last answer to a
    // pairing check told: what it sends without a stamp it made before it ran that build.
    std::function<bool(const QString &source)> stampsChanges;
    // The partner (its sync table) named the run of its log in an answer to this log's question.
    std::function<bool(const QString &source, const QString &run)> knownRun;
    // The open log's scoring (nullptr: none): it takes a burst's rows in the burst's transaction.
    Scoring *scoring = nullptr;
    // The logbook's columns as the caller read them last (empty: the Applier reads them).
    QStringList logColumns;
};

// What a partner refuses of a QSO in the log's contest (ctx: contestIdx, dl, myCnt, definition):
// a record no station makes (its date and time, its call) or what the contest cannot hold, as
// it refuses a typed one; nothing when it takes it. The one judgement of a partner's QSO and of
// what a station may send as its own.
std::optional<QsoFault> Refused(const ApplyContext &ctx, const QSO &q);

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

// The deletion of a QSO stands under another id it may be known by too, unless a row or a
// deletion holds that id already.
bool DeletedAs(fw::Database &db, const LanMarks::State &deleted, const QString &uid);
// A change that waits under another id the deleted QSO may be known by (its alias) ends: the
// deletion stands there instead.
bool EndWaiting(fw::Database &db, const LanMarks::State &deleted, const QString &uid);
// The ids of the calls a row an older build stored is known by (its call, the one it had when this
// log gave it its id, those the older build's edits moved it from), which builds that first saw it
// so gave it, but its own id and alias: its deletion stands under them too. Nothing when the log
// cannot be read.
std::optional<QStringList> CallUids(fw::Database &db, const LanMarks::State &s, const QString &datetime,
                                    const QString &call, const QString &band, const QString &mode,
                                    const QString &trcvr);
// The id this log gives a row the LAN has no id for (the row `row` of the log, or -1 for one
// not stored yet): RowUid where its date-time, band, mode and station single it out among the
// log's rows, KeyUid otherwise. Nothing when the log cannot be read.
std::optional<QString> OlderRowUid(fw::Database &db, std::int64_t row, const QString &datetime,
                                   const QString &call, const QString &band, const QString &mode,
                                   const QString &trcvr);

// A state of a row an older build stored (an id made from its values) keeps the key the row had
// when this log first gave it that id (LanMarks::State::key), unless it keeps one.
void SeenAs(LanMarks::State &s, const QString &datetime, const QString &call, const QString &band,
            const QString &mode);

class Applier {
public:
    Applier(fw::Database &db, LogEvents &events, ApplyContext ctx);

    // One received entry: its kind and value, the sync table of the partner it came from, and
    // its stamp when the sender gave one.
    struct Received {
        EntryKind kind = EntryKind::AddQSO;
        QString value;
        QString source;
        std::optional<ChangeStamp> stamp;
    };
    // The entries in order, in one transaction; one outcome per entry. An entry the log
    // refuses is left out and the others are kept. When the transaction cannot be committed
    // nothing of it stays and nobody hears of it: every entry is Failed.
    std::vector<ApplyOutcome> Burst(const std::vector<Received> &entries);

    // Pairs of rows that share their date-time, band, mode and station, each pair the only rows with
    // them: where one is held under the id its values give (made where it was alone with them) and
    // the other under the id of a call it is known by, both are one QSO an older build stored twice
    // (it knew only one of the ids): the row with the greater stamp stays, the other goes (it is no
    // deletion: no mark stays, nothing goes to a partner), and the id of the one gone names the one
    // that stays. In one transaction; false when it could not be stored (nothing then changed).
    bool UniteTwins(const std::vector<std::pair<std::int64_t, std::int64_t>> &pairs);

    // The burst was stored (what was passed on to the other partners with it).
    bool Committed() const { return committed_; }
    // What the operator should hear of (changes of one QSO that met), since the Applier was made.
    const QStringList &Notices() const { return notices_; }
    // QSOs logged at this station that a partner sent because this log lacked them, by partner.
    const QHash<QString, int> &OwnLacked() const { return ownLacked_; }
    // Of those, the ones this log held until another program removed their rows, by partner.
    const QHash<QString, int> &RemovedHere() const { return removedHere_; }
    // Partners (their sync tables) whose log may be older than what they sent: a number of their
    // own changes of a run their answers have not named, one that went back while their clock
    // went on, a run that began below numbers of another, or a stamp given twice. Only a
    // partner's answer to a pairing check tells.
    const QSet<QString> &Suspects() const { return suspects_; }

    // The new logbook row of a received QSO, with the columns the contest derives from it
    // (DerivedColumns.h), limited to the log's columns.
    static fw::DatabaseRecord RowOf(const QSO &q, const ApplyContext &ctx, const QStringList &columns);

private:
    using State = LanMarks::State;
    using Stamp = LanMarks::Stamp;
    // The writes of one transaction: told to the log's within-write listeners as they happen,
    // kept for the others (the applier's writes publish here meanwhile) until Release.
    class Holding {
    public:
        explicit Holding(Applier &a);
        ~Holding();
        Holding(const Holding &) = delete;
        Holding &operator=(const Holding &) = delete;
        LogEvents &Events() { return held_; }
        const std::vector<LogEvent> &Heard() const { return heard_; }
        // The writes from now on publish to the log's listeners at once; what was heard stays.
        void Release();

    private:
        Applier &a_;
        LogEvents held_;
        std::vector<LogEvent> heard_;
        LogEvents::Subscription within_, recording_;
    };
    std::vector<ApplyOutcome> AddQsos(const std::vector<Received> &records);
    ApplyOutcome Delete(const Received &r);
    ApplyOutcome Edit(const Received &r);
    ApplyOutcome Note(const Received &r);
    // The state of the id, with a row of its QSO that the LAN has no id for taken for it.
    std::optional<std::optional<State>> StateOf(const QString &uid, const QsoKey &key, const QString &trcvr);
    std::optional<std::optional<std::int64_t>> OlderRow(const QString &uid, const QsoKey &key, QString trcvr,
                                                        const std::optional<State> &st);
    std::optional<std::optional<State>> DerivedElsewhere(const QString &uid, const QsoKey &key,
                                                         const QString &trcvr);
    std::optional<std::optional<State>> HeldAlike(const QString &uid, const QsoKey &key,
                                                  const QString &trcvr);
    // The calls a row held under a derived id is known by, and whether it came with its call and
    // kept it; whether a KeyUid may name its QSO.
    struct Known {
        QStringList calls;
        bool kept = false;
    };
    std::optional<Known> KnownAs(const std::optional<State> &st, const RowTexts &row);
    static bool KeyNames(const QString &uid, const Known &known, const RowTexts &row);
    // A state without a row under a derived id, and the row this log holds of its QSO under another.
    std::optional<std::optional<State>> Unite(const State &kept, const QsoKey &key, const QString &trcvr);
    // The row when the LAN has no id for it (derivedToo: or one derived from its values).
    std::optional<std::optional<RowTexts>> RowWithoutId(std::int64_t id, bool derivedToo);
    // The other ids the QSO of a state with a row may be known by: the one a change named, and for
    // a row without an id here the one its values give (OlderRowUid). Nothing when the log cannot
    // be read.
    std::optional<QStringList> OtherIds(const State &s, const QString &named);
    // The deleted QSO under another id it may be held by (the one its values give).
    bool AlsoDeleted(const State &deleted, const QString &uid, bool coming);
    // The state of the row the key names now (a change without a stamp), made when missing.
    std::optional<std::optional<State>> StateAtKey(const QsoKey &key);
    std::optional<ApplyOutcome> Unstamped(const QsoKey &key, const QString &source, bool note, State &s,
                                          Stamp &stamp);
    std::optional<Stamp> StampOver(const Stamp &held, const QString &source);
    std::optional<ApplyOutcome> Target(const Received &r, const QsoKey &key, const QString &trcvr, State &s,
                                       bool &there);
    bool SameStamp(const Received &r, bool note, const QString &what, const QString &held,
                   const QString &came, const QString &keepsHeld, const QString &keepsCame);
    // What is kept of a QSO after other values came under a stamp it holds goes to every partner.
    bool PassKept(const QString &uid, bool note, bool restamp);
    ApplyOutcome EditRow(std::int64_t id, const EditEntry &e);
    ApplyOutcome SetNote(std::int64_t id, const QString &note);
    ApplyOutcome DeleteRow(std::int64_t id);
    ApplyOutcome Failed();
    ApplyOutcome Full();
    std::optional<Stamp> LocalStamp();
    void Met(const QString &what, const State &held, const Stamp &came, const Stamp &cBase,
             const QString &keeps);
    void Numbered(const Received &r);
    // The scoring takes the burst's rows, its rewrites held with the burst's events.
    void Rescore(LogEvents &held, const std::vector<std::int64_t> &rows);
    void Got(const Received &r, const ApplyOutcome &o);
    // What the other partners get of the entry (ApplyContext::passOn).
    void PassOn(const Received &r, const ApplyOutcome &o);
    // What goes to the other partners gets a number of this log's own changes, of its run: a
    // partner whose log loses it (put back from a copy) lacks a number it acknowledged.
    bool Number(ChangeStamp &c);
    // A change without a stamp from source was given one here: what the other partners get of it.
    void StampedHere(EntryKind kind, const QString &value, const State &s, bool note, const QString &source);
    // A change this station made with an older build, back with a stamp, at a row without one (held).
    bool OwnBack(const QString &maker, const State &s, const Stamp &held) const;
    // The stamp is one of this station's (where its name is shared, one of a run of this log).
    bool OwnStamp(const Stamp &s) const;
    // Such a change's stamp, taken where the row holds what it gave (same), else nothing changes.
    ApplyOutcome StampBack(const ChangeStamp &c, State &s, bool note, bool same);
    // A change this station made before the one of the stamp held (with an older build, or in an
    // earlier run of the log that the log lacks), back with a stamp past it (OwnOvertaken): the
    // row's values (or note) go again under a stamp past it (KeepOwn).
    bool OwnOvertaken(const Stamp &held, const QString &heldMaker, const Stamp &came,
                      const QString &maker) const;
    ApplyOutcome KeepOwn(const ChangeStamp &c, State &s, bool note);
    // The station of the partner's sync table.
    QString MakerOf(const QString &source);

    fw::Database &db_;
    LogEvents &events_;
    LogEvents *hub_; // where the writes publish: the held events of a burst, or events_
    ApplyContext ctx_;
    QStringList columns_;
    QStringList notices_;
    QHash<QString, int> ownLacked_, removedHere_;
    QSet<QString> suspects_;
    QHash<QString, LanMarks::Peer> peers_; // the partners' counts as they stand in this burst
    QHash<QString, QString> makers_;       // the stations of the partners' sync tables
    qint64 seen_ = 0;                      // the greatest clock of the stamps applied
    // The changes without a stamp of the entry being applied, as stamped here.
    std::vector<std::pair<EntryKind, QString>> stampedHere_;
    // The QSOs (LAN ids) of the entry being applied whose kept values go to every partner: they
    // came with other values under a stamp held here (of their values or note; with a stamp of
    // this log's when the stamp names no run), or a change of this station's own came back over
    // a later one (KeepOwn).
    struct Clash {
        QString uid;
        bool note = false, restamp = false;
    };
    std::vector<Clash> clashes_;
    bool passFailed_ = false; // a change could not be queued for the other partners
    bool committed_ = false;
};

} // namespace tarvik::lan
