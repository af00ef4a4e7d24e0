#pragma once
// The LAN module of one station: the link to the group (start, restart, stop), the members
// of the group with their status, the status messages, the pairing of logs, one send queue
// per partner log, and the applying of what partners send.
//
// The link follows the log's events: what this station logs, edits, deletes or notes is
// queued for every partner log in the same transaction as the change, and goes out once it
// is committed. What partners send is applied through the log layer's writer (origin Lan),
// what arrives together in one transaction, and acknowledged only after its commit; a repeat
// is recognised and only acknowledged again, and a change whose QSO has not come yet is kept
// in the log until it comes (Apply.h). What is taken goes on to the partners that cannot have
// it from its maker or its sender (Relay.h). A partner is registered only by the answer to this
// station's own sync request, or by its pairing check when this log holds its sync table.
//
// What decides is written as tables beside the link, each with its failure table: the sync
// request and its reply (SyncAsk.h), the proof of a member's name (NameProof.h), the requests a
// member is asked again (JoinAsks.h), the judgement of a partner's log by its answers
// (OlderAnswer.h), the lost pairing put to the operator (LostAsk.h); what the operator is told and
// how often (LanNotices.h). MessageSequence.md shows the messages in the order they go.
//
// All of it runs on one thread; time comes from the Clock (one wake-up at the next deadline:
// each partner's repeats, the paced start after a pairing, the station's announcements, the
// repeated requests to members that have not answered, a restart after a socket error).

#include "tarvik/core/LogEvents.h"
#include "tarvik/core/MainState.h"
#include "tarvik/lan/AnswerMemory.h"
#include "tarvik/lan/Apply.h"
#include "tarvik/lan/Digest.h"
#include "tarvik/lan/Host.h"
#include "tarvik/lan/JoinAsks.h"
#include "tarvik/lan/LanNotices.h"
#include "tarvik/lan/LostAsk.h"
#include "tarvik/lan/NameProof.h"
#include "tarvik/lan/OlderAnswer.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/lan/SendQueue.h"
#include "tarvik/lan/SyncAsk.h"
#include "tarvik/lan/Transport.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace tarvik::lan {

// Requests answered at most `rate` a second after a first `burst` (a flood of questions from one
// address costs no more).
struct RequestBudget {
    double left = -1; // -1: full
    qint64 at = 0;
    bool Take(qint64 now, int rate, int burst);
};

// What goes again to a partner (its log, parts of it), in entries: `rate` a second on average, at most
// `burst` ahead. Take(now, ..., entries) spends entries (the budget may go below nothing: a whole
// log is queued at once) once the budget is above nothing; false, spending nothing, while it is not.
struct ResendBudget {
    double left = -1e300; // below any budget: full
    qint64 at = 0;
    bool Take(qint64 now, int rate, int burst, int entries);
};

// One other station of the group: a row of the LAN status list.
struct Member {
    enum Column { kOpStation, kQrg, kMode, kLastQso, kIp, kDl, kUl, kStation, kLog, kColumns };
    QString ip;
    QString opStation, qrg, mode, lastQso, dl, ul, station, log;
    QString Cell(int column) const;

    // What this station asks it, and asks again, with its pairing checks (JoinAsks.h).
    JoinAsks join;
    // Without a key, that the station at this address names itself (NameProof.h).
    NameProof proof;
    RequestBudget requests; // its requests answered lately
};

// One registered partner log.
struct PartnerInfo {
    QString ip, station, log, table;
    int pending = 0, inFlight = 0;
    int refused = 0; // of the pending: refused by the partner, they go again later
    // The stations its latest answer to a pairing check named as its partners (none: not said).
    std::optional<QStringList> partners;
};

// A change of this log a partner refused, which waits for it (the LAN window lists them).
struct WaitingChange {
    QString station; // the partner's
    QString what;    // the change, as the notices name it
    QString why;     // "cannot apply it", or "its clock is behind" (its stamp)
};

// A sync table of the open log, for the unsync dialog.
struct SyncTableInfo {
    QString station, log, table;
};

