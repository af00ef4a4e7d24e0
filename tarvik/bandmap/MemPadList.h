#pragma once
// The memory pad's rows as data: stations noted for later with band, mode,
// frequency and UTC time. The pad window shows them; the decisions (which rows
// a logged QSO removes, the age of a row, what a recall tunes, the rows kept
// while the window is closed) are here.

#include "tarvik/bandmap/MainHooks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tarvik::bandmap {

struct MemPadRow {
    QString call, band, mode, frequency, utc;
    QString age; // the "Diff." column, filled by Ages
    bool operator==(const MemPadRow &) const = default;
};

class MemPadList {
public:
    const std::vector<MemPadRow> &Rows() const { return rows_; }
    int Count() const { return static_cast<int>(rows_.size()); }

    // A noted station at the end (then sorted, when a column was chosen).
    void Add(const MemPadNote &note);
    // Drops every row of the call on the band in the mode (compared whole,
    // letter case ignored); returns how many went.
    int RemoveCall(const QString &call, const QString &band, const QString &mode);
    void RemoveRows(const std::set<int> &rows);
    // The "Diff." column for the time now ("HHMMz").
    void Ages(const QString &nowUtc);
    // Sorts by a column's text; the same column again turns the order round.
    void SortBy(int column);
    int SortColumn() const { return sortColumn_; }

    // The rows kept while the window is closed: "call#band#mode#frequency#utc#",
    // a "#" or "%" inside a cell written as "%23" or "%25".
    QStringList Stored() const;
    void Restore(const QStringList &stored);

private:
    void SortRows();
    std::vector<MemPadRow> rows_;
    int sortColumn_ = -1;
    bool ascending_ = true;
};

// The age of a row noted at `utc`, at `nowUtc`: "h:mmh" (over midnight the day
// wraps), "----h" when either time is not of the form "HHMMz".
QString MemPadAge(const QString &nowUtc, const QString &utc);

// What a recall does: the call into the entry line, VFO A to the frequency
// when there is one above 1000 kHz, then the mode (index -1 for an unknown
// mode name) with the band of the frequency for the sideband.
struct MemPadRecall {
    QString call;
    std::optional<double> kHz;
    qint32 mode = -1;
    qint32 band = -1;
};
MemPadRecall PlanMemPadRecall(const MemPadRow &row, const std::function<qint32(double kHz)> &bandOf);

// What the pad's recall does on the main window, installed by it: the call into the entry
// line, the radio tuned and set to the mode, the main window in front with the focus in the
// call field. The base does nothing.
class MemPadHost {
public:
    virtual ~MemPadHost() = default;
    virtual void Recall(const MemPadRecall &recall) { (void)recall; }
};
MemPadHost &CurrentMemPadHost();
void SetMemPadHost(MemPadHost *host);

} // namespace tarvik::bandmap
