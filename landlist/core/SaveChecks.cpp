#include "landlist/core/SaveChecks.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace landlist {

namespace SaveChecks {

namespace {

int cmp(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

void mark(Result &r, int row) {
    r.marked[row] = true;
    r.ok = false;
    r.lastMarked = std::max(r.lastMarked, row);
}

} // namespace

Result entityKeysKnown(const QStringList &keys, const QStringList &entities) {
    QSet<QString> known;
    known.reserve(entities.size());
    for (const QString &e : entities)
        known.insert(e.toCaseFolded());
    Result r;
    r.marked.assign(keys.size(), false);
    for (int i = 0; i < keys.size(); ++i)
        if (!known.contains(keys[i].toCaseFolded()))
            mark(r, i);
    return r;
}

Result datesInSequence(const QStringList &from, const QStringList &until) {
    Result r;
    const int n = int(std::min(from.size(), until.size()));
    r.marked.assign(n, false);
    for (int i = 0; i < n; ++i)
        if (cmp(from[i], until[i]) > 0)
            mark(r, i);
    return r;
}

Result noOverlaps(const QStringList &keys, const QStringList &from, const QStringList &until) {
    Result r;
    const int n = int(std::min({keys.size(), from.size(), until.size()}));
    r.marked.assign(n, false);

    // Group rows by key, then sweep each group in order of its From dates: a row overlaps an
    // earlier one when its From is not after the largest Until seen so far, and overlaps a later
    // one when the next From is not after its own Until.
    QHash<QString, std::vector<int>> groups;
    groups.reserve(n);
    for (int i = 0; i < n; ++i)
        groups[keys[i].toCaseFolded()].push_back(i);

    for (auto it = groups.begin(); it != groups.end(); ++it) {
        std::vector<int> &rows = it.value();
        if (rows.size() < 2)
            continue;
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return cmp(from[a], from[b]) < 0; });
        int maxUntil = -1; // row holding the largest Until among the rows swept so far
        for (size_t k = 0; k < rows.size(); ++k) {
            const int row = rows[k];
            if (maxUntil >= 0 && cmp(from[row], until[maxUntil]) <= 0)
                mark(r, row);
            if (k + 1 < rows.size() && cmp(from[rows[k + 1]], until[row]) <= 0)
                mark(r, row);
            if (maxUntil < 0 || cmp(until[row], until[maxUntil]) > 0)
                maxUntil = row;
        }
    }
    return r;
}

} // namespace SaveChecks

} // namespace landlist
