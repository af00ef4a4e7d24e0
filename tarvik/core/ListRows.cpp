/*
 * Keeps a list's rows in memory and works out how the visible list follows a log event.
 * RecentListFollows finds the QSO by the id text in column 0, changes the rows at once and returns
 * the matching step. The caller must apply that step to the visible list, or the two drift apart.
 * For Reload the rows stay untouched until the caller refills them.
 */
#include "tarvik/core/ListRows.h"

#include <algorithm>

namespace tarvik {

const QStringList &ListRows::Row(int row) const {
    // A reference is returned, so the empty row must outlive the call.
    static const QStringList none;
    return row >= 0 && row < Count() ? rows_[static_cast<size_t>(row)] : none;
}

QString ListRows::Cell(int row, int column) const {
    const QStringList &r = Row(row);
    return column >= 0 && column < r.size() ? r[column] : QString();
}

int ListRows::RowOf(const QString &first) const {
    for (int r = 0; r < Count(); ++r)
        if (Cell(r, 0) == first)
            return r;
    return -1;
}

void ListRows::Insert(int row, QStringList cells) {
    row = std::clamp(row, 0, Count());
    rows_.insert(rows_.begin() + row, std::move(cells));
}

void ListRows::Remove(int row) {
    if (row >= 0 && row < Count())
        rows_.erase(rows_.begin() + row);
}

void ListRows::SetCells(int row, const QStringList &cells) {
    if (row < 0 || row >= Count())
        return;
    QStringList &r = rows_[static_cast<size_t>(row)];
    // A shorter row is padded first, because the loop below assigns by index.
    while (r.size() < cells.size())
        r << QString();
    for (int c = 0; c < cells.size(); ++c)
        r[c] = cells[c];
}

void ListRows::Sort(int column, bool descending) {
    if (column < 0 || Count() < 2)
        return;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QStringList &a, const QStringList &b) {
        const QString x = column < a.size() ? a[column] : QString();
        const QString y = column < b.size() ? b[column] : QString();
        const int r = QString::compare(x, y, Qt::CaseInsensitive);
        // Equal texts give false in both directions, so their rows keep their previous order even
        // when descending.
        return descending ? r > 0 : r < 0;
    });
}

namespace {

bool ChangesMany(LogEvent::Kind k) {
    return k == LogEvent::Kind::LogOpened || k == LogEvent::Kind::LogReloaded;
}

} // namespace

ListFollow RecentListFollows(ListRows &rows, const LogEvent &e, const RecentListView &view) {
    using Kind = LogEvent::Kind;
    if (ChangesMany(e.kind))
        return {ListFollow::Kind::Reload, -1};
    const int at = rows.RowOf(QString::number(e.qso.id));
    if (e.kind == Kind::QsoDeleted) {
        if (at < 0)
            return {};
        rows.Remove(at);
        return {ListFollow::Kind::Remove, at};
    }
    if (at >= 0) {
        if (!view.shownStation && view.recentView) {
            rows.Remove(at);
            return {ListFollow::Kind::Remove, at};
        }
        rows.SetCells(at, e.row.values);
        return {ListFollow::Kind::Change, at};
    }
    if ((e.kind != Kind::QsoLogged && e.kind != Kind::QsoEdited) || !view.recentView || !view.newestPage ||
        !view.shownStation)
        return {};
    // Newest first (the log's order: time, then id, both descending): before the first row
    // that comes after it.
    const auto before = [&](int r) {
        // Times compare as text, but ids as numbers, since "9" would sort after "10".
        const QString t = rows.Cell(r, 1);
        return t < e.qso.DateTime || (t == e.qso.DateTime && rows.Cell(r, 0).toLongLong() < e.qso.id);
    };
    int r = 0;
    while (r < rows.Count() && !before(r))
        ++r;
    // With 151 newer rows r is 151 and the QSO lies past the page; on a shorter page r equal to
    // Count appends it.
    if (r >= kRecentListRows)
        return {};
    rows.Insert(r, e.row.values);
    // Inserting into a full page makes 152 rows; the last one goes, never the new one, as r is at
    // most 150.
    while (rows.Count() > kRecentListRows)
        rows.Remove(rows.Count() - 1);
    return {ListFollow::Kind::Insert, r};
}

} // namespace tarvik
