#pragma once
// The statistics list's numbers and texts below the entry line: headings of columns 0..
// and rows 0 to 11 (the ten bands, "Total:", "Sum:"), each a list of cells by column. The
// list shows this table; whoever needs a number (the score summary, the Cabrillo header)
// reads it here, never from the list.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tarvik {

struct StatisticsTable {
    QStringList headings;
    std::vector<QStringList> rows;

    int ColumnCount() const { return static_cast<int>(headings.size()); }
    QString Cell(int row, int column) const; // empty outside the table
    // Sets a cell, growing the table as needed.
    void SetCell(int row, int column, const QString &text);
    void SetHeading(int column, const QString &text);
    // The cell's leading number (0 for an empty cell).
    std::int64_t Number(int row, int column) const;
};

} // namespace tarvik
