// Call-area rules: the area digit and first suffix letter of a call, and the
// zone and locator tables of the USA, Canada, Australia and Russia.
// Pure functions, free of the framework (the country-file generator uses them).

#include "common/country/DXCC.h"

namespace DXCC {

namespace {

// Derives zones and locators from the area digit and, for Russia, the first suffix letter of a
// call. GetNumber and GetFirstSuffix read those by position, and the country functions turn them
// into table rows or fixed values. For Russia the locator depends on the ITU zone, so GetUA9ITU or
// GetUAITU has to run before the matching locator function. Nothing here keeps state or checks
// that the call belongs to the country asked about.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsLetter(QChar c) {
    const QChar u = c.toUpper();
    return u >= QLatin1Char('A') && u <= QLatin1Char('Z');
}

// Upper-case first suffix letter as a char, 0 when there is none.
char SuffixLetter(const QString &call) {
    const QString s = GetFirstSuffix(call).toUpper();
    if (s.isEmpty())
        return 0;
    const QChar c = s.at(0);
    return c.unicode() < 128 ? static_cast<char>(c.unicode()) : 0;
}

// A letter of 0, meaning no usable suffix letter, is in no set, so the caller goes on to its
// default.
bool In(char c, const char *set) {
    if (c == 0)
        return false;
    for (const char *p = set; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

struct AreaRow {
    qint32 cq;
    qint32 itu;
    const char *locator;
};

// Indexed by area digit: a call in area 6 gets CQ 3, ITU 6 and CM98HF. Row 0 also serves calls
// without a digit, since GetNumber gives 0 for both.
const AreaRow kW[10] = {
    {4, 7, "EM08AA"}, {5, 8, "FN65AA"}, {5, 8, "FN20PS"}, {5, 8, "FM19MA"}, {5, 8, "EM85AA"},
    {4, 7, "EM12PO"}, {3, 6, "CM98HF"}, {3, 6, "DM39MA"}, {4, 8, "EN82MA"}, {4, 8, "EN62MA"},
};

struct VePrefixRow {
    const char *prefix;
    AreaRow row;
};

// These prefixes are tested before the digit, which alone would mislead: VY1AB would take row 1 of
// kVe (5, 9) instead of 1, 2.
const VePrefixRow kVePrefixes[] = {
    {"VO1", {5, 9, "GN28RX"}}, {"VO2", {2, 9, "FO93PO"}}, {"VY0", {1, 4, "EP14FL"}},
    {"VY1", {1, 2, "CP23SP"}}, {"VY2", {5, 9, "FN89NK"}},
};

const AreaRow kVe[10] = {
    {99, 0, "EO22QD"}, {5, 9, "FN84FO"}, {5, 4, "FN35EL"}, {4, 4, "EO70BK"}, {4, 3, "EO13JL"},
    {4, 3, "DO61RX"},  {4, 2, "DO33HJ"}, {3, 2, "CO81HU"}, {1, 2, "CP74KG"}, {5, 9, "FN65QV"},
};

const AreaRow &WRow(const QString &call) {
    return kW[GetNumber(call) % 10];
}

const AreaRow &VeRow(const QString &call) {
    const QString head = call.left(3).toUpper();
    for (const auto &p : kVePrefixes)
        if (head == QLatin1String(p.prefix))
            return p.row;
    return kVe[GetNumber(call) % 10];
}

} // namespace

// The order of the tests sets the priority. A single digit after a final slash wins, so K4ABC/6
// gives 6. Then comes the second character (K4ABC gives 4), then the third (VE3ABC gives 3). A
// digit in first place is not counted.
qint32 GetNumber(const QString &call) {
    const int n = call.size();
    if (n == 0)
        return 0;
    const QChar last = call.at(n - 1);
    if (IsDigit(last) && n >= 2 && call.at(n - 2) == QLatin1Char('/'))
        return last.unicode() - '0';
    if (n >= 2 && IsDigit(call.at(1)))
        return call.at(1).unicode() - '0';
    // With a one-letter designator the third character starts the other call, so W/4X1AB gives 0
    // and not 4.
    if (n >= 2 && call.at(1) == QLatin1Char('/'))
        return 0;
    if (n >= 3 && IsDigit(call.at(2)))
        return call.at(2).unicode() - '0';
    return 0;
}

QString GetFirstSuffix(const QString &call) {
    if (call.size() >= 3 && IsLetter(call.at(2)))
        return call.mid(2, 1);
    // When the third character is no letter, the fourth is taken unchecked: UA9XYZ gives "X". A
    // call of three characters or fewer gives an empty string.
    return call.mid(3, 1);
}

qint32 GetWCQ(const QString &call) {
    return WRow(call).cq;
}
qint32 GetWITU(const QString &call) {
    return WRow(call).itu;
}
QString GetWLocator(const QString &call) {
    return QLatin1String(WRow(call).locator);
}

qint32 GetVECQ(const QString &call) {
    return VeRow(call).cq;
}
qint32 GetVEITU(const QString &call) {
    return VeRow(call).itu;
}
QString GetVELocator(const QString &call) {
    return QLatin1String(VeRow(call).locator);
}

qint32 GetVKCQ(const QString &call) {
    const int d = GetNumber(call);
    return (d == 6 || d == 8) ? 29 : 30;
}

// Area 8 differs from the default in both zones: VK8AB has CQ 29 here and ITU 55, while VK2AB has
// 30 and 59.
qint32 GetVKITU(const QString &call) {
    const int d = GetNumber(call);
    if (d == 4 || d == 8)
        return 55;
    if (d == 6)
        return 58;
    return 59;
}

// The digit is tested first because the same letter means different zones in different areas:
// UA0YAB gives 23, UA9YAB gives 18. In area 8 the letter does not count.
qint32 GetUA9CQ(const QString &call) {
    const int d = GetNumber(call);
    const char l = SuffixLetter(call);
    if (d == 8)
        return 18;
    if (d == 0) {
        if (In(l, "ABHOPSTUVW"))
            return 18;
        if (l == 'Y')
            return 23;
        return 19;
    }
    if (In(l, "HIOPUVYZ"))
        return 18;
    if (In(l, "SW"))
        return 16;
    return 17;
}

qint32 GetUA9ITU(const QString &call) {
    const int d = GetNumber(call);
    const char l = SuffixLetter(call);
    if (d == 8)
        return l == 'T' ? 32 : 33;
    if (d == 0) {
        if (In(l, "ABOPQRSTWY"))
            return 32;
        if (In(l, "CEFLMN"))
            return 34;
        if (In(l, "DJUV"))
            return 33;
        if (l == 'H')
            return 22;
        if (l == 'I')
            return 24;
        if (l == 'K')
            return 26;
        if (l == 'X')
            return 25;
        if (l == 'Z')
            return 35;
        // Reached in area 0 by the letter G or by no usable letter. GetUA9Locator has no case for
        // 99 and then returns NO15LL.
        return 99;
    }
    if (In(l, "JK"))
        return 21;
    if (In(l, "OPUVYZ"))
        return 31;
    if (l == 'X')
        return 20;
    return 30;
}

QString GetUA9Locator(qint32 itu) {
    const char *square = "NO15";
    switch (itu) {
    case 20:
        square = "LP51";
        break;
    case 21:
        square = "MP80";
        break;
    case 22:
        square = "OP04";
        break;
    case 23:
        square = "PP42";
        break;
    case 24:
        square = "QP14";
        break;
    case 25:
        square = "RP01";
        break;
    case 26:
        square = "RP84";
        break;
    case 30:
        square = "LO84";
        break;
    case 31:
        square = "NO15";
        break;
    case 32:
        square = "OO22";
        break;
    case 33:
        square = "OO62";
        break;
    case 34:
        square = "PN78";
        break;
    case 35:
        square = "QO93";
        break;
    default:
        break;
    }
    // The result has six characters. The editor rules cut the last two and put their own ending
    // there, so this ending must stay two characters long.
    return QLatin1String(square) + QLatin1String("LL");
}

qint32 GetUAITU(const QString &call) {
    const int d = GetNumber(call);
    const char l = SuffixLetter(call);
    if (d == 1) {
        if (In(l, "NOYZ"))
            return 19;
        if (l == 'P')
            return 20;
    }
    // Area 1 calls with other letters also come through here and end at 29. RA4HAB gives 30, RA4AB
    // gives 29.
    if (d == 4 && In(l, "HINOPQRW"))
        return 30;
    return 29;
}

QString GetUALocator(qint32 itu) {
    // Starting value for zones without a case of their own below.
    const char *square = "KO85";
    switch (itu) {
    case 19:
        square = "KP71";
        break;
    case 29:
        square = "LP67";
        break;
    case 30:
        square = "LO66";
        break;
    default:
        break;
    }
    return QLatin1String(square) + QLatin1String("LL");
}

} // namespace DXCC
