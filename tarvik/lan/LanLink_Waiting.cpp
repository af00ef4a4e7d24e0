// Changes that wait: a partner's change whose stamp lies more than a day ahead of this station's
// clock is not taken now (the partner keeps it and sends it again), and a change of this log that
// a partner refuses stays queued and goes again; both operators hear which change waits and why.
#include "tarvik/lan/LanLink.h"

#include "framework/core/ShownText.h"

#include <algorithm>

namespace tarvik::lan {

namespace {

bool IsNumber(const QString &text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// "25 hours", "3 days": how far a stamp lies ahead of a clock.
QString Ahead(qint64 ms) {
    const qint64 hours = (std::max<qint64>(ms, 0) + 1800 * 1000) / (3600 * 1000); // rounded
    if (hours < 48)
        return hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    return QStringLiteral("%1 days").arg(hours / 24);
}

} // namespace

qint64 LanLink::StampsAhead(const ChangeStamp &s) {
    return std::max({s.stamp.clock, s.base.clock, s.note.clock, s.noteBase.clock});
}

QString LanLink::AheadMaker(const ChangeStamp &s) {
    const LanMarks::Stamp *most = &s.stamp;
    for (const LanMarks::Stamp *t : {&s.base, &s.note, &s.noteBase})
        if (t->clock > most->clock)
            most = t;
    return most->station;
}

void LanLink::NotTakenNow(const PendingEntry &e, const ChangeStamp &stamp, qint64 wall) {
    transport_.SendTo(e.ip, kReject, LaterAnswer(e.message.id, wall));
    const Member *m = FindMember(e.ip);
    const QString sender = m && !m->station.isEmpty() ? m->station : e.ip;
    const QString maker = AheadMaker(stamp);
    const bool passedOn =
        m && !m->station.isEmpty() && !maker.isEmpty() && maker.compare(m->station, Qt::CaseInsensitive) != 0;
    if (!passedOn) {
        ++outOfBounds_;
        RefusedMore();
    }
    // Once per partner until one of its changes is taken, and once per change whichever partner
    // brings it (a change goes on from station to station).
    const QString what = DescribeEntry(e.kind, e.message.value);
    if (laterTold_.contains(e.ip) || laterChanges_.contains(what))
        return;
    laterTold_.insert(e.ip);
    if (laterChanges_.size() >= kLaterChangesKept)
        laterChanges_.clear();
    laterChanges_.insert(what);
    const qint64 ahead = StampsAhead(stamp);
    if (passedOn)
        host_.Tell(QStringLiteral("The station '%1' at %2 passed on %3, a change of the station '%4', with a "
                                  "stamp %5 ahead of this station's clock, more than a day: it is not taken "
                                  "now; '%1' keeps it and sends it again. Is a clock of the team a day or "
                                  "more off?")
                       .arg(sender, e.ip, what, fw::ShownText(maker), Ahead(ahead - wall)));
    else
        host_.Tell(QStringLiteral("The station '%1' at %2 sent %3 with a stamp %4 ahead of this station's "
                                  "clock, more than a day: it is not taken now; that station keeps it and "
                                  "sends it again. Is a clock of the team a day or more off?")
                       .arg(sender, e.ip, what, Ahead(ahead - wall)));
}

// A build before stamps refuses every change that carries one but a QSO: from such a build (or one
// whose build is not known yet), the entry waits unsent until the partner runs this build (its
// pairing check tells which). A change the partner cannot take now (a stamp ahead of its clock) goes
// again after a while, until it is taken; one it cannot apply is set aside (SendQueue). The
// operator hears of each refused change once per partner.
void LanLink::PartnerRefused(Partner &p, Member &m, const QString &text) {
    const std::optional<Later> later = ParseLater(text);
    if (!later && !IsNumber(text))
        return;
    const QString id = later ? later->id : text;
    SendContext c = Context();
    if (!later && (!p.format || *p.format == PeerFormat::NoStamps)) {
        if (p.queue->Hold(c, id)) {
            if (p.format)
                RefusesStamps(p);
            else if (!m.unanswered.contains(kPairingCheck))
                AskPairingAgain(m);
        }
        Pump(p);
        return;
    }
    const auto e = later ? p.queue->Park(c, id) : p.queue->SetAside(c, id);
    if (e) {
        const auto kind = KindOfText(e->kind);
        const QString what = kind ? DescribeEntry(*kind, e->value) : e->kind;
        const QString told = p.info.table + QChar(0) + what;
        if (!waitTold_.contains(told)) {
            if (waitTold_.size() >= kLaterChangesKept)
                waitTold_.clear();
            waitTold_.insert(told);
            const auto stamp = ParseStamp(SplitStored(e->value).stamp);
            if (later && stamp)
                host_.Tell(
                    QStringLiteral("The station '%1' does not take %2 now: its stamp lies %3 ahead of "
                                   "that station's clock, more than a day (is a clock of the team a day "
                                   "or more off?). It stays queued here and is sent again until that "
                                   "station takes it.")
                        .arg(p.info.station, what, Ahead(StampsAhead(*stamp) - later->clock)));
            else
                host_.Tell(
                    QStringLiteral("The station '%1' does not take %2: that station cannot apply it. It "
                                   "stays queued here, set aside (it holds back nothing else), and goes "
                                   "again, less and less often, until that station takes it.")
                        .arg(p.info.station, what));
        }
    }
    Pump(p);
}

} // namespace tarvik::lan
