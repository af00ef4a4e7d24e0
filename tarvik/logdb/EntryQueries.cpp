#include "tarvik/logdb/EntryQueries.h"

#include <limits>

namespace DBModul {

namespace {

const char *const kCountMode =
    "SELECT count(*) FROM logbook WHERE callsign IN (?1, ?2) AND band = ?3 AND mode = ?4";
const char *const kCountBand = "SELECT count(*) FROM logbook WHERE callsign IN (?1, ?2) AND band = ?3";
const char *const kHistory = "SELECT * FROM logbook WHERE callsign IN (?1, ?2) ORDER BY datetime DESC";
const char *const kQtc = "SELECT count(*) FROM qtc WHERE callsign IN (?1, ?2)";
// By call, as the log's index on the call reads them.
const char *const kBandsAndModes =
    "SELECT band, mode FROM logbook WHERE callsign = ?1 "
    "UNION ALL SELECT band, mode FROM logbook WHERE ?1 = '' AND callsign IS NULL";

// True when some index of table has column as its first column.
bool LeadingIndex(fw::Database &db, const QString &table, const QString &column) {
    fw::Statement list(db, "SELECT name FROM pragma_index_list(?1)");
    list.Bind(1, table);
    QStringList names;
    while (list.Step())
        names << list.ColumnText(0);
    for (const QString &name : names) {
        fw::Statement info(db, "SELECT name FROM pragma_index_info(?1) WHERE seqno = 0");
        info.Bind(1, name);
        if (info.Step() && info.ColumnText(0).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool EnsureEntryIndexes(fw::Database &db) {
    bool ok = true;
    if (db.TableExists("logbook") && !LeadingIndex(db, "logbook", "callsign"))
        ok =
            db.SQLExecute("CREATE INDEX IF NOT EXISTS EntryCallIndex ON logbook(callsign, band, mode)") && ok;
    if (db.TableExists("qtc") && !LeadingIndex(db, "qtc", "callsign"))
        ok = db.SQLExecute("CREATE INDEX IF NOT EXISTS EntryQtcCallIndex ON qtc(callsign)") && ok;
    db.ClearError(); // a log that cannot be written is read without them
    return ok;
}

BoundQuery RecentQsos(bool allStations, const QString &station, int offset) {
    if (allStations)
        return {"SELECT * FROM logbook ORDER BY datetime DESC LIMIT 151 OFFSET ?1", {offset}};
    return {"SELECT * FROM logbook WHERE trcvr = ?1 ORDER BY datetime DESC LIMIT 151 OFFSET ?2",
            {station, offset}};
}

void EntryQueries::Use(fw::Database *db) {
    sqlite3 *handle = db ? db->Handle() : nullptr;
    if (db == db_ && handle == handle_)
        return;
    db_ = db;
    handle_ = handle;
    countMode_ = fw::Statement();
    countBand_ = fw::Statement();
    history_ = fw::Statement();
    qtc_ = fw::Statement();
    bandsAndModes_ = fw::Statement();
}

bool EntryQueries::Ready(fw::Statement &st, const char *sql) {
    Use(db_); // a reconnected database gets fresh statements
    if (!db_ || !db_->IsConnected()) {
        error_ = QStringLiteral("No log database!");
        return false;
    }
    if (!st.IsValid() && !st.Prepare(*db_, QString::fromLatin1(sql))) {
        error_ = st.ErrorMessage();
        return false;
    }
    st.Reset();
    return true;
}

bool EntryQueries::Fail(const fw::Statement &st) {
    error_ = st.ErrorMessage();
    return false;
}

int EntryQueries::CountQsos(const QString &call, const QString &band, const QString &mode, bool anyMode) {
    fw::Statement &st = anyMode ? countBand_ : countMode_;
    if (!Ready(st, anyMode ? kCountBand : kCountMode))
        return -1;
    st.Bind(1, call);
    st.Bind(2, call.toUpper());
    st.Bind(3, band);
    if (!anyMode)
        st.Bind(4, mode);
    const bool row = st.Step();
    const int n = row ? static_cast<int>(st.ColumnInt(0)) : -1;
    if (!row)
        Fail(st);
    st.Reset();
    return n;
}

std::optional<std::vector<QStringList>> EntryQueries::History(const QString &call) {
    if (!Ready(history_, kHistory))
        return std::nullopt;
    history_.Bind(1, call);
    history_.Bind(2, call.toUpper());
    std::vector<QStringList> rows;
    const int columns = history_.ColumnCount();
    while (history_.Step()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << history_.ColumnText(i);
        rows.push_back(std::move(row));
    }
    const bool failed = history_.Error();
    if (failed)
        Fail(history_);
    history_.Reset();
    if (failed)
        return std::nullopt;
    return rows;
}

std::optional<int> EntryQueries::QtcCount(const QString &call) {
    if (!Ready(qtc_, kQtc))
        return std::nullopt;
    qtc_.Bind(1, call);
    qtc_.Bind(2, call.toUpper());
    const bool row = qtc_.Step();
    const int n = row ? static_cast<int>(qtc_.ColumnInt(0)) : 0;
    if (!row)
        Fail(qtc_);
    qtc_.Reset();
    if (!row)
        return std::nullopt;
    return n;
}

bool EntryQueries::EachQso(
    const std::function<bool(const QString &call, const QString &band, const QString &mode)> &each) {
    Use(db_);
    if (!db_ || !db_->IsConnected()) {
        error_ = QStringLiteral("No log database!");
        return false;
    }
    // In pieces of whole calls, each a statement of its own on the index by call: the QSOs
    // without a call first (by rowid), then the calls from the one a piece cut off on.
    fw::Statement nulls(*db_, QStringLiteral("SELECT band, mode, rowid FROM logbook WHERE callsign IS NULL "
                                             "AND rowid > ?1 ORDER BY rowid LIMIT ?2"));
    fw::Statement first(*db_, QStringLiteral("SELECT callsign, band, mode FROM logbook WHERE callsign IS NOT "
                                             "NULL ORDER BY callsign LIMIT ?2"));
    fw::Statement from(*db_, QStringLiteral("SELECT callsign, band, mode FROM logbook WHERE callsign >= ?1 "
                                            "ORDER BY callsign LIMIT ?2"));
    for (fw::Statement *st : {&nulls, &first, &from})
        if (!st->IsValid())
            return Fail(*st);
    constexpr int kPiece = 256;
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        nulls.Reset();
        nulls.Bind(1, static_cast<long long>(after));
        nulls.Bind(2, kPiece);
        int read = 0;
        bool stopped = false;
        while (!stopped && nulls.Step()) {
            ++read;
            after = nulls.ColumnInt(2);
            stopped = !each(QString(), nulls.ColumnText(0), nulls.ColumnText(1));
        }
        const bool failed = nulls.Error();
        nulls.Reset();
        if (failed)
            return Fail(nulls);
        if (stopped)
            return true;
        if (read < kPiece)
            break;
    }
    struct Row {
        QString call, band, mode;
    };
    std::vector<Row> held; // the rows of the call the piece read last: maybe not all of them
    std::optional<fw::SqlValue> at;
    int limit = kPiece;
    for (;;) {
        fw::Statement &st = at ? from : first;
        st.Reset();
        if (at)
            st.Bind(1, *at);
        st.Bind(2, limit);
        held.clear();
        QByteArray heldKey;
        fw::SqlValue::Type heldType = fw::SqlValue::Type::Null;
        fw::SqlValue heldValue;
        int read = 0;
        bool passed = false, stopped = false; // a call was handed over whole
        while (!stopped && st.Step()) {
            ++read;
            const fw::SqlValue::Type type = st.ColumnType(0);
            const QByteArrayView key = st.ColumnView(0);
            if (!held.empty() && (type != heldType || key != heldKey)) {
                for (const Row &r : held)
                    if (!stopped && !each(r.call, r.band, r.mode))
                        stopped = true;
                held.clear();
                passed = true;
            }
            if (held.empty()) {
                heldKey = key.toByteArray();
                heldType = type;
                heldValue = st.Column(0);
            }
            held.push_back({st.ColumnText(0), st.ColumnText(1), st.ColumnText(2)});
        }
        const bool failed = st.Error();
        st.Reset();
        if (failed)
            return Fail(st);
        if (stopped)
            return true;
        if (read < limit) { // the last piece: its last call is whole
            for (const Row &r : held)
                if (!each(r.call, r.band, r.mode))
                    return true;
            return true;
        }
        // The piece may have cut its last call: it is read again with the next piece, which
        // is larger when that call alone filled this one.
        limit = passed ? kPiece : limit * 2;
        at = heldValue;
    }
}

std::optional<std::vector<std::pair<QString, QString>>> EntryQueries::BandsAndModes(const QString &call) {
    if (!Ready(bandsAndModes_, kBandsAndModes))
        return std::nullopt;
    bandsAndModes_.Bind(1, call);
    std::vector<std::pair<QString, QString>> rows;
    while (bandsAndModes_.Step())
        rows.emplace_back(bandsAndModes_.ColumnText(0), bandsAndModes_.ColumnText(1));
    const bool failed = bandsAndModes_.Error();
    if (failed)
        Fail(bandsAndModes_);
    bandsAndModes_.Reset();
    if (failed)
        return std::nullopt;
    return rows;
}

} // namespace DBModul
