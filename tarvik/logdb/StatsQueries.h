#pragma once
// The statistics windows' readings of the log, every compared value bound. They run on a
// worker's own read-only connection and read the log itself in pieces of a few hundred rows,
// each under a read lock of its own (PieceRead): Return, here or in another program, waits for
// one piece at most, and no copy of the log is made. The cancel check is asked after each
// piece. Each reading sees every row that stays in the log while it runs; a QSO stored or
// deleted meanwhile is counted or not.

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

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
    // Readings of db; cancelled (may be empty) is asked after each piece.
    explicit StatsQueries(fw::Database &db, std::function<bool()> cancelled = {});
    StatsQueries(const StatsQueries &) = delete;
    StatsQueries &operator=(const StatsQueries &) = delete;

    // The operator, transceiver and date lists: the distinct non-empty operators and
    // transceivers in the order of the table, and the distinct QSO dates (YYYY-MM-DD, rows
    // without a readable date left out), oldest first. In the same reading of the log the
    // QSOs under the conditions per UTC hour and per date of the list, and of them those in
    // secondMode. False when the reading failed.
    struct RateReading {
        QStringList operators, transceivers, dates;
        std::array<int, 24> hour{}, hour2{};
        std::vector<int> day, day2; // per date of dates
    };
    bool ListsAndRates(const RateConditions &c, const std::optional<QString> &secondMode, RateReading &out);

    // QSOs per UTC hour (characters 12 and 13 of datetime; other texts count nowhere) under
    // the conditions, and of them those in secondMode.
    bool RateByHour(const RateConditions &c, const std::optional<QString> &secondMode,
                    std::array<int, 24> &count, std::array<int, 24> &second);
    // The same for each of the dates (YYYY-MM-DD); the condition's date is not used.
    bool RateByDate(const RateConditions &c, const QStringList &dates,
                    const std::optional<QString> &secondMode, std::vector<int> &count,
                    std::vector<int> &second);

    // QSOs of the log, or those stored with the entity key dxcc.
    std::optional<int> QsoTotal(const std::optional<QString> &dxcc);
    // Every QSO of the log, or every QSO of every call that has a QSO stored with the entity
    // key dxcc, in the table's order: its call (UTF-8, valid during the call of each), the
    // number 1..10 of its band among the band words (letter case ignored; 0 for another band
    // or none), the first character of its mode (null for an empty mode) and whether it is
    // marked as a dupe ("double" in any letter case).
    struct CallQso {
        QByteArrayView call;
        int band = 0;
        QChar modeInitial;
        bool dupe = false;
    };
    bool EachCallQso(const std::optional<QString> &dxcc, const QStringList &bandWords,
                     const std::function<void(const CallQso &)> &each);

    // QSOs per band (the ten band words, compared exactly) and continent (the codes in
    // order, compared exactly), of every mode or of one; QSOs of other bands or continents
    // count nowhere.
    bool ContinentCounts(const std::optional<QString> &mode, const QStringList &bandWords,
                         const QStringList &continents, std::array<std::array<int, 7>, 10> &count);

    // QSOs per band and UTC hour under the filter: [0] the QSOs on no band of the ten band
    // words, [n] those on band n (compared exactly).
    bool BestTimeCounts(const BestTimeConditions &c, const QStringList &bandWords,
                        std::array<std::array<int, 24>, 11> &count);

    // The database's text of the last failure ("interrupted" after a cancel).
    QString LastError() const { return error_; }

private:
    // The rows of logbook that condition (nullptr: every row) chooses, with the select list
    // columns, in pieces; params are ?1 on. pieceDone (may be empty) runs after each piece,
    // its lock given back.
    bool Read(const char *columns, const char *condition, fw::SqlParams params,
              const std::function<void(const fw::Statement &)> &row,
              const std::function<void()> &pieceDone = {});

    fw::Database &db_;
    std::function<bool()> cancelled_;
    QString error_;
};

} // namespace DBModul
