// How the recent-QSO list's rows follow the log: the place of a new QSO on a full page, equal
// times, an edit that moves a QSO to another station, and views that stay as they are.
#include "tarvik/core/ListRows.h"

#include <gtest/gtest.h>

namespace {

using tarvik::ListFollow;
using tarvik::ListRows;
using tarvik::LogEvent;
using tarvik::RecentListView;

// Column 0 holds the id, 1 the time and 2 the call. The tests read cells by these numbers, so the
// order matters.
QStringList Row(int id, const QString &time, const QString &call = "W1AW") {
    return {QString::number(id), time, call};
}

// The QSO travels twice, as fields in e.qso and as the finished row in e.row. Both are filled from
// the same arguments, so they cannot disagree.
LogEvent Event(LogEvent::Kind kind, int id, const QString &time, const QString &call = "K1ABC") {
    LogEvent e;
    e.kind = kind;
    e.qso.id = id;
    e.qso.DateTime = time;
    e.qso.Callsign = call;
    e.row.values = Row(id, time, call);
    return e;
}

// A full page, newest first: ids 151..1 a minute apart.
ListRows FullPage() {
    std::vector<QStringList> rows;
    // Counting the ids down gives the newest-first order. Id 151 becomes 12:31 (10 + 151 / 60
    // hours, 151 % 60 minutes), id 150 12:30 and id 149 12:29; the rows expected in the cases
    // below rest on these times.
    for (int id = tarvik::kRecentListRows; id >= 1; --id)
        rows.push_back(Row(id, QStringLiteral("2024-03-16 %1:%2:00")
                                   .arg(10 + id / 60, 2, 10, QLatin1Char('0'))
                                   .arg(id % 60, 2, 10, QLatin1Char('0'))));
    ListRows r;
    r.Reset(std::move(rows));
    return r;
}

constexpr RecentListView kNewestPage{true, true, true};

TEST(RecentListFollows, PlacesByTimeOnAFullPage) {
    using K = ListFollow::Kind;
    struct Case {
        const char *what;
        QString time;
        int id;
        K kind;
        int row;
    };
    const Case cases[] = {
        {"newest: on top, the oldest row drops out", "2024-03-16 13:00:00", 500, K::Insert, 0},
        {"between two rows", "2024-03-16 12:29:30", 501, K::Insert, 2},
        {"same time as a row: the higher id first", "2024-03-16 12:30:00", 502, K::Insert, 1},
        {"older than the whole page: not shown", "2024-03-16 09:00:00", 503, K::None, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page for each case, because RecentListFollows changes the rows it is given.
        ListRows rows = FullPage();
        // Read before the event: the id of the oldest row, 1, which an insert has to push out.
        const QString dropped = rows.Cell(rows.Count() - 1, 0);
        const ListFollow f =
            tarvik::RecentListFollows(rows, Event(LogEvent::Kind::QsoLogged, c.id, c.time), kNewestPage);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.row, c.row);
        // The page keeps its length either way: an insert drops one row, and a QSO too old for the
        // page adds none.
        EXPECT_EQ(rows.Count(), tarvik::kRecentListRows);
        if (c.kind == K::Insert) {
            EXPECT_EQ(rows.Cell(c.row, 0), QString::number(c.id));
            // RowOf gives -1 for an id that is not on the page.
            EXPECT_EQ(rows.RowOf(dropped), -1);
        }
    }
}

TEST(RecentListFollows, ShownQsoIsChangedRemovedOrLeft) {
    using K = ListFollow::Kind;
    struct Case {
        const char *what;
        LogEvent::Kind kind;
        RecentListView view;
        K follow;
        QString callAfter; // the call row 1 shows afterwards
    };
    // The first three cases send the same edit, W1AW becoming K1ABC, and differ only in the view:
    // with the first flag off the row goes, with all three off it is changed in place.
    const Case cases[] = {
        {"edited: changed in place", LogEvent::Kind::QsoEdited, kNewestPage, K::Change, "K1ABC"},
        {"moved to another station", LogEvent::Kind::QsoEdited, {false, true, true}, K::Remove, "N1XYZ"},
        {"another station in the same-time view",
         LogEvent::Kind::QsoEdited,
         {false, false, false},
         K::Change,
         "K1ABC"},
        {"deleted", LogEvent::Kind::QsoDeleted, kNewestPage, K::Remove, "N1XYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListRows rows;
        rows.Reset({Row(3, "2024-03-16 10:03:00", "DL1ABC"), Row(2, "2024-03-16 10:02:00", "W1AW"),
                    Row(1, "2024-03-16 10:01:00", "N1XYZ")});
        const ListFollow f = tarvik::RecentListFollows(rows, Event(c.kind, 2, "2024-03-16 10:02:00"), c.view);
        EXPECT_EQ(f.kind, c.follow);
        // The row is the place before the change. After a removal the next QSO has moved up into
        // it, which is why row 1 then shows N1XYZ.
        EXPECT_EQ(f.row, 1);
        EXPECT_EQ(rows.Cell(1, 2), c.callAfter);
    }
}

TEST(ListRows, SortsAsTheListDoes) {
    ListRows rows;
    rows.Reset({Row(1, "b", "w1aw"), Row(2, "a", "K1ABC"), Row(3, "c", "W1AW"), Row(4, "d", "k1abc")});
    rows.Sort(2, false); // letter case ignored, equal texts keep their order
    // The ids joined in row order: K1ABC of 2 and 4, then W1AW of 1 and 3.
    EXPECT_EQ(rows.Cell(0, 0) + rows.Cell(1, 0) + rows.Cell(2, 0) + rows.Cell(3, 0), "2413");
    // Descending turns the groups round but not the rows within them: 2413 becomes 1324, not 3142.
    rows.Sort(2, true);
    EXPECT_EQ(rows.Cell(0, 0) + rows.Cell(1, 0) + rows.Cell(2, 0) + rows.Cell(3, 0), "1324");
}

} // namespace
