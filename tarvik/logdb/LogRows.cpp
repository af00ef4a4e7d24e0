/*
 * Reads `logbook` rows through one interface over two sources: a live SQLite statement stepped row
 * by row, or a copy of the result gathered in pieces and put in order in memory. A successful open
 * leaves one of st_ and sorted_ set and matches the result's columns to members by name, once.
 * Next then moves with Advance and fills the members through NumberAt and TextAt, which pick the
 * source by whether sorted_ is set. The free functions below use the same member table, so one
 * index fits both row types.
 */
#include "tarvik/logdb/LogRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace DBModul {

namespace {

// The members of both row types in the order of LogColumnIndex: a text member in each, or an
// integer member in each.
struct Member {
    // The macros fill this from the member's own name, so a member has to be spelled like its
    // column. Either text and utf8 are set or number and number8; code elsewhere tells the kind by
    // testing the number pointer for null.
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
// A position here is the index that LogColumnIndex returns: datetime is 1, band 3, rsttx 5.
// Columns are matched by name, so a result may have them in another order.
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
    // The text has to be fetched before its byte count: this call turns a number into text, and
    // sqlite3_column_bytes then gives the length of that text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(st, column)) : QByteArrayView();
}

} // namespace

// The reader's statement, stepped directly: each row's texts are read in place, without a
// copy per column. It goes with its connection (null then).
struct LogRowReader::Statement {
    fw::Statement prepared;
    // Borrowed from prepared, which owns it; Step fetches it anew before each use.
    sqlite3_stmt *st = nullptr;
};

// The rows of a read in pieces (PieceRead.h), put in the query's order here.
struct LogRowReader::Sorted {
    // A matched column of a row: an integer member's number, or a text member's bytes.
    union Cell {
        // The union has no tag. Whether a cell is a number or a text follows from the member its
        // match names.
        std::int64_t number;
        struct {
            // Offsets, not pointers, because the byte buffer may move while it grows during the
            // read. Their 32 bits set the size limit that Pieces checks.
            std::uint32_t offset, size; // in bytes
        } text;
    };
    // The texts of all rows end to end, with no separator; a cell's offset and size cut one out.
    std::string bytes;
    std::vector<Cell> cells; // rows x matches
    // Row numbers in the order they are handed out, while the cells stay as read. Rows read with
    // the times 12:00, 10:00 and 11:00 give 1, 2, 0.
    std::vector<std::uint32_t> order;
    size_t width = 0; // matches per row
    size_t next = 0;  // in order
    size_t row = 0;   // the current row
    QByteArrayView Text(size_t row, size_t match) const {
        // With 3 matches per row, match 1 of row 2 is cell 2 * 3 + 1 = 7.
        const Cell &c = cells[row * width + match];
        return QByteArrayView(bytes.data() + c.text.offset, c.text.size);
    }
};

// Defined here, not in the header, because unique_ptr needs the complete Statement and Sorted to
// delete them.
LogRowReader::LogRowReader() = default;
LogRowReader::~LogRowReader() = default;

// Drops the previous read, its columns and its error first, so a reader can be opened again and a
// failed open never goes on with old rows.
bool LogRowReader::Begin(fw::Database &db) {
    st_.reset();
    sorted_.reset();
    matches_.clear();
    columns_.clear();
    failed_ = false;
    error_.clear();
    if (db.IsConnected() && db.Handle())
        return true;
    failed_ = true;
    error_ = QStringLiteral("No database");
    return false;
}

// Keeps every name for Columns() but matches only those with a member: id, foo, band give the
// matches 0 to member 0 and 2 to member 3.
void LogRowReader::MatchColumns(const QStringList &names) {
    columns_ = names;
    matches_.clear();
    for (int c = 0; c < names.size(); ++c)
        if (const int member = LogColumnIndex(names.at(c)); member >= 0)
            matches_.push_back({c, member});
}

bool LogRowReader::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    if (!Begin(db))
        return false;
    // Held locally until everything has worked, so a failed prepare or bind leaves st_ null and
    // Next returns false.
    auto st = std::make_unique<Statement>();
    if (!st->prepared.Prepare(db, sql) || !st->prepared.BindAll(params)) {
        failed_ = true;
        error_ = st->prepared.ErrorMessage();
        return false;
    }
    st->st = st->prepared.Handle();
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(st->st); ++c)
        names << QString::fromUtf8(sqlite3_column_name(st->st, c));
    MatchColumns(names);
    st_ = std::move(st);
    return true;
}

bool LogRowReader::OpenAll(fw::Database &db) {
    return InTimeOrder(db, QStringLiteral("*"));
}

bool LogRowReader::InTimeOrder(fw::Database &db, const QString &select) {
    return Pieces(db, {QStringLiteral("logbook"), select, {}, {}, QStringLiteral("datetime")});
}

