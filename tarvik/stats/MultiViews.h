#pragma once
// The multiplier views as data: what the multiplier overview, the worked-DXCC table and the
// definition-file statistics show, counted from the rows of the log in one pass. Each is a
// pure function of the rows and the settings; the windows run them on a worker with its own
// read-only connection (CountView) and only show the result.
//
// Counts go through hash maps, never one query per value, so a view of a large log costs one
// walk over it. Cells hold text as the lists show it: an empty cell is a count of 0.

#include "tarvik/logdb/MultisQueries.h"
#include "tarvik/stats/StatsJob.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Plugin {
struct Rules;
}

namespace tarvik::stats {

using Rows = std::vector<DBModul::MultisRow>;

// Every row of the log, read on the worker's connection; nothing when the log cannot be read
// (*error then says why) or the walk was cancelled.
std::optional<Rows> ReadRows(fw::Database &db, const Cancelled &cancelled, QString *error);

// ---- the statistics grid of a definition-file contest ---------------------------------------

// Rows 0 to 12, columns 0 to 5; -1 a cell shown empty.
using Grid = std::array<std::array<int, 6>, 13>;

// The counts the grid is worked out from, kept per row: a logged, edited or deleted QSO
// changes them by its own row (Put replaces the row of the same id), and the grid from them
// always equals the grid of a walk over the log.
class DefinitionTally {
public:
    DefinitionTally();
    ~DefinitionTally();
    DefinitionTally(DefinitionTally &&) noexcept;
    DefinitionTally &operator=(DefinitionTally &&) noexcept;

    void Put(const DBModul::MultisRow &row);
    void Drop(std::int64_t id);
    Grid GridOf(const Plugin::Rules &rules) const;
    int Size() const { return int(rows_.size()); }

    struct Counts;

private:
    QHash<std::int64_t, DBModul::MultisRow> rows_;
    std::unique_ptr<Counts> c_;
};
// The grid of the list mode (rules.QSOListMode, 1 to 8) over the rows. Only disallowed-band
// marks for any other list mode.
Grid DefinitionGridOf(const Rows &rows, const Plugin::Rules &rules);

// ---- a table of a multiplier view ------------------------------------------------------------

struct ViewTable {
    QStringList headings;
    QString widths;                  // the list's width list; empty: leave the widths
    std::vector<QStringList> rows;   // every row has headings.size() cells
    int typeColumn = -1;             // the column that holds the row type, or -1
    std::optional<int> sortColumn;   // the column the rows are ordered by, if any
    bool numericFirstColumn = false; // column 0 sorts as numbers
    QString message;                 // a message for the operator ("Can't open ...")
    bool ok = true;
    QString error;
};

// A view counted on the worker's connection: the log's rows read, then view of them; a table
// with ok false and the reason when the rows cannot be read.
ViewTable CountView(fw::Database &db, const Cancelled &cancelled,
                    const std::function<ViewTable(const Rows &)> &view);

// Plugin.ShowMulti: the multiplier overview of a definition-file contest. currentMode: the
// main window's mode (the band-and-mode layout counts only QSOs in it).
ViewTable DefinitionOverview(const Rows &rows, const Plugin::Rules &rules, const QString &currentMode);
// The overview's layout alone (no log open).
ViewTable DefinitionOverviewLayout(const Plugin::Rules &rules);

// What a built-in contest's tally needs besides the rows.
struct TallySettings {
    int contestIdx = -1;
    bool dl = false;    // own station German (Work All Germany)
    QString myCnt;      // own continent (WAEDC)
    QStringList bands;  // the ten band words in force ("160m" .. "6m", or the VHF ones)
    QString statesText; // the states and provinces list (ARRL DX, DX side)
    bool statesMissing = false;
};

// The multiplier overview of a built-in contest (contest index 1, 3 .. 8, 10); an empty
// table with the eight headings for the others. Contest 7 gives the states table.
ViewTable BuiltInOverview(const Rows &rows, const TallySettings &s);
// The headings of the overview list before a tally: "Multi", "Sum" and the band columns.
QStringList OverviewHeadings(bool vhf, const QStringList &bands);
// Headings of the states list.
QStringList StatesHeadings();

// The worked-DXCC table of one tab: mode empty for "Total", else the exact mode word.
ViewTable WorkedDxcc(const Rows &rows, const QString &mode, const QStringList &bands);

// The number a cell begins with; 0 for an empty cell or text without a leading number.
int CellNumber(const QString &text);
// A strict weak order of two cells of a numeric column: -1, 0 or 1.
int CompareNumbers(const QString &a, const QString &b);

} // namespace tarvik::stats
