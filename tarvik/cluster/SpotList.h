// The rows of the spot list, newest first: time, call, mode and frequency as shown, the
// multiplier flag ("r", "y" or empty) and the band word. The window shows them in this order;
// the flags follow the main window's band (ReCheck) and the logged QSOs (RemoveMulti).
#pragma once

#include <QColor>
#include <QString>

#include <deque>
#include <vector>

namespace tarvik::cluster {

struct SpotRow {
    QString time, call, mode, qrg, flag, band;
};

class SpotList {
public:
    // Rows kept: a new row on a full list pushes the last one out.
    static constexpr int kRows = 101;

    int Count() const { return int(rows_.size()); }
    const SpotRow &Row(int i) const { return rows_[size_t(i)]; }
    // Puts the row at the top; returns true when the row at index 100 went first.
    bool Insert(SpotRow row);
    void Clear() { rows_.clear(); }

    // The main window's band changed: a flagged row becomes "r" on that band, "y" on any
    // other. Rows without a flag stay so. Returns the rows whose flag changed.
    std::vector<int> ReCheck(const QString &band);
    // A QSO with call was logged on band: the rows of the call (on that band, or on any band
    // with anyBand) lose their flag. Returns the rows changed.
    std::vector<int> RemoveMulti(const QString &call, const QString &band, bool anyBand);

    // Sorts by a column (0 Time .. 5 Band): Time and QRG by their numeric value, the others as
    // text without regard to case; equal rows keep their order.
    void Sort(int column, bool ascending);

private:
    std::deque<SpotRow> rows_;
};

// -1, 0 or 1: a before, equal to or after b in the column's order.
int CompareCells(int column, const QString &a, const QString &b);

// The background of a row (flag "y" yellow, "r" red, else the stripes); rows beyond the last
// get the stripes.
QColor RowColour(const QString &flag, int row);

// The frequency in kHz that a double-click tunes to: the value of the QRG cell as it stands,
// whatever its number of decimals (0 for a cell without a number).
double TuneKHz(const QString &qrgCell);

} // namespace tarvik::cluster
