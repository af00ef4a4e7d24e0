// The exchange, validity and point rules of a definition-file contest.
#include "tarvik/contest/PluginRules.h"

#include "tarvik/contest/QsoGate.h"

#include "common/country/DXCC.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace Plugin {

namespace {

// The position in this table is the band index used all over the contest code, from the
// allowed-band flags to the point groups, so entries must not be reordered. Entry 0 stands for an
// unknown band.
const char *const kBandWords[] = {"", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char *const kContinents[] = {"", "Eu", "NA", "SA", "Af", "As", "Oc", "An"};

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool SameAny(const QString &s, std::initializer_list<const char *> list) {
    return std::any_of(list.begin(), list.end(), [&](const char *x) { return Same(s, QLatin1String(x)); });
}

bool Listed(const QStringList &list, const QString &s) {
    return list.contains(s.trimmed(), Qt::CaseInsensitive);
}

// Result 0 means no known continent; callers use it directly as an index, so their continent
// arrays need an element 0 besides 1 to 7.
int ContinentIndex(const QString &cnt) {
    for (int i = 1; i <= 7; ++i)
        if (Same(cnt, QLatin1String(kContinents[i])))
            return i;
    return 0;
}

// The number a value begins with; 0 when it begins with no digit.
int LeadingNumber(const QString &value) {
    const QString t = value.trimmed();
    // Stopping at nine digits keeps toInt within the range of an int; a longer run is cut, not
    // turned into 0. "14 A" gives 14.
    int n = 0;
    while (n < t.size() && n < 9 && t[n] >= QLatin1Char('0') && t[n] <= QLatin1Char('9'))
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

bool IsTable(const Rules &r, const char *name) {
    return Same(r.MultiTableName, QLatin1String(name)) || Same(r.MultiTableTwoName, QLatin1String(name));
}

bool BothNotUsed(const Rules &r) {
    return Same(r.MultiTableName, QStringLiteral("Not used")) &&
           Same(r.MultiTableTwoName, QStringLiteral("Not used"));
}

bool InLists(const Rules &r, const QString &value) {
    // A list with fewer than two entries counts as no list at all, and then every value is
    // accepted.
    return r.ShortMultiList.size() < 2 || Listed(r.ShortMultiList, value);
}

// Band group of the point tables: 160, 80, 40, 20, 15, 10, 6 m give 1..7; the WARC bands
// keep their index, anything else 0.
int BandGroup(int band) {
    // 12m gives 8, outside the 1..7 that MakePoints accepts, so a QSO there gets no points from
    // either table.
    static const int kGroup[] = {0, 1, 2, 3, 4, 4, 6, 5, 8, 6, 7};
    return band >= 0 && band <= 10 ? kGroup[band] : 0;
}

// CW 1, digital 2, phone 3; 0 for an unknown mode.
int ModeGroup(const QString &mode) {
    if (Same(mode, QStringLiteral("CW")))
        return 1;
    if (SameAny(mode, {"RTTY", "BPSK", "HELL"}))
        return 2;
    if (SameAny(mode, {"SSB", "FM"}))
        return 3;
    return 0;
}

} // namespace

int BandIndex(const QString &band) {
    for (int i = 1; i <= 10; ++i)
        if (Same(band, QLatin1String(kBandWords[i])))
            return i;
    return 0;
}

QString BandWord(int index) {
    return index >= 1 && index <= 10 ? QString::fromLatin1(kBandWords[index]) : QString();
}

// The second trim matters when a cut lands on a blank: the first two characters of "5 NY" are "5
// ", which must be stored as "5" to compare equal with other values.
QString GetMulti(const Rules &r, const QString &exchange) {
    const QString t = exchange.trimmed();
    QString part;
    switch (r.WhichPartIsMulti) {
    case 1:
        part = t.left(1);
        break;
    case 2:
        part = t.left(2);
        break;
    case 3:
        part = t.right(1);
        break;
    case 4:
        part = t.right(2);
        break;
    case 5:
        // Without a blank lastIndexOf gives -1, so the cut starts at 0 and a single word is
        // returned whole.
        part = t.mid(t.lastIndexOf(QLatin1Char(' ')) + 1);
        break;
    case 6: {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        part = blank < 0 ? t : t.left(blank);
        break;
    }
    default:
        part = t;
        break;
    }
    return part.trimmed();
}

QString WhichPartIsState(const Rules &r, const QString &exchange) {
    const QString t = exchange.trimmed();
    switch (r.WhichPartOfNumIsState) {
    case 0:
        return t.left(2).trimmed();
    case 1:
        return t.right(2).trimmed();
    default:
        return t;
    }
}

QString GetNumMultiQuerry(const Rules &r) {
    const int part = r.WhichPartIsMulti;
    if (r.RxNumberType == 1 || r.RxNumberType == 3) {
        switch (part) {
        case 1:
            return QStringLiteral("substr(numrx,1,1)");
        case 2:
            return QStringLiteral("substr(numrx,1,2)");
        case 3:
            return QStringLiteral("substr(numrx,-1)");
        case 4:
            return QStringLiteral("substr(numrx,-2)");
        default:
            return QStringLiteral("numrx");
        }
    }
    // The serial number in front can vary in length, so only cuts counted from the end can be
    // written with a fixed substr. The empty string tells the caller that there is no such
    // expression.
    if (r.RxNumberType == 2) {
        if (part == 3)
            return QStringLiteral("substr(numrx,-1)");
        if (part == 4)
            return QStringLiteral("substr(numrx,-2)");
        return QString();
    }
    return QStringLiteral("numrx");
}

QString GetNumStateQuerry(const Rules &r) {
    const int part = r.WhichPartOfNumIsState;
    if ((r.RxNumberType == 1 || r.RxNumberType == 3) && part == 0)
        return QStringLiteral("substr(numrx,1,2)");
    if ((r.RxNumberType >= 1 && r.RxNumberType <= 3) && part == 1)
        return QStringLiteral("substr(numrx,-2)");
    return QStringLiteral("numrx");
}

bool CheckIfSerial(const QString &text) {
    const QString t = text.trimmed();
    return std::all_of(t.begin(), t.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A lone word is taken to be the serial number itself: "023 NY" gives "NY", while "023" gives the
// empty text.
QString AfterSerial(const QString &exchange) {
    const QString t = exchange.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : t.mid(blank + 1).trimmed();
}

QString ExchangeValue(const Rules &r, const QString &numrx) {
    // For "023 NY" with the first two characters as multiplier, the serial number has to go first:
    // the value is "NY", not "02". Settings 5 and 6 pick a word by its place in the whole
    // exchange, so they get the text uncut.
    if (r.RxNumberType == 2 && r.WhichPartIsMulti >= 0 && r.WhichPartIsMulti < 5)
        return GetMulti(r, AfterSerial(numrx));
    return GetMulti(r, numrx);
}

QString StateValue(const Rules &r, const QString &numrx) {
    return WhichPartIsState(r, r.RxNumberType == 2 ? AfterSerial(numrx) : numrx);
}

bool CheckSelDXCCasMulti1(const Rules &r, const QString &dxcc) {
    return !r.SelectedDXCCasMulti1 || Listed(r.DXCCsForM1, dxcc);
}

bool CheckSelDXCCasMulti2(const Rules &r, const QString &dxcc) {
    return !r.SelectedDXCCasMulti2 || Listed(r.DXCCsForM2, dxcc);
}

// True means that there is no objection to the value, not that the station may carry the
// multiplier. An entity outside the selected list therefore passes here; CheckSelDXCCasMulti1 and
// CheckSelDXCCasMulti2 answer the other question.
bool MultiIsValid(const Rules &r, const QString &value, int which, const QString &dxcc) {
    if (r.MultiNotInListIsValid)
        return true;
    if (which == 1) {
        if (!CheckSelDXCCasMulti1(r, dxcc))
            return true;
        // An empty value escapes the test under both report kinds, since CheckIfSerial takes it
        // for a serial number. StatesExtraM1 forces the test whatever the kind.
        const bool tested = (Same(r.Multi1, QStringLiteral("rprt")) && !value.isEmpty()) ||
                            (Same(r.Multi1, QStringLiteral("rprtnotserial")) && !CheckIfSerial(value)) ||
                            r.StatesExtraM1;
        if (!tested || BothNotUsed(r))
            return true;
        // Either table may hold the zones, and a number in range is accepted at once. Anything
        // else is still looked up in the list.
        const int n = LeadingNumber(value);
        if (IsTable(r, "CQ zones (internal)") && n >= 1 && n <= tarvik::kLastCqZone)
            return true;
        if (IsTable(r, "ITU zones (internal)") && n >= 1 && n <= tarvik::kLastItuZone)
            return true;
        return InLists(r, value);
    }
    if (which == 2) {
        if (!CheckSelDXCCasMulti2(r, dxcc) || !r.StatesExtraM2 || BothNotUsed(r))
            return true;
        // Only W and VE stations are held to the list for the second multiplier; every other
        // entity passes.
        if (!SameAny(dxcc.trimmed(), {"W", "VE"}))
            return true;
        return InLists(r, value);
    }
    return false;
}

bool MultiIsValidForM1(const Rules &r, const QString &value) {
    if (!r.M1usesList1Only)
        return true;
    const QString v = value.trimmed();
    // List1Max is the last position of the first list, itself included: with 49, positions 0 to 49
    // are valid. The first match decides, so a value found in both lists counts as one of the
    // first.
    for (qsizetype at = 0; at < r.ShortMultiList.size(); ++at)
        if (Same(r.ShortMultiList[at], v))
            return at <= r.List1Max;
    return false;
}

QString CallAreaValue(const Rules &r, const QString &dxcc, const QString &call) {
    const QString code = dxcc.trimmed();
    // The empty test has to come before back(), which needs at least one character. A code such as
    // "UA9" already ends in its digit and is returned unchanged, while a listed "W" gets the
    // number of the call appended.
    if (code.isEmpty() || !Listed(r.UsedCallAreas, code) || code.back().isDigit())
        return code;
    return code + QString::number(DXCC::GetNumber(call.trimmed()));
}

bool IsPortable(const QString &call) {
    // Each suffix needs its own test: a call ending in "/MM" does not end in "/M".
    const QString c = call.trimmed().toUpper();
    return c.endsWith(QLatin1String("/P")) || c.endsWith(QLatin1String("/M")) ||
           c.endsWith(QLatin1String("/MM")) || c.endsWith(QLatin1String("/AM"));
}

// The tests run from mode to band to station, and the first refusal ends them. A mode count other
// than 1 or 2 sets no limit on the mode.
bool CheckIfQSOisAllowed(const Rules &r, const QSO &q, bool fullCheck, const QString &currentMode) {
    if (r.NumberOfModes == 1) {
        if (!currentMode.isEmpty() && !Same(q.Mode, currentMode))
            return false;
    } else if (r.NumberOfModes == 2) {
        if (!SameAny(q.Mode, {"CW", "SSB", "FM"}))
            return false;
    }
    // An unknown band has index 0, so entry 0 of the array decides about it.
    if (!r.AllowedBands[BandIndex(q.Band)])
        return false;
    switch (r.AllowedQSOsMode) {
    case 1:
        return r.AllowedConts[ContinentIndex(q.Cnt)];
    case 2:
        return Listed(r.AllowedDXCCs, q.DXCC);
    case 3:
        // Without fullCheck the portable rule is passed over, so a call that lacks its suffix is
        // not refused. MakePoints asks with fullCheck, and there the suffix is required.
        return !fullCheck || IsPortable(q.Callsign);
    default:
        return true;
    }
}

std::int64_t MakePoints(const Rules &r, const tarvik::ContestContext &own, const QSO &q) {
    if (q.NumRX.isEmpty() && !r.ValidIfNoRxNum)
        return 0;
    if (Same(q.doubble, QStringLiteral("double")))
        return 0;
    if (!CheckIfQSOisAllowed(r, q, true))
        return 0;
    const int band = BandGroup(BandIndex(q.Band));
    const int mode = ModeGroup(q.Mode);
    // The entity is compared before the continent, because a station of the own entity would
    // usually match the continent too and land in the wrong block of the table.
    const int relation = Same(q.DXCC, own.MyDXCC) ? 1 : Same(q.Cnt, own.MyCnt) ? 2 : 3;

    // Row 0 means no points. It remains for an unknown point rule, and for an unknown mode when
    // points go by mode.
    int row = 0;
    switch (r.PointRules) {
    case 0:
        row = 2;
        break;
    case 1:
        row = mode;
        break;
    case 2:
        row = IsPortable(q.Callsign) ? 3 : 1;
        break;
    default:
        break;
    }
    std::int64_t points = 0;
    // The table is flat and starts at 1: seven band groups to a row, three rows to a relation. A
    // 20m SSB QSO by mode with another continent has band 4, row 3 and relation 3, so it reads 4 +
    // 14 + 42 = 60. The highest index is 63.
    if (row > 0 && band >= 1 && band <= 7)
        points = r.Points[band + 7 * (row - 1) + 21 * (relation - 1)];

    // The exception replaces the points found above and is not added to them, so it can also lower
    // them to 0.
    bool exception = false;
    switch (r.DiffPointMode) {
    case 1:
        exception = r.DiffConts[ContinentIndex(q.Cnt)];
        break;
    case 2:
        exception = Listed(r.DiffDXCC, q.DXCC);
        break;
    case 3:
        // Only "/M" counts here, unlike IsPortable, which also takes "/P", "/MM" and "/AM".
        exception = q.Callsign.trimmed().toUpper().endsWith(QLatin1String("/M"));
        break;
    default:
        break;
    }
    if (exception) {
        // Any rule but "by mode" takes the middle row, as rule 0 does.
        const int diffRow = r.DiffPointRules == 1 ? mode : 2;
        // This table has no relation blocks, only three rows of seven. On 15m with the middle row
        // the index is 5 + 7 = 12.
        points = diffRow > 0 && band >= 1 && band <= 7 ? r.DiffPoints[band + 7 * (diffRow - 1)] : 0;
    }
    return points;
}

} // namespace Plugin
