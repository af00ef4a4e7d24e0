#pragma once
// Consistency checks run over the table lists before the country database is written.
// They work on plain row snapshots so that they stay fast on large tables (no all-pairs loop).

#include <QString>
#include <QStringList>
#include <vector>

namespace landlist {

namespace SaveChecks {

// Result of one check: one mark per row ("X" or empty) and whether any row failed.
struct Result {
    bool ok = true;
    std::vector<bool> marked; // per row, in list order
    int lastMarked = -1;      // index of the last marked row, -1 when none
};

// Checks 1 to 3: every entity key of `keys` must appear in `entities` (letter case ignored).
Result entityKeysKnown(const QStringList &keys, const QStringList &entities);

// Checks 4 and 6: From must not sort after Until (text order, letter case ignored).
Result datesInSequence(const QStringList &from, const QStringList &until);

// Checks 5 and 7: two rows of one key (letter case ignored) conflict when their validity
// ranges, both ends included, share at least one day; both rows of every such pair are marked.
Result noOverlaps(const QStringList &keys, const QStringList &from, const QStringList &until);

} // namespace SaveChecks

} // namespace landlist
