#include "tarvik/stats/CallStats.h"

#include "tarvik/logdb/StatsQueries.h"

#include "framework/core/Format.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

namespace tarvik::stats {

CallStats CountCalls(fw::Database &db, const QStringList &bandWords, const std::optional<QString> &entity,
                     const Cancelled &cancelled) {
    CallStats out;
    DBModul::StatsQueries q(db, cancelled);
    auto fail = [&] {
        out = CallStats();
        out.ok = false;
        out.error = q.LastError();
        return out;
    };
    // The rows come in the table's order: calls are gathered here, then sorted by their
    // characters (as the database orders texts), and each band cell by mode (in the order of
    // the initials). The log's total is the number of rows read; an entity's is counted apart.
    int rowsRead = 0;
    std::unordered_map<std::string, size_t> rowOf;
    std::string call;
    const bool ok = q.EachCallQso(entity, bandWords, [&](const DBModul::StatsQueries::CallQso &qso) {
        ++rowsRead;
        call.assign(qso.call.data(), size_t(qso.call.size()));
        auto [it, fresh] = rowOf.try_emplace(call, out.rows.size());
        if (fresh) {
            out.rows.emplace_back();
            out.rows.back().call = QString::fromUtf8(qso.call);
        }
        if (qso.dupe)
            return;
        CallRow &row = out.rows[it->second];
        ++row.qsos;
        if (qso.band > 0 && !qso.modeInitial.isNull())
            row.bands[static_cast<size_t>(qso.band - 1)] += qso.modeInitial;
    });
    if (!ok)
        return fail();
    if (entity) {
        const std::optional<int> total = q.QsoTotal(entity);
        if (!total)
            return fail();
        out.total = *total;
    } else {
        out.total = rowsRead;
    }
    std::sort(out.rows.begin(), out.rows.end(),
              [](const CallRow &a, const CallRow &b) { return a.call < b.call; });
    for (CallRow &r : out.rows)
        for (QString &cell : r.bands)
            std::sort(cell.begin(), cell.end());
    std::map<int, int> byQsos;
    for (CallRow &r : out.rows) {
        for (const QString &cell : r.bands)
            if (!cell.isEmpty())
                ++r.bandCount;
        if (r.bandCount > 0)
            ++out.byBands[static_cast<size_t>(r.bandCount - 1)];
        if (r.qsos > 0)
            ++byQsos[r.qsos];
    }
    out.byQsos.assign(byQsos.begin(), byQsos.end());
    return out;
}

namespace {

qsizetype Kept(const QString &cell) {
    return std::min<qsizetype>(cell.size(), std::numeric_limits<quint16>::max());
}

} // namespace

CallList::CallList(const CallStats &s) {
    qsizetype total = 0;
    for (const CallRow &r : s.rows) {
        total += Kept(r.call);
        for (const QString &b : r.bands)
            total += Kept(b);
    }
    texts_.reserve(total);
    rows_.reserve(s.rows.size());
    for (const CallRow &r : s.rows) {
        Row row;
        row.at = quint32(texts_.size());
        for (size_t c = 0; c < row.length.size(); ++c) {
            const QString &cell = c == 0 ? r.call : r.bands[c - 1];
            row.length[c] = quint16(Kept(cell));
            texts_.append(QStringView(cell).first(row.length[c]));
        }
        row.qsos = r.qsos;
        row.bands = r.bandCount;
        row.key = int(rows_.size());
        rows_.push_back(row);
    }
}

QStringView CallList::View(const Row &r, int column) const {
    qsizetype at = r.at;
    for (int c = 0; c < column; ++c)
        at += r.length[size_t(c)];
    return QStringView(texts_).mid(at, r.length[size_t(column)]);
}

QString CallList::Cell(int row, int column) const {
    if (row < 0 || row >= Count())
        return {};
    const Row &r = rows_[size_t(row)];
    if (column == 11)
        return QString::number(r.qsos);
    if (column == 12)
        return QString::number(r.bands);
    if (column < 0 || column > 10)
        return {};
    return View(r, column).toString();
}

int CallList::Key(int row) const {
    return row >= 0 && row < Count() ? rows_[size_t(row)].key : -1;
}

void CallList::Sort(int column, bool descending) {
    auto compare = [&](const Row &a, const Row &b) {
        if (column == 11)
            return CompareQsoCells(QString::number(a.qsos), QString::number(b.qsos));
        if (column == 12)
            return QString::compare(QString::number(a.bands), QString::number(b.bands), Qt::CaseInsensitive);
        if (column < 0 || column > 10)
            return 0;
        return View(a, column).compare(View(b, column), Qt::CaseInsensitive);
    };
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row &a, const Row &b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
}

QString TotalText(int total) {
    return QStringLiteral("Total QSOs: ") + QString::number(total);
}

QString CallsText(int calls) {
    return QStringLiteral("Different Calls: ") + QString::number(calls);
}

QString BandCountText(int bands, int calls) {
    return QString::number(bands) + QStringLiteral("-Band QSOs: ") + QString::number(calls);
}

int CompareQsoCells(const QString &a, const QString &b) {
    const double x = fw::Val(a), y = fw::Val(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

} // namespace tarvik::stats
