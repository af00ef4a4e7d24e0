// Call sign + date -> country under the country editor's rules (see DXCC.h, Rules).

#include "common/country/DXCC.h"
#include "common/country/Stringfunktionen.h"

namespace DXCC {

namespace {

bool Is(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number in plain form reads back as the same text: 5 and 12 yes, 05 no.
bool PlainNumber(const QString &s) {
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (!IsDigit(c))
            return false;
    return s.size() == 1 || s.at(0) != QLatin1Char('0');
}

// The part of the working call that carries the prefix.
QString Base(const QString &working) {
    const int slash = working.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return working;
    const QString left = working.left(slash);
    const QString right = working.mid(slash + 1);
    static const char *const kMarks[] = {"AM", "M", "A", "MM", "P", "QRP", "B"};
    QString base;
    bool mark = false;
    for (const char *m : kMarks)
        mark = mark || right == QLatin1String(m);
    if (mark || PlainNumber(right))
        base = left;
    else
        base = right.size() < left.size() ? right : left;
    return base.isEmpty() ? working : base;
}

// Longest leading part of the base first; at least four lengths are tried.
QString PrefixSearch(const QString &base, const QString &date) {
    for (int n = std::max<int>(4, int(base.size())); n >= 1; --n) {
        const QString k = SearchForPrefix(base.left(n), date);
        if (!k.isEmpty())
            return k;
    }
    return QString();
}

// Call area of a Russian base: the second character when it is a digit, else the value
// of the third (0 when it is none).
int RussianArea(const QString &base) {
    if (base.size() >= 2 && IsDigit(base.at(1)))
        return base.at(1).unicode() - '0';
    if (base.size() >= 3 && IsDigit(base.at(2)))
        return base.at(2).unicode() - '0';
    return 0;
}

// The editor's Russian default locators end in the sub-square "II".
QString EditorSquare(const QString &locator) {
    return Stringfunktionen::UnRight(locator, 2) + QStringLiteral("II");
}

void Adjust(Country &r, const QString &working) {
    if (Is(r.DXCC, "TA")) {
        if (GetNumber(working) == 1)
            r.Cnt = QStringLiteral("Eu");
    } else if (Is(r.DXCC, "VE")) {
        r.Zone = GetVECQ(working);
        r.ITU = GetVEITU(working);
        r.Locator = GetVELocator(working);
    } else if (Is(r.DXCC, "W")) {
        r.Zone = GetWCQ(working);
        r.ITU = GetWITU(working);
        r.Locator = GetWLocator(working);
    } else if (Is(r.DXCC, "VK")) {
        r.Zone = GetVKCQ(working);
        r.ITU = GetVKITU(working);
    } else if (Is(r.DXCC, "UA9")) {
        r.Zone = GetUA9CQ(working);
        r.ITU = GetUA9ITU(working);
        r.Locator = EditorSquare(GetUA9Locator(r.ITU));
    } else if (Is(r.DXCC, "UA")) {
        r.ITU = GetUAITU(working);
        r.Locator = EditorSquare(GetUALocator(r.ITU));
    }
}

Country EditorResolve(const QString &callIn, const QString &sqlDate, QString *missingEntity) {
    const QString d = sqlDate.left(10);
    const QString call = callIn.trimmed().toUpper();
    if (call.endsWith(QLatin1String("/MM")) || !DXCCBaseValid || call.isEmpty())
        return UnknownCountry();

    QString working = call;
    QString key = SearchForFullCall(call, d);
    if (key.isEmpty()) {
        if (call.endsWith(QLatin1String("/M")) || call.endsWith(QLatin1String("/P")))
            working = Stringfunktionen::UnRight(call, 2);
        const QString base = Base(working);
        key = PrefixSearch(base, d);
        if (key.isEmpty() && d.left(4).toInt() <= 1978)
            key = PrefixSearch(base, QStringLiteral("1978-01-01"));
        if (Is(key, "UA")) {
            const int area = RussianArea(base);
            if (area == 0 || area >= 7)
                key = QStringLiteral("UA9");
        }
    }

    Country r;
    if (!key.isEmpty()) {
        r = SearchForDXCC(key);
        if (r.DXCC.isEmpty() && missingEntity)
            *missingEntity = key;
    }
    Adjust(r, working);
    if (r.DXCC.isEmpty()) {
        const Country u = UnknownCountry();
        r.DXCC = u.DXCC;
        r.Cnt = u.Cnt;
        r.Cntry = u.Cntry;
    }
    return r;
}

} // namespace

Country GetDXCC(const QString &call, const QString &sqlDate, QString *missingEntity) {
    if (missingEntity)
        missingEntity->clear();
    if (CurrentRules() != Rules::Editor)
        return GetDXCC(call, sqlDate);
    return EditorResolve(call, sqlDate, missingEntity);
}

} // namespace DXCC
