/*
 * Turns a rate request into QSO counts and the counts into charts ready to draw. Conditions
 * translates the popup texts into query filters, CountRate runs them against the log and returns
 * plain numbers, and HourChart or DayChart shapes these into bars through the shared Chart helper.
 * The paging functions keep no state: the caller passes in the current start and arrows and holds
 * on to what comes back. A failed query travels in the result as ok false with the database's
 * text, so ok has to be read before the counts are drawn.
 */
#include "tarvik/stats/RateStats.h"

#include "framework/core/Format.h"

#include <QDate>

#include <algorithm>

namespace tarvik::stats {

namespace {

// The text behind value is written only for a named choice. For None and All it stays as it was,
// so the filter kind has to be read before the text.
DBModul::WhoFilter Who(const QString &text, QString *value) {
    if (text.isEmpty() || text.compare(QLatin1String("NIL"), Qt::CaseInsensitive) == 0)
        return DBModul::WhoFilter::None;
    if (text.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return DBModul::WhoFilter::All;
    *value = text;
    return DBModul::WhoFilter::One;
}

std::optional<QString> Item(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> Second(const RateChoice &c) {
    return Item(c.second);
}

// 1 Sunday .. 7 Saturday, as the weekday tables are indexed.
int SundayFirst(const QDate &d) {
    // Qt numbers Monday 1 and Sunday 7: Sunday gives 7 % 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

RateChart Chart(const std::vector<int> &main, const std::vector<int> &second, bool withSecond,
                const QStringList &captions, double divisor) {
    RateChart c;
    c.second = withSecond;
    // The largest bar must be known before any height can be worked out, hence two passes. Total
    // and maximum come from the first series alone, so the second adds nothing to the sum or the
    // average.
    for (int v : main) {
        c.total += v;
        c.max = std::max(c.max, v);
    }
    for (size_t i = 0; i < main.size(); ++i) {
        RateBar b;
        b.count = main[i];
        b.height = ScaledHeight(b.count, c.max, kRateFullBar);
        if (withSecond && i < second.size()) {
            b.count2 = second[i];
            b.height2 = ScaledHeight(b.count2, c.max, kRateFullBar);
        }
        b.caption = i < static_cast<size_t>(captions.size()) ? captions.at(static_cast<int>(i)) : QString();
        c.bars.push_back(b);
    }
    // A page without dates gives divisor 0 and an average of 0. With 48 QSOs over 24 hours and a
    // largest bar of 8, the average is 2 and its line stands at 350 - 2 / 8 * 300 = 275.
    const double average = divisor > 0 ? c.total / divisor : 0.0;
    c.averageTop =
        c.max > 0 ? static_cast<int>(kRateBaseline - average / c.max * kRateFullBar) : kRateBaseline;
    c.averageText = fw::Format(average, QStringLiteral("0"));
    c.showAverage = c.total != 0;
    c.sumText = QString::number(c.total) + QStringLiteral(" QSOs found");
    return c;
}

} // namespace

DBModul::RateConditions Conditions(const RateChoice &choice, bool hours) {
    DBModul::RateConditions c;
    c.op = Who(choice.op, &c.opText);
    c.trcvr = Who(choice.trcvr, &c.trcvrText);
    c.band = Item(choice.band);
    c.cnt = Item(choice.cnt);
    c.mode = Item(choice.mode);
    if (hours && !choice.date.isEmpty())
        c.date = choice.date.left(10);
    return c;
}

RateCounts CountRate(fw::Database &db, const RateRequest &request, const Cancelled &cancelled) {
    RateCounts out;
    out.hours = request.hours;
    out.second = !request.choice.second.isEmpty();
    DBModul::StatsQueries q(db, cancelled);
    // Takes the error text from q, so it is called straight after the query that failed.
    auto fail = [&] {
        out.ok = false;
        out.error = q.LastError();
        return out;
    };
    const DBModul::RateConditions c = Conditions(request.choice, request.hours);
    const std::optional<QString> second = Second(request.choice);
    // Opening: the lists and the counts in one reading of the log.
    if (request.withLists) {
        DBModul::StatsQueries::RateReading all;
        if (!q.ListsAndRates(c, second, all))
            return fail();
        out.hasLists = true;
        out.operators = all.operators;
        out.transceivers = all.transceivers;
        out.dates = all.dates;
        if (request.hours) {
            out.hour = all.hour;
            out.hour2 = all.hour2;
            return out;
        }
        // The reading covers every date, so the page is picked out of it; day and day2 run
        // parallel to dates. A requested date that the reading did not return counts 0 and keeps
        // its place, which keeps the bars in step with pageDates.
        out.pageDates = request.pageDates.isEmpty() ? PageOf(all.dates, 0) : request.pageDates;
        for (const QString &d : out.pageDates) {
            const qsizetype at = all.dates.indexOf(d);
            out.day.push_back(at < 0 ? 0 : all.day[size_t(at)]);
            out.day2.push_back(at < 0 ? 0 : all.day2[size_t(at)]);
        }
        return out;
    }
    const QStringList page = request.pageDates;
    if (request.hours) {
        if (!q.RateByHour(c, second, out.hour, out.hour2))
            return fail();
        return out;
    }
    out.pageDates = page;
    if (!q.RateByDate(c, page, second, out.day, out.day2))
        return fail();
    return out;
}

int ScaledHeight(int count, int max, int full) {
    if (max <= 0)
        return 0;
    // Integer division would give 0 for every bar below the largest. A count of 5 with a maximum
    // of 8 and full 300 gives 187.5, kept as 187.
    return static_cast<int>(static_cast<double>(count) / max * full);
}

RateChart HourChart(const RateCounts &counts) {
    QStringList captions;
    for (int h = 0; h < 24; ++h)
        captions << QString::number(h);
    return Chart(std::vector<int>(counts.hour.begin(), counts.hour.end()),
                 std::vector<int>(counts.hour2.begin(), counts.hour2.end()), counts.second, captions, 24.0);
}

RateChart DayChart(const RateCounts &counts) {
    QStringList captions;
    for (const QString &d : counts.pageDates)
        captions << DayCaption(d);
    return Chart(counts.day, counts.day2, counts.second, captions, static_cast<double>(counts.day.size()));
}

// The item has to begin with the ten-character date, because Conditions cuts it back out with
// left(10). A text that is no date is returned without a weekday.
QString DateItem(const QString &sqlDate) {
    static const QStringList names = QStringLiteral("Sun Mon Tue Wen Thu Fri Sat").split(QLatin1Char(' '));
    const QString ten = sqlDate.left(10);
    const QDate d = QDate::fromString(ten, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? ten + QStringLiteral(", ") + names.at(SundayFirst(d) - 1) : ten;
}

QString DayCaption(const QString &sqlDate) {
    static const QStringList names = QStringLiteral("Su Mo Tu We Th Fr Sa").split(QLatin1Char(' '));
    const QDate d = QDate::fromString(sqlDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return sqlDate.left(10);
    return names.at(SundayFirst(d) - 1) + QLatin1Char(' ') + QString::number(d.day()) + QLatin1Char('.') +
           QString::number(d.month());
}

// Item 0 is "All" and item 1 the first date, so only from item 2 on is there an earlier date to
// step back to.
Arrows DateArrows(int index, int itemCount) {
    return {index < itemCount - 1, index >= 2};
}

Arrows HourTabArrows(int index, int itemCount) {
    return {index < itemCount - 1, index >= 3};
}

DayPage DayTabPage(int start, int dateCount) {
    // With 30 dates and start 16, 16 + 14 = 30 is not below 30, so there is no way forward.
    return {start, {start + kDaysPerPage<dateCount, start> 0}};
}

DayPage PageForward(int start, int dateCount, Arrows now) {
    const int last = dateCount - 1;
    DayPage p{start + kDaysPerPage, now};
    if (p.start >= last - 15) {
        // The last page is moved to end with the newest date and may overlap the page before it.
        // With 20 dates a step from 0 reaches 14, is moved to 19 - 13 = 6 and shows dates 6 to 19.
        // With fewer than 14 dates the start is held at 0.
        p.start = std::max(0, last - (kDaysPerPage - 1));
        p.arrows.forward = false;
    }
    p.arrows.back = true;
    return p;
}

DayPage PageBack(int start, int dateCount, Arrows now) {
    (void)dateCount;
    DayPage p{start - kDaysPerPage, now};
    // A step back from 6 would land on -8; it stops at 0, where the back arrow goes off.
    if (p.start <= 0) {
        p.start = 0;
        p.arrows.back = false;
    }
    p.arrows.forward = true;
    return p;
}

QStringList PageOf(const QStringList &dates, int start) {
    // A start past the end gives an empty page instead of a bad index.
    start = std::clamp(start, 0, static_cast<int>(dates.size()));
    return dates.mid(start, kDaysPerPage);
}

} // namespace tarvik::stats
