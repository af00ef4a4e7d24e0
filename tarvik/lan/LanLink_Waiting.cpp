// Changes that wait: a partner's change whose stamp lies more than a day ahead of this station's
// clock is not taken now (the partner keeps it and sends it again), and a change of this log that
// a partner refuses stays queued and goes again; both operators hear which change waits and why.
#include "tarvik/lan/LanLink.h"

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

void LanLink::NotTakenNow(const PendingEntry &e, qint64 ahead, qint64 wall) {
    transport_.SendTo(e.ip, kReject, LaterAnswer(e.message.id, wall));
    ++outOfBounds_;
    RefusedMore();
    if (laterTold_.contains(e.ip))
        return;
    laterTold_.insert(e.ip);
    const Member *m = FindMember(e.ip);
    host_.Tell(QStringLiteral("The station '%1' at %2 sent %3 with a stamp %4 ahead of this station's clock, "
                              "more than a day: it is not taken now; that station keeps it and sends it "
                              "again. Is a clock of the team a day or more off?")
                   .arg(m && !m->station.isEmpty() ? m->station : e.ip, e.ip,
                        DescribeEntry(e.kind, e.message.value), Ahead(ahead - wall)));
}

// A build before stamps refuses every change that carries one but a QSO: from such a build (or one
// whose build is not known yet), the entry waits unsent until the partner runs this build (its
// pairing check tells which). Otherwise the entry goes again after a while, until it is taken.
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
    } else if (const auto e = p.queue->Park(c, id); e && !waitTold_.contains(p.info.table)) {
        waitTold_.insert(p.info.table);
        const auto kind = KindOfText(e->kind);
        const QString what = kind ? DescribeEntry(*kind, e->value) : e->kind;
        const auto stamp = ParseStamp(SplitStored(e->value).stamp);
        const QString why =
            later && stamp
                ? QStringLiteral(
                      "its stamp lies %1 ahead of that station's clock, more than a day (is a clock "
                      "of the team a day or more off?)")
                      .arg(Ahead(StampsAhead(*stamp) - later->clock))
                : QStringLiteral("that station cannot apply it");
        host_.Tell(
            QStringLiteral("The station '%1' does not take %2 now: %3. It stays queued here and is sent "
                           "again until that station takes it.")
                .arg(p.info.station, what, why));
    }
    Pump(p);
}

} // namespace tarvik::lan
