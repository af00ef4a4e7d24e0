#include "tarvik/lan/Digest.h"

#include "tarvik/lan/OlderIds.h"
#include "tarvik/logdb/LanMarks.h"

#include <QStringList>

#include <algorithm>
#include <cctype>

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

namespace {

std::optional<quint64> Hex(const QString &p) {
    const auto digit = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    if (p.isEmpty() || p.size() > 16 || !std::all_of(p.begin(), p.end(), digit))
        return std::nullopt;
    bool ok = false;
    const quint64 v = p.toULongLong(&ok, 16);
    return ok ? std::optional(v) : std::nullopt;
}

} // namespace

QString PartTermsText(const PartTerms &t) {
    QStringList terms;
    terms.reserve(qsizetype(t.terms.size()));
    for (const quint64 v : t.terms)
        terms << QString::number(v, 16);
    return QString::number(t.part) + QLatin1Char(t.answer ? '=' : ':') + terms.join(QLatin1Char(','));
}

std::optional<PartTerms> ParsePartTerms(const QString &text) {
    qsizetype colon = 0;
    while (colon < text.size() && text.at(colon).isDigit())
        ++colon;
    if (colon < 1 || colon > 2 || colon >= text.size() ||
        (text.at(colon) != QLatin1Char(':') && text.at(colon) != QLatin1Char('=')))
        return std::nullopt;
    bool ok = false;
    PartTerms out;
    out.answer = text.at(colon) == QLatin1Char('=');
    out.part = text.left(colon).toInt(&ok);
    if (!ok || out.part < 0 || out.part >= kDigestParts)
        return std::nullopt;
    const QString rest = text.mid(colon + 1);
    if (rest.isEmpty())
        return out;
    const QStringList terms = rest.split(QLatin1Char(','));
    if (terms.size() > kMostTerms)
        return std::nullopt;
    out.terms.reserve(size_t(terms.size()));
    for (const QString &p : terms) {
        const auto v = Hex(p);
        if (!v)
            return std::nullopt;
        out.terms.push_back(*v);
    }
    return out;
}

} // namespace tarvik::lan
