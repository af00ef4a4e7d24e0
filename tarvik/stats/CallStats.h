#pragma once
// Call statistics: for every call of the log (or every call that has a QSO with one DXCC
// entity) the mode initials of its QSOs on each of the ten bands, its QSO and band counts,
// and the totals: QSOs, different calls, calls by number of bands and by number of QSOs.
// A dupe counts only in the QSO total; a call worked only as dupes is still a call.

#include "tarvik/stats/StatsJob.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarvik::stats {

struct CallRow {
    QString call;
    std::array<QString, 10> bands; // one mode initial per counted QSO on band 1..10, by mode
    int qsos = 0;                  // counted QSOs (no dupes)
    int bandCount = 0;             // band cells that are not empty
};

struct CallStats {
    bool ok = true;
    QString error;
    int total = 0;                 // QSOs of the log (or with the entity key), dupes included
    std::vector<CallRow> rows;     // by call, in the database's byte order
    std::array<int, 10> byBands{}; // [n - 1]: calls worked on n bands
    // (n, calls with exactly n counted QSOs) for each n >= 1 that occurs, ascending.
    std::vector<std::pair<int, int>> byQsos;
};

// The statistics of the whole log, or of the calls with a QSO stored with the entity key
// (each such call with all its QSOs). bandWords are the ten band names in force (the log's
// band column holds them; letter case is ignored).
CallStats CountCalls(fw::Database &db, const QStringList &bandWords, const std::optional<QString> &entity,
                     const Cancelled &cancelled = {});

// The rows of the call list as the window shows them: call, the ten band cells, QSOs and bands.
// All rows are kept in one piece of bytes and a row is its place there (its QSO count and the
// lengths of its eleven texts as short numbers, then the texts in UTF-8), so that the list of
// every call of a big log stays small (a few bytes more than its texts a call) and in two
// pieces of memory. A cell keeps its first 65,535 characters.
class CallList {
public:
    CallList() = default;
    explicit CallList(const CallStats &s);
    int Count() const { return static_cast<int>(rows_.size()); }
    // Column 0 the call, 1..10 the band cells, 11 the QSOs, 12 the bands; empty out of range.
    QString Cell(int row, int column) const;
    // A number that stays with the row whatever the order (each row's own).
    quint32 Key(int row) const;
    // Sorted by a column as a list sorts its rows: the QSOs as numbers, any
    // other column as text without regard to letter case; rows equal there keep their order.
    void Sort(int column, bool descending);

private:
    struct Texts; // a row's values as read from bytes_
    Texts Read(quint32 at) const;
    QByteArray bytes_;
    std::vector<quint32> rows_; // where each row begins in bytes_, in the order shown
};

// The texts the window shows.
QString TotalText(int total);                // "Total QSOs: 12"
QString CallsText(int calls);                // "Different Calls: 7"
QString BandCountText(int bands, int calls); // "2-Band QSOs: 5"

// Row order of the call list sorted by its "QSOs" column: the counts as numbers (a cell
// without one counts 0); equal counts compare equal, so the sort keeps their order.
int CompareQsoCells(const QString &a, const QString &b);

} // namespace tarvik::stats
