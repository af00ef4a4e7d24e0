#include "tarvik/logdb/StatsQueries.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The counts read the rows in the table's order and add them up here: a GROUP BY or ORDER BY
// over the whole log would sort every row first, which takes several times as long.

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

// ?8 the date (NULL: every date). The date and hour are cut from the time here.
const char *const kListsAndRates = "SELECT op, trcvr, datetime, " TARVIK_RATE_CONDITIONS
                                   "AND (?8 IS NULL OR substr(datetime, 1, 10) = ?8), mode = ?9 FROM logbook";
const char *const kRateByHour =
    "SELECT " TARVIK_HOUR ", mode = ?9 FROM logbook "
    "WHERE " TARVIK_RATE_CONDITIONS "AND (?8 IS NULL OR substr(datetime, 1, 10) = ?8)";
// ?10 and ?11 the first and last date.
const char *const kRateByDate =
    "SELECT substr(datetime, 1, 10), mode = ?9 FROM logbook WHERE " TARVIK_RATE_CONDITIONS
    "AND substr(datetime, 1, 10) BETWEEN ?10 AND ?11";

const char *const kTotal = "SELECT count(*) FROM logbook";
const char *const kEntityTotal = "SELECT count(*) FROM logbook WHERE dxcc = ?1";
// ?2 .. ?11 the band words, ?12 .. ?18 the continent codes; 0 for another band or continent.
#define TARVIK_BAND_WORDS                                                                                    \
    " WHEN ?2 THEN 1 WHEN ?3 THEN 2 WHEN ?4 THEN 3 WHEN ?5 THEN 4 WHEN ?6 THEN 5 WHEN ?7 THEN 6 "            \
    "WHEN ?8 THEN 7 WHEN ?9 THEN 8 WHEN ?10 THEN 9 WHEN ?11 THEN 10 ELSE 0 END"
#define TARVIK_BAND_INDEX "CASE band" TARVIK_BAND_WORDS

// ?1 the entity key.
const char *const kCallQsos = "SELECT callsign, band, mode, doub FROM logbook";
const char *const kEntityCallQsos = "SELECT callsign, band, mode, doub FROM logbook "
                                    "WHERE callsign IN (SELECT callsign FROM logbook WHERE dxcc = ?1)";
const char *const kContinents = "SELECT " TARVIK_BAND_INDEX ", CASE cnt WHEN ?12 THEN 1 WHEN ?13 THEN 2 "
                                "WHEN ?14 THEN 3 WHEN ?15 THEN 4 WHEN ?16 THEN 5 WHEN ?17 THEN 6 WHEN ?18 "
                                "THEN 7 ELSE 0 END FROM logbook WHERE ?1 IS NULL OR mode = ?1";

// ?1 kind (0 all, 1 entity ?13 in zone ?12, 2 continent ?14).
const char *const kBestTimes =
    "SELECT " TARVIK_HOUR ", " TARVIK_BAND_INDEX " FROM logbook "
    "WHERE ?1 = 0 OR (?1 = 1 AND cq = ?12 AND dxcc = ?13) OR (?1 = 2 AND cnt = ?14)";
#undef TARVIK_HOUR
#undef TARVIK_RATE_CONDITIONS
#undef TARVIK_BAND_INDEX
#undef TARVIK_BAND_WORDS

fw::SqlValue Optional(const std::optional<QString> &v) {
    return v ? fw::SqlValue(*v) : fw::SqlValue(fw::SqlNull{});
}

void BindRate(fw::Statement &st, const RateConditions &c, const std::optional<QString> &secondMode) {
    st.Bind(1, static_cast<int>(c.op));
    st.Bind(2, c.opText);
    st.Bind(3, static_cast<int>(c.trcvr));
    st.Bind(4, c.trcvrText);
    st.Bind(5, Optional(c.band));
    st.Bind(6, Optional(c.cnt));
    st.Bind(7, Optional(c.mode));
    st.Bind(9, Optional(secondMode));
}

