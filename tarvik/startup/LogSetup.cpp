// A log's prefs rows into the shared state.
#include "tarvik/startup/LogSetup.h"

#include "common/country/ContestTypes.h"

namespace tarvik {

namespace {

// Reads rows by entry name (letter case ignored) and notes the missing and unreadable ones.
class Rows {
public:
    // Names are lowered once here and again in Find, so lookups ignore case. If two entries differ
    // only in case, emplace keeps the first in map order, so "MyCall" wins over "mycall". The
    // problem list is held by reference and must outlive this object.
    Rows(const std::map<QString, QString> &rows, QStringList &problems) : problems_(problems) {
        for (const auto &[entry, value] : rows)
            rows_.emplace(entry.toLower(), value);
    }

    // Notes nothing when the row is missing, so it serves the rows that may be absent.
    std::optional<QString> Find(const QString &entry) const {
        const auto it = rows_.find(entry.toLower());
        return it == rows_.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    // A row that must be there; missing: empty text.
    QString Text(const QString &entry) {
        // Only a missing row is a problem here; one that is present but empty is returned as empty
        // text without a note.
        const std::optional<QString> v = Find(entry);
        if (!v)
            problems_ << entry;
        return v.value_or(QString());
    }
    // A whole number; missing, empty or no number: 0.
    int Number(const QString &entry) {
        // Text has already noted a missing row, so the next check notes only a row that exists but
        // holds no whole number. " 14 " gives 14; "14.5" or an empty text gives 0 and a note.
        const std::optional<int> n = ParseNumber(Text(entry));
        if (!n && Find(entry))
            problems_ << entry;
        return n.value_or(0);
    }
    static std::optional<int> ParseNumber(const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

private:
    std::map<QString, QString> rows_;
    QStringList &problems_;
};

// The own values of the contest's own-station fields from their rows.
void ReadOwnFields(const OwnFieldSet &fields, Rows &rows, MainState &s) {
    // The contest table decides which rows are read and where each value goes. Rows of unused
    // fields are not looked at, so their absence is not reported.
    for (const OwnField &f : fields) {
        if (!f.used)
            continue;
        const QString entry = QLatin1String(f.prefsRow);
        switch (f.value) {
        case OwnValue::Dxcc:
            s.own.MyDXCC = rows.Text(entry);
            break;
        case OwnValue::CqZone:
            s.own.MyCQ = rows.Number(entry);
            break;
        case OwnValue::ItuZone:
            s.own.MyITU = rows.Number(entry);
            break;
        case OwnValue::Continent:
            s.own.MyCnt = rows.Text(entry);
            break;
        case OwnValue::Number:
            s.own.MyNum = rows.Text(entry);
            break;
        case OwnValue::None:
            break;
        }
    }
}

} // namespace

QString ContestDisplayName(int contestIdx) {
    return QString::fromLatin1(ContestCaps(contestIdx).name);
}

QString LogPrefsResult::Message() const {
    if (problems.isEmpty())
        return {};
    return QStringLiteral("Some settings of this log are missing or unreadable; their defaults are used: ") +
           problems.join(QStringLiteral(", "));
}

LogPrefsResult ApplyLogPrefs(const std::map<QString, QString> &map, MainState &s) {
    LogPrefsResult result;
    Rows rows(map, result.problems);

    // The branches below each write only some of these values, so they are all reset before the
    // first row is read. The state's PluginContest stays false even for a definition contest; that
    // is told by the result's pluginContest.
    s.contest.Contest.clear();
    s.own.MyDXCC.clear();
    s.own.MyCnt.clear();
    s.own.MyNum.clear();
    s.own.MyCQ = 0;
    s.own.MyITU = 0;
    s.own.FDMulti = 1;
    s.own.DL = false;
    s.own.AutoInc = false;
    s.contest.PluginContest = false;

    s.own.MyLocator = rows.Text(QStringLiteral("MyLocator"));
    s.own.MyCall = rows.Text(QStringLiteral("MyCall"));
    const QString contestText = rows.Text(QStringLiteral("ContestNumber"));
    const std::optional<int> contest = Rows::ParseNumber(contestText);
    // A missing row was noted by Text above, so this notes only one that is present but unusable.
    // Zero is a known way out: the contest table is asked only with a checked index.
    if (rows.Find(QStringLiteral("ContestNumber")) && (!contest || !KnownContestNumber(*contest)))
        result.problems << QStringLiteral("ContestNumber");
    s.contest.ContestIdx = contest && KnownContestNumber(*contest) ? *contest : 0;

    const ContestType &caps = ContestCaps(s.contest.ContestIdx);
    const OwnFieldSet own = caps.OwnStation();
    switch (caps.ownInfo) {
    case OwnInfo::DxccZoneCnt:
        ReadOwnFields(own, rows, s);
        // Has to follow ReadOwnFields, which fills MyCQ. Zone 5 with " ma " in MyInfo_4 gives "5
        // MA"; without that row it is just "5". The state row is optional and is therefore read
        // with Find.
        s.own.MyNum = QString::number(s.own.MyCQ);
        // A station in the USA or Canada sends its state or province after the zone in RTTY.
        if (const std::optional<QString> state = rows.Find(QStringLiteral("MyInfo_4")))
            if (!state->trimmed().isEmpty())
                s.own.MyNum += QLatin1Char(' ') + state->trimmed().toUpper();
        break;
    case OwnInfo::FieldDay: {
        ReadOwnFields(own, rows, s);
        const int powerClass = rows.Number(QStringLiteral("MyInfo_2"));
        // Classes 0, 1 and 2 give the multipliers 1, 2 and 5. A missing or non-numeric row reads
        // as 0 and so gives 1, already noted by Number; a class such as 3 keeps the 1 set at the
        // start and is noted here.
        if (powerClass >= 0 && powerClass <= 2)
            s.own.FDMulti = powerClass == 0 ? 1 : powerClass == 1 ? 2 : 5;
        else
            result.problems << QStringLiteral("MyInfo_2");
        break;
    }
    case OwnInfo::NumItuCnt:
    case OwnInfo::Cnt:
    case OwnInfo::DxccCnt:
    case OwnInfo::Num:
        ReadOwnFields(own, rows, s);
        break;
    case OwnInfo::WAG:
        s.own.DL =
            rows.Text(QStringLiteral("MyInfo_1")).compare(QLatin1String("DL"), Qt::CaseInsensitive) == 0;
        // Other stations leave the own fields at their defaults, and rows missing for them are not
        // reported.
        if (s.own.DL)
            ReadOwnFields(own, rows, s);
        break;
    case OwnInfo::AutoInc:
        // Only the exact text "1" switches this on; any other text counts as off without a note.
        s.own.AutoInc = rows.Text(QStringLiteral("MyInfo_1")) == QLatin1String("1");
        break;
    case OwnInfo::Definition:
        // The fields are taken by position, so the table's set for definition contests must keep
        // the order DXCC, continent, fixed text. The fixed text is read with Find because it may
        // be absent.
        s.own.MyDXCC = rows.Text(QLatin1String(own[0].prefsRow));
        s.own.MyCnt = rows.Text(QLatin1String(own[1].prefsRow));
        s.contest.Contest = rows.Text(QStringLiteral("ContestName")) + QStringLiteral(" (Plugin)");
        result.pluginFilename = rows.Find(QStringLiteral("PluginFilename")).value_or(QString());
        result.pluginContest = true;
        s.own.MyNum = rows.Find(QLatin1String(own[2].prefsRow)).value_or(QString());
        break;
    case OwnInfo::None:
    case OwnInfo::Locator:
        break;
    }
    // A definition contest keeps the name put together above.
    if (caps.builtin)
        s.contest.Contest = ContestDisplayName(s.contest.ContestIdx);
    // One row can be read and noted more than once, but the operator should see each name a single
    // time.
    result.problems.removeDuplicates();
    return result;
}

BandModeStart AllowedStart(qint32 band, qint32 mode, const std::array<bool, 11> &allowedBands, int modes) {
    BandModeStart start{band, mode};
    // The range is tested before the array is read, because the search below steps past both ends,
    // for example to band -2.
    const auto allowed = [&](qint32 b) { return b >= 1 && b <= 10 && allowedBands[size_t(b)]; };
    if (!allowed(band))
        for (qint32 away = 1; away < 10; ++away)
            if (allowed(band - away) || allowed(band + away)) {
                // The lower side is asked first, which settles ties: from band 5 with only 3 and 7
                // allowed, the result is 3.
                start.band = allowed(band - away) ? band - away : band + away;
                break;
            }
    constexpr qint32 kCW = 1, kSSB = 3, kFM = 5;
    // Only the value 2 limits the mode here; with the others the given mode is kept.
    if (modes == 2 && mode != kCW && mode != kSSB && mode != kFM)
        start.mode = kCW;
    return start;
}

// The month is found between the dashes, so "05-Jan-2011" gives "Jan" and then "01". A month that
// is not in the English list is passed on as it stands, and a text without a dash gets an empty
// month; neither is reported as an error.
QString TarvikDate(const QString &date) {
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString month;
    const qsizetype first = date.indexOf(QLatin1Char('-'));
    if (first >= 0) {
        const qsizetype second = date.indexOf(QLatin1Char('-'), first + 1);
        month = second < 0 ? date.mid(first + 1) : date.mid(first + 1, second - first - 1);
    }
    for (int m = 0; m < 12; ++m)
        if (month.compare(QLatin1String(months[m]), Qt::CaseInsensitive) == 0) {
            month = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
            break;
        }
    return date.left(2) + QLatin1Char('.') + month + QLatin1Char('.') + date.right(4);
}

} // namespace tarvik
