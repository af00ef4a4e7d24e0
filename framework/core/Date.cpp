/*
 * Keeps a date as one count of wall-clock seconds since 1904 plus a zone offset, and works out
 * calendar fields and texts on demand. Split breaks the count into fields; Assign rebuilds it from
 * fields, carrying what is out of range and clamping the result. Since fields are not stored, each
 * single-field setter is a Split, one replaced value and an Assign. UnixTime takes the epoch
 * distance and the offset off again, and zone changes, comparisons and the QDateTime conversion
 * rest on it.
 */
#include "framework/core/Date.h"

#include "framework/core/Clock.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr std::int64_t kDay = 86400;
// 66 years of 365 days are 24090, plus the 17 leap days of 1904 to 1968.
constexpr std::int64_t kDays1904To1970 = 24107;
constexpr std::int64_t kSecs1904To1970 = kDays1904To1970 * kDay; // 2082844800

// Rounds toward negative infinity, where C++ division rounds toward zero. Moments before an epoch
// need this: FloorDiv(-1, 86400) is -1, the day before, while -1 / 86400 is 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, any day).
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (m + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: April (1) gives
    // 31, May (2) gives 61.
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int &y, int &m, int &d) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a 4-, 100- or
    // 400-year cycle stays in its own year: doe 146096 gives (146096 - 100 + 4 - 1) / 365 = 399,
    // not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Reads m, so it must come after the month is set: January and February return to the
    // following calendar year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Offsets beyond a day either way are no zone: they are held at +-24 hours.
constexpr double kMaxOffsetHours = 24;

// Rounds to whole seconds, so 5.75 hours become 20700 and -3.5 become -12600. NaN and infinity
// count as no offset.
std::int64_t OffsetSecs(double hours) {
    if (!std::isfinite(hours))
        return 0;
    return static_cast<std::int64_t>(
        std::llround(std::clamp(hours, -kMaxOffsetHours, kMaxOffsetHours) * 3600.0));
}

// The dates a Date holds: 0000-01-01 00:00:00 to 9999-12-31 23:59:59, the years the SQL
// texts can carry. Values beyond are held at the nearest end.
constexpr std::int64_t kMinWall = (DaysFromCivil(0, 1, 1) + kDays1904To1970) * kDay;
constexpr std::int64_t kMaxWall = (DaysFromCivil(10000, 1, 1) + kDays1904To1970) * kDay - 1;
// The extra day is the largest offset allowed. Unix seconds clamped to these two limits can take
// any offset without overflowing, and no moment that some zone shows within the range is altered.
constexpr std::int64_t kMaxUnixSecs = kMaxWall - kSecs1904To1970 + 24 * 3600; // beyond every wall
constexpr std::int64_t kMinUnixSecs = kMinWall - kSecs1904To1970 - 24 * 3600;

std::int64_t ClampWall(std::int64_t wall) {
    return std::clamp(wall, kMinWall, kMaxWall);
}

const char *const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

QString Two(int v) {
    return QString::number(v).rightJustified(2, '0');
}

} // namespace

Date::Date() {
    *this = Now();
}

Date::Date(int year, int month, int day, int hour, int minute, int second) {
    gmtOffset_ = 0;
    Assign(year, month, day, hour, minute, second);
    // Offset of the local zone at that wall-clock time.
    const Fields f = Split();
    // Uses the fields as Split returns them, already carried: 31 April asks for the offset of 1
    // May. QDate has no year 0, so dates there take the current local offset.
    const QDateTime local(QDate(f.y, f.mo, f.d), QTime(f.h, f.mi, f.s), Qt::LocalTime);
    gmtOffset_ = local.isValid() ? local.offsetFromUtc() / 3600.0 : LocalGMTOffset();
}

Date Date::FromFields(int year, int month, int day, int hour, int minute, int second, double gmtOffsetHours) {
    // The epoch is only a carrier for the checked offset; Assign then replaces the wall time and
    // leaves the offset alone.
    Date d = FromUnixTime(0, gmtOffsetHours);
    d.Assign(year, month, day, hour, minute, second);
    return d;
}

Date Date::Now() {
    // Needs the fw:: prefix: a plain Now() would find this member and recurse.
    const QDateTime now = fw::Now();
    return FromUnixTime(now.toSecsSinceEpoch(), now.offsetFromUtc() / 3600.0);
}

