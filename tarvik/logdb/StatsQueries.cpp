#include "tarvik/logdb/StatsQueries.h"

#include "tarvik/logdb/PieceRead.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The counts read the rows in the table's order, in pieces (PieceRead: a writer waits for one
// piece at most), and add them up here: a GROUP BY or ORDER BY over the whole log would sort
// every row first, which takes several times as long, and hold the log for all of it.

namespace DBModul {

namespace {

// The hour of a row: its time's two characters, read as a number here.
#define TARVIK_HOUR "substr(datetime, 12, 2)"

// ?1 operator kind (0 all, 1 empty or NULL, 2 equal to ?2), ?3/?4 the same for the
// transceiver, ?5 band, ?6 continent, ?7 mode (NULL: no condition), ?9 second mode.
#define TARVIK_RATE_CONDITIONS                                                                               \
    "(?1 = 0 OR (?1 = 1 AND ifnull(op, '') = '') OR (?1 = 2 AND op = ?2)) "                                  \
    "AND (?3 = 0 OR (?3 = 1 AND ifnull(trcvr, '') = '') OR (?3 = 2 AND trcvr = ?4)) "                        \
    "AND (?5 IS NULL OR band = ?5) AND (?6 IS NULL OR cnt = ?6) AND (?7 IS NULL OR mode = ?7) "

// Each reading: its select list and the condition that chooses its rows. ?8 the date (NULL:
// every date). The date and hour are cut from the time here.
const char *const kListsAndRates = "op, trcvr, datetime, " TARVIK_RATE_CONDITIONS
                                   "AND (?8 IS NULL OR substr(datetime, 1, 10) = ?8), mode = ?9";
const char *const kRateByHour = TARVIK_HOUR ", mode = ?9";
const char *const kRateByHourRows = TARVIK_RATE_CONDITIONS "AND (?8 IS NULL OR substr(datetime, 1, 10) = ?8)";
// ?10 and ?11 the first and last date.
const char *const kRateByDate = "substr(datetime, 1, 10), mode = ?9";
const char *const kRateByDateRows = TARVIK_RATE_CONDITIONS "AND substr(datetime, 1, 10) BETWEEN ?10 AND ?11";

// ?1 the entity key.
const char *const kEntityRows = "dxcc = ?1";
// ?2 .. ?11 the band words, ?12 .. ?18 the continent codes; 0 for another band or continent.
#define TARVIK_BAND_WORDS                                                                                    \
    " WHEN ?2 THEN 1 WHEN ?3 THEN 2 WHEN ?4 THEN 3 WHEN ?5 THEN 4 WHEN ?6 THEN 5 WHEN ?7 THEN 6 "            \
    "WHEN ?8 THEN 7 WHEN ?9 THEN 8 WHEN ?10 THEN 9 WHEN ?11 THEN 10 ELSE 0 END"
#define TARVIK_BAND_INDEX "CASE band" TARVIK_BAND_WORDS

const char *const kCallQsos = "callsign, band, mode, doub";
// ?1 the mode (NULL: every mode).
const char *const kContinents =
    TARVIK_BAND_INDEX ", CASE cnt WHEN ?12 THEN 1 WHEN ?13 THEN 2 "
                      "WHEN ?14 THEN 3 WHEN ?15 THEN 4 WHEN ?16 THEN 5 WHEN ?17 THEN 6 WHEN ?18 "
                      "THEN 7 ELSE 0 END";
const char *const kContinentRows = "?1 IS NULL OR mode = ?1";

// ?1 kind (0 all, 1 entity ?13 in zone ?12, 2 continent ?14).
const char *const kBestTimes = TARVIK_HOUR ", " TARVIK_BAND_INDEX;
const char *const kBestTimeRows = "?1 = 0 OR (?1 = 1 AND cq = ?12 AND dxcc = ?13) OR (?1 = 2 AND cnt = ?14)";
#undef TARVIK_HOUR
#undef TARVIK_RATE_CONDITIONS
#undef TARVIK_BAND_INDEX
#undef TARVIK_BAND_WORDS

fw::SqlValue Optional(const std::optional<QString> &v) {
    return v ? fw::SqlValue(*v) : fw::SqlValue(fw::SqlNull{});
}

// ?1 .. ?9 of a rate count.
fw::SqlParams RateParams(const RateConditions &c, const std::optional<QString> &secondMode) {
    return {static_cast<int>(c.op), c.opText,        static_cast<int>(c.trcvr), c.trcvrText,
            Optional(c.band),       Optional(c.cnt), Optional(c.mode),          Optional(c.date),
            Optional(secondMode)};
}

// ?1 first, then the ten band words as ?2 .. ?11 (a missing word matches no band).
fw::SqlParams BandParams(const fw::SqlValue &first, const QStringList &bandWords) {
    fw::SqlParams p{first};
    for (int i = 0; i < 10; ++i)
        p.push_back(i < bandWords.size() ? fw::SqlValue(bandWords.at(i)) : fw::SqlValue(fw::SqlNull{}));
    return p;
}

// A readable date "YYYY-MM-DD".
bool IsDate(const QString &date) {
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid();
}

// The hour of two digits "00" to "23", -1 for another text.
int Hour(const QString &text) {
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return -1;
    const int h = text.at(0).digitValue() * 10 + text.at(1).digitValue();
    return h <= 23 ? h : -1;
}

// The date (its first ten characters) and the hour (characters 12 and 13, -1 for other
// texts) of a row's time, as substr() cuts them; a time with other than ASCII characters
// takes the long way.
struct DateAndHour {
    QByteArrayView date;
    int hour = -1;
};
DateAndHour CutTime(QByteArrayView time, QByteArray &spare) {
    const qsizetype head = std::min<qsizetype>(time.size(), 13);
    for (qsizetype i = 0; i < head; ++i) {
        if (static_cast<unsigned char>(time.at(i)) >= 0x80) {
            const QString text = QString::fromUtf8(time);
            spare = text.left(10).toUtf8();
            return {spare, Hour(text.mid(11, 2))};
        }
    }
    DateAndHour out{time.first(std::min<qsizetype>(time.size(), 10))};
    if (time.size() >= 13) {
        const char a = time.at(11), b = time.at(12);
        if (a >= '0' && a <= '9' && b >= '0' && b <= '9' && (a - '0') * 10 + (b - '0') <= 23)
            out.hour = (a - '0') * 10 + (b - '0');
    }
    return out;
}

// The distinct non-empty texts of a column in the order they first come.
class FirstSeen {
public:
    void Add(QByteArrayView text) {
        if (text.isEmpty() || text == QByteArrayView(last_.data(), qsizetype(last_.size())))
            return;
        last_.assign(text.data(), size_t(text.size()));
        if (seen_.insert(last_).second)
            list_ << QString::fromUtf8(text);
    }
    const QStringList &List() const { return list_; }

private:
    std::string last_;
    std::unordered_set<std::string> seen_;
    QStringList list_;
};

// "double" in any letter case.
bool IsDupeMark(QByteArrayView text) {
    static const char kDouble[] = "double";
    if (text.size() != 6)
        return false;
    for (qsizetype i = 0; i < 6; ++i) {
        const char c = text.at(i);
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kDouble[i])
            return false;
    }
    return true;
}

} // namespace

