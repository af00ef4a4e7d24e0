#include "tarvik/logdb/PieceRead.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <numeric>

namespace DBModul {

namespace {

// The longest a piece holds the log (checked every 16 rows): a writer waits no longer for it,
// however slow the machine or the reader's work on each row.
constexpr auto kPieceTime = std::chrono::microseconds(200);

} // namespace

bool ReadInPieces(fw::Database &db, const PieceQuery &q,
                  const std::function<void(const fw::Statement &)> &row,
                  const std::function<void()> &pieceDone, QString *error, QStringList *columns) {
    const int pieceRows = std::max(1, q.pieceRows);
    QStringList select;
    if (!q.columns.isEmpty())
        select << q.columns;
    if (!q.key.isEmpty())
        select << q.key << QStringLiteral("id");
    if (select.isEmpty())
        select << QStringLiteral("id");
    const int position = int(q.params.size()) + 1; // of the first rowid the next piece may hold
    select << QStringLiteral("rowid");
    if (!q.condition.isEmpty())
        select << QStringLiteral("CASE WHEN (") + q.condition + QStringLiteral(") THEN 1 ELSE 0 END");
    // The condition is a column, not a WHERE clause: each piece reads pieceRows rows of the
    // table however few of them it chooses.
    fw::Statement st(db, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM ") + q.table + QStringLiteral(" WHERE rowid >= ?") +
                             QString::number(position) + QStringLiteral(" ORDER BY rowid LIMIT ") +
                             QString::number(pieceRows));
    auto fail = [&] {
        if (error)
            *error = st.ErrorMessage();
        st.Reset();
        return false;
    };
    if (!st.IsValid())
        return fail();
    const int rowidColumn = st.ColumnCount() - (q.condition.isEmpty() ? 1 : 2); // "*" is many
    if (columns) {
        columns->clear();
        const int extra = (q.key.isEmpty() ? 0 : 2) + (q.condition.isEmpty() ? 1 : 2);
        for (int i = 0; i + extra < st.ColumnCount(); ++i)
            *columns << st.ColumnName(i);
    }
    // From the lowest rowid there is on: a piece starts just past the last rowid read.
    std::int64_t from = std::numeric_limits<std::int64_t>::min(), last = from;
    for (;;) {
        st.Reset();
        if (!st.BindAll(q.params) || !st.Bind(position, static_cast<long long>(from)))
            return fail();
        int read = 0;
        bool cut = false; // the piece ended before its rows: it held the log long enough
        const auto began = std::chrono::steady_clock::now();
        while (st.Step()) {
            ++read;
            last = st.ColumnInt(rowidColumn);
            if (q.condition.isEmpty() || st.ColumnInt(rowidColumn + 1) != 0)
                row(st);
            if (read % 16 == 0 && std::chrono::steady_clock::now() - began > kPieceTime) {
                cut = true;
                break;
            }
        }
        if (st.Error())
            return fail();
        st.Reset(); // the piece's read lock goes here
        if (pieceDone)
            pieceDone();
        if ((!cut && read < pieceRows) || last == std::numeric_limits<std::int64_t>::max())
            return true;
        if (q.stop && q.stop()) {
            if (error)
                *error = QStringLiteral("interrupted");
            return false;
        }
        from = last + 1;
    }
}

SortValue SortValue::Of(const fw::Statement &st, int column) {
    SortValue k;
    k.type = st.ColumnType(column);
    if (k.type == fw::SqlValue::Type::Integer)
        k.integer = st.ColumnInt(column);
    else if (k.type == fw::SqlValue::Type::Double)
        k.real = st.ColumnDouble(column);
    else
        k.bytes = st.ColumnBytes(column);
    return k;
}

SortValue SortValue::Of(const fw::SqlValue &v) {
    SortValue k;
    k.type = v.type();
    if (k.type == fw::SqlValue::Type::Integer)
        k.integer = v.IntegerValue();
    else if (k.type == fw::SqlValue::Type::Double)
        k.real = v.DoubleValue();
    else if (k.type == fw::SqlValue::Type::Text)
        k.bytes = v.StringValue().toUtf8();
    else if (k.type == fw::SqlValue::Type::Blob)
        k.bytes = v.BlobValue();
    return k;
}

namespace {

int Rank(fw::SqlValue::Type t) {
    switch (t) {
    case fw::SqlValue::Type::Null:
        return 0;
    case fw::SqlValue::Type::Integer:
    case fw::SqlValue::Type::Double:
        return 1;
    case fw::SqlValue::Type::Text:
        return 2;
    case fw::SqlValue::Type::Blob:
        return 3;
    }
    return 0;
}

int CompareBytes(const QByteArray &a, const QByteArray &b) {
    const qsizetype n = std::min(a.size(), b.size());
    if (const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0; c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <class T> int Order(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// A number's value exactly, as SQLite compares an integer with a real.
long double Number(const SortValue &v) {
    return v.type == fw::SqlValue::Type::Integer ? static_cast<long double>(v.integer)
                                                 : static_cast<long double>(v.real);
}

} // namespace

int CompareValues(const SortValue &a, const SortValue &b) {
    const int ra = Rank(a.type), rb = Rank(b.type);
    if (ra != rb)
        return ra - rb;
    switch (ra) {
    case 1:
        if (a.type == fw::SqlValue::Type::Integer && b.type == fw::SqlValue::Type::Integer)
            return Order(a.integer, b.integer);
        return Order(Number(a), Number(b));
    case 2:
    case 3:
        return CompareBytes(a.bytes, b.bytes);
    default:
        return 0;
    }
}

std::vector<std::uint32_t> KeyOrder(const std::vector<SortValue> &keys,
                                    const std::vector<std::int64_t> &ids) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        const int c = CompareValues(keys[x], keys[y]);
        return c != 0 ? c < 0 : ids[x] < ids[y];
    });
    return order;
}

} // namespace DBModul
