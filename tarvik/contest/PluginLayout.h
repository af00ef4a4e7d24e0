#pragma once
// The main window laid out for a definition contest, worked out from the rules: the
// statistics headings with the statistics layout code, the two QSO lists' columns, and the
// exchange fields. The window applies the result (it never computes it).

#include "tarvik/contest/Plugin.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace Plugin {

// Alignment of a list column, numbered as the framework's list box takes it.
enum ColumnAlignment { AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

struct ColumnAlign {
    int column = 0;
    int align = AlignLeft;
    int offset = 0; // pixels; -3 moves right-aligned text 3 pixels in
    bool operator==(const ColumnAlign &) const = default;
};

// Columns of a list: count, headings (column i from heading i), the width list, and the
// alignments to set (columns not named keep theirs).
struct ListColumns {
    int count = 0;
    QStringList headings;
    QString widths;
    std::vector<ColumnAlign> aligns;
};

struct MainLayout {
    // Headings of the statistics list's columns 1..5; unset ones are left as they are.
    std::array<std::optional<QString>, 6> statHeadings;
    std::optional<int> qsoListMode; // unset: QSOListMode keeps its value
    ListColumns log;                // recent-QSO list
    ListColumns history;            // worked-before list
    QString txMask;
    QString rxMask;
    bool txReadOnly = false;
};

// The 21 computed widths of the QSO-list columns 0..20 (column 21 gets none).
std::array<int, 21> ComputeListWidths(const Rules &r);
// As the list controls take it: every width followed by ",".
QString WidthList(const std::array<int, 21> &widths);

MainLayout ComputeMainLayout(const Rules &r);

// "Numbers only" holds the number part of an exchange to digits: its field takes digits alone
// where the exchange is a serial and nothing else (numberType 0), never where it has a text.
inline bool DigitsOnlyField(int numberType, bool numbersOnly) {
    return numbersOnly && numberType == 0;
}

} // namespace Plugin
