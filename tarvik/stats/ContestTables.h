#pragma once
// The per-band statistics tables of the built-in contests and of the three views of DX
// pedition and unsupported-contest logs (all modes, one mode, sum of modes), worked out
// from the counts of one walk over the log.
//
// The list below the entry line has 12 rows of 6 cells: rows 0 to 9 the bands of the
// contest's band table (row b - 1 for band index b), row 10 "Total:" (the whole log), row
// 11 "Sum:" (the band rows added up); column 0 holds the labels, which no table writes. A
// table writes only its own cells; every other cell keeps its text.
//
//   stats::LogTally tally(false);
//   DBModul::EachContestStatsRow(db, [&](const auto &row) { tally.Add(row); }, {}, &error);
//   const stats::TableCells t = stats::BuiltInTable(tally, kWWDX, -1);

#include "tarvik/logdb/ContestStatsQueries.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik::stats {

// One cell of the statistics list and the text it gets.
struct CellText {
    int row = 0;
    int column = 0;
    QString text;
    bool operator==(const CellText &o) const { return row == o.row && column == o.column && text == o.text; }
};

// What a table writes: its cells in the order it writes them, and in WAEDC the number of
// QSOs not yet reported in a QTC series.
struct TableCells {
    std::vector<CellText> cells;
    std::optional<QString> qtcAvailable;
};

// The statistics views of contests 0 and 9.
enum StatisticView { kViewNone = -1, kViewTotal = 0, kViewCW = 1, kViewFM = 5, kViewSum = 6 };

// The counts of a log that the tables show, kept by QSO id so that a logged, edited or deleted
// QSO changes them without a walk over the log. Band and mode words are compared exactly, as
// the log stores them; a value that is NULL counts apart from the empty text.
class LogTally {
public:
    // vhf: the band table is "2m" to "4mm" (IARU Region 1 VHF), else "160m" to "6m".
    explicit LogTally(bool vhf);
    ~LogTally();
    LogTally(LogTally &&) noexcept;
    LogTally &operator=(LogTally &&) noexcept;

    // Counts a row; a row of an id counted before replaces it (an edited or rescored QSO).
    void Put(const DBModul::ContestStatsRow &row);
    void Add(const DBModul::ContestStatsRow &row); // the same as Put
    // Takes the row of an id out of the counts; false when it was not counted.
    bool Drop(std::int64_t id);
    bool Vhf() const;
    int QsoCount() const;

    // Band index 1..10 of a band word of the table, 0 for any other text.
    int BandIndex(const QString &band) const;

    struct Data;
    const Data &Counts() const { return *d_; }

private:
    std::unique_ptr<Data> d_;
};

// The whole table of a built-in contest (contestIdx 1 to 8 and 10) or, in contests 0 and 9,
// of the view `statistic` (0 all modes, 1 CW, 2 RTTY, 3 SSB, 4 BPSK, 5 FM, 6 the sum of modes,
// which contest 9 does not have). Nothing for a view or contest without a table.
TableCells BuiltInTable(const LogTally &t, int contestIdx, int statistic);

// The band index 1..10 of a band word of the HF table ("160m" .. "6m") or the VHF table ("2m"
// .. "4mm"), compared exactly as the tables compare it; 0 for any other text.
int BandIndexOf(const QString &band, bool vhf);
// The mode item of a mode word, as the mode pop-up lists them (0 CW, 1 RTTY, 2 SSB, 3 BPSK,
// 4 FM, 5 HELL), compared exactly; -1 for any other text.
int ModeItemOf(const QString &mode);

} // namespace tarvik::stats
