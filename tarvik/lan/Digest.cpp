#include "tarvik/lan/Digest.h"

#include "tarvik/lan/OlderIds.h"
#include "tarvik/logdb/LanMarks.h"

#include <QStringList>

namespace tarvik::lan {

namespace {

// FNV-1a over the texts, each ended by a code no text holds: the same on every station and build.
quint64 Hash(std::initializer_list<QString> texts) {
    quint64 h = 14695981039346656037ull;
    const auto add = [&h](char16_t c) {
        h ^= quint64(c);
        h *= 1099511628211ull;
    };
    for (const QString &t : texts) {
        for (const QChar c : t)
            add(c.unicode());
        add(0x1f);
    }
    return h;
}

} // namespace

QString DigestIdentity(const QString &uid, const QString &datetime, const QString &band, const QString &mode,
                       const QString &trcvr) {
    return IsDerivedUid(uid) ? RowUid(datetime, band, mode, trcvr) : uid;
}

int DigestPart(const QString &identity) {
    return int(Hash({identity}) % quint64(kDigestParts));
}

LanMarks::DigestTerm DigestTermOf(const LanMarks::KnownRow &r) {
    const QString identity = DigestIdentity(r.uid, r.datetime, r.band, r.mode, r.trcvr);
    return {DigestPart(identity), Hash({identity, r.stamp, r.noteStamp})};
}

std::optional<LanMarks::DigestTerm> TermOfState(const LanMarks::State &s) {
    if (s.row < 0 || s.deleted || IsDerivedUid(s.uid))
        return std::nullopt;
    return DigestTermOf(
        {s.uid, LanMarks::StampText(s.stamp), LanMarks::StampText(s.noteStamp), {}, {}, {}, {}});
}

bool PutState(fw::Database &db, const LanMarks::State &s) {
    return LanMarks::Put(db, s, TermOfState(s));
}

std::optional<int> CountDigest(fw::Database &db, int limit) {
    return LanMarks::CountTerms(db, limit, DigestTermOf);
}

std::optional<Digest> LogDigest(fw::Database &db) {
    const auto waiting = CountDigest(db, 0);
    if (!waiting || *waiting > 0)
        return std::nullopt;
    return LanMarks::DigestSums(db);
}

QString DigestText(const Digest &d) {
    QStringList parts;
    for (const quint64 v : d)
        parts << QString::number(v, 16);
    return parts.join(QLatin1Char(','));
}

std::optional<Digest> ParseDigest(const QString &text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != kDigestParts)
        return std::nullopt;
    Digest d;
    d.reserve(kDigestParts);
    for (const QString &p : parts) {
        bool ok = false;
        const quint64 v = p.toULongLong(&ok, 16);
        if (!ok || p.isEmpty() || p.size() > 16 || p.startsWith(QLatin1Char('+')) ||
            p.startsWith(QLatin1Char('-')))
            return std::nullopt;
        d.push_back(v);
    }
    return d;
}

} // namespace tarvik::lan
