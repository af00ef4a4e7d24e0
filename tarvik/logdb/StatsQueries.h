#pragma once
// The statistics windows' queries on the log: named statements, prepared once per
// connection, every compared value bound. They run on a worker's own read-only
// connection: a StatsQueries object installs a cancel check on that connection (a running
// statement stops soon after the check says so) and can hold one read snapshot, so that
// all queries of one computation see the same log.

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace DBModul {

// An operator or transceiver condition: none, "empty or NULL", or equal to a text.
enum class WhoFilter { All = 0, None = 1, One = 2 };

// The conditions of a QSO-rate count; an empty optional adds no condition.
struct RateConditions {
    WhoFilter op = WhoFilter::All;
    QString opText;
    WhoFilter trcvr = WhoFilter::All;
    QString trcvrText;
    std::optional<QString> band, cnt, mode;
    std::optional<QString> date; // "YYYY-MM-DD" compared with date(datetime)
};

// The filter of a best-time count: all QSOs, one entity and CQ zone, or one continent.
struct BestTimeConditions {
    enum class Kind { All = 0, Entity = 1, Continent = 2 };
    Kind kind = Kind::All;
    QString dxcc;
    int zone = 0;
    QString cnt;
};

class StatsQueries {
public:
    // Queries on db; cancelled (may be empty) is asked while a statement runs.
    explicit StatsQueries(fw::Database &db, std::function<bool()> cancelled = {});
    ~StatsQueries();
    StatsQueries(const StatsQueries &) = delete;
    StatsQueries &operator=(const StatsQueries &) = delete;

    // Starts a read transaction: every later query sees the log as it stands now. False
    // when the connection refused it.
    bool Snapshot();

    // The distinct non-empty operators and transceivers in the order the database returns
    // them; the distinct QSO dates (YYYY-MM-DD, rows without a readable date left out),
    // oldest first. nullopt when the query failed.
    std::optional<QStringList> Operators();
    std::optional<QStringList> Transceivers();
    std::optional<QStringList> Dates();

    // QSOs per hour text (characters 12 and 13 of datetime) under the conditions, and of
    // them those in secondMode (0 without one).
    bool RateByHour(const RateConditions &c, const std::optional<QString> &secondMode,
                    const std::function<void(const QString &hour, int count, int second)> &each);
    // The same per date, for the dates from first to last (the condition's date is not used).
    bool RateByDate(const RateConditions &c, const QString &first, const QString &last,
                    const std::optional<QString> &secondMode,
                    const std::function<void(const QString &date, int count, int second)> &each);

    // QSOs of the log, or those stored with the entity key dxcc.
    std::optional<int> QsoTotal(const std::optional<QString> &dxcc);
    // band, mode and dupe mark of every QSO of every call of the log (or of every call that
    // has a QSO stored with the entity key dxcc), ordered by call and, within a call, by mode.
    bool EachCallQso(const std::optional<QString> &dxcc,
                     const std::function<void(const QString &call, const QString &band, const QString &mode,
                                              const QString &doub)> &each);

    // QSOs per band and continent text, of every mode or of one.
    bool ContinentCounts(const std::optional<QString> &mode,
                         const std::function<void(const QString &band, const QString &cnt, int count)> &each);

    // QSOs per hour text and band under the filter.
    bool BestTimeCounts(const BestTimeConditions &c,
                        const std::function<void(const QString &hour, const QString &band, int count)> &each);

    // The database's text of the last failure ("interrupted" after a cancel).
    QString LastError() const { return error_; }

private:
    struct Statements;
    bool Ready(fw::Statement &st, const char *sql);
    bool Done(fw::Statement &st);
    std::optional<QStringList> TextColumn(fw::Statement &st, const char *sql);

    fw::Database &db_;
    std::function<bool()> cancelled_;
    std::unique_ptr<fw::Transaction> snapshot_;
    std::unique_ptr<Statements> st_;
    QString error_;
};

} // namespace DBModul
