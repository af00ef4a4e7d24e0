/*
 * Keeps the two memory lists in vectors, edits them there and moves them to and from a property
 * list on disk. The edits touch only the vectors; nothing reaches the file until Save, which puts
 * fresh copies of both entries into the file's existing tree and writes that tree whole. Load and
 * Save share the damaged flag: Load sets it for a file it could not parse, and Save then renames
 * that file before writing. Load has to come first, since Save replaces the stored lists with
 * whatever is in memory.
 */
#include "tarvik/rig/K3Memories.h"

#include "common/plist/plist.h"
#include "framework/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace TRCVR {

namespace {

// The entry keys: the list's name and the index of a control outside a control array.
QString EntryKey(K3Memories::List l) {
    // The number is the smallest int, -2147483648, written as a subtraction because 2147483648
    // itself does not fit an int.
    return plistDict::ControlKey(l == K3Memories::List::Quick ? QStringLiteral("ListMem")
                                                              : QStringLiteral("ListMemFixed"),
                                 -2147483647 - 1);
}

// True for the columns sorted by value: both VFOs (0 and 2) in the quick list, VFO A (1) in the
// fixed list, whose column 0 is the name.
bool NumericColumn(K3Memories::List l, int column) {
    return l == K3Memories::List::Quick ? (column == 0 || column == 2) : column == 1;
}

void ReadList(plistDict &root, K3Memories::List l, std::vector<K3Memories::Row> &rows) {
    const QString key = EntryKey(l);
    if (!root.Exists(key))
        return;
    plistDict *entry = root.child(key);
    plistDict *elements = entry ? entry->child(QStringLiteral("elements")) : nullptr;
    if (!elements)
        return;
    for (int i = 0; i < elements->count(); ++i) {
        K3Memories::Row row;
        // An element without cells still becomes a row of empty texts. Cells past the fourth are
        // ignored and absent ones stay empty.
        if (plistDict *cells = elements->index(i))
            for (int j = 0; j < cells->count() && j < 4; ++j)
                row[static_cast<size_t>(j)] = cells->GetString(QString::number(j), QString());
        rows.push_back(row);
    }
}

void WriteList(plistDict &root, K3Memories::List l, const std::vector<K3Memories::Row> &rows) {
    const QString key = EntryKey(l);
    // The old entry goes first, so that the rows are appended to a new array and row i can be
    // fetched by its index.
    if (root.Exists(key))
        root.Remove(key);
    root.AddChild(key);
    plistDict *entry = root.child(key);
    if (!entry)
        return;
    entry->SetString(QStringLiteral("default"), QString());
    if (!entry->AddArray(QStringLiteral("elements")))
        return;
    plistDict *elements = entry->child(QStringLiteral("elements"));
    for (size_t i = 0; i < rows.size(); ++i) {
        elements->AppendArray();
        if (plistDict *cells = elements->index(static_cast<int>(i)))
            for (const QString &cell : rows[i])
                cells->AppendString(cell);
    }
}

} // namespace

void K3Memories::AddQuick(const K3Cmd::Memory &m) {
    // Trims to ten rows before the insert, so a longer list read from a file comes down to eleven
    // as well: of 14 rows, indexes 10 to 13 go and the new row makes 11.
    if (static_cast<int>(quick_.size()) >= kQuickRows)
        quick_.erase(quick_.begin() + (kQuickRows - 1), quick_.end());
    quick_.insert(quick_.begin(), Row{m.vfoA, m.mode, m.vfoB, m.recall});
}

int K3Memories::AddFixed(const K3Cmd::Memory &m, int row) {
    if (row < 0 || row > static_cast<int>(fixed_.size()))
        row = static_cast<int>(fixed_.size());
    fixed_.insert(fixed_.begin() + row, Row{QString(), m.vfoA, m.mode, m.recall});
    return row;
}

void K3Memories::Remove(List l, int row) {
    std::vector<Row> &rows = MutableRows(l);
    if (row >= 0 && row < static_cast<int>(rows.size()))
        rows.erase(rows.begin() + row);
}

