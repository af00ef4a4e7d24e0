/*
 * Holds the memory pad's rows in a plain vector and keeps them in the chosen sort order as notes
 * are added. Stored and Restore carry the rows through text lines, and PlanMemPadRecall turns one
 * row into values for the main window, which are acted on by whatever host sits in the shared
 * slot.
 */
#include "tarvik/bandmap/MemPadList.h"

#include "common/country/Calculations.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <algorithm>

namespace tarvik::bandmap {

namespace {

// The percent sign goes first; otherwise the "%23" just written for a "#" would itself be escaped
// to "%2523".
QString Escape(QString s) {
    return s.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('#'), QLatin1String("%23"));
}

// Reverse order of Escape: a cell "%23" is stored as "%2523", which holds no "%23" and so comes
// back unchanged. With "%25" undone first it would turn into "#".
QString Unescape(QString s) {
    return s.replace(QLatin1String("%23"), QLatin1String("#"))
        .replace(QLatin1String("%25"), QLatin1String("%"));
}

const QString &Cell(const MemPadRow &r, int column) {
    switch (column) {
    case 0:
        return r.call;
    case 1:
        return r.band;
    case 2:
        return r.mode;
    case 3:
        return r.frequency;
    case 4:
        return r.utc;
    default:
        return r.age;
    }
}

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void MemPadList::Add(const MemPadNote &note) {
    rows_.push_back({note.call, note.band, note.mode, note.frequency, note.utc, QString()});
    SortRows();
}

int MemPadList::RemoveCall(const QString &call, const QString &band, const QString &mode) {
    const auto before = rows_.size();
    std::erase_if(rows_, [&](const MemPadRow &r) {
        return Same(r.call, call) && Same(r.band, band) && Same(r.mode, mode);
    });
    return static_cast<int>(before - rows_.size());
}

void MemPadList::RemoveRows(const std::set<int> &rows) {
    // From the highest index down, so that an erased row does not shift those still to go: for {1,
    // 3} row 3 goes first and row 1 keeps its place. Indices outside the list are passed over.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < Count())
            rows_.erase(rows_.begin() + *it);
}

void MemPadList::Ages(const QString &nowUtc) {
    for (MemPadRow &r : rows_)
        r.age = MemPadAge(nowUtc, r.utc);
}

void MemPadList::SortBy(int column) {
    if (column < 0 || column > 5)
        return;
    ascending_ = sortColumn_ == column ? !ascending_ : true;
    sortColumn_ = column;
    SortRows();
}

// Rows with equal cells keep their relative order. Cells compare as text, so "14025.0" sorts
// before "7010.0".
void MemPadList::SortRows() {
    if (sortColumn_ < 0)
        return;
    std::stable_sort(rows_.begin(), rows_.end(), [this](const MemPadRow &a, const MemPadRow &b) {
        const int cmp = Cell(a, sortColumn_).compare(Cell(b, sortColumn_), Qt::CaseInsensitive);
        return ascending_ ? cmp < 0 : cmp > 0;
    });
}

QStringList MemPadList::Stored() const {
    QStringList out;
    for (const MemPadRow &r : rows_) {
        QString line;
        // The first five columns only; the age depends on the time of viewing and is left for Ages
        // to fill again.
        for (int c = 0; c < 5; ++c)
            line += Escape(Cell(r, c)) + QLatin1Char('#');
        out << line;
    }
    return out;
}

void MemPadList::Restore(const QStringList &stored) {
    rows_.clear();
    for (const QString &line : stored) {
        // The closing "#" yields a sixth, empty field that is not read. A line with too few fields
        // gives empty cells, and the rows stay in stored order without a sort.
        const QStringList f = line.split(QLatin1Char('#'));
        rows_.push_back({Unescape(f.value(0)), Unescape(f.value(1)), Unescape(f.value(2)),
                         Unescape(f.value(3)), Unescape(f.value(4)), QString()});
    }
}

QString MemPadAge(const QString &nowUtc, const QString &utc) {
    return Calculations::SubTimes(nowUtc, utc) + QLatin1Char('h');
}

MemPadRecall PlanMemPadRecall(const MemPadRow &row, const std::function<qint32(double kHz)> &bandOf) {
    MemPadRecall r;
    r.call = row.call;
    const double kHz = fw::Val(row.frequency);
    // The band is asked for even when the frequency is too low to tune; without a lookup function
    // it is -1.
    r.band = bandOf ? bandOf(kHz) : -1;
    if (kHz > 1000)
        r.kHz = kHz;
    r.mode = DXCC::Modetox(row.mode);
    return r;
}

namespace {
MemPadHost *&HostSlot() {
    static MemPadHost *slot = nullptr;
    return slot;
}
} // namespace

MemPadHost &CurrentMemPadHost() {
    static MemPadHost none;
    MemPadHost *h = HostSlot();
    return h ? *h : none;
}

void SetMemPadHost(MemPadHost *host) {
    HostSlot() = host;
}

} // namespace tarvik::bandmap
