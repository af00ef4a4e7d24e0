// Call sign + date -> country, zones, continent and locator.

#include "common/country/ContestTypes.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "common/country/Stringfunktionen.h"

#include <algorithm>

namespace DXCC {

namespace {

bool Is(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A plain number: reads back as the same text (4 yes, 04 no).
bool PlainNumber(const QString &s, int *value) {
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (!IsDigit(c))
            return false;
    if (s.size() > 1 && s.at(0) == QLatin1Char('0'))
        return false;
    *value = s.toInt();
    return true;
}

// European (UA) or Asiatic (UA9) Russia from the area digit.
QString RussiaByArea(int area, const QString &part, const QString &d) {
    if (area == 0 || area == 8 || area == 9) {
        const QString l = GetFirstSuffix(part).toUpper();
        if ((l == QLatin1String("F") || l == QLatin1String("G") || l == QLatin1String("X")) && area == 9 &&
            d >= QLatin1String("2011-05-01"))
            return QStringLiteral("UA");
        return QStringLiteral("UA9");
    }
    return QStringLiteral("UA");
}

// Maritime mobile: MM after the call, also before other marks (DL1ABC/MM/P).
bool MaritimeMobile(const QString &call) {
    const QStringList parts = call.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i] == QLatin1String("MM"))
            return true;
    return false;
}

// Zones, continent and locator by the call-area rules of a few large entities. `call` is the
// text that gives the call area.
void RefineByCallArea(Country &r, const QString &call) {
    if (Is(r.DXCC, "TA") && GetNumber(call) == 1) {
        r.Cnt = QStringLiteral("Eu");
        if (tarvik::ContestCaps(CountryEnv::Env().ContestIdx()).europeanTurkey)
            r.DXCC = QStringLiteral("TA1");
    }
    if (Is(r.DXCC, "VE")) {
        r.Zone = GetVECQ(call);
        r.ITU = GetVEITU(call);
        r.Locator = GetVELocator(call);
    }
    if (Is(r.DXCC, "W")) {
        r.Zone = GetWCQ(call);
        r.ITU = GetWITU(call);
        r.Locator = GetWLocator(call);
    }
    if (Is(r.DXCC, "VK")) {
        r.Zone = GetVKCQ(call);
        r.ITU = GetVKITU(call);
    }
    if (Is(r.DXCC, "UA9")) {
        r.Zone = GetUA9CQ(call);
        r.ITU = GetUA9ITU(call);
        r.Locator = GetUA9Locator(r.ITU);
    }
    if (Is(r.DXCC, "UA")) {
        r.ITU = GetUAITU(call);
        r.Locator = GetUALocator(r.ITU);
    }
}

// The call with its first digit run from the second character on replaced by the area
// digit; unchanged when it has none.
QString InArea(const QString &call, int digit) {
    qsizetype from = 1;
    while (from < call.size() && !IsDigit(call.at(from)))
        ++from;
    if (from >= call.size())
        return call;
    qsizetype to = from;
    while (to < call.size() && IsDigit(call.at(to)))
        ++to;
    return call.left(from) + QString::number(digit) + call.mid(to);
}

// The longest leading part of text that is a prefix row valid on d; empty when none.
QString LongestPrefix(const QString &text, const QString &d) {
    for (qsizetype n = text.size(); n >= 1; --n)
        if (!SearchForPrefix(text.left(n), d).isEmpty())
            return text.left(n);
    return QString();
}

// The zones the country file gives the call itself (also without its trailing marks), else
// those of the prefix row that placed it; only when they belong to the entity found.
void ApplyZoneOverride(Country &r, const QString &call, const QString &zonePrefix) {
    if (r.DXCC.isEmpty())
        return;
    ZoneOverride z;
    bool found = false;
    for (QString c = call; !found && !c.isEmpty(); c = WithoutLastMark(c))
        found = CallZones(c, r.DXCC, &z);
    if (!found && !zonePrefix.isEmpty())
        found = PrefixZones(zonePrefix, r.DXCC, &z);
    if (found) {
        r.Zone = z.zone;
        r.ITU = z.itu;
    }
}

} // namespace

