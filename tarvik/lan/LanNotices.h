#pragma once
// What the LAN link tells its operator and asks of them: the text of every notice and question,
// built from plain values (the station, log and address as they are shown, counts, times), and
// the memory of what was told, which decides whether a notice is told now. A notice told once
// (per partner, per member) returns its text the first time and nothing after; one that settled
// (the partner takes this log's changes again, runs this build, was heard from) is forgotten and
// told again when it comes back. Reports come at most one in a quiet time: one held is counted
// and the count told with the next report. The link decides what happened and passes the text
// on to its host; nothing here shows anything or reads a clock (times come as values).
//
// Changes refused are counted, not told one by one: one notice per partner (or sender) and cause
// (this log's changes a partner cannot apply, or does not take now as their stamps lie more than a
// day ahead of its clock; a partner's changes this log does not take now, or cannot apply for one
// reason), with the count of the changes. The first of a key is told gatherMs after it came (a
// burst is told as one), and again only once the count grew past the one told and a quiet time
// (quietMs) since the last telling is over; the notices due come from Due (the link asks at
// DueAt). A change refused again (it goes again and again) is no new one; a key whose changes were
// all taken at last is forgotten, and told anew when one is refused again.
//
// How it fails by itself (its failure table):
// - a flood per change, per QSO, per partner: every refused change of a key counts into one notice
//   (the partner's changes by what the link remembers of them, kChangesKept a key at most: past that
//   many the count says "or more" and stops); one key a partner and cause, so a team of n stations
//   tells each operator of n - 1 partners and two or three causes at most;
// - a notice that grows without end: a count that grows is told at most once in quietMs, the growth
//   in between with it; a count of this log's changes is the partner's queue's (what waits there now:
//   a change the digests queue again for it is one change), so it never counts one change twice; one
//   that shrinks is not told (the LAN window lists what waits);
// - a notice false after a clash: a member that names itself as this station is told once per
//   address and name, and the link takes nothing under a shared name for this station's own (no QSO
//   "this log lacked" from the other station's log: ApplyContext::nameShared); QSOs of this
//   station's name this log lacked are told only once every member has named itself, and those
//   counted before a clash is heard of are forgotten with it (a change of the other station's that
//   meets one of this station's before the clash is heard of may still be taken for this station's
//   own: the operator's last change stays, under a new stamp); two stations of one name that never
//   hear each other (neither is a member at the other) are not told apart: the other's QSOs count as
//   QSOs this log lacked;
// - what blocks it: a member that never names itself (it answers no request) holds back the notice of
//   QSOs this log lacked, for as long as it stays a member;
// - what it misses: a growth not yet told when the program ends is never told; a partner's changes
//   this log cannot apply are counted by reason, so one change refused for two reasons counts twice;
//   the count of a partner's changes not taken now goes down only as they are taken here (a sender
//   that gives them up leaves them counted until the link starts again).
// The other memories: the addresses, stations and tables told of are kept without a bound (a member
// or partner each). A count of held reports is told only with the next report: when none comes, the
// held ones are never told. The memory is the link's, not the log's: a partner told of in one log
// is not told of again in another log opened later that names it alike. A restart of the link
// (LAN.Init) keeps it; nothing is stored, so a new link (the program started again) tells each
// notice once more and loses a count of reports held.

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvik::lan {

class LanNotices {
public:
    // Reports are told one in reportQuietMs at most; a count of refused changes is told gatherMs
    // after its first came and again, grown, once quietMs since the last telling are over.
    explicit LanNotices(qint64 reportQuietMs, qint64 quietMs = 300000, qint64 gatherMs = 1000)
        : reportQuietMs_(reportQuietMs), quietMs_(quietMs), gatherMs_(gatherMs) {}

    // The partner's (or sender's) changes of which as many are counted by what they are.
    static constexpr int kChangesKept = 4096;

    // ---- told now, or not (nullopt)
    // A report (a failure of the log, a change not stored): told at once unless one was told less
    // than the quiet time before `now`; then it is held, and counted into the next one told.
    std::optional<QString> Report(const QString &text, qint64 now);
    // A member (ip) sent a number no log holds in `what`: once per member.
    std::optional<QString> OutOfBounds(const QString &ip, const QString &sender, const QString &what);

    // ---- counted (told by Due)
    // The partner (its table) refused this log's changes: `count` of them wait now for the cause
    // (it cannot apply them, or not now: its clock lies behind their stamps, aheadMs the latest's);
    // latest: the change refused last (empty: as before). A count of 0 settles the key.
    enum class Cause { CannotApply, NotNow };
    void NotTakenThere(const QString &table, const QString &station, Cause cause, int count,
                       const QString &latest, std::optional<qint64> aheadMs, qint64 now);
    // A member's change (key: what the link remembers it by) whose stamp lies aheadMs ahead of this
    // clock is not taken now. maker: the station that made the stamp when the member passed the
    // change on.
    void NotTakenNow(const QString &ip, const QString &sender, const QString &key, const QString &what,
                     const std::optional<QString> &maker, qint64 aheadMs, qint64 now);
    // The member's change (its key) was taken: it counts no more among those not taken now.
    void Taken(const QString &ip, const QString &key);
    // A member's change cannot be applied here, for the reason.
    void NotApplied(const QString &ip, const QString &sender, const QString &key, const QString &what,
                    const QString &reason, qint64 now);
    // The counted notices due at `now`, in the order their keys came; when the next is due (-1: none).
    std::vector<QString> Due(qint64 now);
    qint64 DueAt() const;

    // A member (ip) names itself as this station does: once per address and name.
    std::optional<QString> NameInUse(const QString &ip, const QString &station);
    // Changes of a station (who) refused for want of room, the most a log keeps: once per station.
    std::optional<QString> OverCap(const QString &who, int most);
    // The partner at ip (its table) does not hold this log as its partner: once, until it takes
    // this log's changes again (TakesAgain, told only after the rejection was).
    std::optional<QString> Rejected(const QString &ip, const QString &table, const QString &station,
                                    const QString &log);
    std::optional<QString> TakesAgain(const QString &ip, const QString &table, const QString &station,
                                      const QString &log);
    // The partner (its table) runs a build that takes QSOs only: once, until it runs this build
    // (RunsThisBuild, told whenever it comes: the queued count changes after it).
    std::optional<QString> OlderBuild(const QString &table, const QString &station, const QString &ip);
    QString RunsThisBuild(const QString &table, const QString &station, int queued);
    // The partner (its table) has not been heard from for `minutes` while changes wait for it: once,
    // until it is heard from (Heard).
    std::optional<QString> Silent(const QString &table, const QString &station, const QString &log,
                                  qint64 minutes, int waiting);
    void Heard(const QString &table);
    bool SilentTold(const QString &table) const { return silentTold_.contains(table); }
    // QSOs logged here that the partner (its table) held and this log lacked: counted, and told
    // with the partner's end of its log (nothing when none were counted since).
    void Lacked(const QString &table, int qsos);
    // They were another station's (it bears this station's name): none is told.
    void ForgetLacked() { lacked_.clear(); }
    std::optional<QString> LackedTold(const QString &table, const QString &station, const QString &ip);

    // ---- the texts (the words as they are shown)
    static QString OlderLogText();
    static QString TablesNotMadeText(const QString &error);
    static QString TwinsText(qsizetype count, const QString &first);
    static QString StaysOffText(const QString &error);
    static QString EntryDroppedText(const QString &why);
    static QString QueuesUnreadableText(const QString &error);
    static QString DeletionNotNotedText(const QString &what, const QString &error);
    static QString ChangeNotNotedText(const QString &what, const QString &error);
    static QString NotQueuedText(const QString &tables, const QString &error);
    static QString ClockSetBackText();
    static QString SilentText(const QString &station, const QString &log, qint64 minutes, int waiting);
    static QString HeldElsewhereText(const QString &station, const QString &log, const QString &held,
                                     const QString &ip);
    static QString SendAllQuestion();
    static QString MovedQuestion(const QString &station, const QString &log, const QString &ip,
                                 const QString &before, bool stillAnswers);
    static QString SentAgainText(const QString &station);
    static QString LogUnreadableText(const QString &error);
    static QString NotQueuedAgainText(const QString &error);
    static QString RunsThisBuildText(const QString &station, int queued);
    static QString OlderBuildText(const QString &station, const QString &ip);
    static QString OutOfBoundsText(const QString &sender, const QString &ip, const QString &what);
    static QString RejectedText(const QString &station, const QString &log, const QString &ip);
    static QString TakesAgainText(const QString &station, const QString &log, const QString &ip);
    static QString NameInUseText(const QString &station);
    static QString SyncNotPossibleText();
    static QString SyncRefusedText(const QString &ip, const QString &station, const QString &log,
                                   const QString &held);
    static QString SyncQuestion(const QString &station, const QString &ip);
    static QString LackedText(const QString &station, const QString &ip, int qsos);
    static QString RemovedHereText(const QString &station, const QString &ip, int qsos);
    static QString LostPairingText(const QString &station, const QString &log, const QString &ip);
    static QString LostPairingQuestion(const QString &station, const QString &log, const QString &ip);
    static QString NoLogText();
    static QString NotAppliedText(const QString &what, const QString &station, const QString &reason);
    static QString NotStoredText(const QString &what, const QString &reason);
    static QString OverCapText(const QString &who, int most);
    static QString NotTakenNowText(const QString &sender, const QString &ip, const QString &what,
                                   const std::optional<QString> &maker, qint64 aheadMs);
    static QString NotTakenThereText(const QString &station, const QString &what,
                                     std::optional<qint64> aheadMs);
    // The counted ones (count > 1: "27 changes", "4096 or more changes" when `more`).
    static QString NotTakenNowCountText(const QString &sender, const QString &ip, int count, bool more,
                                        const QString &latest, const std::optional<QString> &maker,
                                        qint64 aheadMs);
    static QString NotTakenThereCountText(const QString &station, int count, const QString &latest,
                                          std::optional<qint64> aheadMs);
    static QString NotAppliedCountText(const QString &station, int count, bool more, const QString &latest,
                                       const QString &reason);

private:
    // A key told of once; false when it was told before.
    static bool Once(QSet<QString> &told, const QString &key);
    // One counted notice: what it counts, what its text says, and when it was and is told.
    struct Counted {
        enum class Kind { There, Now, Applied } kind = Kind::There;
        QString station, ip, latest, reason;
        std::optional<QString> maker;
        std::optional<qint64> aheadMs;
        int count = 0;      // the changes now
        bool more = false;  // more than kChangesKept came (the count stops)
        QSet<QString> keys; // the member's changes counted (Now, Applied)
        int told = 0;       // the count last told (0: not told yet)
        qint64 toldAt = -1, dueAt = -1;
        qint64 order = 0; // when its key first came
    };
    void Count(const QString &key, Counted &c, qint64 now);
    // The count of a member's changes under k, with the change (key, what) in it.
    Counted &MemberChange(const QString &k, Counted::Kind kind, const QString &ip, const QString &sender,
                          const QString &key, const QString &what);
    QString TextOf(const Counted &c) const;

    qint64 reportQuietMs_, quietMs_, gatherMs_;
    qint64 lastReportAt_ = -1;
    int reportsHeld_ = 0;
    qint64 counts_ = 0;                  // keys made so far (their order)
    std::map<QString, Counted> counted_; // by key: the kind, partner or sender and cause
    QSet<QString> boundsTold_;           // members (ip) whose values out of bounds were told
    QSet<QString> overCapTold_;          // stations whose changes beyond the room were told
    QSet<QString> nameTold_;             // members (ip and name) told to bear this station's name
    QSet<QString> rejectTold_;           // partners (ip + table) whose rejection was told
    QSet<QString> olderBuildTold_;       // partners (tables) told to run an older build
    QSet<QString> silentTold_;           // partners (tables) told to be silent
    QHash<QString, int> lacked_;         // QSOs logged here a partner (its table) held that this log lacked
};

} // namespace tarvik::lan
