#include "tarvik/core/StatisticsTable.h"

#include "framework/core/Format.h"

namespace tarvik {

QString StatisticsTable::Cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return QString();
    const QStringList &cells = rows[static_cast<size_t>(row)];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

void StatisticsTable::SetCell(int row, int column, const QString &text) {
    if (row < 0 || column < 0)
        return;
    if (row >= static_cast<int>(rows.size()))
        rows.resize(static_cast<size_t>(row) + 1);
    QStringList &cells = rows[static_cast<size_t>(row)];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
}

void StatisticsTable::SetHeading(int column, const QString &text) {
    if (column < 0)
        return;
    while (headings.size() <= column)
        headings << QString();
    headings[column] = text;
}

std::int64_t StatisticsTable::Number(int row, int column) const {
    return fw::ValInt(Cell(row, column));
}

} // namespace tarvik
