// The operating-time figures: log time, rates of the last 10 and 100 QSOs, on/off sums (also
// across 0000Z and the change of date), the database clock's offset, the CW id counter and
// the band-change monitor's texts.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/stats/BandWatch.h"
#include "tarvik/stats/OperatingTime.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <random>

using namespace tarvik;
using namespace tarvik::stats;
using statstest::Row;
using statstest::StatsLog;

namespace {

QDateTime Local(const char *text) {
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss");
}

// Newest first: n QSOs spread evenly over `span` seconds back from `newest`.
QStringList Times(const char *newest, int n, int span) {
    QStringList out;
    const QDateTime t = ParseSqlDateTime(QString::fromLatin1(newest));
    for (int i = 0; i < n; ++i)
        out << SqlDateTime(t.addSecs(-qRound64(double(i) * span / std::max(1, n - 1))));
    return out;
}

// Times of the log read by position give what the general parser gives, as UTC; any other
// text is left to the general parser.
TEST(LogTime, TimesOfTheLogAreReadAsUtc) {
    struct Case {
        const char *text;
        const char *utc; // "" for an invalid time
    } cases[] = {{"2024-03-16 10:00:00", "2024-03-16T10:00:00Z"},
                 {" 2024-03-31 02:30:00 ", "2024-03-31T02:30:00Z"}, // no local summer-time gap
                 {"1999-12-31 23:59:59", "1999-12-31T23:59:59Z"},
                 {"2024-02-29 00:00:00", "2024-02-29T00:00:00Z"},
                 {"2023-02-29 00:00:00", ""},
                 {"2024-13-01 00:00:00", ""},
                 {"2024-03-16 24:00:00", ""},
                 {"2024-03-16 10:60:00", ""},
                 {"2024-03-16T10:00:00", ""},
                 {"2024-03-16 10:00", ""},
                 {"", ""},
                 {"2024-03-16 1a:00:00", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime t = ParseSqlDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(t.isValid() ? t.toString(Qt::ISODate) : QString(), QString::fromLatin1(c.utc));
        if (t.isValid()) {
            EXPECT_EQ(t.timeSpec(), Qt::UTC);
        }
        // What the general parser makes of it, read as UTC.
        QDateTime general =
            QDateTime::fromString(QString::fromLatin1(c.text).trimmed(), "yyyy-MM-dd HH:mm:ss");
        if (general.isValid()) {
            EXPECT_EQ(QDateTime(general.date(), general.time(), Qt::UTC), t);
        }
    }
}

TEST(LogTime, OffsetsCarryOverTheDate) {
    EXPECT_EQ(SqlDateTime(LogTime(Local("2015-01-01 00:30:00"), 60, 0)), "2014-12-31 23:30:00");
    EXPECT_EQ(SqlDateTime(LogTime(Local("2015-01-01 00:30:00"), -330, 90)), "2015-01-01 06:01:30");
}

TEST(Rates, OfTheTenAndTheHundredQsos) {
    struct Case {
        const char *name;
        QStringList times;
        int start;
        const char *last10, *last100;
    };
    const Case cases[] = {
        {"nine rows", Times("2024-03-16 12:10:00", 9, 480), 0, "", ""},
        {"ten over five minutes", Times("2024-03-16 12:10:00", 10, 300), 0, "120.0", ""},
        {"no row chosen", Times("2024-03-16 12:10:00", 10, 540), -1, "66.7", ""},
        {"across 0000Z", Times("2024-03-17 00:04:00", 10, 540), 0, "66.7", ""},
        {"hundred over two hours", Times("2024-03-17 01:00:00", 100, 7200), 0, "55.0", "50.0"},
        {"ten over twenty hours", Times("2024-03-17 10:00:00", 10, 72000), 0, ".5", ""},
        {"no time passed", Times("2024-03-17 10:00:00", 10, 0), 0, "", ""},
        {"list end", Times("2024-03-17 10:00:00", 151, 9000), 142, "", ""},
        {"last ten of the list", Times("2024-03-17 10:00:00", 151, 9000), 141, "66.7", ""},
    };
    for (const Case &c : cases) {
        const Rates r = RatesOf(c.times, c.start);
        EXPECT_EQ(r.last10.toStdString(), c.last10) << c.name;
        EXPECT_EQ(r.last100.toStdString(), c.last100) << c.name;
    }
    EXPECT_EQ(RatesOf({"garbage", "2024-03-16 12:00:00"}, 0).last10, "");
}

TEST(OnOffSums, GapsAcrossMidnightAndTheChangeOfDate) {
    OnOffSums s;
    AddQsos(s, {{1, "2024-03-16 23:55:00"}, {2, "2024-03-17 00:01:00"}, {3, "2024-03-17 00:31:00"}});
    EXPECT_NEAR(s.on, 0.1, 1e-9);  // six minutes over 0000Z
    EXPECT_NEAR(s.off, 0.5, 1e-9); // half an hour
    EXPECT_EQ(s.lastId, 3);
    EXPECT_EQ(OneDecimal(s.on), ".1");
    EXPECT_EQ(OneDecimal(0), ".0");
    // 9:30 is on-time, 9:40 off-time.
    OnOffSums t;
    AddQsos(t, {{1, "2024-12-31 23:55:00"}, {2, "2025-01-01 00:04:30"}, {3, "2025-01-01 00:14:10"}});
    EXPECT_NEAR(t.on, 570.0 / 3600, 1e-9);
    EXPECT_NEAR(t.off, 580.0 / 3600, 1e-9);
    // A time that cannot be read adds no gap.
    AddQsos(t, {{4, "not a time"}});
    EXPECT_EQ(t.lastId, 3);
}

TEST(OperatingTimes, CountTheLogThenFollowLoggedQsos) {
    StatsLog log;
    log.Add({{"2024-03-16 12:00:00", "DL1A", "20m", "CW", "Eu", "DL", 14, "A"},
             {"2024-03-16 12:05:00", "DL2A", "20m", "CW", "Eu", "DL", 14, "B"},
             {"2024-03-16 12:12:00", "DL3A", "20m", "CW", "Eu", "DL", 14, "A"}});
    OperatingTimes times;
    QString op = "A";
    int changed = 0;
    times.LogPath = [&] { return log.Path(); };
    times.Operator = [&] { return op; };
    times.Changed = [&] { ++changed; };
    times.Recount(true, true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !times.Counting(); }));
    EXPECT_NEAR(times.Station().on, 12.0 / 60, 1e-9);
    EXPECT_NEAR(times.Station().off, 0, 1e-9);
    EXPECT_NEAR(times.Op().off, 12.0 / 60, 1e-9);
    EXPECT_EQ(times.Station().lastId, 3);

