// The LAN link's notices and questions to the operator, and what decides whether one is told now.
#include "tarvik/lan/LanNotices.h"

#include <algorithm>

namespace tarvik::lan {

namespace {

// "25 hours", "3 days": how far a stamp lies ahead of a clock.
QString Ahead(qint64 ms) {
    // Adding half an hour before the integer division rounds to the nearest hour: 90 minutes is
    // 5,400,000 ms, with 1,800,000 added 7,200,000, which gives 2 hours. A negative distance
    // counts as zero, so the text reads "0 hours" and not a negative number.
    const qint64 hours = (std::max<qint64>(ms, 0) + 1800 * 1000) / (3600 * 1000); // rounded
    if (hours < 48)
        return hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    // Days are cut off, not rounded: 71 hours read as "2 days", 72 as "3 days". As hours were
    // rounded first, 47 and a half hours already come here as 48.
    return QStringLiteral("%1 days").arg(hours / 24);
}

// Used together with TheyAre in one sentence, both with the same n, so that noun and verb agree: 1
// gives "1 QSO" and "it is", 3 gives "3 QSOs" and "they are".
QString Qsos(int n) {
    return n == 1 ? QStringLiteral("1 QSO") : QStringLiteral("%1 QSOs").arg(n);
}

QString TheyAre(int n) {
    return n == 1 ? QStringLiteral("it is") : QStringLiteral("they are");
}

} // namespace

// ---- told now, or not ----------------------------------------------------------------------

bool LanNotices::Once(QSet<QString> &told, const QString &key) {
    // A key stays in its set until a caller removes it, and that removal is what lets the same
    // notice be told again: TakesAgain, RunsThisBuild and Heard do so for their sets.
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

// Lets one text through per quiet time and counts the others. The text of a held report is not
// kept; its number is added to the next report that passes.
std::optional<QString> LanNotices::Report(const QString &text, qint64 now) {
    // A negative lastReportAt_ means that nothing was told yet, so the first report passes
    // whatever the clock reads.
    if (lastReportAt_ >= 0 && now - lastReportAt_ < reportQuietMs_) {
        ++reportsHeld_;
        return std::nullopt;
    }
    // Held reports leave this time alone, so a steady stream still gets one through per quiet
    // time. With a quiet time of 60 s, reports at 0, 20, 40 and 60 s give the first as it is, then
    // the fourth with "2 more LAN reports" below it.
    lastReportAt_ = now;
    QString shown = text;
    if (reportsHeld_ > 0)
        shown += QStringLiteral("\n(%1 more LAN reports since the last one.)").arg(reportsHeld_);
    // Cleared after the number went into the text, so the next told report counts from zero.
    reportsHeld_ = 0;
    return shown;
}

std::optional<QString> LanNotices::OutOfBounds(const QString &ip, const QString &sender,
                                               const QString &what) {
    // The key is the address alone: a second malformed entry from it is not told, even if it is of
    // another kind, which the text announces with "all else that comes so".
    if (!Once(boundsTold_, ip))
        return std::nullopt;
    return OutOfBoundsText(sender, ip, what);
}

// ---- counted -----------------------------------------------------------------------------

void LanNotices::Count(const QString &key, Counted &c, qint64 now) {
    // c lies inside counted_, so the erase ends its life: callers must not touch their reference
    // once Count has returned.
    if (c.count <= 0) {
        counted_.erase(key); // all taken: told anew when one is refused again
        return;
    }
    // A notice already planned keeps its time. Moving it with each new change would let a steady
    // stream put it off without end; what comes meanwhile is in the text anyway, as Due builds it
    // from the count of that moment.
    if (c.dueAt >= 0)
        return;
    // The first notice waits gatherMs_, so that a burst becomes one text. A later one needs a
    // count above the last one told, and comes at the earliest quietMs_ after it: with 3 told, a
    // count of 3 or less plans nothing, while 5 plans one notice for all 5.
    if (c.told == 0)
        c.dueAt = now + gatherMs_;
    else if (c.count > c.told)
        c.dueAt = std::max(now, c.toldAt + quietMs_);
}

// The count comes ready from the partner's queue, unlike the member notices, which count keys
// themselves. TellRefusing calls this for both causes each time, so a cause whose count fell to
// zero loses its entry through Count.
void LanNotices::NotTakenThere(const QString &table, const QString &station, Cause cause, int count,
                               const QString &latest, std::optional<qint64> aheadMs, qint64 now) {
    // All counted notices share one map; the first word keeps "there", "now" and "applied" apart,
    // and the zero characters keep neighbouring parts from running into each other. The station
    // name is not part of the key, so a partner with a new name keeps its entry.
    const QString key = QStringLiteral("there") + QChar(0) + table + QChar(0) +
                        (cause == Cause::NotNow ? QStringLiteral("now") : QStringLiteral("apply"));
    auto it = counted_.find(key);
    if (it == counted_.end()) {
        // Nothing waits and nothing was counted: an entry made here would be erased by Count at
        // once.
        if (count <= 0)
            return;
        it = counted_.emplace(key, Counted{}).first;
        // The number is given once, when the entry is made, and Due sorts by it, so notices that
        // fall due together come in the order their entries began.
        it->second.order = ++counts_;
    }
    Counted &c = it->second;
    c.kind = Counted::Kind::There;
    c.station = station;
    c.count = count;
    // An empty text means that the refusal just heard had the other cause; the change named
    // earlier for this cause stays.
    if (!latest.isEmpty())
        c.latest = latest;
    // A NotNow entry has a value from here on, zero at the least, because the text functions pick
    // their wording by whether one is there. A call without a distance keeps the old one; a new
    // distance replaces it, even a smaller one.
    if (cause == Cause::NotNow)
        c.aheadMs = aheadMs.value_or(c.aheadMs.value_or(0));
    Count(key, c, now);
}

// Finds or makes the entry k and counts the change in it by its key. The reference points into
// counted_ and holds until the entry is erased, which the caller's following call of Count may do.
LanNotices::Counted &LanNotices::MemberChange(const QString &k, Counted::Kind kind, const QString &ip,
                                              const QString &sender, const QString &key,
                                              const QString &what) {
    auto it = counted_.find(k);
    if (it == counted_.end()) {
        it = counted_.emplace(k, Counted{}).first;
        it->second.order = ++counts_;
    }
    Counted &c = it->second;
    c.kind = kind;
    c.station = sender;
    c.ip = ip;
    c.latest = what;
    // A change sent again has the same key and is not counted twice: keys A, B, A give a count of
    // 2. Once kChangesKept keys are held, a further new one only sets more, which bounds the
    // memory one member can take; the text then says "or more".
    if (!c.keys.contains(key)) {
        if (c.keys.size() < kChangesKept)
            c.keys.insert(key);
        else
            c.more = true;
    }
    c.count = int(c.keys.size());
    return c;
}

// One entry per address gathers the changes that wait at that member. The key must be built the
// same way as the one later given to Taken, or the change cannot be struck off.
void LanNotices::NotTakenNow(const QString &ip, const QString &sender, const QString &key,
                             const QString &what, const std::optional<QString> &maker, qint64 aheadMs,
                             qint64 now) {
    const QString k = QStringLiteral("now") + QChar(0) + ip;
    Counted &c = MemberChange(k, Counted::Kind::Now, ip, sender, key, what);
    // Overwritten even with no value, since the maker belongs to the latest change, which
    // MemberChange has just replaced too.
    c.maker = maker;
    // The largest distance is kept, as the counted text says "up to": 30 hours followed by 26
    // stays at 30.
    c.aheadMs = std::max(c.aheadMs.value_or(0), aheadMs);
    Count(k, c, now);
}

// Strikes a change off the "now" entry of its sender; what is counted under "applied" is not
// touched.
void LanNotices::Taken(const QString &ip, const QString &key) {
    const QString k = QStringLiteral("now") + QChar(0) + ip;
    const auto it = counted_.find(k);
    // remove returns false for a key that is not held, so a change that was not counted leaves the
    // entry as it is.
    if (it == counted_.end() || !it->second.keys.remove(key))
        return;
    // Only the count falls, not told or dueAt. A notice already planned is judged again in Due,
    // against the lower count.
    it->second.count = int(it->second.keys.size());
    // With more set, some changes were counted without their keys, so an empty set does not prove
    // that all were taken, and the entry stays.
    if (it->second.count == 0 && !it->second.more)
        counted_.erase(it);
}

void LanNotices::NotApplied(const QString &ip, const QString &sender, const QString &key, const QString &what,
                            const QString &reason, qint64 now) {
    // The reason is part of the key, so one member's changes that fail for different reasons get a
    // notice each, with its own count.
    const QString k = QStringLiteral("applied") + QChar(0) + ip + QChar(0) + reason;
    Counted &c = MemberChange(k, Counted::Kind::Applied, ip, sender, key, what);
    c.reason = reason;
    Count(k, c, now);
}

// Gives the texts whose time has come and marks them as told, so the caller must show what it
// gets: a second call at the same time returns none of them.
std::vector<QString> LanNotices::Due(qint64 now) {
    std::vector<std::pair<qint64, QString>> due;
    for (auto &[key, c] : counted_) {
        if (c.dueAt < 0 || now < c.dueAt)
            continue;
        // Cleared before the test below, so that an entry which tells nothing now can still be
        // planned again by Count.
        c.dueAt = -1;
        // With 3 told, a fourth change plans a notice; if one of them is taken before it falls
        // due, the count is 3 again and there is nothing new to tell.
        if (c.count <= c.told)
            continue; // it shrank meanwhile
        // Count measures growth against told and the quiet time from toldAt, so both are set for
        // each notice handed out.
        c.told = c.count;
        c.toldAt = now;
        due.push_back({c.order, TextOf(c)});
    }
    // The map is walked in its own order, which says nothing about which entry came first. The
    // numbers are unique, so there are no ties.
    std::sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QString> out;
    for (auto &d : due)
        out.push_back(std::move(d.second));
    return out;
}

// The earliest planned time, or -1 when nothing is planned, so a caller has to test for a negative
// value before it waits for that time.
qint64 LanNotices::DueAt() const {
    qint64 at = -1;
    for (const auto &[key, c] : counted_)
        if (c.dueAt >= 0 && (at < 0 || c.dueAt < at))
            at = c.dueAt;
    return at;
}

QString LanNotices::TextOf(const Counted &c) const {
    switch (c.kind) {
    case Counted::Kind::There:
        // The exact count is known here, so there is no "or more" case as there is for the two
        // kinds below.
        return c.count == 1 ? NotTakenThereText(c.station, c.latest, c.aheadMs)
                            : NotTakenThereCountText(c.station, c.count, c.latest, c.aheadMs);
    case Counted::Kind::Now:
        // A count of 1 with more set can stand for several changes, as when Taken struck off the
        // other keys; the counted text then says "1 or more changes" where the single one would
        // claim too little.
        return c.count == 1 && !c.more
                   ? NotTakenNowText(c.station, c.ip, c.latest, c.maker, c.aheadMs.value_or(0))
                   : NotTakenNowCountText(c.station, c.ip, c.count, c.more, c.latest, c.maker,
                                          c.aheadMs.value_or(0));
    case Counted::Kind::Applied:
        return c.count == 1 && !c.more ? NotAppliedText(c.latest, c.station, c.reason)
                                       : NotAppliedCountText(c.station, c.count, c.more, c.latest, c.reason);
    }
    return {};
}

std::optional<QString> LanNotices::NameInUse(const QString &ip, const QString &station) {
    // Lower case makes "Alfa" and "ALFA" one name for this check, while the text shows the name as
    // it was given. The same name at another address is told on its own.
    if (!Once(nameTold_, ip + QChar(0) + station.toLower()))
        return std::nullopt;
    return NameInUseText(station);
}

std::optional<QString> LanNotices::OverCap(const QString &who, int most) {
    if (!Once(overCapTold_, who))
        return std::nullopt;
    return OverCapText(who, most);
}

std::optional<QString> LanNotices::Rejected(const QString &ip, const QString &table, const QString &station,
                                            const QString &log) {
    // TakesAgain removes this very key, so the two must build it alike.
    if (!Once(rejectTold_, ip + QLatin1Char('|') + table))
        return std::nullopt;
    return RejectedText(station, log, ip);
}

std::optional<QString> LanNotices::TakesAgain(const QString &ip, const QString &table, const QString &station,
                                              const QString &log) {
    // remove is true only if a refusal was told before, so the operator does not hear that a
    // partner takes data again without having heard that it did not. It also lets the next refusal
    // be told.
    if (!rejectTold_.remove(ip + QLatin1Char('|') + table))
        return std::nullopt;
    return TakesAgainText(station, log, ip);
}

std::optional<QString> LanNotices::OlderBuild(const QString &table, const QString &station,
                                              const QString &ip) {
    // Keyed by the partner's table, so a new address alone does not bring the notice again.
    if (!Once(olderBuildTold_, table))
        return std::nullopt;
    return OlderBuildText(station, ip);
}

QString LanNotices::RunsThisBuild(const QString &table, const QString &station, int queued) {
    // Forgets the older-build notice, so a partner that goes back to an older build is reported
    // again. The text itself is not held back here: each call returns one.
    olderBuildTold_.remove(table);
    return RunsThisBuildText(station, queued);
}

std::optional<QString> LanNotices::Silent(const QString &table, const QString &station, const QString &log,
                                          qint64 minutes, int waiting) {
    // One notice per silence: further calls give nothing until Heard removes the table.
    if (!Once(silentTold_, table))
        return std::nullopt;
    return SilentText(station, log, minutes, waiting);
}

void LanNotices::Heard(const QString &table) {
    silentTold_.remove(table);
}

// Adds up over calls, starting from zero for a table not yet held, until LackedTold takes the sum.
void LanNotices::Lacked(const QString &table, int qsos) {
    lacked_[table] += qsos;
}

std::optional<QString> LanNotices::LackedTold(const QString &table, const QString &station,
                                              const QString &ip) {
    // value does not add an entry for an unknown table, as operator[] would.
    if (lacked_.value(table) <= 0)
        return std::nullopt;
    // take reads the sum and removes it in one step: after Lacked with 2 and then 3 this tells of
    // 5 QSOs, and the next call gives nothing.
    return LackedText(station, ip, lacked_.take(table));
}

// ---- the link ------------------------------------------------------------------------------

QString LanNotices::OlderLogText() {
    return QStringLiteral("This log was synced by an older version of the logger: its partners send it "
                          "what that version could not take, and the QSOs it stored are matched to "
                          "theirs.");
}

QString LanNotices::TablesNotMadeText(const QString &error) {
    return QStringLiteral("The LAN's tables cannot be made in the log: ") + error;
}

QString LanNotices::TwinsText(qsizetype count, const QString &first) {
    // The number goes in first and the QSO's text last, so a percent sign followed by a digit in
    // that text is not taken for a place to fill.
    return QStringLiteral("%1 QSOs were in the log twice, under both ids older versions of the logger gave "
                          "them; one copy of each is gone. The first: %2")
        .arg(count)
        .arg(first);
}

QString LanNotices::StaysOffText(const QString &error) {
    // The error comes first because "until then" points back to it: it has to name what must
    // change.
    return error + QStringLiteral("\nThe LAN stays off until then.");
}

QString LanNotices::ClockSetBackText() {
    return QStringLiteral("The LAN clock kept in this log lies 12 hours or more ahead of this station's "
                          "clock (or holds a number no clock has); its changes are stamped from the "
                          "stamps it holds and this station's clock again. Is the computer's clock "
                          "set right?");
}

QString LanNotices::NameInUseText(const QString &station) {
    // Joined with + and not through arg, so a name holding "%1" appears as it is.
    return QStringLiteral("Your station name '") + station +
           QStringLiteral("' is already used in the network!");
}

// ---- this log's changes --------------------------------------------------------------------

QString LanNotices::EntryDroppedText(const QString &why) {
    return QStringLiteral("A LAN entry was dropped: ") + why;
}

QString LanNotices::QueuesUnreadableText(const QString &error) {
    return QStringLiteral("The LAN queues cannot be read: ") + error;
}

QString LanNotices::DeletionNotNotedText(const QString &what, const QString &error) {
    // One arg call with both texts fills the places in a single pass, so a "%2" inside what is
    // left as it stands; two chained calls would replace it.
    return QStringLiteral("The LAN cannot note the deletion of %1: %2").arg(what, error);
}

QString LanNotices::ChangeNotNotedText(const QString &what, const QString &error) {
    return QStringLiteral("The LAN cannot note the change of %1: %2").arg(what, error);
}

QString LanNotices::NotQueuedText(const QString &tables, const QString &error) {
    return QStringLiteral("The change could not be queued for %1: %2").arg(tables, error);
}

QString LanNotices::LogUnreadableText(const QString &error) {
    return QStringLiteral("The log cannot be read: ") + error;
}

QString LanNotices::NotQueuedAgainText(const QString &error) {
    return QStringLiteral("The log could not be queued again: ") + error;
}

QString LanNotices::SilentText(const QString &station, const QString &log, qint64 minutes, int waiting) {
    // Noun and verb go in as one phrase for the last place: 1 gives "1 change is", 4 gives "4
    // changes are".
    return QStringLiteral("The station '%1' with the log '%2' has not been heard from for %3 minutes, and "
                          "%4 waiting for it. If it no longer runs under that name and log (renamed, or "
                          "its log replaced), remove it with Log > Do not sync Log; until then its changes "
                          "wait.")
        .arg(station, log)
        .arg(minutes)
        .arg(waiting == 1 ? QStringLiteral("1 change is") : QStringLiteral("%1 changes are").arg(waiting));
}

QString LanNotices::NotTakenThereCountText(const QString &station, int count, const QString &latest,
                                           std::optional<qint64> aheadMs) {
    // Whether a distance is there decides the cause told: with one, the partner's clock is behind
    // and the changes are simply sent again; without one, that station cannot apply them and they
    // are set aside. 93,600,000 ms read as "26 hours".
    if (aheadMs)
        return QStringLiteral("The station '%1' does not take %2 changes of this log now: its clock lies %3 "
                              "behind their stamps, more than a day (is a clock of the team a day or more "
                              "off?). They stay queued here and are sent again until that station takes "
                              "them; the LAN window lists them (the latest: %4).")
            .arg(station)
            .arg(count)
            .arg(Ahead(*aheadMs), latest);
    return QStringLiteral("The station '%1' does not take %2 changes of this log: that station cannot apply "
                          "them. They stay queued here, set aside (they hold back nothing else), and go "
                          "again, less and less often, until that station takes them; the LAN window "
                          "lists them (the latest: %3).")
        .arg(station)
        .arg(count)
        .arg(latest);
}

QString LanNotices::NotTakenThereText(const QString &station, const QString &what,
                                      std::optional<qint64> aheadMs) {
    // The same choice by aheadMs as in the counted text, worded for the one change that TextOf
    // names when the count is 1.
    if (aheadMs)
        return QStringLiteral("The station '%1' does not take %2 now: its stamp lies %3 ahead of "
                              "that station's clock, more than a day (is a clock of the team a day "
                              "or more off?). It stays queued here and is sent again until that "
                              "station takes it.")
            .arg(station, what, Ahead(*aheadMs));
    return QStringLiteral("The station '%1' does not take %2: that station cannot apply it. It "
                          "stays queued here, set aside (it holds back nothing else), and goes "
                          "again, less and less often, until that station takes it.")
        .arg(station, what);
}

// ---- pairing -------------------------------------------------------------------------------

QString LanNotices::HeldElsewhereText(const QString &station, const QString &log, const QString &held,
                                      const QString &ip) {
    return QStringLiteral("The station '%1' with the log '%2' syncs with this log at %3, not at %4.")
        .arg(station, log, held, ip);
}

QString LanNotices::SendAllQuestion() {
    return QStringLiteral("Send all logged QSOs?");
}

QString LanNotices::MovedQuestion(const QString &station, const QString &log, const QString &ip,
                                  const QString &before, bool stillAnswers) {
    // Either empty or a whole line with its own line break in front, so the question has no blank
    // line when the old address is silent.
    const QString still =
        stillAnswers ? QStringLiteral("\nThe station at %1 still answers.").arg(before) : QString();
    return QStringLiteral("The station '%1' with the log '%2' now answers from %3, not from %4.%5\n"
                          "Sync with the station at %3?")
        .arg(station, log, ip, before, still);
}

QString LanNotices::SentAgainText(const QString &station) {
    return QStringLiteral(
               "The log of the station '%1' is older than what it sent and acknowledged (was it put "
               "back from an older copy?). Every QSO this log holds is sent to it again.")
        .arg(station);
}

QString LanNotices::RunsThisBuildText(const QString &station, int queued) {
    // A part of a sentence, put in after a colon, hence the lower case. All three cases promise
    // the whole log once more; only the queued part differs, so 4 gives "the 4 changes queued for
    // it go to it".
    const QString what =
        queued == 0 ? QStringLiteral("every QSO of this log goes to it once more")
        : queued == 1
            ? QStringLiteral("the change queued for it goes to it, and every QSO of this log once more")
            : QStringLiteral("the %1 changes queued for it go to it, and every QSO of this log once more")
                  .arg(queued);
    return QStringLiteral("The station '%1' runs this version of the logger now: %2, so that its log matches "
                          "the QSOs the older version stored to them.")
        .arg(station, what);
}

QString LanNotices::OlderBuildText(const QString &station, const QString &ip) {
    return QStringLiteral("The station '%1' at %2 runs an older version of the logger: it takes the QSOs "
                          "logged here, but not their edits, deletions and notes. These wait here until "
                          "it runs this version; every station of a team should run the same one.")
        .arg(station, ip);
}

QString LanNotices::RejectedText(const QString &station, const QString &log, const QString &ip) {
    return QStringLiteral(
               "The station '%1' using the logfile '%2' at %3 did not take your sync data: it does "
               "not hold this log as its partner (its log put back from an older copy, or its operator "
               "did not pair it with this log again). What this log holds for it waits here until it "
               "takes it; Log > Sync with Log at either station pairs the two again.")
        .arg(station, log, ip);
}

QString LanNotices::TakesAgainText(const QString &station, const QString &log, const QString &ip) {
    return QStringLiteral("The station '%1' using the logfile '%2' at %3 takes your sync "
                          "data again: the two logs are paired.")
        .arg(station, log, ip);
}

QString LanNotices::SyncNotPossibleText() {
    return QStringLiteral("Sync not possible!");
}

QString LanNotices::SyncRefusedText(const QString &ip, const QString &station, const QString &log,
                                    const QString &held) {
    return QStringLiteral("The station at %1 asked to sync as '%2' with the log '%3', which this log syncs "
                          "with at %4. It was refused.")
        .arg(ip, station, log, held);
}

QString LanNotices::SyncQuestion(const QString &station, const QString &ip) {
    return QStringLiteral("The station '") + station + QStringLiteral("' at ") + ip +
           QStringLiteral(" wants to sync with your log");
}

QString LanNotices::LostPairingText(const QString &station, const QString &log, const QString &ip) {
    return QStringLiteral("The station '%1' with the log '%2' at %3 syncs with this log, but this log "
                          "did not hold it as its partner (was it put back from a copy taken before "
                          "they paired?). It holds the LAN key: the two sync again, and the QSOs "
                          "logged here go to it.")
        .arg(station, log, ip);
}

QString LanNotices::LostPairingQuestion(const QString &station, const QString &log, const QString &ip) {
    return QStringLiteral(
               "The station '%1' with the log '%2' at %3 syncs with this log, but this log does not "
               "hold it as its partner (was it put back from a copy taken before they paired?). Its "
               "changes wait at it. Sync with it again?")
        .arg(station, log, ip);
}

// ---- the partners' changes -----------------------------------------------------------------

QString LanNotices::OutOfBoundsText(const QString &sender, const QString &ip, const QString &what) {
    return QStringLiteral("The station '%1' at %2 sent %3 holding a number no log holds: it is refused "
                          "as malformed (and so is all else that comes so).")
        .arg(sender, ip, what);
}

QString LanNotices::LackedText(const QString &station, const QString &ip, int qsos) {
    return QStringLiteral("The station '%1' at %2 holds %3 logged at this station that this log "
                          "lacked (was it put back from an older copy?); %4 in the log again.")
        .arg(station, ip, Qsos(qsos), TheyAre(qsos));
}

QString LanNotices::RemovedHereText(const QString &station, const QString &ip, int qsos) {
    return QStringLiteral("The station '%1' at %2 holds %3 logged at this station that another "
                          "program removed from this log (a deletion goes to the partners only "
                          "when made in the logger); %4 in the log again.")
        .arg(station, ip, Qsos(qsos), TheyAre(qsos));
}

QString LanNotices::NoLogText() {
    return QStringLiteral("A LAN partner's changes wait: no log is open.");
}

QString LanNotices::NotAppliedText(const QString &what, const QString &station, const QString &reason) {
    return QStringLiteral("The change %1 from the station '%2' cannot be applied: %3.")
        .arg(what, station, reason);
}

QString LanNotices::NotStoredText(const QString &what, const QString &reason) {
    return QStringLiteral("The change %1 from the LAN was not stored: %2").arg(what, reason);
}

QString LanNotices::OverCapText(const QString &who, int most) {
    return QStringLiteral("The station '%1' sent more changes of QSOs this log does not hold than it "
                          "keeps (%2); its further ones wait at that station.")
        .arg(who)
        .arg(most);
}

QString LanNotices::NotTakenNowCountText(const QString &sender, const QString &ip, int count, bool more,
                                         const QString &latest, const std::optional<QString> &maker,
                                         qint64 aheadMs) {
    // With more set the count is a lower bound: 40 gives "40 or more changes", otherwise "40
    // changes".
    const QString changes =
        more ? QStringLiteral("%1 or more changes").arg(count) : QStringLiteral("%1 changes").arg(count);
    // Brings its own comma and follows the latest change directly, so without a maker nothing is
    // left over in the brackets. It speaks of that one change, not of all those counted.
    const QString of = maker ? QStringLiteral(", a change of the station '%1'").arg(*maker) : QString();
    return QStringLiteral(
               "The station '%1' at %2 sent %3 with stamps up to %4 ahead of this station's clock, "
               "more than a day: they are not taken now; that station keeps them and sends them "
               "again (the latest: %5%6). Is a clock of the team a day or more off?")
        .arg(sender, ip, changes, Ahead(aheadMs), latest, of);
}

QString LanNotices::NotAppliedCountText(const QString &station, int count, bool more, const QString &latest,
                                        const QString &reason) {
    const QString changes =
        more ? QStringLiteral("%1 or more changes").arg(count) : QStringLiteral("%1 changes").arg(count);
    return QStringLiteral("%1 from the station '%2' cannot be applied: %3. The latest: %4.")
        .arg(changes, station, reason, latest);
}

QString LanNotices::NotTakenNowText(const QString &sender, const QString &ip, const QString &what,
                                    const std::optional<QString> &maker, qint64 aheadMs) {
    // NotTakenNow in LanLink gives a maker when the sender only passed the change on; the text
    // then names both stations, since the clock that is off may be the maker's and not the
    // sender's.
    if (maker)
        return QStringLiteral("The station '%1' at %2 passed on %3, a change of the station '%4', with a "
                              "stamp %5 ahead of this station's clock, more than a day: it is not taken "
                              "now; '%1' keeps it and sends it again. Is a clock of the team a day or "
                              "more off?")
            .arg(sender, ip, what, *maker, Ahead(aheadMs));
    return QStringLiteral("The station '%1' at %2 sent %3 with a stamp %4 ahead of this station's "
                          "clock, more than a day: it is not taken now; that station keeps it and "
                          "sends it again. Is a clock of the team a day or more off?")
        .arg(sender, ip, what, Ahead(aheadMs));
}

} // namespace tarvik::lan