StatsQueries::StatsQueries(fw::Database &db, std::function<bool()> cancelled)
    : db_(db), cancelled_(std::move(cancelled)) {}

bool StatsQueries::Read(const char *columns, const char *condition, fw::SqlParams params,
                        const std::function<void(const fw::Statement &)> &row,
                        const std::function<void()> &pieceDone) {
    if (!db_.IsConnected()) {
        error_ = QStringLiteral("No log database!");
        return false;
    }
    PieceQuery q(QStringLiteral("logbook"), QString::fromLatin1(columns),
                 condition ? QString::fromLatin1(condition) : QString(), std::move(params));
    q.stop = cancelled_;
    return ReadInPieces(db_, q, row, pieceDone, &error_);
}

bool StatsQueries::ListsAndRates(const RateConditions &c, const std::optional<QString> &secondMode,
                                 RateReading &out) {
    out = RateReading();
    FirstSeen ops, trcvrs;
    // Each distinct date text once, with its counts; a row mostly has the date of the one before.
    struct Day {
        int count = 0, second = 0;
    };
    std::unordered_map<std::string, Day> days;
    std::string lastDate;
    Day *day = nullptr;
    QByteArray spare;
    const bool ok = Read(kListsAndRates, nullptr, RateParams(c, secondMode), [&](const fw::Statement &st) {
        ops.Add(st.ColumnView(0));
        trcvrs.Add(st.ColumnView(1));
        const DateAndHour time = CutTime(st.ColumnView(2), spare);
        if (!day || time.date != QByteArrayView(lastDate.data(), qsizetype(lastDate.size()))) {
            lastDate.assign(time.date.data(), size_t(time.date.size()));
            day = &days[lastDate];
        }
        if (st.ColumnInt(3) == 0)
            return;
        const int inSecond = st.ColumnInt(4) != 0 ? 1 : 0;
        ++day->count;
        day->second += inSecond;
        if (time.hour >= 0) {
            ++out.hour[size_t(time.hour)];
            out.hour2[size_t(time.hour)] += inSecond;
        }
    });
    if (!ok)
        return false;
    out.operators = ops.List();
    out.transceivers = trcvrs.List();
    std::map<QString, const Day *> dates;
    for (const auto &[text, d] : days) {
        const QString date = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (IsDate(date))
            dates.emplace(date, &d);
    }
    for (const auto &[date, d] : dates) {
        out.dates << date;
        out.day.push_back(d->count);
        out.day2.push_back(d->second);
    }
    return true;
}

