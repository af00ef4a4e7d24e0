#include "tarvik/cluster/SpotList.h"

#include "framework/core/Format.h"

#include <algorithm>

namespace tarvik::cluster {

namespace {

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QString &Cell(const SpotRow &r, int column) {
    switch (column) {
    case 0:
        return r.time;
    case 1:
        return r.call;
    case 2:
        return r.mode;
    case 3:
        return r.qrg;
    case 4:
        return r.flag;
    default:
        return r.band;
    }
}

} // namespace

bool SpotList::Insert(SpotRow row) {
    const bool dropped = Count() >= kRows;
    if (dropped)
        rows_.erase(rows_.begin() + (kRows - 1));
    rows_.push_front(std::move(row));
    return dropped;
}

std::vector<int> SpotList::ReCheck(const QString &band) {
    std::vector<int> changed;
    for (int i = 0; i < Count(); ++i) {
        SpotRow &r = rows_[size_t(i)];
        if (r.flag.isEmpty())
            continue;
        const QString flag = Same(r.band, band) ? QStringLiteral("r") : QStringLiteral("y");
        if (r.flag != flag) {
            r.flag = flag;
            changed.push_back(i);
        }
    }
    return changed;
}

std::vector<int> SpotList::RemoveMulti(const QString &call, const QString &band, bool anyBand) {
    std::vector<int> changed;
    for (int i = 0; i < Count(); ++i) {
        SpotRow &r = rows_[size_t(i)];
        if (!Same(r.call, call) || (!anyBand && !Same(r.band, band)) || r.flag.isEmpty())
            continue;
        r.flag.clear();
        changed.push_back(i);
    }
    return changed;
}

void SpotList::Sort(int column, bool ascending) {
    std::stable_sort(rows_.begin(), rows_.end(), [column, ascending](const SpotRow &a, const SpotRow &b) {
        const int c = CompareCells(column, Cell(a, column), Cell(b, column));
        return ascending ? c < 0 : c > 0;
    });
}

int CompareCells(int column, const QString &a, const QString &b) {
    if (column == 0 || column == 3) {
        const double x = fw::Val(a), y = fw::Val(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QColor RowColour(const QString &flag, int row) {
    const bool even = row % 2 == 0;
    if (Same(flag, QStringLiteral("y")))
        return even ? QColor(240, 240, 0) : QColor(230, 230, 0);
    if (Same(flag, QStringLiteral("r")))
        return even ? QColor(255, 80, 80) : QColor(240, 50, 50);
    return even ? QColor(240, 240, 240) : QColor(206, 220, 185);
}

double TuneKHz(const QString &qrgCell) {
    return fw::Val(qrgCell);
}

} // namespace tarvik::cluster
