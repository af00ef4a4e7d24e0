#include "tarvik/logdb/LogRows.h"

#include <sqlite3.h>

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
    NUMBER_MEMBER(id),  TEXT_MEMBER(datetime), TEXT_MEMBER(callsign), TEXT_MEMBER(band),
    TEXT_MEMBER(mode),  NUMBER_MEMBER(rsttx),  TEXT_MEMBER(numtx),    NUMBER_MEMBER(rstrx),
    TEXT_MEMBER(numrx), NUMBER_MEMBER(points), TEXT_MEMBER(m1),       TEXT_MEMBER(m2),
    TEXT_MEMBER(qtc),   TEXT_MEMBER(qrgtx),    TEXT_MEMBER(qrgrx),    TEXT_MEMBER(doub),
    TEXT_MEMBER(dxcc),  NUMBER_MEMBER(cq),     TEXT_MEMBER(cnt),      TEXT_MEMBER(trcvr),
    TEXT_MEMBER(op),    TEXT_MEMBER(note),     TEXT_MEMBER(prefix),   TEXT_MEMBER(callarea)};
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
// copy per column.
struct LogRowReader::Statement {
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

LogRowReader::LogRowReader() = default;
LogRowReader::~LogRowReader() = default;

namespace {

int Bind(sqlite3_stmt *st, int index, const fw::SqlValue &v) {
    switch (v.type()) {
    case fw::SqlValue::Type::Null:
        return sqlite3_bind_null(st, index);
    case fw::SqlValue::Type::Integer:
        return sqlite3_bind_int64(st, index, v.IntegerValue());
    case fw::SqlValue::Type::Double:
        return sqlite3_bind_double(st, index, v.DoubleValue());
    case fw::SqlValue::Type::Text: {
        const QByteArray u = v.StringValue().toUtf8();
        return sqlite3_bind_text64(st, index, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case fw::SqlValue::Type::Blob: {
        const QByteArray b = v.BlobValue();
        return sqlite3_bind_blob64(st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

} // namespace

bool LogRowReader::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    st_.reset();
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
    st->db = db.Handle();
    const QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(st->db, u.constData(), static_cast<int>(u.size()), &st->st, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < params.size(); ++i)
        rc = Bind(st->st, static_cast<int>(i) + 1, params[i]);
    if (rc != SQLITE_OK || !st->st) {
        failed_ = true;
        error_ = QString::fromUtf8(sqlite3_errmsg(st->db));
        return false;
    }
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
    return Start(db, QStringLiteral("SELECT * FROM logbook ORDER BY datetime, id"), {});
}

bool LogRowReader::OpenAll(fw::Database &db, const QStringList &columns) {
    const QStringList have = db.IsConnected() ? db.ColumnNamesOf(QStringLiteral("logbook")) : QStringList();
    QStringList select;
    for (const QString &name : columns)
        if (have.contains(name, Qt::CaseInsensitive))
            select << fw::SafeIdentifier(name);
    if (select.isEmpty()) // no such table, or none of the columns: the full read says why
        return OpenAll(db);
    return Start(db,
                 QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM logbook ORDER BY datetime, id"),
                 {});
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
    const int rc = sqlite3_step(st_->st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        error_ = QString::fromUtf8(sqlite3_errmsg(st_->db));
    }
    st_.reset();
    return false;
}

bool LogRowReader::Next(LogRow &row) {
    if (!Step())
        return false;
    row = LogRow();
    for (const Match &m : matches_) {
        const Member &k = kMembers[m.member];
        if (k.number) {
            row.*(k.number) = sqlite3_column_int64(st_->st, m.column);
        } else {
            const QByteArrayView v = ColumnView(st_->st, m.column);
            row.*(k.text) = QString::fromUtf8(v);
        }
    }
    return true;
}

bool LogRowReader::Next(LogRowUtf8 &row) {
    if (!Step())
        return false;
    row = LogRowUtf8();
    for (const Match &m : matches_) {
        const Member &k = kMembers[m.member];
        if (k.number8)
            row.*(k.number8) = sqlite3_column_int64(st_->st, m.column);
        else
            row.*(k.utf8) = ColumnView(st_->st, m.column);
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