// Copies the whole result while reading, then sorts row numbers instead of rows. Read errors
// therefore show at the open, not in Next.
bool LogRowReader::Pieces(fw::Database &db, const PieceQuery &q) {
    if (!Begin(db))
        return false;
    auto sorted = std::make_unique<Sorted>();
    Sorted &s = *sorted;
    std::vector<SortValue> keys;
    std::vector<std::int64_t> ids;
    QStringList names;
    bool matched = false;
    bool tooLarge = false;
    const bool read = ReadInPieces(
        db, q,
        [&](const fw::Statement &piece) {
            if (!matched) { // the names come before the first row
                MatchColumns(names);
                s.width = matches_.size();
                matched = true;
            }
            sqlite3_stmt *st = piece.Handle();
            for (const Match &m : matches_) {
                Sorted::Cell cell;
                // Each match pushes exactly one cell, also for a NULL (0, or a text of size 0).
                // Without that the rows would not stay width cells apart.
                if (kMembers[m.member].number8) {
                    cell.number = sqlite3_column_int64(st, m.column);
                } else {
                    const QByteArrayView v = ColumnView(st, m.column);
                    // Taken before the append: with 19 bytes held, "20m" gets offset 19 and size
                    // 3.
                    cell.text.offset = static_cast<std::uint32_t>(s.bytes.size());
                    cell.text.size = static_cast<std::uint32_t>(v.size());
                    s.bytes.append(v.data(), static_cast<size_t>(v.size()));
                }
                s.cells.push_back(cell);
            }
            // Past 4294967295 bytes an offset no longer fits its 32 bits. The flag stays set, and
            // the whole result is dropped after the read.
            tooLarge = tooLarge || s.bytes.size() > 0xFFFFFFFFu;
            // names counts only the selected columns; the sort key follows them and the id comes
            // next. With 3 selected columns the key is column 3 and the id column 4.
            const int key = int(names.size());
            keys.push_back(SortValue::Of(piece, key));
            ids.push_back(piece.ColumnInt(key + 1));
        },
        {}, &error_, &names);
    if (!read || tooLarge) {
        failed_ = true;
        if (tooLarge)
            error_ = QStringLiteral("The log is too large to read at once");
        matches_.clear();
        columns_.clear();
        return false;
    }
    // No row came, so the callback never matched the names; doing it here lets an empty log still
    // report its columns.
    if (!matched) {
        MatchColumns(names);
        s.width = matches_.size();
    }
    s.order = KeyOrder(keys, ids);
    sorted_ = std::move(sorted);
    return true;
}

bool LogRowReader::OpenAll(fw::Database &db, const QStringList &columns) {
    const QStringList have = db.IsConnected() ? db.ColumnNamesOf(QStringLiteral("logbook")) : QStringList();
    QStringList select;
    // The result keeps the order asked for and leaves out what the log lacks: band and submode on
    // a log without submode select band alone.
    for (const QString &name : columns)
        if (have.contains(name, Qt::CaseInsensitive))
            select << fw::SafeIdentifier(name);
    if (select.isEmpty()) // no such table, or none of the columns: the full read says why
        return OpenAll(db);
    return InTimeOrder(db, select.join(QStringLiteral(", ")));
}

bool LogRowReader::OpenBand(fw::Database &db, const QString &band) {
    return Pieces(db, {QStringLiteral("logbook"),
                       QStringLiteral("*"),
                       QStringLiteral("band = ?1"),
                       {band},
                       QStringLiteral("datetime")});
}

// A query with pieces is read whole and sorted here; another is stepped live in the order of its
// own SQL and can still fail midway.
bool LogRowReader::OpenQuery(fw::Database &db, const BoundQuery &query) {
    return query.pieces ? Pieces(db, *query.pieces) : Start(db, query.sql, query.params);
}

bool LogRowReader::Step() {
    if (!st_)
        return false;
    st_->st = st_->prepared.Handle(); // null once the connection closed
    // With no handle left, the misuse code stands in for a result, so a closed log ends as a
    // failure and not as a normal end.
    const int rc = st_->st ? sqlite3_step(st_->st) : SQLITE_MISUSE;
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        // The message is reached through the statement, so it must be read before st_ is reset
        // below.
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
        // Frees the copy at the end. st_ is null in this case, so further calls reach Step and
        // return false again without an error.
        sorted_.reset();
        return false;
    }
    sorted_->row = sorted_->order[sorted_->next++];
    return true;
}

// match counts in matches_, not in the result's columns, and a row must be current.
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
    // Starts from an empty row so that members without a column keep nothing of the row before.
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

// A false return leaves row untouched, but its source is gone by then, so views from the last row
// must not be read after it.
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
    // An integer member always gives digits, so a column the log lacks reads "0" here and not
    // empty.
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
        // Points into r, so the result must not outlive the row.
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