    // A QSO after the last one counted adds its gap at once, over midnight too.
    log.Add({"2024-03-17 00:12:00", "DL4A", "20m", "CW", "Eu", "DL", 14, "A"});
    times.QsoLogged(4, "2024-03-17 00:12:00", "A");
    EXPECT_FALSE(times.Counting());
    EXPECT_NEAR(times.Station().off, 12.0, 1e-9);
    EXPECT_NEAR(times.Op().off, 12.0 + 12.0 / 60, 1e-9);
    // One before it (a partner's late QSO) takes its place, with no count of the log: it splits the
    // gap from 12:05 to 12:12, which stays on-time.
    log.Add({"2024-03-16 12:08:00", "DL5A", "20m", "CW", "Eu", "DL", 14, "B"});
    times.QsoLogged(5, "2024-03-16 12:08:00", "B");
    EXPECT_FALSE(times.Counting());
    EXPECT_NEAR(times.Station().on, 12.0 / 60, 1e-9);
    EXPECT_EQ(times.Station().lastId, 4);
    // One before the first splits nothing: 11:50 to 12:00 is off-time (more than 9:36).
    times.QsoLogged(6, "2024-03-16 11:50:00", "A");
    EXPECT_FALSE(times.Counting());
    EXPECT_NEAR(times.Station().off, 12.0 + 10.0 / 60, 1e-9);
    EXPECT_NEAR(times.Op().off, 12.0 + 22.0 / 60, 1e-9);
    EXPECT_GT(changed, 0);
}

namespace {

// The sums a fresh count of the log gives: its QSOs (of one operator) by time, then id.
OnOffSums FreshCount(fw::Database &db, const QString &op) {
    const auto qsos =
        DBModul::QsosInTimeOrder(db, op.isEmpty() ? std::nullopt : std::optional(op), {}, nullptr);
    EXPECT_TRUE(qsos.has_value());
    OnOffSums sums;
    AddQsos(sums, qsos.value_or(std::vector<DBModul::TimedQso>{}));
    return sums;
}

void ExpectSums(const OnOffSums &got, const OnOffSums &model) {
    EXPECT_EQ(got.onSeconds, model.onSeconds);
    EXPECT_EQ(got.offSeconds, model.offSeconds);
    EXPECT_EQ(got.on, model.on);
    EXPECT_EQ(got.off, model.off);
    EXPECT_EQ(got.lastTime, model.lastTime);
}

} // namespace

