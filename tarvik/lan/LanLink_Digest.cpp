// Partners compare what they hold: while nothing is on its way between this log and a partner, the
// log's digest (Digest.h) goes to it now and then, and the partner's is compared with this log's
// (while they are unlike in many parts, every second). A part that
// differs alike twice in a row (nothing changed at either end meanwhile: no change of a third
// station on its way) is what one of them took that the other lacks: this log sends the partner
// what it holds of that part, and the partner, comparing in turn, sends what it holds. Each keeps
// the greater stamps, so both end alike. A part goes to a partner at most once in resendWhileMs,
// and not again while the digests stay as they were when it went (what this log holds there does
// not change the partner's log).
// A digest unlike this log's in many parts (a station that joined late, or a forgery) is answered
// one part at a time at first: once the partner's next digest shows that part alike and the others
// as they were, the digest is the partner's own (no forger knows what this log's parts hold), and
// every part that differs goes at once, at the link's pace. What goes again otherwise (parts of
// digests not shown to be the partner's, or the whole log after its log was put back) comes out of
// one budget (ResendBudget), so whatever a forger sends in a partner's name, the link carries it only
// a share of the time.
// The log keeps the digest's sums as its rows change; rows that wait to be counted (a log an older
// build kept, an import) are counted a piece at a time between other work, and meanwhile no digest
// goes or is compared.
#include "tarvik/lan/LanLink.h"

#include "tarvik/lan/Digest.h"

#include <algorithm>
#include <cmath>

