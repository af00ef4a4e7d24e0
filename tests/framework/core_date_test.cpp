// Date value: carry-over, SQL texts, TotalSeconds, zones, weekdays.
#include "framework/core/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks how a Date turns field values, texts and second counts into a calendar date, and how it
// prints them. Tests build a value with FromFields or FromUnixTime, change it through a setter and
// mostly compare the SQL text, which shows the whole clock reading in one string. Clock reading
// and moment are separate: a new offset shifts the first and keeps the second. ExpectReadsBack
// serves the last two tests, which push values past the limits and check that the result stays
// within years 0 to 9999 and can be set again from its own text.
TEST(CoreDate, FieldsCarryOver) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char *expected;
    } cases[] = {
        {2023, 4, 31, 0, 0, 0, "2023-05-01 00:00:00"},     // 31 April -> 1 May
        {2023, 13, 1, 0, 0, 0, "2024-01-01 00:00:00"},     // month 13
        {2023, 0, 15, 0, 0, 0, "2022-12-15 00:00:00"},     // month 0
        {2023, -1, 1, 0, 0, 0, "2022-11-01 00:00:00"},     // negative month
        {2023, 3, 0, 0, 0, 0, "2023-02-28 00:00:00"},      // day 0 = last day of previous month
        {2024, 3, 0, 0, 0, 0, "2024-02-29 00:00:00"},      // leap year
        {2023, 2, 29, 0, 0, 0, "2023-03-01 00:00:00"},     // no 29 Feb in 2023
        {1900, 2, 29, 0, 0, 0, "1900-03-01 00:00:00"},     // 1900 not a leap year
        {2000, 2, 29, 0, 0, 0, "2000-02-29 00:00:00"},     // 2000 is
        {2023, 12, 31, 23, 59, 60, "2024-01-01 00:00:00"}, // second 60
        {2023, 6, 1, 10, -30, 0, "2023-06-01 09:30:00"},   // minute -30
        {2023, 1, 1, 0, -30, 0, "2022-12-31 23:30:00"},    // across the year
        {2023, 6, 1, 25, 0, 0, "2023-06-02 01:00:00"},     // hour 25
        {2023, 6, 1, -1, 0, 0, "2023-05-31 23:00:00"},     // hour -1
        {2023, 1, 1, 0, 0, -1, "2022-12-31 23:59:59"},     // second -1
        {2023, 1, 400, 0, 0, 0, "2024-02-04 00:00:00"},    // big day count
    };
    for (const auto &c : cases) {
        // The last argument is the GMT offset in hours; a fixed 0 keeps the table independent of
        // the machine's zone. Day 400 of January 2023 uses up the year's 365 days, and the
        // remaining 35 land on 4 February 2024.
        const fw::Date d = fw::Date::FromFields(c.y, c.mo, c.d, c.h, c.mi, c.s, 0);
        EXPECT_EQ(d.SQLDateTime().toStdString(), c.expected) << c.y << "-" << c.mo << "-" << c.d;
    }
}

// One value runs through the whole test, so each setter starts from what the previous carry left
// behind; moving a step changes the expectations after it.
TEST(CoreDate, SettersCarryOneAtATime) {
    fw::Date d = fw::Date::FromFields(2023, 1, 31, 10, 0, 0, 0);
    d.SetMonth(2); // 31 February -> 3 March
    EXPECT_EQ(d.SQLDate(), "2023-03-03");
    d.SetMinute(-30);
    EXPECT_EQ(d.SQLDateTime(), "2023-03-03 09:30:00");
    // 3 - 14 gives day -11 of March; day 0 is 28 February, so -11 is 17 February. The way back
    // asks for 31 February, which carries to 3 March again.
    d.SetDay(d.Day() - 14); // day arithmetic across a month end
    EXPECT_EQ(d.SQLDate(), "2023-02-17");
    d.SetDay(d.Day() + 14);
    EXPECT_EQ(d.SQLDate(), "2023-03-03");
    d.SetYear(2024);
    // Hour 24 keeps the 30 minutes and moves to the next day, 00:30 on 4 March.
    d.SetHour(24);
    EXPECT_EQ(d.SQLDateTime(), "2024-03-04 00:30:00");
    d.SetSecond(3600);
    EXPECT_EQ(d.LongTime(), "01:30:00");
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 3);
    EXPECT_EQ(d.Day(), 4);
    EXPECT_EQ(d.Hour(), 1);
    EXPECT_EQ(d.Minute(), 30);
    EXPECT_EQ(d.Second(), 0);
}