// QSOs stored while the whole count reads the log (before its first piece, among its pieces,
// after its last): once the count is in, the station's and the operator's sums are those of a
// fresh count of the final log, every field, whatever the QSOs' times; each is counted once.
TEST(OperatingTimes, QsosStoredDuringTheCountEndAsAFreshCount) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        StatsLog log;
        const QDateTime start(QDate(2024, 3, 16), QTime(12, 0), Qt::UTC);
        const auto timeAt = [&](int minutes) {
            return SqlDateTime(start.addSecs(qint64(minutes) * 60 + pick(50)));
        };
        const auto opOf = [&] { return pick(3) == 0 ? "B" : "A"; };
        // Enough rows that the count reads several pieces.
        std::vector<std::string> times, ops;
        const int n = 300 + pick(1500);
        for (int i = 0; i < n; ++i) {
            times.push_back(timeAt(i * 2 + pick(30)).toStdString());
            ops.push_back(opOf());
        }
        log.db.BeginTransaction();
        for (int i = 0; i < n; ++i)
            log.Add(
                Row{times[size_t(i)].c_str(), "DL1A", "20m", "CW", "Eu", "DL", 14, ops[size_t(i)].c_str()});
        log.db.Commit();
        int id = n;
        OperatingTimes t;
        t.LogPath = [&] { return log.Path(); };
        t.Operator = [] { return QStringLiteral("A"); };
        t.Recount(true, true);
        // QSOs of any time, stored and told while the count runs, at random moments.
        const int during = 1 + pick(12);
        for (int k = 0; k < during; ++k) {
            if (pick(2) == 0)
                QCoreApplication::processEvents();
            if (pick(3) == 0)
                QThread::usleep(unsigned(pick(3000)));
            const std::string when = timeAt(pick(n * 2 + 60)).toStdString();
            const char *op = opOf();
            log.Add(Row{when.c_str(), "DL2A", "20m", "CW", "Eu", "DL", 14, op});
            t.QsoLogged(++id, QString::fromStdString(when), QString::fromLatin1(op));
        }
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !t.Counting(); }));
        ExpectSums(t.Station(), FreshCount(log.db, {}));
        ExpectSums(t.Op(), FreshCount(log.db, "A"));
        // And a QSO after the count is in is added at once.
        log.Add(Row{"2024-03-20 00:00:00", "DL3A", "20m", "CW", "Eu", "DL", 14, "A"});
        t.QsoLogged(++id, "2024-03-20 00:00:00", "A");
        EXPECT_FALSE(t.Counting());
        ExpectSums(t.Station(), FreshCount(log.db, {}));
        ExpectSums(t.Op(), FreshCount(log.db, "A"));
    }
}

// QSOs stored one after the other for as long as the count runs do not start it again: the
// count comes in while they go on.
TEST(OperatingTimes, ACountIsNotStartedAgainByTheQsosStoredMeanwhile) {
    StatsLog log;
    const QDateTime start(QDate(2024, 3, 16), QTime(12, 0), Qt::UTC);
    log.db.BeginTransaction();
    std::vector<std::string> times;
    for (int i = 0; i < 30000; ++i)
        times.push_back(SqlDateTime(start.addSecs(i * 40)).toStdString());
    for (const std::string &when : times)
        log.Add(Row{when.c_str(), "DL1A", "20m", "CW", "Eu", "DL", 14, "A"});
    log.db.Commit();
    OperatingTimes t;
    t.LogPath = [&] { return log.Path(); };
    t.Operator = [] { return QStringLiteral("A"); };
    t.Recount(true, true);
    int id = 30000, stored = 0;
    // A QSO stored whenever the count is still running, up to many times what one count takes.
    for (; stored < 3000 && t.Counting(); ++stored) {
        QCoreApplication::processEvents();
        QThread::usleep(500);
        const std::string when = SqlDateTime(start.addSecs(30000 * 40 + stored * 30)).toStdString();
        log.Add(Row{when.c_str(), "DL2A", "20m", "CW", "Eu", "DL", 14, "A"});
        t.QsoLogged(++id, QString::fromStdString(when), "A");
    }
    EXPECT_FALSE(t.Counting()) << stored << " QSOs stored and the count not in";
    ExpectSums(t.Station(), FreshCount(log.db, {}));
    ExpectSums(t.Op(), FreshCount(log.db, "A"));
}