bool StatsQueries::RateByHour(const RateConditions &c, const std::optional<QString> &secondMode,
                              std::array<int, 24> &count, std::array<int, 24> &second) {
    count.fill(0);
    second.fill(0);
    return Read(kRateByHour, kRateByHourRows, RateParams(c, secondMode), [&](const fw::Statement &st) {
        const int h = Hour(st.ColumnText(0));
        if (h < 0)
            return;
        ++count[size_t(h)];
        if (st.ColumnInt(1) != 0)
            ++second[size_t(h)];
    });
}

bool StatsQueries::RateByDate(const RateConditions &c, const QStringList &dates,
                              const std::optional<QString> &secondMode, std::vector<int> &count,
                              std::vector<int> &second) {
    count.assign(size_t(dates.size()), 0);
    second.assign(size_t(dates.size()), 0);
    if (dates.isEmpty())
        return true;
    fw::SqlParams params = RateParams(c, secondMode);
    params.push_back(*std::min_element(dates.begin(), dates.end()));
    params.push_back(*std::max_element(dates.begin(), dates.end()));
    return Read(kRateByDate, kRateByDateRows, std::move(params), [&](const fw::Statement &st) {
        const qsizetype at = dates.indexOf(st.ColumnText(0));
        if (at < 0)
            return;
        const size_t i = size_t(at);
        ++count[i];
        if (st.ColumnInt(1) != 0)
            ++second[i];
    });
}

