#include "tarvik/logdb/LogRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace DBModul {

namespace {

// The members of both row types in the order of LogColumnIndex: a text member in each, or an
// integer member in each.
struct Member {
    const char *name;
    QString LogRow::*text;
    QByteArrayView LogRowUtf8::*utf8;
    std::int64_t LogRow::*number;
    std::int64_t LogRowUtf8::*number8;
};

#define TEXT_MEMBER(m)                                                                                       \
    { #m, &LogRow::m, &LogRowUtf8::m, nullptr, nullptr }
#define NUMBER_MEMBER(m)                                                                                     \
    { #m, nullptr, nullptr, &LogRow::m, &LogRowUtf8::m }
const Member kMembers[] = {
    NUMBER_MEMBER(id),   TEXT_MEMBER(datetime), TEXT_MEMBER(callsign), TEXT_MEMBER(band),
    TEXT_MEMBER(mode),   NUMBER_MEMBER(rsttx),  TEXT_MEMBER(numtx),    NUMBER_MEMBER(rstrx),
    TEXT_MEMBER(numrx),  NUMBER_MEMBER(points), TEXT_MEMBER(m1),       TEXT_MEMBER(m2),
    TEXT_MEMBER(qtc),    TEXT_MEMBER(qrgtx),    TEXT_MEMBER(qrgrx),    TEXT_MEMBER(doub),
    TEXT_MEMBER(dxcc),   NUMBER_MEMBER(cq),     TEXT_MEMBER(cnt),      TEXT_MEMBER(trcvr),
    TEXT_MEMBER(op),     TEXT_MEMBER(note),     TEXT_MEMBER(prefix),   TEXT_MEMBER(callarea),
    TEXT_MEMBER(submode)};
#undef TEXT_MEMBER
#undef NUMBER_MEMBER
constexpr int kMemberCount = static_cast<int>(std::size(kMembers));

// A column's text as the database holds it (numbers in their decimal form, NULL empty).
QByteArrayView ColumnView(sqlite3_stmt *st, int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(st, column)) : QByteArrayView();
}

} // namespace

// The reader's statement, stepped directly: each row's texts are read in place, without a
// copy per column. It goes with its connection (null then).
struct LogRowReader::Statement {
    fw::Statement prepared;
    sqlite3_stmt *st = nullptr;
};

// The rows of the whole log, read in storage order and put in time order here: sorting whole
// rows in the database costs more than reading them.
struct LogRowReader::Sorted {
    // A matched column of a row: an integer member's number, or a text member's bytes.
    union Cell {
        std::int64_t number;
        struct {
            std::uint32_t offset, size; // in bytes
        } text;
    };
    // The date-time of a row as the database orders it: NULL first, then numbers, then texts
    // (bytes compared), then blobs.
    struct Key {
        int kind = 0; // 0 NULL, 1 number, 2 text, 3 blob
        bool integer = false;
        std::int64_t i = 0;
        double d = 0;
    };
    std::string bytes;
    std::vector<Cell> cells; // rows x matches
    std::vector<Key> keys;
    std::vector<std::uint32_t> order;
    size_t width = 0; // matches per row
    size_t next = 0;  // in order
    size_t row = 0;   // the current row
    QByteArrayView Text(size_t row, size_t match) const {
        const Cell &c = cells[row * width + match];
        return QByteArrayView(bytes.data() + c.text.offset, c.text.size);
    }
};

LogRowReader::LogRowReader() = default;
LogRowReader::~LogRowReader() = default;

namespace {} // namespace

bool LogRowReader::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    st_.reset();
    sorted_.reset();
    matches_.clear();
    columns_.clear();
    failed_ = false;
    error_.clear();
    if (!db.IsConnected() || !db.Handle()) {
        failed_ = true;
        error_ = QStringLiteral("No database");
        return false;
    }
    auto st = std::make_unique<Statement>();
    if (!st->prepared.Prepare(db, sql) || !st->prepared.BindAll(params)) {
        failed_ = true;
        error_ = st->prepared.ErrorMessage();
        return false;
    }
    st->st = st->prepared.Handle();
    for (int c = 0; c < sqlite3_column_count(st->st); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st->st, c));
        columns_ << name;
        const int member = LogColumnIndex(name);
        if (member >= 0)
            matches_.push_back({c, member});
    }
    st_ = std::move(st);
    return true;
}

