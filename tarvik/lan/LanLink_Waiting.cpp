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
    if (const auto text = notices_.NotTakenNow(e.ip, sender, DescribeEntry(e.kind, e.message.value),
                                               passedOn ? std::optional(fw::ShownText(maker)) : std::nullopt,
                                               StampsAhead(stamp) - wall))
        host_.Tell(*text);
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
        const auto stamp = ParseStamp(SplitStored(e->value).stamp);
        if (const auto text = notices_.NotTakenThere(
                p.info.table, p.info.station, what,
                later && stamp ? std::optional(StampsAhead(*stamp) - later->clock) : std::nullopt))
            host_.Tell(*text);
    }
    Pump(p);
}

} // namespace tarvik::lan