class LanLink : public Transport::Sink {
public:
    struct Settings {
        SendSettings send;
        int announceMs = 3000;         // the station announces itself to the group
        int requestRetryMs = 1000;     // first repeat of an unanswered join request
        int requestRetryMaxMs = 30000; // longest wait between repeats
        int errorRestartMs = 1000;     // first restart after a socket error (doubling)
        int errorRestarts = 5;         // restarts after errors in a row before the link stays down
        int rememberMs = 120000;       // how long an applied entry is recognised when it comes again
        int reportQuietMs = 10000;     // one report to the operator in this time at most
        // A count of refused changes is told again, grown, once this long since it was told last.
        int noticeQuietMs = 300000;
        int syncAnswerMs = 600000; // how long the answer to a sync request is awaited
        // The longest a datagram is taken to be on its way: a pairing check is judged by what
        // this log held of the partner this long before it asked.
        int quietMs = 2500;
        int requestsPerSecond = 4, requestBurst = 8; // a member's requests answered (RequestBudget)
        // The whole log goes to one partner again at most once in this time.
        int resendWhileMs = 120000;
        // What goes to one partner again (its log, parts of it): this many entries a second on
        // average, a quarter of what a link carries (ResendBudget).
        int resendPerSecond = 100;
        // A partner silent this long while changes wait for it is told once (renamed, gone?).
        qint64 silentMs = 30 * 60 * 1000;
        // While nothing is on its way to a partner, the digest of the log (Digest.h) goes to it this
        // often; a part that differs twice in a row goes to it, at most once in resendWhileMs.
        int digestMs = 5000;
        // The wall clock (ms since the epoch) the stamps of this station's changes start from.
        std::function<qint64()> wallClock;
        // The random numbers of new QSOs' LAN ids; the system's generator when not set.
        std::function<quint64()> random;
    };

    LanLink(LanHost &host, Transport &transport, Clock &clock);
    LanLink(LanHost &host, Transport &transport, Clock &clock, Settings settings);
    ~LanLink() override;
    LanLink(const LanLink &) = delete;
    LanLink &operator=(const LanLink &) = delete;

    // ---- settings and the link
    void SetOptions(const LanOptions &options) { options_ = options; }
    const LanOptions &Options() const { return options_; }
    // LAN.Init: stops the link and, with the LAN on, starts it again (the partners are
    // registered anew by their pairing checks). A reset by the operator also ends a pause
    // after repeated socket errors.
    void Init();
    // The program ends: the others hear this station leave.
    void Shutdown();
    bool LANisOn() const { return on_; }

    // ---- status messages to the group (sent while the link is up)
    void NewOp();
    void BandChanged(const QString &band);
    void ModeChanged(const QString &mode);
    void QSOedited();
    void SendCluster(const QString &text); // while "Send DX spots to other" is on
    // Cluster text a member relayed (command 5), told while "Use DX spots from other" is on.
    std::function<void(const QString &text)> ClusterText;

    // ---- pairing
    // The log-merge dialog asks the group which logs are open (request 10).
    void AskForLogs();
    // Asks the station at ip to sync with this log (11); false without an open log. Only
    // the station asked, and only once, can answer it (12): an answer nobody asked for is
    // ignored and counted.
    bool RequestSync(const QString &ip);
    int UnaskedAnswers() const { return unaskedAnswers_; }
    // A partner with this station and log name is registered.
    bool IsSynced(const QString &station, const QString &log) const;
    // First pairing with the station at ip from its station/log payload; done runs once the
    // operator answered "Send all logged QSOs?" (also when the pairing failed).
    void InitSync(const QString &payload, const QString &ip, std::function<void()> done = {});
    // Re-pairing after the answer to a pairing check: its station and log, and when it said
    // them, the count of its own changes the partner's log holds, the numbers of this log's own
    // changes it holds, its clock and its run (StationAndLog).
    // asked: what this log held of the partner's log a while before it asked (PairingAsk). A log
    // that looks older counts as older only by an answer to this log's question; else the partner
    // is asked again. This log's clock goes past the partner's when the answer came to this
    // station's question (ourQuestion), as far as it takes stamps (LanMarks::Observe). What the
    // answer tells of the partner's build (its format, Protocol.h) is taken.
    void InitSync2(const QString &ip, const StationAndLog &answer,
                   std::optional<PairingAsk> asked = std::nullopt, bool ourQuestion = false);
    // The sync tables of the open log; dropping one ends that partnership (the link restarts
    // when the LAN is on). False, with the database's text reported, when it cannot be dropped.
    std::vector<SyncTableInfo> SyncTables() const;
    bool DropSyncTable(const QString &table);

