#pragma once
// The K3 panel's two lists of frequency memories and their file. "Quick"
// holds the last eleven snapshots, newest first (VFO A, mode, VFO B, recall
// command); "Fixed" the operator's own, named and ordered by hand (name,
// VFO A, mode, recall command). The file is a property list in the
// preferences folder: one entry per list ("ListMem.<n>", "ListMemFixed.<n>")
// with "default" and "elements" (the rows' four cells). It is written whole
// through the suite's safe save; a file that cannot be read is reported and,
// at the next save, kept under another name instead of being written over.

#include "tarvik/rig/protocol/K3Commands.h"

#include <QString>
#include <array>
#include <vector>

namespace TRCVR {

class K3Memories {
public:
    using Row = std::array<QString, 4>;
    enum class List { Quick, Fixed };
    static constexpr int kQuickRows = 11;

    const std::vector<Row> &Rows(List l) const { return l == List::Quick ? quick_ : fixed_; }

    // A snapshot at the top of the quick list; the eleventh row goes first.
    void AddQuick(const K3Cmd::Memory &m);
    // A snapshot into the fixed list at `row` (the rows from there move down),
    // at the end for -1; its name is empty. Returns the row it took.
    int AddFixed(const K3Cmd::Memory &m, int row);
    void Remove(List l, int row);
    void Rename(int row, const QString &name);
    void Move(int from, int to); // fixed list
    // Sorts by a column: the frequency columns by value, the others by text; a
    // second sort by the same column turns the order round.
    void SortBy(List l, int column);
    // The recall command of a row, empty when there is none.
    QString Recall(List l, int row) const;

    // Reads the file; an error text for a file that exists but cannot be read
    // (the lists are then empty). A missing file is no error.
    QString Load(const QString &path);
    // Writes the file; an error text when it failed. A file found unreadable at
    // Load is first renamed (the text says where it went).
    QString Save(const QString &path);
    static QString FileName() { return QStringLiteral("K3Memories.plist"); }

private:
    std::vector<Row> &MutableRows(List l) { return l == List::Quick ? quick_ : fixed_; }
    std::vector<Row> quick_, fixed_;
    int sortColumn_[2] = {-1, -1};
    bool ascending_[2] = {true, true};
    bool damaged_ = false;
};

} // namespace TRCVR
