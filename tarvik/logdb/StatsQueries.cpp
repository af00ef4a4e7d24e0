#include "tarvik/logdb/StatsQueries.h"

#include <sqlite3.h>

namespace DBModul {

namespace {

const char *const kOperators = "SELECT DISTINCT op FROM logbook";
const char *const kTransceivers = "SELECT DISTINCT trcvr FROM logbook";
const char *const kDates =
    "SELECT DISTINCT date(datetime) AS d FROM logbook WHERE date(datetime) IS NOT NULL ORDER BY d";

// ?1 operator kind (0 all, 1 empty or NULL, 2 equal to ?2), ?3/?4 the same for the
// transceiver, ?5 band, ?6 continent, ?7 mode, ?8 date (NULL: no condition), ?9 second mode.
#define TARVIK_RATE_CONDITIONS                                                                               \
    "(?1 = 0 OR (?1 = 1 AND ifnull(op, '') = '') OR (?1 = 2 AND op = ?2)) "                                  \
    "AND (?3 = 0 OR (?3 = 1 AND ifnull(trcvr, '') = '') OR (?3 = 2 AND trcvr = ?4)) "                        \
    "AND (?5 IS NULL OR band = ?5) AND (?6 IS NULL OR cnt = ?6) AND (?7 IS NULL OR mode = ?7) "

const char *const kRateByHour =
    "SELECT substr(datetime, 12, 2) AS h, count(*), total(mode = ?9) FROM logbook "
    "WHERE " TARVIK_RATE_CONDITIONS "AND (?8 IS NULL OR date(datetime) = ?8) "
    "GROUP BY h";
const char *const kRateByDate =
    "SELECT date(datetime) AS d, count(*), total(mode = ?9) FROM logbook "
    "WHERE " TARVIK_RATE_CONDITIONS "AND date(datetime) BETWEEN ?10 AND ?11 GROUP BY d";
#undef TARVIK_RATE_CONDITIONS

const char *const kTotal = "SELECT count(*) FROM logbook";
const char *const kEntityTotal = "SELECT count(*) FROM logbook WHERE dxcc = ?1";
const char *const kCallQsos = "SELECT callsign, band, mode, doub FROM logbook ORDER BY callsign, mode";
const char *const kEntityCallQsos =
    "SELECT callsign, band, mode, doub FROM logbook "
    "WHERE callsign IN (SELECT callsign FROM logbook WHERE dxcc = ?1) ORDER BY callsign, mode";

const char *const kContinents =
    "SELECT band, cnt, count(*) FROM logbook WHERE ?1 IS NULL OR mode = ?1 GROUP BY band, cnt";

// ?1 kind (0 all, 1 entity ?3 in zone ?2, 2 continent ?4).
const char *const kBestTimes = "SELECT substr(datetime, 12, 2) AS h, band, count(*) FROM logbook "
                               "WHERE ?1 = 0 OR (?1 = 1 AND cq = ?2 AND dxcc = ?3) OR (?1 = 2 AND cnt = ?4) "
                               "GROUP BY h, band";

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
    st.Bind(8, Optional(c.date));
    st.Bind(9, Optional(secondMode));
}

int Progress(void *self) {
    const auto *cancelled = static_cast<const std::function<bool()> *>(self);
    return (*cancelled)() ? 1 : 0;
}

} // namespace

struct StatsQueries::Statements {
    fw::Statement operators, transceivers, dates, byHour, byDate, total, entityTotal, callQsos,
        entityCallQsos, continents, bestTimes;
};

StatsQueries::StatsQueries(fw::Database &db, std::function<bool()> cancelled)
    : db_(db), cancelled_(std::move(cancelled)), st_(std::make_unique<Statements>()) {
    if (cancelled_ && db_.Handle())
        sqlite3_progress_handler(db_.Handle(), 2000, &Progress, &cancelled_);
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

std::optional<QStringList> StatsQueries::TextColumn(fw::Statement &st, const char *sql) {
    if (!Ready(st, sql))
        return std::nullopt;
    QStringList out;
    while (st.Step()) {
        const QString v = st.ColumnText(0);
        if (!v.isEmpty())
            out << v;
    }
    if (!Done(st))
        return std::nullopt;
    return out;
}

std::optional<QStringList> StatsQueries::Operators() {
    return TextColumn(st_->operators, kOperators);
}
std::optional<QStringList> StatsQueries::Transceivers() {
    return TextColumn(st_->transceivers, kTransceivers);
}
std::optional<QStringList> StatsQueries::Dates() {
    return TextColumn(st_->dates, kDates);
}

bool StatsQueries::RateByHour(const RateConditions &c, const std::optional<QString> &secondMode,
                              const std::function<void(const QString &, int, int)> &each) {
    fw::Statement &st = st_->byHour;
    if (!Ready(st, kRateByHour))
        return false;
    BindRate(st, c, secondMode);
    while (st.Step())
        each(st.ColumnText(0), static_cast<int>(st.ColumnInt(1)), static_cast<int>(st.ColumnInt(2)));
    return Done(st);
}

bool StatsQueries::RateByDate(const RateConditions &c, const QString &first, const QString &last,
                              const std::optional<QString> &secondMode,
                              const std::function<void(const QString &, int, int)> &each) {
    fw::Statement &st = st_->byDate;
    if (!Ready(st, kRateByDate))
        return false;
    BindRate(st, c, secondMode); // ?8, the date, is not used here
    st.Bind(10, first);
    st.Bind(11, last);
    while (st.Step())
        each(st.ColumnText(0), static_cast<int>(st.ColumnInt(1)), static_cast<int>(st.ColumnInt(2)));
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

bool StatsQueries::EachCallQso(
    const std::optional<QString> &dxcc,
    const std::function<void(const QString &, const QString &, const QString &, const QString &)> &each) {
    fw::Statement &st = dxcc ? st_->entityCallQsos : st_->callQsos;
    if (!Ready(st, dxcc ? kEntityCallQsos : kCallQsos))
        return false;
    if (dxcc)
        st.Bind(1, *dxcc);
    while (st.Step())
        each(st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3));
    return Done(st);
}

bool StatsQueries::ContinentCounts(const std::optional<QString> &mode,
                                   const std::function<void(const QString &, const QString &, int)> &each) {
    fw::Statement &st = st_->continents;
    if (!Ready(st, kContinents))
        return false;
    st.Bind(1, Optional(mode));
    while (st.Step())
        each(st.ColumnText(0), st.ColumnText(1), static_cast<int>(st.ColumnInt(2)));
    return Done(st);
}

bool StatsQueries::BestTimeCounts(const BestTimeConditions &c,
                                  const std::function<void(const QString &, const QString &, int)> &each) {
    fw::Statement &st = st_->bestTimes;
    if (!Ready(st, kBestTimes))
        return false;
    st.Bind(1, static_cast<int>(c.kind));
    st.Bind(2, c.zone);
    st.Bind(3, c.dxcc);
    st.Bind(4, c.cnt);
    while (st.Step())
        each(st.ColumnText(0), st.ColumnText(1), static_cast<int>(st.ColumnInt(2)));
    return Done(st);
}

} // namespace DBModul
