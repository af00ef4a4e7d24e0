#pragma once
// The main window's layout for each built-in contest (contest index 0 to 10), made from its
// capability record: the two QSO lists' columns, the statistics headings, the status box,
// and the exchange fields. The window applies it; the entry line's positions and the score
// line come with the window (WinMain::SetContestLayout). A definition contest is laid out
// from its rules (Plugin::ComputeMainLayout).

#include "tarvik/contest/PluginLayout.h"

#include "common/country/ContestTypes.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarvik {

struct ExchangeLayout {
    std::optional<QString> rxMask; // unset: not set
    std::optional<QString> txMask; // unset: not set
    TxStart start = TxStart::Empty;
    std::optional<bool> txReadOnly; // unset: not set
    bool txVisible = true;
};

struct BuiltInLayout {
    Plugin::ListColumns lists;           // both QSO lists
    std::array<QString, 6> statHeadings; // columns 1..5
    std::vector<int> statColumnsEmptied; // columns emptied in all 12 rows
    QString statWidths;                  // the statistics list's width list ("" its default)
    bool fullMultiCheckOff = false;      // "Full Multi Check" unchecked
    int statusHeight = 24;
    bool status2Visible = false;
    bool status2Emptied = false;
    ExchangeLayout exchange;
};

// The layout of built-in contest 0..10; dl and autoInc choose the Work All Germany and
// unsupported-contest variants. Nothing for another index.
std::optional<BuiltInLayout> ContestLayout(int contestIdx, bool dl, bool autoInc);

// The contests whose sent exchange is a serial counted on from the log: the log view's
// reload puts the next serial into the field for these.
bool SendsSerial(int contestIdx, bool dl, bool autoInc);

} // namespace tarvik