Date Date::NowUTC() {
    return FromUnixTime((fw::NowMSecs() / 1000), 0);
}

Date Date::FromUnixTime(std::int64_t secs, double gmtOffsetHours) {
    // The tag constructor leaves the fields at zero. The default constructor would call Now, which
    // comes back here without end.
    Date d{RawTag{}};
    d.gmtOffset_ =
        std::isfinite(gmtOffsetHours) ? std::clamp(gmtOffsetHours, -kMaxOffsetHours, kMaxOffsetHours) : 0;
    d.wall_ =
        ClampWall(std::clamp(secs, kMinUnixSecs, kMaxUnixSecs) + kSecs1904To1970 + OffsetSecs(d.gmtOffset_));
    return d;
}

double Date::LocalGMTOffset() {
    return fw::Now().offsetFromUtc() / 3600.0;
}

Date::Fields Date::Split() const {
    // Flooring keeps secs within 0 to 86399 before 1904 too: wall_ -1 gives day -1 and second
    // 86399, which is 1903-12-31 23:59:59.
    const std::int64_t days = FloorDiv(wall_, kDay);
    const std::int64_t secs = wall_ - days * kDay;
    Fields f{};
    CivilFromDays(days - kDays1904To1970, f.y, f.mo, f.d);
    f.h = static_cast<int>(secs / 3600);
    f.mi = static_cast<int>((secs / 60) % 60);
    f.s = static_cast<int>(secs % 60);
    return f;
}

void Date::Assign(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h, std::int64_t mi,
                  std::int64_t s) {
    // Months carry into years; days, hours, minutes and seconds carry through the seconds count.
    y += FloorDiv(mo - 1, 12);
    // Brings the month into 1..12 with the same quotient that moved the year: month 0 gives -1, so
    // December of the year before; month 13 gives 1, so January of the next.
    mo = mo - 1 - FloorDiv(mo - 1, 12) * 12 + 1;
    // Counts from the first of the month and adds the day as a plain number, so no month length is
    // needed; day 0 lands on the last day of the month before.
    const std::int64_t days = DaysFromCivil(y, mo, 1) + (d - 1) + kDays1904To1970;
    // Every term stays far inside 64 bits for int fields; the sum is held to the range.
    wall_ = ClampWall(days * kDay + h * 3600 + mi * 60 + s);
}

int Date::Year() const {
    return Split().y;
}
int Date::Month() const {
    return Split().mo;
}
int Date::Day() const {
    return Split().d;
}
int Date::Hour() const {
    return Split().h;
}
int Date::Minute() const {
    return Split().mi;
}
int Date::Second() const {
    return Split().s;
}

void Date::SetYear(int v) {
    const Fields f = Split();
    Assign(v, f.mo, f.d, f.h, f.mi, f.s);
}
// The day is kept and may carry on: from 31 January, month 2 gives 3 March, or 2 March in a leap
// year. SetFields avoids such in-between dates.
void Date::SetMonth(int v) {
    const Fields f = Split();
    Assign(f.y, v, f.d, f.h, f.mi, f.s);
}
void Date::SetDay(int v) {
    const Fields f = Split();
    Assign(f.y, f.mo, v, f.h, f.mi, f.s);
}
void Date::SetHour(int v) {
    const Fields f = Split();
    Assign(f.y, f.mo, f.d, v, f.mi, f.s);
}
void Date::SetMinute(int v) {
    const Fields f = Split();
    Assign(f.y, f.mo, f.d, f.h, v, f.s);
}
void Date::SetSecond(int v) {
    const Fields f = Split();
    Assign(f.y, f.mo, f.d, f.h, f.mi, v);
}
void Date::SetFields(int year, int month, int day, int hour, int minute, int second) {
    Assign(year, month, day, hour, minute, second);
}

void Date::SetGMTOffset(double hours) {
    if (!std::isfinite(hours))
        return;
    // The moment must be read while the old offset still applies. 12:00 at +2 becomes 10:00 at 0.
    const std::int64_t secs = UnixTime();
    gmtOffset_ = std::clamp(hours, -kMaxOffsetHours, kMaxOffsetHours);
    wall_ = ClampWall(secs + kSecs1904To1970 + OffsetSecs(gmtOffset_));
}