namespace tarvik::lan {

bool LanLink::QuietWith(const Partner &p) const {
    // Entries the partner refused hold back nothing: the digests go while only they wait.
    return p.format && *p.format != PeerFormat::NoStamps && p.queue->Unsettled() == 0 &&
           p.queue->InFlight() == 0 && pending_.empty() && !applying_;
}

std::optional<Digest> LanLink::OwnDigest(fw::Database &db) {
    if (const auto v = LanMarks::VersionOf(db); v && digest_.version == *v)
        return digest_.parts;
    const auto waiting = CountDigest(db, kCountedWithChange);
    if (waiting && *waiting > 0)
        CatchUp();
    std::optional<Digest> d = waiting && *waiting == 0 ? LogDigest(db) : std::nullopt;
    if (d)
        if (const auto v = LanMarks::VersionOf(db))
            digest_ = {*v, *d};
    return d;
}

void LanLink::CatchUp() {
    if (digestCatchUpAt_ < 0)
        digestCatchUpAt_ = Now();
}

void LanLink::CountWaiting(qint64 now) {
    if (digestCatchUpAt_ < 0 || now < digestCatchUpAt_)
        return;
    fw::Database *db = host_.Log();
    const auto waiting = db ? CountDigest(*db, kCatchUpRows) : std::nullopt;
    // A log that cannot be written now is tried again a while later.
    digestCatchUpAt_ = !waiting ? now + settings_.digestMs : *waiting > 0 ? now + kCatchUpEveryMs : -1;
}

void LanLink::SendDigests(qint64 now) {
    fw::Database *db = host_.Log();
    std::optional<Digest> digest;
    for (Partner &p : partners_) {
        if (p.digestAt < 0 || now < p.digestAt)
            continue;
        p.digestAt = now + settings_.digestMs;
        if (!db || !QuietWith(p))
            continue;
        if (!digest && !(digest = OwnDigest(*db)))
            return;
        SendDigest(p, *digest, now);
    }
}

void LanLink::SendDigest(Partner &p, const Digest &d, qint64 now) {
    transport_.SendTo(p.info.ip, kDigest, DigestText(d));
    p.digestSent = d;
    p.digestAt = now + settings_.digestMs;
}

void LanLink::ResentTaken(Partner &p) {
    if (!p.digestSoon || p.queue->Unsettled() > 0 || p.queue->InFlight() > 0)
        return;
    p.digestSoon = false;
    p.digestAt = Now();
}

namespace {

// The partner's digest shows the parts of the probe alike with this log's, and every other part that
// differed then as it was (or alike now): it took what went, and the digest is its own.
bool Mended(const std::vector<int> &parts, const Digest &was, const Digest &mineThen, const Digest &theirs,
            const Digest &mine) {
    for (const int i : parts)
        if (theirs[size_t(i)] != mine[size_t(i)] || was[size_t(i)] == theirs[size_t(i)])
            return false;
    for (int j = 0; j < kDigestParts; ++j) {
        if (std::find(parts.begin(), parts.end(), j) != parts.end() || was[size_t(j)] == mineThen[size_t(j)])
            continue;
        if (theirs[size_t(j)] != was[size_t(j)] && theirs[size_t(j)] != mine[size_t(j)])
            return false;
    }
    return true;
}

} // namespace

void LanLink::CompareDigest(Member &m, const QString &text) {
    Partner *p = FindPartner(m.ip);
    fw::Database *db = host_.Log();
    const auto theirs = ParseDigest(text);
    if (!p && theirs && !m.station.isEmpty()) { // it holds this log as its partner
        if (AskedToSync(m.ip))
            RepeatSyncRequest(m.ip); // its answer to this station's request was lost
        else
            AskLostPairing(m);
    }
    if (!p || !db || !theirs || !QuietWith(*p))
        return;
    const auto mine = OwnDigest(*db);
    if (!mine)
        return;
    const qint64 now = Now();
    // Unlike this log's in many parts (it joined late, or its log was put back from an old copy):
    // the two compare every second, not every digestMs, until they are alike; and when this log
    // took something since its digest last went (what went to it again), this log's goes back at
    // once, so that the partner sees what it took.
    int unlike = 0;
    for (int i = 0; i < kDigestParts; ++i)
        unlike += (*theirs)[size_t(i)] != (*mine)[size_t(i)] ? 1 : 0;
    if (unlike > kDigestParts / 4) {
        if (*mine != p->digestSent)
            SendDigest(*p, *mine, now);
        p->digestAt = std::min(p->digestAt, now + kDigestAnswerMs);
    }
    bool own = false; // the digest is the partner's own: it took the parts of the probe
    if (p->probe) {
        own = Mended(p->probe->parts, p->probe->theirs, p->probe->mine, *theirs, *mine);
        const bool probeAlike = std::all_of(p->probe->parts.begin(), p->probe->parts.end(), [&](int i) {
            return (*theirs)[size_t(i)] == (*mine)[size_t(i)];
        });
        if (own || probeAlike || now - p->probe->at >= settings_.resendWhileMs)
            p->probe.reset();
    }
    std::vector<int> due; // parts that differed twice alike and may go
    // Few parts unlike (a change on its way, or one that reached one station only): the terms of such
    // a part go, and only what differs comes back; to a partner of an earlier build, the first time.
    const bool few = unlike <= kDigestParts / 4;
    for (int i = 0; i < kDigestParts; ++i) {
        const std::pair<quint64, quint64> parts{(*mine)[size_t(i)], (*theirs)[size_t(i)]};
        if (parts.first == parts.second) {
            p->differed.erase(i);
            continue;
        }
        const auto was = p->differed.find(i);
        if (was == p->differed.end()) {
            p->differed[i].parts = parts;
            continue;
        }
        Partner::Differed &d = was->second;
        const bool again = d.parts == parts;
        d.parts = parts;
        if (!again)
            continue;
        if (few && (p->takesTerms || d.termsAt < 0)) {
            // Terms that went a while ago while the parts stayed as they were went unanswered (lost
            // on the way, or the answer was): the part goes whole too, so that a lossy link costs no
            // more than one round of them.
            const bool unanswered =
                d.termsAt >= 0 && parts == d.termsSent && now - d.termsAt >= kTermsAgainMs;
            if (d.termsAt < 0 || parts != d.termsSent || now - d.termsAt >= kTermsAgainMs) {
                d.termsAt = now;
                d.termsSent = parts;
                SendTerms(*p, i, false);
            }
            if (!unanswered)
                continue;
        }
        if (parts != d.sent && (d.sentAt < 0 || now - d.sentAt >= settings_.resendWhileMs))
            due.push_back(i);
    }
    if (due.empty() || (!own && !MayResend(*p, now)))
        return;
    // A digest unlike this log's in many parts (more than a quarter) says little of what the partner
    // lacks (a forgery says nothing), until the partner's next shows that it took what went: it is
    // answered one part at a time then, the part sent longest ago first, and the next only once that
    // one went and the digests were compared again.
    if (!own && due.size() > size_t(kDigestParts / 4)) {
        const auto longestAgo = std::min_element(due.begin(), due.end(), [p](int a, int b) {
            return p->differed[a].sentAt < p->differed[b].sentAt;
        });
        due = {*longestAgo};
        p->probe = Partner::Probe{due, *theirs, *mine, now};
    }
    QSet<int> send;
    for (const int i : due) {
        Partner::Differed &d = p->differed[i];
        d.sentAt = now;
        d.sent = d.parts;
        send.insert(i);
    }
    const int queued = QueueAllAgain(p->info.table, false, &send);
    if (queued > 0) {
        if (!own) // what the partner's own digest asks for goes at the link's pace
            SpendResend(*p, queued, now);
        p->digestSoon = p->probe.has_value(); // its next digest tells whether it took them
        Kick(*p);
    }
}

void LanLink::SendTerms(Partner &p, int part, bool answer) {
    fw::Database *db = host_.Log();
    const auto rows = db ? LanMarks::RowsOfPart(*db, part) : std::nullopt;
    if (!rows || rows->size() > size_t(kMostTerms))
        return; // a part too big for its terms goes whole when it differs again
    PartTerms t{part, answer, {}};
    t.terms.reserve(rows->size());
    for (const LanMarks::CountedRow &r : *rows)
        t.terms.push_back(r.term);
    transport_.SendTo(p.info.ip, kPartTerms, PartTermsText(t));
}

// The partner's terms of a part: this log sends what it holds there that they lack (a QSO, or its
// later values), but what is on its way to it from the QSO's maker, with the part's deletions and
// waiting changes. The terms of this log's part go
// back once when the two differ, so that the partner does the same.
void LanLink::CompareTerms(Member &m, const QString &text) {
    Partner *p = FindPartner(m.ip);
    fw::Database *db = host_.Log();
    const auto theirs = ParsePartTerms(text);
    if (!p || !db || !theirs)
        return;
    p->takesTerms = true;
    // What is on its way goes first (the digests tell what differs then); a log that may be older
    // than what it acknowledged is judged by its answer first (it gets all of this log then).
    if (!QuietWith(*p) || olderAnswers_.contains(p->info.table))
        return;
    const auto rows = LanMarks::RowsOfPart(*db, theirs->part);
    if (!rows)
        return;
    const qint64 now = Now();
    const QSet<quint64> held(theirs->terms.begin(), theirs->terms.end());
    QSet<quint64> mine;
    std::vector<std::int64_t> send;
    for (const LanMarks::CountedRow &r : *rows) {
        mine.insert(r.term);
        if (!held.contains(r.term) && !OnItsWay(r.uid, p->info.station, now))
            send.push_back(r.row);
    }
    const bool lacks = std::any_of(held.begin(), held.end(), [&](quint64 t) { return !mine.contains(t); });
    if (!theirs->answer && (lacks || !send.empty()))
        SendTerms(*p, theirs->part, true);
    if ((send.empty() && !lacks) || !MayResend(*p, now))
        return;
    const QSet<int> part{theirs->part};
    const int queued = QueueAllAgain(p->info.table, false, &part, &send);
    if (queued > 0) {
        SpendResend(*p, queued, now);
        Kick(*p);
    }
}

bool LanLink::OnItsWay(const QString &uid, const QString &to, qint64 now) const {
    const auto it = fromMaker_.constFind(uid);
    return it != fromMaker_.constEnd() && now - it->first < kOnItsWayMs &&
           it->second.compare(to, Qt::CaseInsensitive) != 0;
}

void LanLink::TookFromMaker(const QString &uid, const QString &maker, qint64 now) {
    if (fromMaker_.size() >= 4096) // a while's worth: what is older is on its way no more
        fromMaker_.removeIf([&](const auto &e) { return now - e.value().first >= kOnItsWayMs; });
    if (fromMaker_.size() < 4096)
        fromMaker_.insert(uid, {now, maker});
}

bool LanLink::MayResend(Partner &p, qint64 now) {
    return p.resends.Take(now, settings_.resendPerSecond, settings_.resendPerSecond * kResendBurstSeconds, 0);
}

void LanLink::SpendResend(Partner &p, int entries, qint64 now) {
    p.resends.Take(now, settings_.resendPerSecond, settings_.resendPerSecond * kResendBurstSeconds, entries);
}

qint64 LanLink::ResendAgainAt(const Partner &p) const {
    return p.resends.left > 0 || settings_.resendPerSecond <= 0
               ? Now()
               : p.resends.at + qint64(std::ceil((1 - p.resends.left) * 1000.0 / settings_.resendPerSecond));
}

} // namespace tarvik::lan
