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
    const QString sender = SenderName(e.ip);
    const QString maker = AheadMaker(stamp);
    const bool passedOn =
        sender != e.ip && !maker.isEmpty() && maker.compare(sender, Qt::CaseInsensitive) != 0;
    if (!passedOn) {
        ++outOfBounds_;
        RefusedMore();
    }
    // Counted into one notice per member, with the count of its changes not taken now.
    notices_.NotTakenNow(e.ip, sender, ChangeKey(e.kind, e.message), DescribeEntry(e.kind, e.message.value),
                         passedOn ? std::optional(fw::ShownText(maker)) : std::nullopt,
                         StampsAhead(stamp) - wall, Now());
}

QString LanLink::ChangeKey(EntryKind kind, const QueueMessage &q) {
    QStringList f{KindText(kind), q.value};
    if (const auto c = ParseStamp(q.stamp)) {
        f << c->uid;
        for (const LanMarks::Stamp *t : {&c->stamp, &c->base, &c->note, &c->noteBase})
            f << QString::number(t->clock) << t->station << t->run;
    }
    return f.join(QChar(0));
}

void LanLink::TellRefusing(Partner &p, std::optional<LanNotices::Cause> cause, const QString &latest,
                           std::optional<qint64> aheadMs) {
    using C = LanNotices::Cause;
    const int apart = p.queue->RefusedChanges(true), now = p.queue->RefusedChanges(false);
    const qint64 at = Now();
    notices_.NotTakenThere(p.info.table, p.info.station, C::CannotApply, apart,
                           cause == C::CannotApply ? latest : QString(), std::nullopt, at);
    notices_.NotTakenThere(p.info.table, p.info.station, C::NotNow, now,
                           cause == C::NotNow ? latest : QString(),
                           cause == C::NotNow ? aheadMs : std::nullopt, at);
    RefusedMore(); // the LAN window lists what waits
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
            else if (!m.join.Unanswered(kPairingCheck))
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
        // Counted into one notice per partner and cause, with the count of what waits for it.
        if (later)
            TellRefusing(p, LanNotices::Cause::NotNow, what,
                         stamp ? std::optional(StampsAhead(*stamp) - later->clock) : std::nullopt);
        else
            TellRefusing(p, LanNotices::Cause::CannotApply, what);
    }
    Pump(p);
}

} // namespace tarvik::lan
