#pragma once
// The QSOs a full-log filter chooses, as a list that a window shows a part of: the ids and
// sort values of all of them are read at once (in pieces, PieceRead.h, and put in order here),
// the texts of a row's columns page by page when the row is shown. The list follows the log's
// events: a logged, edited or rescored QSO is placed where the order puts it, or leaves
// when the filter no longer chooses it, without reading the log again.

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/FullLogQuery.h"
#include "tarvik/logdb/PieceRead.h"

#include <QHash>

namespace DBModul {

class FullLogRows {
public:
    // Reads the chosen QSOs of the filter. false, with the database's text in *error, when
    // the log cannot be read: the list then stays as it was.
    bool Load(fw::Database &db, const LogFilter &filter, QString *error = nullptr);
    void Clear();

    const LogFilter &Filter() const { return filter_; }
    int Count() const { return int(rows_.size()); }
    // The id of a row; 0 out of range.
    std::int64_t Id(int row) const;
    // The row of a QSO, -1 when the list does not hold it: a look-up of its sort value, then
    // a search in the order.
    int RowOf(std::int64_t id) const;
    // The `logbook` columns in table order, as read at the last Load.
    const QStringList &Columns() const { return columns_; }

    // The stored texts of the row's columns in table order (a NULL reads empty), read with
    // the rows around it; empty when the row is out of range or cannot be read.
    QStringList Values(fw::Database &db, int row);

    // What a change of the log did to the list, in order: the list (and a window's view of
    // it) changes by each in turn.
    struct Change {
        enum class Kind { Reset, Inserted, Removed, Changed };
        Kind kind = Kind::Reset;
        int row = -1;
    };
    std::vector<Change> Follow(fw::Database &db, const tarvik::LogEvent &event);

    // A sort value as the log gives it.
    using Key = SortValue;
    static Key KeyOf(const fw::Statement &st, int column) { return SortValue::Of(st, column); }
    static Key KeyOf(const fw::SqlValue &v) { return SortValue::Of(v); }

private:
    struct Entry {
        std::int64_t id = 0;
        Key key;
    };
    // The list's order: by sort value, then by id.
    static bool Before(const Entry &a, const Entry &b);
    // Where a QSO of key and id belongs in the order.
    int PlaceOf(const Key &key, std::int64_t id) const;
    void Remember(std::int64_t id, const tarvik::RowTexts &row);

    LogFilter filter_;
    std::vector<Entry> rows_;
    QStringList columns_;
    QHash<std::int64_t, QStringList> texts_; // the rows read so far, by id
    // The sort value of every row by id, made at the first look-up after a Load (empty
    // until then), then kept with the rows.
    mutable QHash<std::int64_t, Key> keys_;
};

// Orders two sort values as ORDER BY does (CompareValues).
inline int CompareKeys(const FullLogRows::Key &a, const FullLogRows::Key &b) {
    return CompareValues(a, b);
}

} // namespace DBModul