TEST(CoreDate, SqlTextsReadAndSet) {
    fw::Date d = fw::Date::FromFields(2020, 1, 1, 8, 9, 10, 0);
    EXPECT_TRUE(d.SetSQLDateTime("2024-05-01 14:05:09"));
    EXPECT_EQ(d.SQLDateTime(), "2024-05-01 14:05:09");
    EXPECT_EQ(d.SQLDate(), "2024-05-01");
    EXPECT_TRUE(d.SetSQLDate("2023-12-24"));
    EXPECT_EQ(d.SQLDateTime(), "2023-12-24 14:05:09"); // time kept
    // Unlike SetSQLDate, which kept 14:05:09 above, a bare date given here resets the time to
    // midnight.
    EXPECT_TRUE(d.SetSQLDateTime("2023-12-24"));
    EXPECT_EQ(d.SQLDateTime(), "2023-12-24 00:00:00");
    EXPECT_TRUE(d.SetSQLDateTime("2023-12-24T01:02"));
    EXPECT_EQ(d.SQLDateTime(), "2023-12-24 01:02:00");
    // A refused text must leave the value untouched, so each round expects the 01:02:00 set just
    // before. An hour without minutes is refused too, while minutes without seconds were accepted.
    for (const char *bad : {"", "yesterday", "2023/12/24", "24.12.2023", "2023-12-24 10", "2023-12-24 x"}) {
        EXPECT_FALSE(d.SetSQLDateTime(bad)) << bad;
        EXPECT_EQ(d.SQLDateTime(), "2023-12-24 01:02:00") << bad;
    }
    EXPECT_FALSE(d.SetSQLDate("2023-12-24 10:00:00"));
    EXPECT_FALSE(d.SetSQLDate("nonsense"));
    // Out-of-range text carries like the fields.
    EXPECT_TRUE(d.SetSQLDate("2023-04-31"));
    EXPECT_EQ(d.SQLDate(), "2023-05-01");
    // Years below 1000 keep four digits, so the text still sorts.
    EXPECT_EQ(fw::Date::FromFields(999, 1, 2, 3, 4, 5, 0).SQLDateTime(), "0999-01-02 03:04:05");
}

// The table is checked in both directions, text to seconds and seconds to text. Moments before
// 1904 count as negative: one second before the start is -1.
TEST(CoreDate, TotalSecondsCountFrom1904) {
    struct Case {
        const char *text;
        double secs;
    } cases[] = {
        {"1904-01-01 00:00:00", 0},
        {"1904-01-02 00:00:01", 86401},
        {"1970-01-01 00:00:00", 2082844800.0},
        {"2001-01-01 00:00:00", 3061152000.0},
        {"1903-12-31 23:59:59", -1},
    };
    for (const auto &c : cases) {
        fw::Date d = fw::Date::FromFields(2000, 1, 1, 0, 0, 0, 0);
        ASSERT_TRUE(d.SetSQLDateTime(c.text));
        EXPECT_DOUBLE_EQ(d.TotalSeconds(), c.secs) << c.text;
        // Starts from a date that is not in the table, so a setter that did nothing would fail.
        fw::Date e = fw::Date::FromFields(2000, 1, 1, 0, 0, 0, 0);
        e.SetTotalSeconds(c.secs);
        EXPECT_EQ(e.SQLDateTime().toStdString(), c.text);
    }
    // Differences of TotalSeconds are the seconds between two dates.
    const fw::Date a = fw::Date::FromFields(2024, 2, 28, 23, 0, 0, 0);
    const fw::Date b = fw::Date::FromFields(2024, 3, 1, 1, 0, 0, 0);
    // One hour to midnight, the 24 hours of 29 February and one more hour make 26.
    EXPECT_DOUBLE_EQ(b.TotalSeconds() - a.TotalSeconds(), 26 * 3600);
}