// The ten band words as ?2 .. ?11 (a missing word matches no band).
void BindBands(fw::Statement &st, const QStringList &bandWords) {
    for (int i = 0; i < 10; ++i)
        st.Bind(2 + i, i < bandWords.size() ? fw::SqlValue(bandWords.at(i)) : fw::SqlValue(fw::SqlNull{}));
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

int Progress(void *self) {
    const auto *cancelled = static_cast<const std::function<bool()> *>(self);
    return (*cancelled)() ? 1 : 0;
}

} // namespace

struct StatsQueries::Statements {
    fw::Statement listsAndRates, byHour, byDate, total, entityTotal, callQsos, entityCallQsos, continents,
        bestTimes;
};

StatsQueries::StatsQueries(fw::Database &db, std::function<bool()> cancelled)
    : db_(db), cancelled_(std::move(cancelled)), st_(std::make_unique<Statements>()) {
    if (cancelled_ && db_.Handle())
        sqlite3_progress_handler(db_.Handle(), 2000, &Progress, &cancelled_);
    if (db_.Handle())
        sqlite3_exec(db_.Handle(), "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
}

StatsQueries::~StatsQueries() {
    st_.reset();
    snapshot_.reset();
    if (cancelled_ && db_.Handle())
        sqlite3_progress_handler(db_.Handle(), 0, nullptr, nullptr);
}

bool StatsQueries::Snapshot() {
    if (!db_.IsConnected()) {
        error_ = QStringLiteral("No log database!");
        return false;
    }
    snapshot_ = std::make_unique<fw::Transaction>(db_);
    if (!snapshot_->IsActive()) {
        error_ = db_.ErrorMessage();
        snapshot_.reset();
        return false;
    }
    return true;
}

bool StatsQueries::Ready(fw::Statement &st, const char *sql) {
    if (!db_.IsConnected()) {
        error_ = QStringLiteral("No log database!");
        return false;
    }
    if (!st.IsValid() && !st.Prepare(db_, QString::fromLatin1(sql))) {
        error_ = st.ErrorMessage();
        return false;
    }
    st.Reset();
    st.ClearBindings();
    return true;
}

// After the rows were read: the statement is reset; false (with the error kept) when it failed.
bool StatsQueries::Done(fw::Statement &st) {
    const bool failed = st.Error();
    if (failed)
        error_ = st.ErrorMessage();
    st.Reset();
    return !failed;
}

bool StatsQueries::ListsAndRates(const RateConditions &c, const std::optional<QString> &secondMode,
                                 RateReading &out) {
    fw::Statement &st = st_->listsAndRates;
    if (!Ready(st, kListsAndRates))
        return false;
    BindRate(st, c, secondMode);
    st.Bind(8, Optional(c.date));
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
    while (st.Step()) {
        ops.Add(st.ColumnView(0));
        trcvrs.Add(st.ColumnView(1));
        const DateAndHour time = CutTime(st.ColumnView(2), spare);
        if (!day || time.date != QByteArrayView(lastDate.data(), qsizetype(lastDate.size()))) {
            lastDate.assign(time.date.data(), size_t(time.date.size()));
            day = &days[lastDate];
        }
        if (st.ColumnInt(3) == 0)
            continue;
        const int inSecond = st.ColumnInt(4) != 0 ? 1 : 0;
        ++day->count;
        day->second += inSecond;
        if (time.hour >= 0) {
            ++out.hour[size_t(time.hour)];
            out.hour2[size_t(time.hour)] += inSecond;
        }
    }
    if (!Done(st))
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
    fw::Statement &st = st_->byHour;
    if (!Ready(st, kRateByHour))
        return false;
    BindRate(st, c, secondMode);
    st.Bind(8, Optional(c.date));
    count.fill(0);
    second.fill(0);
    while (st.Step()) {
        const int h = Hour(st.ColumnText(0));
        if (h < 0)
            continue;
        ++count[size_t(h)];
        if (st.ColumnInt(1) != 0)
            ++second[size_t(h)];
    }
    return Done(st);
}

bool StatsQueries::RateByDate(const RateConditions &c, const QStringList &dates,
                              const std::optional<QString> &secondMode, std::vector<int> &count,
                              std::vector<int> &second) {
    count.assign(size_t(dates.size()), 0);
    second.assign(size_t(dates.size()), 0);
    if (dates.isEmpty())
        return true;
    fw::Statement &st = st_->byDate;
    if (!Ready(st, kRateByDate))
        return false;
    BindRate(st, c, secondMode);
    st.Bind(10, *std::min_element(dates.begin(), dates.end()));
    st.Bind(11, *std::max_element(dates.begin(), dates.end()));
    while (st.Step()) {
        const qsizetype at = dates.indexOf(st.ColumnText(0));
        if (at < 0)
            continue;
        const size_t i = size_t(at);
        ++count[i];
        if (st.ColumnInt(1) != 0)
            ++second[i];
    }
    return Done(st);
}

std::optional<int> StatsQueries::QsoTotal(const std::optional<QString> &dxcc) {
    fw::Statement &st = dxcc ? st_->entityTotal : st_->total;
    if (!Ready(st, dxcc ? kEntityTotal : kTotal))
        return std::nullopt;
    if (dxcc)
        st.Bind(1, *dxcc);
    const int n = st.Step() ? static_cast<int>(st.ColumnInt(0)) : 0;
    if (!Done(st))
        return std::nullopt;
    return n;
}

bool StatsQueries::EachCallQso(const std::optional<QString> &dxcc, const QStringList &bandWords,
                               const std::function<void(const CallQso &)> &each) {
    fw::Statement &st = dxcc ? st_->entityCallQsos : st_->callQsos;
    if (!Ready(st, dxcc ? kEntityCallQsos : kCallQsos))
        return false;
    if (dxcc)
        st.Bind(1, *dxcc);
    // The number of each band text, found once: the first of the ten words equal to it.
    std::unordered_map<std::string, int> bandOf;
    std::string lastBand;
    int band = 0;
    CallQso q;
    while (st.Step()) {
        q.call = st.ColumnView(0);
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
        q.band = band;
        const QByteArrayView mode = st.ColumnView(2);
        q.modeInitial = mode.isEmpty()                                  ? QChar()
                        : static_cast<unsigned char>(mode.at(0)) < 0x80 ? QChar(QLatin1Char(mode.at(0)))
                                                                        : QString::fromUtf8(mode).at(0);
        q.dupe = IsDupeMark(st.ColumnView(3));
        each(q);
    }
    return Done(st);
}

bool StatsQueries::ContinentCounts(const std::optional<QString> &mode, const QStringList &bandWords,
                                   const QStringList &continents, std::array<std::array<int, 7>, 10> &count) {
    fw::Statement &st = st_->continents;
    if (!Ready(st, kContinents))
        return false;
    st.Bind(1, Optional(mode));
    BindBands(st, bandWords);
    for (int i = 0; i < 7; ++i)
        st.Bind(12 + i, i < continents.size() ? fw::SqlValue(continents.at(i)) : fw::SqlValue(fw::SqlNull{}));
    for (auto &row : count)
        row.fill(0);
    while (st.Step()) {
        const std::int64_t band = st.ColumnInt(0), cnt = st.ColumnInt(1);
        if (band >= 1 && band <= 10 && cnt >= 1 && cnt <= 7)
            ++count[size_t(band - 1)][size_t(cnt - 1)];
    }
    return Done(st);
}

bool StatsQueries::BestTimeCounts(const BestTimeConditions &c, const QStringList &bandWords,
                                  std::array<std::array<int, 24>, 11> &count) {
    fw::Statement &st = st_->bestTimes;
    if (!Ready(st, kBestTimes))
        return false;
    st.Bind(1, static_cast<int>(c.kind));
    BindBands(st, bandWords);
    st.Bind(12, c.zone);
    st.Bind(13, c.dxcc);
    st.Bind(14, c.cnt);
    for (auto &band : count)
        band.fill(0);
    while (st.Step()) {
        const int h = Hour(st.ColumnText(0));
        const std::int64_t band = st.ColumnInt(1);
        if (h >= 0 && band >= 0 && band <= 10)
            ++count[size_t(band)][size_t(h)];
    }
    return Done(st);
}

} // namespace DBModul
