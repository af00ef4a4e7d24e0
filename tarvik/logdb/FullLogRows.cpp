#include "tarvik/logdb/FullLogRows.h"

#include <algorithm>
#include <cstring>

namespace DBModul {

namespace {

constexpr int kPage = 100;       // rows read together
constexpr int kKeptTexts = 5000; // rows kept read; beyond, the kept ones are dropped

} // namespace

bool FullLogRows::Load(fw::Database &db, const LogFilter &filter, QString *error) {
    std::vector<Entry> rows;
    rows.reserve(rows_.size());
    if (!ReadInPieces(
            db, FilteredPieces(filter, QString()),
            [&](const fw::Statement &st) {
                rows.push_back({st.ColumnInt(1), KeyOf(st, 0)});
            },
            {}, error))
        return false;
    std::stable_sort(rows.begin(), rows.end(), Before);
    filter_ = filter;
    rows_ = std::move(rows);
    keys_.clear();
    columns_ = db.ColumnNamesOf(QStringLiteral("logbook"));
    texts_.clear();
    return true;
}

void FullLogRows::Clear() {
    rows_.clear();
    keys_.clear();
    texts_.clear();
}

std::int64_t FullLogRows::Id(int row) const {
    return row >= 0 && row < Count() ? rows_[size_t(row)].id : 0;
}

int FullLogRows::RowOf(std::int64_t id) const {
    if (keys_.isEmpty()) {
        keys_.reserve(qsizetype(rows_.size()));
        for (const Entry &e : rows_)
            keys_.insert(e.id, e.key);
    }
    const auto k = keys_.constFind(id);
    if (k == keys_.constEnd())
        return -1;
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), Entry{id, *k}, Before);
    return it != rows_.end() && it->id == id ? int(it - rows_.begin()) : -1;
}

QStringList FullLogRows::Values(fw::Database &db, int row) {
    if (row < 0 || row >= Count())
        return {};
    const std::int64_t id = rows_[size_t(row)].id;
    if (const auto it = texts_.constFind(id); it != texts_.constEnd())
        return *it;
    if (texts_.size() > kKeptTexts)
        texts_.clear();
    std::vector<std::int64_t> ids;
    const int start = row - row % kPage;
    for (int r = start; r < std::min(Count(), start + kPage); ++r)
        if (!texts_.contains(rows_[size_t(r)].id))
            ids.push_back(rows_[size_t(r)].id);
    const BoundQuery q = QsosById(ids);
    fw::Statement st(db, q.sql);
    if (!st.IsValid() || !st.BindAll(q.params))
        return {};
    int idColumn = 0;
    for (int c = 0; c < st.ColumnCount(); ++c)
        if (st.ColumnName(c).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            idColumn = c;
    while (st.Step()) {
        QStringList values;
        values.reserve(st.ColumnCount());
        for (int c = 0; c < st.ColumnCount(); ++c)
            values << st.ColumnText(c);
        texts_.insert(st.ColumnInt(idColumn), values);
    }
    if (st.Error())
        return {};
    // A row gone from the log meanwhile reads empty until the log's event takes it out.
    for (std::int64_t each : ids)
        if (!texts_.contains(each))
            texts_.insert(each, QStringList());
    return texts_.value(id);
}

bool FullLogRows::Before(const Entry &a, const Entry &b) {
    const int c = CompareKeys(a.key, b.key);
    return c < 0 || (c == 0 && a.id < b.id);
}

int FullLogRows::PlaceOf(const Key &key, std::int64_t id) const {
    return int(std::upper_bound(rows_.begin(), rows_.end(), Entry{id, key}, Before) - rows_.begin());
}

void FullLogRows::Remember(std::int64_t id, const tarvik::RowTexts &row) {
    if (row.Empty())
        texts_.remove(id);
    else
        texts_.insert(id, row.values);
}

std::vector<FullLogRows::Change> FullLogRows::Follow(fw::Database &db, const tarvik::LogEvent &e) {
    using EventKind = tarvik::LogEvent::Kind;
    using Kind = Change::Kind;
    const std::int64_t id = e.qso.id;
    switch (e.kind) {
    case EventKind::LogOpened:
    case EventKind::LogReloaded:
        if (!Load(db, filter_))
            Clear();
        return {{Kind::Reset, -1}};
    case EventKind::QsoDeleted: {
        texts_.remove(id);
        const int at = RowOf(id);
        if (at < 0)
            return {};
        rows_.erase(rows_.begin() + at);
        keys_.remove(id);
        return {{Kind::Removed, at}};
    }
    case EventKind::QsoLogged:
    case EventKind::QsoEdited:
    case EventKind::QsoRescored:
    case EventKind::NoteAdded:
        break;
    }
    const int at = RowOf(id);
    const BoundQuery q = FilteredKeyOf(filter_, id);
    fw::Statement st(db, q.sql);
    const bool asked = st.IsValid() && st.BindAll(q.params);
    const bool chosen = asked && st.Step();
    if (!asked || st.Error()) {
        // The log cannot tell: the row keeps its place and shows what was stored.
        if (at < 0)
            return {};
        Remember(id, e.row);
        return {{Kind::Changed, at}};
    }
    std::vector<Change> out;
    if (at >= 0) {
        if (chosen && CompareKeys(KeyOf(st, 0), rows_[size_t(at)].key) == 0) {
            Remember(id, e.row);
            return {{Kind::Changed, at}};
        }
        rows_.erase(rows_.begin() + at);
        keys_.remove(id);
        out.push_back({Kind::Removed, at});
    }
    if (!chosen) {
        texts_.remove(id);
        return out;
    }
    const Key key = KeyOf(st, 0);
    const int place = PlaceOf(key, id);
    rows_.insert(rows_.begin() + place, Entry{id, key});
    if (!keys_.isEmpty())
        keys_.insert(id, key);
    Remember(id, e.row);
    out.push_back({Kind::Inserted, place});
    return out;
}

} // namespace DBModul