std::optional<int> StatsQueries::QsoTotal(const std::optional<QString> &dxcc) {
    int n = 0;
    const bool ok = dxcc ? Read("1", kEntityRows, {*dxcc}, [&](const fw::Statement &) { ++n; })
                         : Read("1", nullptr, {}, [&](const fw::Statement &) { ++n; });
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool StatsQueries::EachCallQso(const std::optional<QString> &dxcc, const QStringList &bandWords,
                               const std::function<void(const CallQso &)> &each) {
    // An entity's calls first (each one that has a QSO stored with the key), then their QSOs.
    std::unordered_set<std::string> entityCalls;
    if (dxcc && !Read("callsign", kEntityRows, {*dxcc}, [&](const fw::Statement &st) {
            if (st.ColumnType(0) != fw::SqlValue::Type::Null) {
                const QByteArrayView call = st.ColumnView(0);
                entityCalls.emplace(call.data(), size_t(call.size()));
            }
        }))
        return false;
    // The number of each band text, found once: the first of the ten words equal to it.
    std::unordered_map<std::string, int> bandOf;
    std::string lastBand, call;
    int band = 0;
    // A piece's QSOs are kept here as they are read and handed to each once its lock is given
    // back: what each does with them (a table growing, memory taken from the system) never
    // keeps a writer waiting.
    struct Kept {
        size_t at = 0;
        int length = 0, band = 0;
        QChar modeInitial;
        bool dupe = false;
    };
    std::vector<Kept> piece;
    std::string calls;
    const auto handOn = [&] {
        CallQso q;
        for (const Kept &k : piece) {
            q.call = QByteArrayView(calls.data() + k.at, k.length);
            q.band = k.band;
            q.modeInitial = k.modeInitial;
            q.dupe = k.dupe;
            each(q);
        }
        piece.clear();
        calls.clear();
    };
    const auto keep = [&](const fw::Statement &st) {
        const QByteArrayView callText = st.ColumnView(0);
        if (dxcc) {
            call.assign(callText.data(), size_t(callText.size()));
            if (st.ColumnType(0) == fw::SqlValue::Type::Null || !entityCalls.count(call))
                return;
        }
        const QByteArrayView bandText = st.ColumnView(1);
        if (bandText != QByteArrayView(lastBand.data(), qsizetype(lastBand.size())) || bandOf.empty()) {
            lastBand.assign(bandText.data(), size_t(bandText.size()));
            auto [it, fresh] = bandOf.try_emplace(lastBand, 0);
            if (fresh) {
                const QString text = QString::fromUtf8(bandText);
                for (int i = 0; i < bandWords.size() && i < 10 && !text.isEmpty(); ++i) {
                    if (bandWords.at(i).compare(text, Qt::CaseInsensitive) == 0) {
                        it->second = i + 1;
                        break;
                    }
                }
            }
            band = it->second;
        }
        Kept k;
        k.at = calls.size();
        k.length = int(callText.size());
        k.band = band;
        const QByteArrayView mode = st.ColumnView(2);
        k.modeInitial = mode.isEmpty()                                  ? QChar()
                        : static_cast<unsigned char>(mode.at(0)) < 0x80 ? QChar(QLatin1Char(mode.at(0)))
                                                                        : QString::fromUtf8(mode).at(0);
        k.dupe = IsDupeMark(st.ColumnView(3));
        calls.append(callText.data(), size_t(callText.size()));
        piece.push_back(k);
    };
    return Read(kCallQsos, nullptr, {}, keep, handOn);
}

bool StatsQueries::ContinentCounts(const std::optional<QString> &mode, const QStringList &bandWords,
                                   const QStringList &continents, std::array<std::array<int, 7>, 10> &count) {
    fw::SqlParams params = BandParams(Optional(mode), bandWords);
    for (int i = 0; i < 7; ++i)
        params.push_back(i < continents.size() ? fw::SqlValue(continents.at(i))
                                               : fw::SqlValue(fw::SqlNull{}));
    for (auto &row : count)
        row.fill(0);
    return Read(kContinents, kContinentRows, std::move(params), [&](const fw::Statement &st) {
        const std::int64_t band = st.ColumnInt(0), cnt = st.ColumnInt(1);
        if (band >= 1 && band <= 10 && cnt >= 1 && cnt <= 7)
            ++count[size_t(band - 1)][size_t(cnt - 1)];
    });
}

bool StatsQueries::BestTimeCounts(const BestTimeConditions &c, const QStringList &bandWords,
                                  std::array<std::array<int, 24>, 11> &count) {
    fw::SqlParams params = BandParams(static_cast<int>(c.kind), bandWords);
    params.push_back(c.zone);
    params.push_back(c.dxcc);
    params.push_back(c.cnt);
    for (auto &band : count)
        band.fill(0);
    return Read(kBestTimes, kBestTimeRows, std::move(params), [&](const fw::Statement &st) {
        const int h = Hour(st.ColumnText(0));
        const std::int64_t band = st.ColumnInt(1);
        if (h >= 0 && band >= 0 && band <= 10)
            ++count[size_t(band)][size_t(h)];
    });
}

} // namespace DBModul
