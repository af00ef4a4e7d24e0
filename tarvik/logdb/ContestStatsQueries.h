#pragma once
// The queries of the main window's contest statistics, its operating times and its band
// watch. The statistics read every row once in the table's order, in pieces that each hold the
// log for a few hundred rows only (PieceRead), and count in memory (a GROUP BY would sort the
// whole log first); a column the log's layout lacks reads as NULL.

#include "framework/core/Database.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace DBModul {

// One stored value as the statistics compare it: NULL, an integer, or any other value as its
// text (UTF-8, valid only during the call that hands it over).
struct StatsValue {
    enum class Kind { Null, Integer, Text };
    Kind kind = Kind::Null;
    std::int64_t number = 0;
    std::string_view text;

    bool IsNull() const { return kind == Kind::Null; }
    // Equal to a text, as SQL's "=" with the binary collation compares a text column.
    bool Is(std::string_view t) const { return kind == Kind::Text && text == t; }
    // Not NULL and not the empty text (SQL's "<> ''").
    bool NonEmpty() const { return kind == Kind::Integer || (kind == Kind::Text && !text.empty()); }
};

struct ContestStatsRow {
    std::int64_t id = 0;
    StatsValue band, mode, doub, dxcc, cq, m1, m2, points, qtc;
};

// Hands every `logbook` row to each, in the table's order. cancelled (may be empty) is asked
// while the rows are read; false, with the database's text in *error, when the log cannot be
// read or the walk was cancelled.
bool EachContestStatsRow(fw::Database &db, const std::function<void(const ContestStatsRow &)> &each,
                         const std::function<bool()> &cancelled, QString *error);

// A QSO's id and time, for the operating times.
struct TimedQso {
    std::int64_t id = 0;
    QString datetime;
};
// Every QSO of the log, or of one operator (compared exactly), oldest first; nothing when the
// log cannot be read (*error then says why).
std::optional<std::vector<TimedQso>> QsosInTimeOrder(fw::Database &db, const std::optional<QString> &op,
                                                     const std::function<bool()> &cancelled, QString *error);

// A QSO as the band watch reads it.
struct BandWatchQso {
    QString datetime, band, mode, m1, m2;
};
// The QSOs stored at or after `from` ("YYYY-MM-DD HH:MM:SS"), of one station (trcvr compared
// exactly) or of all, ordered by time: oldest first or newest first.
std::optional<std::vector<BandWatchQso>> QsosSince(fw::Database &db, const QString &from,
                                                   const std::optional<QString> &station, bool newestFirst);
// The newest 151 QSOs of all stations or of one, newest first: the rows the recent-QSO list
// shows at its top.
std::optional<std::vector<BandWatchQso>> NewestQsos(fw::Database &db, const std::optional<QString> &station);

// The log database's own local clock, "YYYY-MM-DD HH:MM:SS"; nothing when it cannot be read.
std::optional<QString> DatabaseLocalTime(fw::Database &db);

} // namespace DBModul