TEST(CoreDate, GmtOffsetKeepsTheMoment) {
    fw::Date d = fw::Date::FromFields(2024, 5, 1, 1, 30, 0, 2);
    // Taken before the offset changes, as the reference for the later comparison. 01:30 at +2 is
    // 23:30 UTC on the day before, and at +5.5 the same moment reads 05:00.
    const std::int64_t moment = d.UnixTime();
    d.SetGMTOffset(0);
    EXPECT_EQ(d.SQLDateTime(), "2024-04-30 23:30:00");
    EXPECT_EQ(d.GMTOffset(), 0);
    EXPECT_EQ(d.UnixTime(), moment);
    d.SetGMTOffset(5.5);
    EXPECT_EQ(d.SQLDateTime(), "2024-05-01 05:00:00");
    EXPECT_EQ(fw::Date::FromUnixTime(0, 0).SQLDateTime(), "1970-01-01 00:00:00");
    // Equality goes by the moment: 01:00 at +1 and 00:00 at 0 have different fields but compare
    // equal.
    EXPECT_EQ(fw::Date::FromFields(1970, 1, 1, 1, 0, 0, 1), fw::Date::FromUnixTime(0, 0));
    EXPECT_LT(fw::Date::FromUnixTime(0, 0), fw::Date::FromUnixTime(1, 3));

    // Now() in UTC and in the local zone are the same moment.
    fw::Date local = fw::Date::Now();
    // Copied rather than taken from a second Now(), which could fall into the next second.
    fw::Date utc = local;
    utc.SetGMTOffset(0);
    EXPECT_EQ(local.UnixTime(), utc.UnixTime());
    // TotalSeconds follows the clock reading, not the moment, so the two differ by the offset:
    // 7200 at +2. Use UnixTime to compare dates from different zones.
    EXPECT_EQ(local.TotalSeconds() - utc.TotalSeconds(), local.GMTOffset() * 3600);
    EXPECT_EQ(fw::Date().GMTOffset(), fw::Date::LocalGMTOffset());
}

