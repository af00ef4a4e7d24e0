#pragma once
// What the LAN link tells its operator and asks of them: the text of every notice and question,
// built from plain values (the station, log and address as they are shown, counts, times), and
// the memory of what was told, which decides whether a notice is told now. A notice told once
// (per partner, per change) returns its text the first time and nothing after; one that settled
// (the partner takes this log's changes again, runs this build, was heard from) is forgotten and
// told again when it comes back. Reports come at most one in a quiet time: one held is counted
// and the count told with the next report. The link decides what happened and passes the text
// on to its host; nothing here shows anything or reads a clock (times come as values).
//
// How it fails by itself: the changes told of (a change a partner sent ahead of this clock, one
// a partner refused) are kept a few thousand at most, and once that many are kept all of them
// are forgotten at once, so a change told of before may be told of again. The addresses,
// stations and tables told of are kept without a bound (a member or partner each). A count of
// held reports is told only with the next report: when none comes, the held ones are never
// told. The memory is the link's, not the log's: a partner told of in one log is not told of
// again in another log opened later that names it alike. A restart of the link (LAN.Init)
// keeps it; nothing is stored, so a new link (the program started again) tells each notice
// once more and loses a count of reports held.

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tarvik::lan {

class LanNotices {
public:
    // Reports are told one in reportQuietMs at most.
    explicit LanNotices(qint64 reportQuietMs) : reportQuietMs_(reportQuietMs) {}

    // The changes of which as many are kept before all of them are forgotten.
    static constexpr int kChangesKept = 4096;

    // ---- told now, or not (nullopt)
    // A report (a failure of the log, a change not stored): told at once unless one was told less
    // than the quiet time before `now`; then it is held, and counted into the next one told.
    std::optional<QString> Report(const QString &text, qint64 now);
    // A member (ip) sent a number no log holds in `what`: once per member.
    std::optional<QString> OutOfBounds(const QString &ip, const QString &sender, const QString &what);
    // A member's change `what` whose stamp lies aheadMs ahead of this clock is not taken now: once
    // per member until one of its changes is taken (Taken), and once per change whichever member
    // brings it. maker: the station that made the stamp when the member passed the change on.
    std::optional<QString> NotTakenNow(const QString &ip, const QString &sender, const QString &what,
                                       const std::optional<QString> &maker, qint64 aheadMs);
    void Taken(const QString &ip);
    // The partner (its table) did not take this log's change `what`: now, its stamp aheadMs ahead of
    // its clock, or (no aheadMs) at all, as it cannot apply it. Once per partner and change.
    std::optional<QString> NotTakenThere(const QString &table, const QString &station, const QString &what,
                                         std::optional<qint64> aheadMs);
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

private:
    // A key told of once; false when it was told before.
    static bool Once(QSet<QString> &told, const QString &key);

    qint64 reportQuietMs_;
    qint64 lastReportAt_ = -1;
    int reportsHeld_ = 0;
    QSet<QString> boundsTold_;     // members (ip) whose values out of bounds were told
    QSet<QString> laterTold_;      // members (ip) whose change not taken now was told
    QSet<QString> laterChanges_;   // and the changes, kChangesKept at most
    QSet<QString> thereTold_;      // changes a partner did not take (table and change), kChangesKept at most
    QSet<QString> overCapTold_;    // stations whose changes beyond the room were told
    QSet<QString> rejectTold_;     // partners (ip + table) whose rejection was told
    QSet<QString> olderBuildTold_; // partners (tables) told to run an older build
    QSet<QString> silentTold_;     // partners (tables) told to be silent
    QHash<QString, int> lacked_;   // QSOs logged here a partner (its table) held that this log lacked
};

} // namespace tarvik::lan