void Date::SetTotalSeconds(double secs) {
    if (!std::isfinite(secs))
        return;
    wall_ = static_cast<std::int64_t>(
        std::floor(std::clamp(secs, static_cast<double>(kMinWall), static_cast<double>(kMaxWall))));
}

std::int64_t Date::UnixTime() const {
    return wall_ - kSecs1904To1970 - OffsetSecs(gmtOffset_);
}

int Date::DayOfWeek() const {
    const std::int64_t days = FloorDiv(wall_, kDay) - kDays1904To1970; // 1970-01-01 was a Thursday
    // Day 0 gives 4, Thursday. The second modulo is for days before 1970, where % yields a
    // negative: day -5 gives -1, then 6, Saturday.
    const std::int64_t dow = ((days + 4) % 7 + 7) % 7;                 // 0 = Sunday
    return static_cast<int>(dow) + 1;
}

int Date::DayOfYear() const {
    const Fields f = Split();
    return static_cast<int>(DaysFromCivil(f.y, f.mo, f.d) - DaysFromCivil(f.y, 1, 1)) + 1;
}

int Date::WeekOfYear() const {
    const Fields f = Split();
    // Days around New Year can fall in a week of the neighbouring year: 2021-01-01 gives 53.
    return QDate(f.y, f.mo, f.d).weekNumber();
}

QString Date::SQLDate() const {
    const Fields f = Split();
    return QString::number(f.y).rightJustified(4, '0') + "-" + Two(f.mo) + "-" + Two(f.d);
}

QString Date::SQLDateTime() const {
    const Fields f = Split();
    return SQLDate() + " " + Two(f.h) + ":" + Two(f.mi) + ":" + Two(f.s);
}

namespace {
// Groups 1 to 3 hold the date and 4 to 6 the time. Seconds are optional, and a fraction after them
// is accepted but not captured. Only the shape is tested: "2024-13-01" matches, and Assign carries
// it to 2025-01-01.
const QRegularExpression &DateRe() {
    static const QRegularExpression re(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d*)?)?)?\s*$)");
    return re;
}
} // namespace

bool Date::SetSQLDate(const QString &text) {
    const auto m = DateRe().match(text);
    // Group 4 is the hour: a text that also has a time is refused here, not cut down to its date.
    if (!m.hasMatch() || m.capturedLength(4) > 0)
        return false;
    const Fields f = Split();
    Assign(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), f.h, f.mi, f.s);
    return true;
}

bool Date::SetSQLDateTime(const QString &text) {
    const auto m = DateRe().match(text);
    if (!m.hasMatch())
        return false;
    // Groups that took no part in the match are empty and toInt makes them 0, which gives
    // midnight, or second 0, for the shorter forms.
    Assign(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
           m.captured(5).toInt(), m.captured(6).toInt());
    return true;
}

QString Date::ShortDate() const {
    return SQLDate();
}

QString Date::AbbreviatedDate() const {
    const Fields f = Split();
    return QString(kDayNames[DayOfWeek() - 1]).left(3) + ", " + QString(kMonthNames[f.mo - 1]).left(3) + " " +
           QString::number(f.d) + ", " + QString::number(f.y);
}

QString Date::LongDate() const {
    const Fields f = Split();
    return QString(kDayNames[DayOfWeek() - 1]) + ", " + kMonthNames[f.mo - 1] + " " + QString::number(f.d) +
           ", " + QString::number(f.y);
}

QString Date::ShortTime() const {
    const Fields f = Split();
    return Two(f.h) + ":" + Two(f.mi);
}

QString Date::LongTime() const {
    const Fields f = Split();
    return Two(f.h) + ":" + Two(f.mi) + ":" + Two(f.s);
}

QDateTime Date::ToQDateTime() const {
    // The result has a fixed offset and no named zone, so adding months to it never applies
    // daylight saving rules.
    return QDateTime::fromSecsSinceEpoch(UnixTime(), Qt::OffsetFromUTC,
                                         static_cast<int>(OffsetSecs(gmtOffset_)));
}

Date Date::FromQDateTime(const QDateTime &dt) {
    return FromUnixTime(dt.toSecsSinceEpoch(), dt.offsetFromUtc() / 3600.0);
}

} // namespace fw