bool LogRowReader::OpenAll(fw::Database &db) {
    return InTimeOrder(db, QStringLiteral("*"));
}

bool LogRowReader::InTimeOrder(fw::Database &db, const QString &select) {
    // Storage order is id order; a stable sort by date-time then keeps equal times by id.
    if (!Start(db, QStringLiteral("SELECT ") + select + QStringLiteral(" FROM logbook ORDER BY id"), {}))
        return false;
    size_t date = 0;
    while (date < matches_.size() && kMembers[matches_[date].member].utf8 != &LogRowUtf8::datetime)
        ++date;
    if (date == matches_.size()) // nothing to sort by here: the database sorts
        return Start(
            db, QStringLiteral("SELECT ") + select + QStringLiteral(" FROM logbook ORDER BY datetime, id"),
            {});
    auto sorted = std::make_unique<Sorted>();
    Sorted &s = *sorted;
    s.width = matches_.size();
    while (Step()) {
        for (size_t i = 0; i < matches_.size(); ++i) {
            const int column = matches_[i].column;
            const Member &k = kMembers[matches_[i].member];
            if (i == date) {
                Sorted::Key key;
                switch (sqlite3_column_type(st_->st, column)) { // before the text is read
                case SQLITE_INTEGER:
                    key.kind = 1;
                    key.integer = true;
                    key.i = sqlite3_column_int64(st_->st, column);
                    key.d = static_cast<double>(key.i);
                    break;
                case SQLITE_FLOAT:
                    key.kind = 1;
                    key.d = sqlite3_column_double(st_->st, column);
                    break;
                case SQLITE_TEXT:
                    key.kind = 2;
                    break;
                case SQLITE_BLOB:
                    key.kind = 3;
                    break;
                default:
                    break;
                }
                s.keys.push_back(key);
            }
            Sorted::Cell cell;
            if (k.number8) {
                cell.number = sqlite3_column_int64(st_->st, column);
            } else {
                const QByteArrayView v = ColumnView(st_->st, column);
                cell.text.offset = static_cast<std::uint32_t>(s.bytes.size());
                cell.text.size = static_cast<std::uint32_t>(v.size());
                s.bytes.append(v.data(), static_cast<size_t>(v.size()));
            }
            s.cells.push_back(cell);
        }
        if (s.bytes.size() > 0xFFFFFFFFu) {
            failed_ = true;
            error_ = QStringLiteral("The log is too large to read at once");
            st_.reset();
            return false;
        }
    }
    if (failed_)
        return false;
    s.order.resize(s.keys.size());
    for (size_t r = 0; r < s.order.size(); ++r)
        s.order[r] = static_cast<std::uint32_t>(r);
    std::stable_sort(s.order.begin(), s.order.end(), [&s, date](std::uint32_t x, std::uint32_t y) {
        const Sorted::Key &a = s.keys[x];
        const Sorted::Key &b = s.keys[y];
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.kind == 1)
            return a.integer && b.integer ? a.i < b.i : a.d < b.d;
        return s.Text(x, date).compare(s.Text(y, date)) < 0;
    });
    sorted_ = std::move(sorted);
    return true;
}