void K3Memories::Rename(int row, const QString &name) {
    if (row >= 0 && row < static_cast<int>(fixed_.size()))
        fixed_[static_cast<size_t>(row)][0] = name;
}

void K3Memories::Move(int from, int to) {
    const int n = static_cast<int>(fixed_.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // `to` is the place in the finished list and needs no correction after the erase: moving row 1
    // of A B C D to 2 leaves A C D, and B goes in at 2, giving A C B D.
    Row r = fixed_[static_cast<size_t>(from)];
    fixed_.erase(fixed_.begin() + from);
    fixed_.insert(fixed_.begin() + to, r);
}

void K3Memories::SortBy(List l, int column) {
    if (column < 0 || column > 2)
        return;
    const int li = l == List::Quick ? 0 : 1;
    // The direction flips only when the same column is asked for again; another column starts
    // ascending. The two lists keep separate sort states.
    ascending_[li] = sortColumn_[li] == column ? !ascending_[li] : true;
    sortColumn_[li] = column;
    const bool numeric = NumericColumn(l, column);
    const bool asc = ascending_[li];
    const size_t c = static_cast<size_t>(column);
    std::stable_sort(MutableRows(l).begin(), MutableRows(l).end(), [&](const Row &a, const Row &b) {
        int cmp = 0;
        if (numeric) {
            const double x = K3Cmd::LeadingNumber(a[c]), y = K3Cmd::LeadingNumber(b[c]);
            cmp = x < y ? -1 : x > y ? 1 : 0;
        } else {
            cmp = a[c].compare(b[c], Qt::CaseInsensitive);
        }
        // Descending tests for greater instead of negating the ascending test: equal rows then
        // give false both ways, which the sort requires and which keeps them in their present
        // order.
        return asc ? cmp < 0 : cmp > 0;
    });
}

QString K3Memories::Recall(List l, int row) const {
    const std::vector<Row> &rows = Rows(l);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    return rows[static_cast<size_t>(row)][3];
}

QString K3Memories::Load(const QString &path) {
    quick_.clear();
    fixed_.clear();
    damaged_ = false;
    if (!QFileInfo::exists(path))
        return {};
    plist file(path);
    if (file.error) {
        damaged_ = true;
        return QStringLiteral(
                   "The K3 memory file %1 cannot be read (%2). The memory lists start empty; the file "
                   "is kept under another name when the panel closes.")
            .arg(path, file.errorMessage);
    }
    ReadList(*file.root, List::Quick, quick_);
    ReadList(*file.root, List::Fixed, fixed_);
    return {};
}

QString K3Memories::Save(const QString &path) {
    QString note;
    // This comes first because the write below would replace the damaged file. When the rename
    // fails the flag stays set, so the next Save tries again.
    if (damaged_ && QFileInfo::exists(path)) {
        const QString aside = fw::SetAsideName(path, QStringLiteral(".damaged"));
        if (!QFile::rename(path, aside))
            return QStringLiteral(
                       "The K3 memory file %1 cannot be read and could not be set aside; the memory "
                       "lists were not saved.")
                .arg(path);
        note = QStringLiteral("The unreadable K3 memory file was kept as %1.").arg(aside);
    }
    damaged_ = false;
    // Other keys of a readable file are written back as they were.
    plist file(QFileInfo::exists(path) ? path : QString());
    // A file that became unreadable since Load is left as it is.
    if (file.error && QFileInfo::exists(path))
        return QStringLiteral("The K3 memory file %1 cannot be read (%2); the memory lists were not saved.")
            .arg(path, file.errorMessage);
    WriteList(*file.root, List::Quick, quick_);
    WriteList(*file.root, List::Fixed, fixed_);
    const QByteArray xml = file.ToXml();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const fw::WholeFileSave s = fw::SaveWholeFile(path, xml);
    if (!s.ok())
        return QStringLiteral("The K3 memory lists could not be saved to %1: %2").arg(path, s.error);
    // This text is not empty after a good save that set a damaged file aside, so a caller cannot
    // take any text to mean failure.
    return note;
}

} // namespace TRCVR