// Weekdays run from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1. 1 May
// 2024 is 31 + 29 + 31 + 30 + 1 = 122.
TEST(CoreDate, WeekdaysDayOfYearAndTexts) {
    struct Case {
        int y, mo, d, dow, doy;
    } cases[] = {
        {1904, 1, 1, 6, 1},     // Friday
        {1970, 1, 1, 5, 1},     // Thursday
        {2000, 1, 1, 7, 1},     // Saturday
        {2024, 5, 1, 4, 122},   // Wednesday
        {2024, 12, 31, 3, 366}, // Tuesday, leap year
        {2023, 12, 31, 1, 365}, // Sunday
        {1899, 12, 31, 1, 365}, // Sunday, before 1904
    };
    for (const auto &c : cases) {
        const fw::Date d = fw::Date::FromFields(c.y, c.mo, c.d, 12, 0, 0, 0);
        EXPECT_EQ(d.DayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(d.DayOfYear(), c.doy) << c.y << "-" << c.mo << "-" << c.d;
    }
    const fw::Date d = fw::Date::FromFields(2024, 5, 1, 14, 5, 9, 0);
    EXPECT_EQ(d.ShortDate(), "2024-05-01");
    EXPECT_EQ(d.AbbreviatedDate(), "Wed, May 1, 2024");
    EXPECT_EQ(d.LongDate(), "Wednesday, May 1, 2024");
    EXPECT_EQ(d.ShortTime(), "14:05");
    EXPECT_EQ(d.LongTime(), "14:05:09");
    EXPECT_EQ(fw::Date::FromQDateTime(d.ToQDateTime()), d);
}

// Every date a Date can hold has an SQL text that sets the same date again.
void ExpectReadsBack(const fw::Date &d, const std::string &what) {
    // The SQL text carries no zone, so the reading side gets the same offset as the original. A
    // failed ASSERT below leaves just this helper; the caller's loop goes on.
    fw::Date again = fw::Date::FromFields(2000, 1, 1, 0, 0, 0, d.GMTOffset());
    ASSERT_TRUE(again.SetSQLDateTime(d.SQLDateTime())) << what << ": " << d.SQLDateTime().toStdString();
    EXPECT_EQ(again.SQLDateTime(), d.SQLDateTime()) << what;
    EXPECT_GE(d.Year(), 0) << what;
    EXPECT_LE(d.Year(), 9999) << what;
}

// Values beyond the range stop at its first or last second instead of wrapping round. The
// arithmetic has to be bounded before it overflows an int or a 64-bit count.
TEST(CoreDate, ExtremeValuesAreHeldToTheYearsTheTextsCarry) {
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    EXPECT_EQ(fw::Date::FromFields(big, 1, 1, 0, 0, 0, 0).SQLDateTime(), "9999-12-31 23:59:59");
    EXPECT_EQ(fw::Date::FromFields(small, 1, 1, 0, 0, 0, 0).SQLDateTime(), "0000-01-01 00:00:00");
    EXPECT_EQ(fw::Date::FromFields(2024, big, big, big, big, big, 0).SQLDateTime(), "9999-12-31 23:59:59");
    EXPECT_EQ(fw::Date::FromFields(2024, small, small, small, small, small, 0).SQLDateTime(),
              "0000-01-01 00:00:00");

    using Setter = void (fw::Date::*)(int);
    const std::pair<const char *, Setter> setters[] = {
        {"year", &fw::Date::SetYear}, {"month", &fw::Date::SetMonth},   {"day", &fw::Date::SetDay},
        {"hour", &fw::Date::SetHour}, {"minute", &fw::Date::SetMinute}, {"second", &fw::Date::SetSecond},
    };
    for (const auto &[name, set] : setters)
        for (int v : {big, small, big - 1, small + 1, 0, -1}) {
            // With an offset of 2, clock reading and UTC differ, so the limits are also met where
            // the two do not coincide.
            fw::Date d = fw::Date::FromFields(2024, 5, 1, 12, 0, 0, 2);
            (d.*set)(v);
            ExpectReadsBack(d, std::string(name) + " " + std::to_string(v));
            (d.*set)(v); // again from the end of the range
            ExpectReadsBack(d, std::string(name) + " twice " + std::to_string(v));
        }
    // 9.3e18 lies just above the largest 64-bit integer, about 9.22e18, where converting the
    // double is undefined in C++. 1e15 would convert, but is some 31 million years.
    for (double secs : {1e300, -1e300, 9.3e18, -9.3e18, 1e15, -1e15}) {
        fw::Date d = fw::Date::FromFields(2024, 5, 1, 12, 0, 0, 0);
        d.SetTotalSeconds(secs);
        ExpectReadsBack(d, "total seconds " + std::to_string(secs));
        // NaN compares false with everything, so a plain range check can let it through; it needs
        // a case of its own.
        for (double hours : {1e300, -1e300, 1e10, -14.0, std::nan("")}) {
            fw::Date z = d;
            z.SetGMTOffset(hours);
            ExpectReadsBack(z, "offset " + std::to_string(hours));
        }
    }
    // At these ends even adding a normal offset, 14 hours or 50400 seconds, would overflow.
    for (std::int64_t secs :
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
        for (double hours : {0.0, 14.0, -12.0, 1e300})
            ExpectReadsBack(fw::Date::FromUnixTime(secs, hours), "unix " + std::to_string(secs));
}

// Month 0 and day 0 of year 0 would carry back to before year 0, so the result is held at the
// first day of the range.
TEST(CoreDate, ZeroDatesSetAndReadBack) {
    for (const char *text : {"0000-00-00", "00-00-0", "0000-00-00 00:00:00", "0-0-0 0:0"}) {
        fw::Date d = fw::Date::FromFields(2024, 5, 1, 12, 0, 0, 0);
        ASSERT_TRUE(d.SetSQLDateTime(text)) << text;
        EXPECT_EQ(d.SQLDateTime(), "0000-01-01 00:00:00") << text;
        ExpectReadsBack(d, text);
        fw::Date e = fw::Date::FromFields(2024, 5, 1, 12, 0, 0, 0);
        // SetSQLDate may refuse the texts with a time part, so the check applies just to those it
        // accepts.
        if (e.SetSQLDate(text))
            ExpectReadsBack(e, text);
    }
    // The first day of year 0 itself is kept as it is.
    EXPECT_EQ(fw::Date::FromFields(0, 1, 1, 0, 0, 0, 0).SQLDateTime(), "0000-01-01 00:00:00");
    EXPECT_EQ(fw::Date::FromFields(0, 3, 1, 0, 0, 0, 0).SQLDate(), "0000-03-01");
}

} // namespace