bool LogRowReader::OpenAll(fw::Database &db, const QStringList &columns) {
    const QStringList have = db.IsConnected() ? db.ColumnNamesOf(QStringLiteral("logbook")) : QStringList();
    QStringList select;
    for (const QString &name : columns)
        if (have.contains(name, Qt::CaseInsensitive))
            select << fw::SafeIdentifier(name);
    if (select.isEmpty()) // no such table, or none of the columns: the full read says why
        return OpenAll(db);
    return InTimeOrder(db, select.join(QStringLiteral(", ")));
}

bool LogRowReader::OpenBand(fw::Database &db, const QString &band) {
    return Start(db, QStringLiteral("SELECT * FROM logbook WHERE band = ?1 ORDER BY datetime, id"), {band});
}

bool LogRowReader::OpenQuery(fw::Database &db, const BoundQuery &query) {
    return Start(db, query.sql, query.params);
}

bool LogRowReader::Step() {
    if (!st_)
        return false;
    st_->st = st_->prepared.Handle(); // null once the connection closed
    const int rc = st_->st ? sqlite3_step(st_->st) : SQLITE_MISUSE;
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        error_ = st_->st ? QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_->st)))
                         : QStringLiteral("The log was closed");
    }
    st_.reset();
    return false;
}

bool LogRowReader::Advance() {
    if (!sorted_)
        return Step();
    if (sorted_->next >= sorted_->order.size()) {
        sorted_.reset();
        return false;
    }
    sorted_->row = sorted_->order[sorted_->next++];
    return true;
}

std::int64_t LogRowReader::NumberAt(size_t match) const {
    if (sorted_)
        return sorted_->cells[sorted_->row * sorted_->width + match].number;
    return sqlite3_column_int64(st_->st, matches_[match].column);
}

QByteArrayView LogRowReader::TextAt(size_t match) const {
    if (sorted_)
        return sorted_->Text(sorted_->row, match);
    return ColumnView(st_->st, matches_[match].column);
}

bool LogRowReader::Next(LogRow &row) {
    if (!Advance())
        return false;
    row = LogRow();
    for (size_t i = 0; i < matches_.size(); ++i) {
        const Member &k = kMembers[matches_[i].member];
        if (k.number)
            row.*(k.number) = NumberAt(i);
        else
            row.*(k.text) = QString::fromUtf8(TextAt(i));
    }
    return true;
}

bool LogRowReader::Next(LogRowUtf8 &row) {
    if (!Advance())
        return false;
    row = LogRowUtf8();
    for (size_t i = 0; i < matches_.size(); ++i) {
        const Member &k = kMembers[matches_[i].member];
        if (k.number8)
            row.*(k.number8) = NumberAt(i);
        else
            row.*(k.utf8) = TextAt(i);
    }
    return true;
}

int LogColumnIndex(const QString &name) {
    for (int i = 0; i < kMemberCount; ++i)
        if (name.compare(QLatin1String(kMembers[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString LogColumnText(const LogRow &r, int index) {
    if (index < 0 || index >= kMemberCount)
        return QString();
    const Member &k = kMembers[index];
    return k.number ? QString::number(r.*(k.number)) : r.*(k.text);
}

LogColumnRef LogColumnOf(const LogRow &r, int index) {
    LogColumnRef v;
    if (index < 0 || index >= kMemberCount)
        return v;
    const Member &k = kMembers[index];
    if (k.number) {
        v.number = r.*(k.number);
        v.isNumber = true;
    } else {
        v.text = &(r.*(k.text));
    }
    return v;
}

LogColumnValue LogColumnUtf8(const LogRowUtf8 &r, int index) {
    LogColumnValue v;
    if (index < 0 || index >= kMemberCount)
        return v;
    const Member &k = kMembers[index];
    if (k.number8) {
        v.number = r.*(k.number8);
        v.isNumber = true;
    } else {
        v.text = r.*(k.utf8);
    }
    return v;
}

bool LogHasColumn(fw::Database &db, const QString &name) {
    return db.ColumnNamesOf(QStringLiteral("logbook")).contains(name, Qt::CaseInsensitive);
}

} // namespace DBModul
