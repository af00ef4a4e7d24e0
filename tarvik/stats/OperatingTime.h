#pragma once
// The main window's operating-time figures: the log time, the CW identification counter, the
// QSO rates of the last 10 and 100 QSOs, and the station's and the operator's on and off
// times.
//
// On/off times: the QSOs in time order, every gap between two consecutive QSOs added to the
// on-time (0.16 hour or less) or to the off-time (more), in whole seconds. A whole count runs on
// a worker over the log and keeps the QSOs' times in order; a logged QSO takes its place among
// them whatever its time (a late QSO from a partner splits the gap it falls in), at a cost that
// does not grow with the log. A QSO logged while a whole count runs waits for it: once the count
// is in, it is added unless the count read it.

#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/stats/StatsJob.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik::stats {

// The log time: the computer's local date and time less utcOffsetMinutes, plus the database
// clock's offset in seconds, as a UTC date-time (calendar carry included).
QDateTime LogTime(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds);
// "YYYY-MM-DD HH:MM:SS" of a time.
QString SqlDateTime(const QDateTime &t);
// A "YYYY-MM-DD HH:MM:SS" text as a UTC time; an invalid time for any other text.
QDateTime ParseSqlDateTime(const QString &text);

// The offset in seconds of the log database's clock (its local time as text) from the
// computer's local time. A log file's database runs on this computer's clock (SQLite reads the
// time in the program that asks), so sameClock gives 0: the time it took to ask must not move
// the log's times, least of all backwards. An unreadable time gives nothing.
std::optional<int> ServerClockOffset(const QString &databaseLocal, const QDateTime &localNow, bool sameClock);

// The seconds since the own call was last sent in CW: whole seconds up to 600, ">10m" above.
QString CwIdText(double elapsedSeconds);

// A figure in hours or QSOs per hour with one decimal and no leading zero (".5", "12.3").
QString OneDecimal(double value);

// The rates of the 10 and of the 100 QSOs from startRow on (negative: 0) of a newest-first
// list of QSO times: 10 (100) QSOs over the time from the first to the last of them, in QSOs
// per hour. Empty when the list is too short, a time cannot be read, or no time passed.
struct Rates {
    QString last10, last100;
};
Rates RatesOf(const QStringList &newestFirstTimes, int startRow);

// The on/off sums of the station or of one operator.
struct OnOffSums {
    double on = 0, off = 0;  // hours
    std::int64_t lastId = 0; // the newest QSO counted (0: none)
    QString lastTime;        // its time; empty while no QSO is counted
    std::int64_t onSeconds = 0, offSeconds = 0;
};
// Counts the QSOs (oldest first) on after those the sums hold.
void AddQsos(OnOffSums &sums, const std::vector<DBModul::TimedQso> &qsos);

// The sums with the times of the QSOs counted, in order: a QSO of any time takes its place.
class OnOffTimes {
public:
    // The QSOs of a whole count, oldest first.
    void Reset(const std::vector<DBModul::TimedQso> &qsos);
    // A QSO more (a time that cannot be read adds no gap).
    void Add(std::int64_t id, const QString &datetime);
    const OnOffSums &Sums() const { return sums_; }

private:
    OnOffSums sums_;
    std::vector<qint64> times_; // seconds since 1970, in order
};

class OperatingTimes {
public:
    OperatingTimes();
    ~OperatingTimes();
    OperatingTimes(const OperatingTimes &) = delete;
    OperatingTimes &operator=(const OperatingTimes &) = delete;

    // Asked when a count starts or a QSO is logged: the open log (empty: none) and the
    // current operator.
    std::function<QString()> LogPath;
    std::function<QString()> Operator;
    // The sums changed (main thread).
    std::function<void()> Changed;
    // A count waits for the log that another program holds locked (true), and no longer (false).
    std::function<void(bool)> Waiting;

    // Counts the whole log for the station and/or the current operator (on a worker).
    void Recount(bool station, bool op);
    // A QSO stored in the log (by this station or another).
    void QsoLogged(std::int64_t id, const QString &datetime, const QString &op);
    // No log any more: counts asked for or under way are dropped; the sums stay.
    void Cancel();
    bool Counting() const;

    const OnOffSums &Station() const { return station_.Sums(); }
    const OnOffSums &Op() const { return op_.Sums(); }

    struct Outcome;

private:
    struct Want {
        bool station = false, op = false;
    };
    void Schedule();
    void Start();
    void Deliver(Outcome o);
    // A QSO logged while a count ran, for the station's and/or the operator's times.
    struct Held {
        std::int64_t id = 0;
        QString datetime;
        Want of;
    };

    OnOffTimes station_, op_;
    Want pending_, running_;
    std::vector<Held> held_;
    bool scheduled_ = false;
    StatsJob job_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tarvik::stats
