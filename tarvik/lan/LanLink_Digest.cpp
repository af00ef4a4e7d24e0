// Partners compare what they hold: while nothing is on its way between this log and a partner, the
// log's digest (Digest.h) goes to it now and then, and the partner's is compared with this log's.
// A part that differs alike twice in a row (nothing changed at either end meanwhile: no change of
// a third station on its way) is what one of them took that the other lacks: this log sends the
// partner what it holds of that part, and the partner, comparing in turn, sends what it holds.
// Each keeps the greater stamps, so both end alike. A part goes to a partner at most once in
// resendWhileMs, and not again while the digests stay as they were when it went (what this log holds
// there does not change the partner's log). What goes again to a partner (parts, or the whole log
// after its log was put back) comes out of one budget (ResendBudget), so whatever a forger sends
// in a partner's name, the link carries it only a share of the time.
// The log keeps the digest's sums as its rows change; rows that wait to be counted (a log an older
// build kept, an import) are counted a piece at a time between other work, and meanwhile no digest
// goes or is compared.
#include "tarvik/lan/LanLink.h"

#include "tarvik/lan/Digest.h"

#include <algorithm>
#include <cmath>

namespace tarvik::lan {

bool LanLink::QuietWith(const Partner &p) const {
    return p.format && *p.format != PeerFormat::NoStamps && p.queue->Pending() == 0 &&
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
        transport_.SendTo(p.info.ip, kDigest, DigestText(*digest));
    }
}

void LanLink::CompareDigest(Member &m, const QString &text) {
    Partner *p = FindPartner(m.ip);
    fw::Database *db = host_.Log();
    const auto theirs = ParseDigest(text);
    if (!p && theirs)
        AskLostPairing(m); // it holds this log as its partner
    if (!p || !db || !theirs || !QuietWith(*p))
        return;
    const auto mine = OwnDigest(*db);
    if (!mine)
        return;
    const qint64 now = Now();
    std::vector<int> due; // parts that differed twice alike and may go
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
        if (again && parts != d.sent && (d.sentAt < 0 || now - d.sentAt >= settings_.resendWhileMs))
            due.push_back(i);
    }
    if (due.empty() || !MayResend(*p, now))
        return;
    // A digest unlike this log's in many parts (more than a quarter) says little of what the partner
    // lacks (a forgery says nothing): it is answered one part at a time, the part sent longest ago
    // first, and the next only once that one went and the digests were compared again.
    if (due.size() > size_t(kDigestParts / 4)) {
        const auto longestAgo = std::min_element(due.begin(), due.end(), [p](int a, int b) {
            return p->differed[a].sentAt < p->differed[b].sentAt;
        });
        due = {*longestAgo};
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
        SpendResend(*p, queued, now);
        Kick(*p);
    }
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