    // ---- imports
    // The QSOs an import stored are QSOs logged at this station: the import's reload (its
    // LogReloaded, origin Import) queues each for every partner log. What became of them:
    struct ImportQueued {
        int qsos = 0;         // queued
        QStringList partners; // for these partners' stations
        QString error;        // why they are not (empty: they are)
    };
    const ImportQueued &LastImport() const { return lastImport_; }

    // ---- state for the views
    const std::vector<Member> &Members() const { return members_; }
    // LAN.GetRowNumber: the member's row, -1 when it has none.
    int GetRowNumber(const QString &ip) const;
    std::vector<PartnerInfo> Partners() const;
    // This log's changes the partners refused that wait for them, partner by partner, oldest first.
    std::vector<WaitingChange> WaitingChanges() const;

    // ---- the transport's events (the main window's AutoLAN handlers pass them on)
    void MemberJoined(const QString &member) override;
    void MemberLeft(const QString &member) override;
    void Received(const QString &sender, int command, const QString &text) override;
    void Error(int code) override;
    void RefusedMore() override;
    void Warning(const QString &text) override;
    // What the transport and the link did not take (the LAN status window shows it).
    Refusals Refused() const;
    // The partners' entries answered lately that the link remembers, and the bytes they hold.
    int RememberedCount() const { return memory_.Count(); }
    qint64 RememberedBytes() const { return memory_.Bytes(); }

    // The clock's wake-up: repeats, paced starts, announcements, restarts.
    void Tick();

private:
    struct Partner {
        PartnerInfo info;
        std::unique_ptr<SendQueue> queue;
        std::optional<PeerFormat> format; // of its build, once its pairing check answered
        // Whether its build takes changes passed on, once its pairing check answered (it says so).
        std::optional<bool> takesPassedOn;
        // The stations its latest answer named as its partners (none: its build says none, Relay.h).
        std::optional<QStringList> partners;
        qint64 digestAt = -1; // when the log's digest goes to it next
        // The parts of its digest that differed from this log's at the last comparison: this log's
        // and its numbers, and when this log sent what it holds of the part.
        struct Differed {
            std::pair<quint64, quint64> parts;
            qint64 sentAt = -1;
            std::pair<quint64, quint64> sent;
            // When this log's terms of the part went to it (PartTerms), and the two parts then.
            qint64 termsAt = -1;
            std::pair<quint64, quint64> termsSent;
        };
        std::map<int, Differed> differed;
        ResendBudget resends;
        // The parts sent to it when its digest was unlike this log's in many of them, with both
        // digests as they stood: a digest of its that shows those parts alike now and the others as
        // they were is its own (it took what went), and what else differs goes at once.
        struct Probe {
            std::vector<int> parts;
            Digest theirs, mine;
            qint64 at = 0;
        };
        std::optional<Probe> probe;
        bool takesTerms = false; // it sent the terms of a part: its build answers them
        Digest digestSent;       // this log's digest as it went to it last
        bool digestSoon = false; // this log's digest goes to it once what was sent again is taken
    };
    // A received entry waiting for the rest of its burst.
    struct PendingEntry {
        QString ip;
        EntryKind kind;
        QueueMessage message;
        QString source; // the sender's sync table here
        AnswerMemory::Key key;
    };
    // Received entries that wait for the next tick at most (more are not answered: they come again).
    static constexpr size_t kMostPending = 1024;
    // Every entry point re-arms the clock at the next deadline when it is done.
    class Turn {
    public:
        explicit Turn(LanLink &l) : l_(l) { ++l_.turnDepth_; }
        ~Turn() {
            if (--l_.turnDepth_ == 0)
                l_.Rearm();
        }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        LanLink &l_;
    };