// QSOs that come in any order (ties, gaps of exactly 9:36 and one second more, times that cannot be
// read, midnight) end with the sums a whole count of them in time order gives, every field.
TEST(OnOffTimes, QsosInAnyOrderEndAsAWholeCountOfThem) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        std::vector<DBModul::TimedQso> qsos;
        const QDateTime start(QDate(2024, 3, 16), QTime(23, 0), Qt::UTC);
        qint64 at = 0;
        const int n = 1 + pick(40);
        for (int i = 0; i < n; ++i) {
            const int gaps[] = {0, 1, 60, 575, 576, 577, 3600};
            at += gaps[pick(7)];
            qsos.push_back({i + 1, pick(15) == 0 ? QString("garbage") : SqlDateTime(start.addSecs(at))});
        }
        std::vector<DBModul::TimedQso> shuffled = qsos;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        OnOffTimes times;
        const size_t counted = size_t(pick(int(shuffled.size()) + 1)); // a whole count took these
        std::vector<DBModul::TimedQso> first(shuffled.begin(), shuffled.begin() + std::ptrdiff_t(counted));
        std::stable_sort(first.begin(), first.end(), [](const auto &a, const auto &b) {
            return std::pair(a.datetime, a.id) < std::pair(b.datetime, b.id);
        });
        times.Reset(first);
        for (size_t i = counted; i < shuffled.size(); ++i)
            times.Add(shuffled[i].id, shuffled[i].datetime);
        std::vector<DBModul::TimedQso> ordered = shuffled;
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
            return std::pair(a.datetime, a.id) < std::pair(b.datetime, b.id);
        });
        OnOffSums model;
        AddQsos(model, ordered);
        const OnOffSums &got = times.Sums();
        SCOPED_TRACE(seed);
        EXPECT_EQ(got.onSeconds, model.onSeconds);
        EXPECT_EQ(got.offSeconds, model.offSeconds);
        EXPECT_EQ(got.on, model.on);
        EXPECT_EQ(got.off, model.off);
        EXPECT_EQ(got.lastTime, model.lastTime);
    }
}

TEST(ServerClock, TheLogsOwnClockHasNoOffset) {
    const QDateTime now = Local("2024-03-16 12:00:00");
    EXPECT_EQ(ServerClockOffset("2024-03-16 12:00:01", now, true), 0);
    EXPECT_EQ(ServerClockOffset("2024-03-16 12:01:30", now, false), 90);
    EXPECT_EQ(ServerClockOffset("yesterday", now, false), std::nullopt);
}

TEST(CwId, SecondsUpToTenMinutes) {
    EXPECT_EQ(CwIdText(12.6), "13");
    EXPECT_EQ(CwIdText(600), "600");
    EXPECT_EQ(CwIdText(600.5), ">10m");
}

DBModul::BandWatchQso Q(const char *t, const char *band, const char *mode = "CW", const char *m1 = "",
                        const char *m2 = "") {
    return {QString::fromLatin1(t), band, mode, m1, m2};
}

TEST(BandWatch, ChangesInTheHour) {
    EXPECT_EQ(HourChangesText({Q("12:01", "20m"), Q("12:02", "20m"), Q("12:03", "40m"),
                               Q("12:04", "40m", "SSB"), Q("12:05", "20m", "ssb")}),
              "3x");
    EXPECT_EQ(HourChangesText({Q("12:01", "20m")}), "0x");
    EXPECT_EQ(HourChangesText({}), "0x");
}

TEST(BandWatch, TimeOnTheBandByContest) {
    const QDateTime now = ParseSqlDateTime("2024-03-17 00:30:00");
    // Newest first: 20m CW for the last 30 minutes (over 0000Z), 40m CW 45 minutes ago.
    const std::vector<DBModul::BandWatchQso> window = {
        Q("2024-03-17 00:29:00", "20m"), Q("2024-03-17 00:05:00", "20m"),
        Q("2024-03-16 23:50:00", "20m", "SSB"), Q("2024-03-16 23:45:00", "40m")};
    const auto &list = window;
    EXPECT_EQ(TimeOnBandText(kDXpedition, window, list, {}, now), "40");              // mode counts, no unit
    EXPECT_EQ(TimeOnBandText(kARRLDXSide, window, list, {}, now), "40min");           // with unit
    EXPECT_EQ(TimeOnBandText(kFieldDay, window, list, {}, now), "45min");             // mode ignored
    EXPECT_EQ(TimeOnBandText(kDXpedition, window, {list[0]}, {}, now), std::nullopt); // list too short
    // Multipliers on another band do not end the time (WWDX: m1 or m2).
    const std::vector<DBModul::BandWatchQso> multis = {Q("2024-03-17 00:29:00", "20m"),
                                                       Q("2024-03-17 00:20:00", "15m", "CW", "", "14"),
                                                       Q("2024-03-16 23:20:00", "40m")};
    EXPECT_EQ(TimeOnBandText(kWWDX, multis, multis, {}, now), "1.2h");
    EXPECT_EQ(TimeOnBandText(kWAG, multis, multis, {}, now), "10min");
    EXPECT_EQ(TimeOnBandText(kWWDX, {Q("2024-03-17 00:29:00", "20m")}, multis, {}, now), ">10h");
    EXPECT_EQ(TimeOnBandText(kDXpedition, {Q("2024-03-17 00:29:00", "20m"), Q("2024-03-16 14:31:00", "40m")},
                             list, {}, now),
              "10.0h");
}

} // namespace
