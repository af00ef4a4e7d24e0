#pragma once
// The claimed score of a built-in contest as data: the figures and the line the main
// window shows in its score label.

#include "tarvik/contest/ContestContext.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace tarvik {

struct ScoreLine {
    bool shown = false;           // false: label and score stay as they are (contests 0 and 9, no log)
    QString text;                 // the line of WinMain.StaticTotal
    std::int64_t points = 0;      // P (WAEDC: QSO points plus QTC points)
    std::int64_t multipliers = 0; // M
    std::int64_t score = 0;       // the claimed score (WinMain.TotalPoints, the property)
    // WPX and both ARRL DX sides: the number of multiplier QSOs, for the "Sum:" row of the
    // statistics list.
    std::optional<std::int64_t> sumCell;
};

// What the log holds, as the score adds it up.
struct ScoreTotals {
    std::int64_t points = 0;  // sum of `points`
    std::int64_t m1Count = 0; // QSOs with a non-empty `m1`
    std::int64_t m2Count = 0; // QSOs with a non-empty `m2`
    // Multipliers no column holds (RowRules::extraKey: CQ WW RTTY's states and provinces): the
    // groups that hold a QSO that is no dupe.
    std::int64_t m3Count = 0;
    std::map<QString, std::int64_t> m1PerBand; // upper-case band word -> QSOs with `m1`
    std::int64_t qtcPoints = 0;                // sum of the `qtc` table's `points` (WAEDC)
    // Definition-file logs only (keys as KeyText gives them):
    std::map<QString, std::int64_t> m2PerBand;     // band -> QSOs with `m2`
    std::map<QString, std::int64_t> entityRows;    // entity -> QSOs
    std::map<QString, std::int64_t> entityOnBand;  // BandValueKey(entity, band) -> QSOs
    std::map<QString, std::int64_t> continentRows; // continent code -> QSOs
};

// The stored WAEDC QTC lines (WinMain.MakeQTCPoints).
struct QtcFigures {
    bool ok = false; // the qtc table was read
    std::int64_t points = 0;
    std::int64_t count = 0;
};

// The score line of a built-in contest (WinMain.TotalPoints); contests 0 and 9 and any
// other index give a line that is not shown.
ScoreLine ScoreOf(const ContestContext &ctx, const ScoreTotals &totals);

// A whole number with "," between groups of three digits; 0 gives the empty text
// (the masks "#,###" and "###,###,###").
QString FormatGrouped(std::int64_t value);

} // namespace tarvik
