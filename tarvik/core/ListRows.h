// The rows a list of the main window shows, kept beside the list in the order the list shows
// them: code reads a row's texts (a QSO's id, call, time) here, never from the list's cells.
// Every change goes to both. Sorting follows the list's own sort: a stable sort on one
// column's texts, letter case ignored, so a list sorted by the operator and its rows stay in
// step.
//
// The recent-QSO list follows the log's events through RecentListFollows: the change is made
// here, and the answer tells the window what to do to the list.
#pragma once

#include "tarvik/core/LogEvents.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvik {

class ListRows {
public:
    void Reset(std::vector<QStringList> rows) { rows_ = std::move(rows); }
    int Count() const { return static_cast<int>(rows_.size()); }
    const std::vector<QStringList> &Rows() const { return rows_; }
    // A row's cells; an empty row out of range.
    const QStringList &Row(int row) const;
    // A cell's text; empty out of range.
    QString Cell(int row, int column) const;
    // The first row whose first cell is `first`, -1 for none.
    int RowOf(const QString &first) const;
    void Insert(int row, QStringList cells);
    void Remove(int row);
    // The row's first cells.size() cells take cells; the others stay.
    void SetCells(int row, const QStringList &cells);
    // The order the list takes when it sorts by column in that direction.
    void Sort(int column, bool descending);

private:
    std::vector<QStringList> rows_;
};

// The recent-QSO list: rows of the log's list query (column 0 the QSO's id, 1 its date and
// time, newest first), 151 rows a page.
constexpr int kRecentListRows = 151;

struct RecentListView {
    bool shownStation = false; // the QSO is one the list shows (all stations', or this one's)
    bool recentView = false;   // the list shows the recent QSOs (not those of a time of day)
    bool newestPage = false;   // ... and their newest page
};

struct ListFollow {
    enum class Kind {
        None,
        Reload, // every row anew from the log
        Remove, // row removed
        Change, // row's cells set from the event's row
        Insert  // the event's row inserted at row; rows past the page dropped at the end
    };
    Kind kind = Kind::None;
    int row = -1;
};

// A change of the log made in rows: what the list does to follow it. A QSO the list shows is
// changed in place or removed (an edit that moved it to another station); a new or edited QSO
// on the newest page is put in its place by time (and id), newest first.
ListFollow RecentListFollows(ListRows &rows, const LogEvent &e, const RecentListView &view);

} // namespace tarvik