    // link
    void StopLink();
    void StartLink();
    void HandleError();
    // members
    Member *FindMember(const QString &ip);
    void Changed();
    void Ask(Member &m, int command);
    void AskPairingAgain(Member &m, qint64 at = -1);
    void JudgeAnswer(const QString &ip, const QString &table, const StationAndLog &answer,
                     const std::optional<PairingAsk> &asked);
    // The clock a partner's answer to this station's question carries.
    void PartnersView(const StationAndLog &answer);
    void Answered(Member &m, int command);
    void AskDue(Member &m, qint64 now);
    JoinAsks::Timing JoinTiming() const;
    // requests and notices
    void AnswerRequest(const QString &ip, int command);
    // A member at ip names itself station (its status or its answer to a pairing check).
    void HeardName(const QString &ip, const QString &station);
    // Another station was heard under this station's name since the link was made.
    bool NameClashed() const;
    // Every member has named itself (its status or its answer to a pairing check).
    bool NamesKnown() const;
    // The station at ip as its answers or its pairing named it, or its address.
    QString SenderName(const QString &ip);
    void PartnersChanged(const QString &ip);
    void Notice(Member &m, int command, const QString &text);
    void SyncRequest(const QString &ip, const QString &payload);
    // A pairing with the station and log at ip: a sync table and the partner, and this station's own
    // QSOs queued for it when sendAll says so (nothing: when the operator says so).
    void PairWith(const QString &ip, const QString &station, const QString &log, std::optional<bool> sendAll,
                  std::function<void()> done = {});
    void AskLostPairing(Member &m);
    // This station asked the station at ip to sync and has no answer yet.
    bool AskedToSync(const QString &ip) const;
    // The station asked sent what shows it took the request: whether it did is asked soon.
    void RepeatSyncRequest(const QString &ip);
    // The answer to a pairing check of a station this one asked to sync: true where it paired
    // them (the station took the request and holds this log as its partner).
    bool SyncCheckAnswered(const QString &ip, const StationAndLog &sl);
    void RepeatSyncRequests(qint64 now);
    QString HeldElsewhere(const QString &ip, const QString &station, const QString &log);
    void Rejected(const QString &ip);
    QString OwnPairingAnswer(const QString &ip);
    // The partner's build, as its pairing check's answer tells it; true when it runs this
    // version now after an older one (what waited for it goes, and the whole log again).
    bool Formatted(Partner &p, PeerFormat format);
    // The answer's numbers as the partner's build meant them (a bare number is not the same
    // from every build).
    StationAndLog HeldAsMeant(fw::Database &db, const QString &table, StationAndLog answer);
    // The partner's build refuses the changes with stamps but QSOs: they wait for this build.
    void RefusesStamps(Partner &p);
    // A log an older build of the logger synced (its tables, none of this build's).
    void TellOlderLog();
    void UniteKept();
    void UniteTwins();
    // queues
    Partner *FindPartner(const QString &ip);
    Partner *PartnerOfTable(const QString &table);
    Partner &Register(const QString &ip, const QString &station, const QString &log, const QString &table);
    void Unregister(const QString &ip);
    // The transport learns the partners' addresses (they always find room among the members).
    void TellPartners();
    SendContext Context();
    void Pump(Partner &p);
    void Kick(Partner &p);
    void ShowUl(const Partner &p);
    void FollowLog();
    void QueueLocal(const LogEvent &e);
    std::optional<ChangeStamp> StampLocal(fw::Database &db, const LogEvent &e);
    std::optional<LanMarks::RunOfLog> RunOf(fw::Database &db);
    qint64 WallNow() const;
    // The records of the rows with their stamps, or of those this station logged or changed last
    // (own: the send-all of a pairing), or of those of the digest's parts.
    std::optional<QStringList> StampedRecords(fw::Database &db, const std::vector<RowTexts> &rows, bool own,
                                              const QSet<int> *parts);
    static constexpr int kQueuedPiece = 256; // rows read and queued at a time when the log goes again
    // The partner's log (in its run `run`) is older than what it sent: everything this log holds
    // goes to it again.
    void SendAllAgain(const QString &table, const QString &run);
    std::optional<QString> ResentMarker(fw::Database &db);
    // Every QSO, deletion and waiting change this log holds (own: those this station logged or
    // made last, as a new pairing sends them; parts: those of the digest's parts, without the note
    // that marks the log sent again), queued for the table's partner; the count, or -1 when the log
    // cannot be read.
    // rows: these rows only, with the deletions and waiting changes of the parts (none when empty).
    int QueueAllAgain(const QString &table, bool own, const QSet<int> *parts = nullptr,
                      const std::vector<std::int64_t> *rows = nullptr);
    // Digests: this log's goes to each partner while nothing is on its way to it; a partner's is
    // compared with this log's, and what this log holds of a part that differed twice alike goes
    // to that partner.
    bool QuietWith(const Partner &p) const;
    // This log's digest, read again only once the log changed (by this connection or another):
    // a partner's digests, forged ones among them, cost no reading of a log that stays as it was.
    std::optional<Digest> OwnDigest(fw::Database &db);
    // Rows of the log wait to be counted into the digest: they are, kCatchUpRows at a time, every
    // kCatchUpEveryMs, until none waits.
    static constexpr int kCatchUpRows = 1000;
    static constexpr int kCatchUpEveryMs = 20;
    void CatchUp();
    void CountWaiting(qint64 now);
    // The resend budget of a partner: whether something may go to it again now; what went; when
    // something may go again.
    static constexpr int kResendBurstSeconds = 30;
    bool MayResend(Partner &p, qint64 now);
    void SpendResend(Partner &p, int entries, qint64 now);
    qint64 ResendAgainAt(const Partner &p) const;
    void SendDigests(qint64 now);
    void SendDigest(Partner &p, const Digest &d, qint64 now);
    void CompareDigest(Member &m, const QString &text);
    // Where a few parts of two digests differ, each partner sends the other the terms of such a part
    // (at most once in kTermsAgainMs while the two parts stay as they were), and answers the other's
    // with the QSOs whose terms are not among them and the part's deletions and waiting changes:
    // what goes again is what differs. A partner of an earlier
    // build, which answers no terms, gets the whole part as before.
    static constexpr int kTermsAgainMs = 20000;
    void SendTerms(Partner &p, int part, bool reply);
    void CompareTerms(Member &m, const QString &text);
    // A QSO whose change came from its maker lately is on its way from the maker to the maker's other
    // partners too: for kOnItsWayMs it is no difference to answer.
    static constexpr int kOnItsWayMs = 20000;
    bool OnItsWay(const QString &uid, const QString &to, qint64 now) const;
    void TookFromMaker(const QString &uid, const QString &maker, qint64 now);
    // How soon the answer to a pairing check counts as the member's own, and how far ahead (at
    // random) the question that proves a member names itself goes.
    static constexpr int kProofWindowMs = 1000;
    static constexpr int kProofLeastMs = 1000, kProofMostMs = 10000;
    static constexpr NameProof::Timing kProofTiming{kProofWindowMs, kProofLeastMs, kProofMostMs};
    void ProveDue(Member &m, qint64 now);
    // Partners whose digests are unlike in many parts compare this often.
    static constexpr int kDigestAnswerMs = 1000;
    // What went again to a partner was taken: this log's digest goes to it now.
    void ResentTaken(Partner &p);
    void AfterLocal(const LogEvent &e);
    void QueueImported(const std::vector<std::int64_t> &ids);
    // received entries
    void Entry(Member &m, int command, const QString &text);
    void NotPartner(Member &m);
    void ApplyPending();
    void Answer(const PendingEntry &e, const ApplyOutcome &o);
    bool Repeat(const QString &ip, const QueueMessage &q, const AnswerMemory::Key &key);
    ApplyContext ApplyCtx();
    // The station names borne by more than one station known here (this one, the members, the
    // partners; lower case): a change made under one of them goes on to every partner (Relay.h).
    QSet<QString> NamesShared() const;
    // The partners but the one at ip hear that this log's partners changed: they ask its pairing
    // check, whose answer names them (Relay.h).
    void TellPartnersAnew(const QString &ip);
    // The logbook's columns, read again only once the log's schema changed.
    QStringList LogColumns(fw::Database &db);
    // the operator
    void Report(const QString &text);
    void TellClockSetBack();
    // Partners silent for long while changes wait for them: the operator hears how to remove them.
    void LookForSilent(qint64 now);
    // A partner sent a number no log holds (a stamp no clock has, a count or range beyond the
    // bounds): counted, and the operator hears of it once per partner.
    void OutOfBounds(const QString &ip, const QString &what);
    // A partner's entry whose stamp (its clock ahead: the greatest of its stamps) lies more than
    // a day ahead of this station's clock (wall) is not taken now: the partner hears so, keeps
    // it and sends it again, and the operator hears which change waits and why, once until a
    // change of that partner is taken. It counts against the partner only where the partner made
    // that stamp: one it passes on keeps its maker, who is named.
    void NotTakenNow(const PendingEntry &e, const ChangeStamp &stamp, qint64 wall);
    static qint64 StampsAhead(const ChangeStamp &s);
    // The station that made the greatest of the stamps.
    static QString AheadMaker(const ChangeStamp &s);
    // The partner refused one of this log's entries (text: its id, or a LaterAnswer): the entry
    // stays queued and goes again later (from a build before stamps, until it runs this build).
    void PartnerRefused(Partner &p, Member &m, const QString &text);
    // What waits for the partner, refused, counted into the operator's notices (LanNotices.h): the
    // cause and change refused now, if one was.
    void TellRefusing(Partner &p, std::optional<LanNotices::Cause> cause = std::nullopt,
                      const QString &latest = {}, std::optional<qint64> aheadMs = std::nullopt);
    // A partner's change as the notices count it: its kind, values and stamps (not its queue's id).
    static QString ChangeKey(EntryKind kind, const QueueMessage &q);
    void Rearm();
    qint64 Now() const { return clock_.NowMs(); }
    // What this log holds of the partner's log (its table) changed now (at -1: anew, whatever it
    // held before); what it held at the time `at`.
    void NotePeer(const QString &table, qint64 at);
    std::optional<LanMarks::Peer> PeerBefore(fw::Database &db, const QString &table, qint64 at);

