// Date value: wall-clock fields in a zone, with fields that carry over.
//
// A Date is a wall-clock date and time in a zone given by GMTOffset (hours).
// Fields set out of range carry over: day 31 of April is 1 May, Minute -30 is
// half an hour into the previous hour, month 13 is January of the next year,
// day 0 the last day of the previous month.
// A Date holds 0000-01-01 00:00:00 to 9999-12-31 23:59:59 (the years its SQL texts
// carry): a value set beyond is held at that end, so every date reads back from its
// text ("0000-00-00" is 0000-01-01). Zone offsets are held within 24 hours either way.
// TotalSeconds counts the seconds since 1904-01-01 00:00:00 in the date's own
// zone. Changing GMTOffset keeps the moment and moves the fields
// (and TotalSeconds) to the new zone: the usual way to get UTC is
// `d.SetGMTOffset(0)`.
// All texts are locale-independent (English names, 24-hour clock).
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace fw {

class Date {
public:
    // The current date and time in the local zone.
    Date();
    // A given wall-clock time in the local zone (offset of the local zone at that time).
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // A given wall-clock time in the zone gmtOffsetHours.
    static Date FromFields(int year, int month, int day, int hour, int minute, int second,
                           double gmtOffsetHours);
    static Date Now();
    static Date NowUTC();
    // From seconds since 1970-01-01 00:00:00 UTC, shown in the zone gmtOffsetHours.
    static Date FromUnixTime(std::int64_t secs, double gmtOffsetHours);
    static double LocalGMTOffset(); // hours, current local zone offset

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    void SetYear(int v);
    void SetMonth(int v);
    void SetDay(int v);
    void SetHour(int v);
    void SetMinute(int v);
    void SetSecond(int v);
    // Several fields at once (avoids carry-over between single setters).
    void SetFields(int year, int month, int day, int hour, int minute, int second);

    double GMTOffset() const { return gmtOffset_; }
    void SetGMTOffset(double hours);

    // Seconds since 1904-01-01 00:00:00 in the date's zone.
    double TotalSeconds() const { return static_cast<double>(wall_); }
    void SetTotalSeconds(double secs);
    // Seconds since 1970-01-01 00:00:00 UTC (zone-independent).
    std::int64_t UnixTime() const;

    int DayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    int DayOfYear() const;  // 1 .. 366
    int WeekOfYear() const; // ISO 8601 week

    // "YYYY-MM-DD". Setting it keeps the time of day; an unreadable text changes nothing and returns false.
    QString SQLDate() const;
    bool SetSQLDate(const QString &text);
    // "YYYY-MM-DD HH:MM:SS". Setting accepts also "YYYY-MM-DD" (midnight), "YYYY-MM-DDTHH:MM:SS"
    // and "YYYY-MM-DD HH:MM"; an unreadable text changes nothing and returns false.
    QString SQLDateTime() const;
    bool SetSQLDateTime(const QString &text);

    // Fixed, locale-independent forms:
    QString ShortDate() const;       // "2024-05-01"
    QString AbbreviatedDate() const; // "Wed, May 1, 2024"
    QString LongDate() const;        // "Wednesday, May 1, 2024"
    QString ShortTime() const;       // "14:05"
    QString LongTime() const;        // "14:05:09"

    QDateTime ToQDateTime() const; // same moment, with the date's offset
    static Date FromQDateTime(const QDateTime &dt);

    // Compare moments (zone-independent).
    bool operator==(const Date &o) const { return UnixTime() == o.UnixTime(); }
    bool operator!=(const Date &o) const { return !(*this == o); }
    bool operator<(const Date &o) const { return UnixTime() < o.UnixTime(); }
    bool operator>(const Date &o) const { return o < *this; }
    bool operator<=(const Date &o) const { return !(o < *this); }
    bool operator>=(const Date &o) const { return !(*this < o); }

private:
    struct RawTag {};
    explicit Date(RawTag) {}
    struct Fields {
        int y, mo, d, h, mi, s;
    };
    Fields Split() const;
    void Assign(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h, std::int64_t mi,
                std::int64_t s);
    std::int64_t wall_ = 0; // seconds since 1904-01-01 00:00:00 in the zone gmtOffset_
    double gmtOffset_ = 0;
};

} // namespace fw