Country GetDXCC(const QString &callIn, const QString &sqlDate) {
    if (CurrentRules() == Rules::Editor)
        return GetDXCC(callIn, sqlDate, nullptr);
    const QString d = sqlDate.left(10);
    QString call = callIn.trimmed().toUpper();

    // Maritime mobile counts for no country.
    if (MaritimeMobile(call))
        return UnknownCountry();
    if (!DXCCBaseValid || call.isEmpty())
        return UnknownCountry();

    // A full call as typed, else without its trailing marks (AL7V/P finds AL7V).
    QString k;
    for (QString c = call; k.isEmpty() && !c.isEmpty(); c = WithoutLastMark(c))
        k = SearchForFullCall(c, d);
    const bool byFullCall = !k.isEmpty();
    call = WithOneSlash(call);
    // The text the call-area rules read: the call (with several "/" parts reduced to one;
    // when not found as a full call also after the /M and /P cut; with any digit suffix), or
    // the designator with a digit that decided the country (DL1ABC/W6 lies in call area 6,
    // K4ABC/WY in call area 4).
    QString areaCall = call;
    // The prefix row whose zones the call takes, when it was placed by a prefix.
    QString zonePrefix;

    if (!byFullCall) {
        if (call.endsWith(QLatin1String("/M")) || call.endsWith(QLatin1String("/P")))
            call = Stringfunktionen::UnRight(call, 2);
        areaCall = call;

        // The part that carries the prefix.
        bool digitSuffix = false;
        int suffixDigit = 0;
        QString part = call;
        const int slash = call.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const QString left = call.left(slash);
            const QString right = call.mid(slash + 1);
            if (IsOperatingMark(right)) {
                part = left;
            } else if (PlainNumber(right, &suffixDigit)) {
                part = left;
                digitSuffix = true;
            } else {
                part = right.size() < left.size() ? right : left;
                if (std::any_of(part.begin(), part.end(), IsDigit))
                    areaCall = part;
            }
            if (part.isEmpty())
                part = call;
        }

        // Longest prefix first.
        for (int n = part.size(); n >= 1 && k.isEmpty(); --n) {
            k = SearchForPrefix(part.left(n), d);
            if (!k.isEmpty())
                zonePrefix = part.left(n);
        }
        // With an area digit the zones are those of the prefix the call has in that area
        // (K0ABC/6 as K6ABC).
        if (!k.isEmpty() && digitSuffix)
            zonePrefix = LongestPrefix(InArea(part, suffixDigit), d);

        if (!k.isEmpty() && digitSuffix) {
            if (Is(k, "KL7") || Is(k, "KH6")) {
                k = QStringLiteral("W");
            } else if (Is(k, "EA6") || Is(k, "EA8") || Is(k, "EA9")) {
                k = QStringLiteral("EA");
            } else if (Is(k, "SV") || Is(k, "SV5") || Is(k, "SV9")) {
                k = suffixDigit == 5   ? QStringLiteral("SV5")
                    : suffixDigit == 9 ? QStringLiteral("SV9")
                                       : QStringLiteral("SV");
            }
        }

        // European or Asiatic Russia: by the area digit of the call, or by the
        // digit suffix when the call has one (RA3ABC/9 is in Asia, RA9ABC/3 in Europe).
        if (Is(k, "UA") || Is(k, "UA9")) {
            int area = 0;
            if (digitSuffix) {
                area = suffixDigit;
            } else if (part.size() >= 2 && IsDigit(part.at(1))) {
                area = part.at(1).unicode() - '0';
            } else if (part.size() >= 3 && IsDigit(part.at(2))) {
                area = part.at(2).unicode() - '0';
            }
            k = RussiaByArea(area, part, d);
        }
    }

    Country r;
    if (!k.isEmpty())
        r = SearchForDXCC(k);
    RefineByCallArea(r, areaCall);
    ApplyZoneOverride(r, callIn.trimmed().toUpper(), zonePrefix);

    if (r.DXCC.isEmpty()) {
        const Country u = UnknownCountry();
        r.Cntry = u.Cntry;
        r.DXCC = u.DXCC;
        r.Cnt = u.Cnt;
    }
    return r;
}

Country GetDXCC(const QString &call, const QDate &date) {
    return GetDXCC(call, date.toString(QStringLiteral("yyyy-MM-dd")));
}

Country GetDXCC(const QString &call, const QDateTime &dateTime) {
    return GetDXCC(call, dateTime.date().toString(QStringLiteral("yyyy-MM-dd")));
}

Country GetDXCC(const QString &call, const fw::Date &date) {
    return GetDXCC(call, date.SQLDate());
}

} // namespace DXCC
