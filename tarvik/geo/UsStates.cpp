/*
 * Lays the lines of the list out in a fixed grid, filling the left and right halves with the same
 * routine. The grid exists in full before any line is read, so short input just leaves blanks.
 */
#include "tarvik/geo/UsStates.h"

namespace tarvik::geo {

std::vector<QStringList> UsStatesRows(const QString &text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    auto field = [&](int line, int n) {
        const QStringList f = lines.value(line).split(QLatin1Char('#'));
        // value() answers an out-of-range index with an empty string, so missing lines or fields
        // need no check.
        return f.value(n - 1);
    };
    std::vector<QStringList> rows(32, QStringList(6));
    auto half = [&](int firstLine, int count, int column) {
        QString label;
        for (int r = 0; r < count; ++r) {
            const int line = firstLine + r;
            const QString l = field(line, 1);
            // Row 0 always shows its label, even when the right half continues the left half's
            // last group.
            if (r == 0 || l.compare(label, Qt::CaseInsensitive) != 0) {
                rows[size_t(r)][column] = l;
                label = l;
            }
            rows[size_t(r)][column + 1] = field(line, 3);
            rows[size_t(r)][column + 2] = field(line, 2);
        }
    };
    half(0, 32, 0);
    half(32, 31, 3);
    return rows;
}

} // namespace tarvik::geo
