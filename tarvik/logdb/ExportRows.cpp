#include "tarvik/logdb/ExportRows.h"

#include <algorithm>
#include <map>

namespace DBModul {

void ExportRows::Reset() {
    st_ = fw::Statement();
    columns_.clear();
    failed_ = false;
    error_.clear();
    kept_ = false;
    width_ = 0;
    texts_.clear();
    cells_.clear();
    order_.clear();
    next_ = row_ = 0;
}

bool ExportRows::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    Reset();
    if (!st_.Prepare(db, sql) || !st_.BindAll(params)) {
        failed_ = true;
        error_ = st_.ErrorMessage();
        st_ = fw::Statement();
        return false;
    }
    for (int i = 0; i < st_.ColumnCount(); ++i) {
        const QString name = st_.ColumnName(i).toLower();
        if (!columns_.contains(name))
            columns_.insert(name, i);
    }
    return true;
}

bool ExportRows::OpenQsos(fw::Database &db, const QStringList &columns) {
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    if (have.isEmpty()) {
        failed_ = true;
        error_ = db.Error() ? db.ErrorMessage() : QStringLiteral("no such table: logbook");
        return false;
    }
    QStringList select;
    for (const QString &name : columns)
        if (have.contains(name, Qt::CaseInsensitive))
            select << fw::SafeIdentifier(name);
    if (select.isEmpty())
        select << QStringLiteral("id");
    // Only the columns asked for, which keeps what is kept small.
    return StartPieces(
        db,
        {QStringLiteral("logbook"), select.join(QStringLiteral(", ")), {}, {}, QStringLiteral("datetime")});
}

bool ExportRows::OpenQuery(fw::Database &db, const BoundQuery &query) {
    return query.pieces ? StartPieces(db, *query.pieces) : Start(db, query.sql, query.params);
}

bool ExportRows::OpenShown(fw::Database &db, const LogFilter &shown) {
    return StartPieces(db, FilteredPieces(shown, QStringLiteral("*")));
}

bool ExportRows::OpenQtcs(fw::Database &db) {
    return StartPieces(db, {QStringLiteral("qtc"), QStringLiteral("*"), {}, {}, QStringLiteral("datetime")});
}

bool ExportRows::StartPieces(fw::Database &db, const PieceQuery &q) {
    Reset();
    std::vector<SortValue> keys;
    std::vector<std::int64_t> ids;
    QStringList names;
    const bool read = ReadInPieces(
        db, q,
        [&](const fw::Statement &st) {
            const int width = int(names.size()); // the names come before the first row
            for (int i = 0; i < width; ++i) {
                const QString text = st.ColumnText(i);
                Cell cell;
                if (!text.isNull()) {
                    cell.offset = qsizetype(texts_.size());
                    cell.size = text.size();
                    texts_.insert(texts_.end(), text.cbegin(), text.cend());
                }
                cells_.push_back(cell);
            }
            keys.push_back(SortValue::Of(st, width));
            ids.push_back(st.ColumnInt(width + 1));
        },
        {}, &error_, &names);
    if (!read) {
        const QString error = error_;
        Reset();
        failed_ = true;
        error_ = error;
        return false;
    }
    width_ = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).toLower();
        if (!columns_.contains(name))
            columns_.insert(name, i);
    }
    order_ = KeyOrder(keys, ids);
    kept_ = true;
    return true;
}

int ExportRows::Column(const QString &name) const {
    return columns_.value(name.toLower(), -1);
}

bool ExportRows::Next() {
    if (kept_) {
        if (next_ >= order_.size())
            return false;
        row_ = order_[next_++];
        return true;
    }
    if (!st_.IsValid())
        return false;
    if (st_.Step())
        return true;
    if (st_.Error()) {
        failed_ = true;
        error_ = st_.ErrorMessage();
    }
    return false;
}

QString ExportRows::Text(int column) const {
    if (!kept_)
        return column < 0 ? QString() : st_.ColumnText(column);
    if (column < 0 || column >= width_ || next_ == 0)
        return QString();
    const Cell &c = cells_[row_ * size_t(width_) + size_t(column)];
    if (c.size <= 0)
        return c.size < 0 ? QString() : QStringLiteral("");
    return QString(texts_.data() + c.offset, c.size);
}

std::optional<QStringList> Transmitters(fw::Database &db, QString *error) {
    // SELECT trcvr FROM logbook GROUP BY trcvr ORDER BY min(id), in pieces.
    struct Group {
        QString text;
        std::int64_t first = 0; // the smallest id
    };
    std::vector<Group> groups;
    auto before = [](const SortValue &a, const SortValue &b) { return CompareValues(a, b) < 0; };
    std::map<SortValue, size_t, decltype(before)> index(before);
    const bool read = ReadInPieces(
        db, {QStringLiteral("logbook"), QStringLiteral("trcvr, id"), {}, {}, {}},
        [&](const fw::Statement &st) {
            const std::int64_t id = st.ColumnInt(1);
            const auto [at, added] = index.try_emplace(SortValue::Of(st, 0), groups.size());
            if (added)
                groups.push_back({st.ColumnText(0), id});
            else
                groups[at->second].first = std::min(groups[at->second].first, id);
        },
        {}, error);
    if (!read)
        return std::nullopt;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.first < b.first; });
    QStringList out;
    for (const Group &g : groups)
        out << g.text;
    return out;
}

std::optional<QHash<QString, std::int64_t>> ModeCounts(fw::Database &db, QString *error) {
    fw::Statement st(db, QStringLiteral("SELECT mode, count(*) FROM logbook GROUP BY mode"));
    QHash<QString, std::int64_t> out;
    while (st.IsValid() && st.Step())
        out[st.ColumnText(0)] += st.ColumnInt(1);
    if (!st.IsValid() || st.Error()) {
        if (error)
            *error = st.ErrorMessage();
        return std::nullopt;
    }
    return out;
}

std::optional<QString> PrefsValue(fw::Database &db, const QString &entry) {
    fw::Statement st(db, QStringLiteral("SELECT value FROM prefs WHERE entry = ?1"));
    if (!st.IsValid() || !st.Bind(1, entry) || !st.Step())
        return std::nullopt;
    return st.ColumnText(0);
}

} // namespace DBModul