    LanHost &host_;
    Transport &transport_;
    Clock &clock_;
    Settings settings_;
    LanOptions options_;
    bool on_ = false;
    std::vector<Member> members_;
    std::vector<Partner> partners_;
    // The digest last read, and the log's version then (LanMarks::VersionOf).
    struct ReadDigest {
        LanMarks::Version version;
        Digest parts;
    } digest_;
    qint64 digestCatchUpAt_ = -1; // when the next piece of the rows waiting is counted; -1: none waits
    struct ReadColumns {
        const void *connection = nullptr;
        QString file;
        qint64 schema = -1;
        QStringList names;
    } logColumns_;
    std::vector<PendingEntry> pending_;
    QSet<std::pair<QString, AnswerMemory::Key>> pendingKeys_; // ip and memory key of each pending entry
    bool applying_ = false;                                   // a burst is being applied
    AnswerMemory memory_;                                     // entries applied or refused lately, by sender
    qint64 sweepAt_ = -1;
    qint64 announceAt_ = -1;
    qint64 restartAt_ = -1;
    int pendingError_ = 0;
    bool errorPending_ = false;
    int errorStreak_ = 0;
    qint64 lastErrorAt_ = -1;
    QSet<QString> asking_; // re-pairing questions open (ip + table)
    // This station's sync requests, by the address asked (SyncAsk.h: the table the request follows).
    QHash<QString, SyncAsk> syncAsks_;
    SyncAsk::Timing AskTiming() const;
    // The event of the request to ip: the table's step, with what goes to the station sent. Paired
    // meanwhile or past its answer's time, the request hears so first.
    SyncAsk::Result StepSyncAsk(const QString &ip, SyncAsk::Event e);
    int StaleAnswers(const Member *m) const;
    // A pairing check unanswered this long was lost (or its answer was): its answer comes no more,
    // however slow the machines (the answer that proves a member takes a tenth of it).
    static constexpr int kAnswerMayComeMs = 10000;
    static constexpr int kSyncChecks =
        4; // answers a station may send unasked (twice as many checks count open)
    // The checks after a request that go a second apart, then less and less often.
    static constexpr int kSyncKeenChecks = 8 * kSyncChecks;
    // Members' sync requests, by asker (SyncAsk.h: the table this station's reply follows).
    QHash<QString, SyncReply> syncReplies_;
    SyncReply::Result StepSyncReply(const QString &ip, SyncReply::Event e, const SyncReply::Facts &facts,
                                    const QString &text);
    // The operator is asked of the station at ip now (its sync request or its lost pairing).
    bool SyncQuestionUp(const QString &ip) const;
    int unaskedAnswers_ = 0;
    qint64 invalidRecords_ = 0; // partners' records refused as malformed
    qint64 outOfBounds_ = 0;    // stamps, counts and ranges beyond the bounds
    // What the operator is told, and which notices were told (LanNotices.h).
    LanNotices notices_;
    QString clashName_; // this station's name (lower case) once another station was heard under it
    QHash<QString, qint64> overCap_;  // changes refused for want of room, by partner station
    QHash<QString, int> passedOn_;    // entries of the burst being applied queued for partners (tables)
    QHash<QString, int> queuedLocal_; // entries of the local change being written, by partner (table)
    // The QSOs (LAN ids) whose latest change came from their maker within kOnItsWayMs: when, and the maker.
    QHash<QString, std::pair<qint64, QString>> fromMaker_;
    RequestBudget strangerRequests_; // requests from addresses that are no members, together
    // Members whose lost pairing the operator was asked of or told of (LostAsk.h).
    LostAsk lost_;
    qint64 startedAt_ = -1;     // the link's start
    qint64 silentCheckAt_ = -1; // the next look for partners silent with changes waiting
    // Partners (their tables) whose answer said their log is older, doubted (OlderAnswer.h): each
    // is asked again until an answer shows it or not.
    QHash<QString, OlderAnswer> olderAnswers_;
    // When the whole log went to a partner (its table) again within resendWhileMs, and to which run
    // of its log, oldest first.
    struct Resent {
        qint64 at = 0;
        QString run;
    };
    QHash<QString, std::vector<Resent>> resentAt_;
    QHash<QString, qint64> lastHeard_; // when a partner's (its table's) entry or acknowledgement came last
    // What this log held of each partner's log (its table) lately, oldest first: each change with
    // its time (-1: since before), the last one before quietMs ago and every one since.
    QHash<QString, std::vector<std::pair<qint64, LanMarks::Peer>>> peerHistory_;
    // The runs of each partner's log (its table) that it named answering this log's questions, each
    // once that answer was judged (JudgeAnswer), the latest last (a few).
    QHash<QString, QStringList> knownRuns_;

    bool refusedDirty_ = false;  // the views have not seen the latest refusals
    qint64 refusedShownAt_ = -1; // and they see them once a second at most
    std::shared_ptr<bool> alive_;
    int turnDepth_ = 0;
    ImportQueued lastImport_;
    LogEvents::Subscription within_, after_;
};

// For the import report: "The 12 imported QSOs are sent to the LAN partners S2, S3." (or why
// they are not); empty when there is no partner.
QString ImportQueuedText(const LanLink::ImportQueued &q);

// The refusals for the operator: "Dropped: " and the counts that are not 0 ("12 without the
// key, 3 from a wrong port, ..."); empty when nothing was dropped.
QString RefusedText(const Refusals &r);

// The mark a log keeps of a partner's sync table the operator removed (its name follows).
extern const QString kUnsynced;

// The program's link (the main window's), for the LAN windows; nullptr when there is none.
LanLink *CurrentLink();
void SetCurrentLink(LanLink *link);

} // namespace tarvik::lan
