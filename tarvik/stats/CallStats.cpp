/*
 * Gathers the log's QSOs into one row per call and packs those rows for a long list. CountCalls
 * makes a single pass over the query's rows, then sorts them and derives the band and QSO tallies
 * from the finished rows. CallList copies such a result into one byte buffer plus a vector of
 * offsets; Cell and Sort decode rows on demand through Read, and sorting moves offsets while the
 * bytes stay put.
 */
#include "tarvik/stats/CallStats.h"

#include "tarvik/logdb/StatsQueries.h"

#include "framework/core/Format.h"

#include <QStringEncoder>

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
    // Clears what was gathered so far, so a failed count hands out the error and no partial rows.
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
    // Holds an index into out.rows, not a pointer, because the vector moves its rows as it grows.
    // The indexes hold until the sort below.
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
        // A QSO without a band or a mode initial still counts in qsos, so a row can have more QSOs
        // than initials in its cells.
        if (qso.band > 0 && !qso.modeInitial.isNull())
            row.bands[static_cast<size_t>(qso.band - 1)] += qso.modeInitial;
    });
    if (!ok)
        return fail();
    if (entity) {
        // The pass also brings the QSOs that these calls have without the entity key, so rowsRead
        // would be too high here.
        const std::optional<int> total = q.QsoTotal(entity);
        if (!total)
            return fail();
        out.total = *total;
    } else {
        out.total = rowsRead;
    }
    std::sort(out.rows.begin(), out.rows.end(),
              [](const CallRow &a, const CallRow &b) { return a.call < b.call; });
    // Puts equal modes side by side: a cell gathered as "SCS" becomes "CSS".
    for (CallRow &r : out.rows)
        for (QString &cell : r.bands)
            std::sort(cell.begin(), cell.end());
    // An ordered map, so that byQsos comes out ascending without a sort of its own.
    std::map<int, int> byQsos;
    for (CallRow &r : out.rows) {
        for (const QString &cell : r.bands)
            if (!cell.isEmpty())
                ++r.bandCount;
        // A call on all ten bands lands in byBands[9]; one worked only as dupes enters neither
        // tally.
        if (r.bandCount > 0)
            ++out.byBands[static_cast<size_t>(r.bandCount - 1)];
        if (r.qsos > 0)
            ++byQsos[r.qsos];
    }
    out.byQsos.assign(byQsos.begin(), byQsos.end());
    return out;
}

namespace {

constexpr qsizetype kCellMost = 65535; // characters of a cell kept

// Whole numbers as the list keeps them: seven bits a byte, the high bit set on all but the last.
void PutNumber(QByteArray &out, quint64 n) {
    while (n >= 0x80) {
        out.append(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

// Moves p past the number, ready for the next one. p must stand where PutNumber began: 0xAC 0x02
// reads as 44 + (2 << 7) = 300.
quint64 TakeNumber(const char *&p) {
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= quint64(byte & 0x7f) << shift;
        if (byte < 0x80)
            return n;
    }
}

} // namespace

// The views point into bytes_ and hold only as long as that buffer is neither changed nor freed.
struct CallList::Texts {
    quint64 qsos = 0;
    std::array<QUtf8StringView, 11> cells; // the call, then the ten band cells
    int Bands() const {
        return int(
            std::count_if(cells.begin() + 1, cells.end(), [](QUtf8StringView c) { return !c.isEmpty(); }));
    }
};

CallList::CallList(const CallStats &s) {
    rows_.reserve(s.rows.size());
    QStringEncoder utf8(QStringConverter::Utf8);
    // Collected apart because all eleven lengths go into bytes_ ahead of the first text.
    QByteArray texts; // a row's texts, one after the other
    for (const CallRow &r : s.rows) {
        rows_.push_back(quint32(bytes_.size()));
        PutNumber(bytes_, quint64(std::max(0, r.qsos)));
        texts.clear();
        for (size_t c = 0; c < 11; ++c) {
            const QStringView cell = QStringView(c == 0 ? r.call : r.bands[c - 1]).left(kCellMost);
            const qsizetype at = texts.size();
            // Makes room for the longest possible encoding, then cuts back to the end that was
            // really written.
            texts.resize(at + utf8.requiredSpace(cell.size()));
            texts.resize(utf8.appendToBuffer(texts.data() + at, cell) - texts.constData());
            // The length is in UTF-8 bytes, while kCellMost cut the cell in UTF-16 units before
            // encoding.
            PutNumber(bytes_, quint64(texts.size() - at));
        }
        bytes_.append(texts);
    }
    bytes_.squeeze();
}

// Must take the numbers and texts in the very order the constructor wrote them, since nothing in
// the buffer marks where a field begins.
CallList::Texts CallList::Read(quint32 at) const {
    Texts t;
    const char *p = bytes_.constData() + at;
    t.qsos = TakeNumber(p);
    std::array<quint64, 11> length{};
    for (quint64 &n : length)
        n = TakeNumber(p);
    for (size_t c = 0; c < length.size(); ++c) {
        t.cells[c] = QUtf8StringView(p, qsizetype(length[c]));
        p += length[c];
    }
    return t;
}

QString CallList::Cell(int row, int column) const {
    if (row < 0 || row >= Count() || column < 0 || column > 12)
        return {};
    const Texts t = Read(rows_[size_t(row)]);
    if (column == 11)
        return QString::number(t.qsos);
    if (column == 12)
        return QString::number(t.Bands());
    return t.cells[size_t(column)].toString();
}

// The offset moves with its row in a sort. Out of range gives 0, which is also the key of the row
// stored first.
quint32 CallList::Key(int row) const {
    return row >= 0 && row < Count() ? rows_[size_t(row)] : 0;
}

void CallList::Sort(int column, bool descending) {
    auto compare = [&](quint32 x, quint32 y) {
        if (column < 0 || column > 12)
            return 0;
        const Texts a = Read(x), b = Read(y);
        if (column == 11)
            return a.qsos > b.qsos ? 1 : (a.qsos < b.qsos ? -1 : 0);
        // As text "10" comes before "2", unlike the QSO column, which compares numbers.
        if (column == 12)
            return QString::compare(QString::number(a.Bands()), QString::number(b.Bands()),
                                    Qt::CaseInsensitive);
        return QAnyStringView::compare(a.cells[size_t(column)], b.cells[size_t(column)], Qt::CaseInsensitive);
    };
    std::stable_sort(rows_.begin(), rows_.end(), [&](quint32 a, quint32 b) {
        const int c = compare(a, b);
        // Turns the test round instead of reversing the result, so equal rows keep their order
        // when descending too.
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
