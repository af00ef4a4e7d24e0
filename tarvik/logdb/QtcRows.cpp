/*
 * Keeps the QTC lines in the qtc table and, in the logbook's qtc column, the mark of a QSO already
 * reported. QtcCandidates offers QSOs whose mark is NULL or empty; StoreQtcSeries writes the lines
 * and sets the marks in one transaction, and a non-empty mark takes a QSO out of the next offer.
 * Failures come back as nullopt or false, with the text in *error where the caller gave one.
 */
#include "tarvik/logdb/QtcRows.h"

#include <algorithm>

namespace DBModul {

namespace {

// nullopt keeps a failed read apart from a count of 0 or an empty list.
template <class T> std::optional<T> Fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return std::nullopt;
}

bool FailB(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

// The condition of a QSO not yet reported; the partial index below has the same text.
const char *const kOpen = "(qtc IS NULL OR qtc = '')";

} // namespace

// SQLite uses a partial index only where the query's WHERE implies its condition, and an index on
// an expression only where the query has the same one, so the CAST here and in LastSentSeries must
// stay alike. IF NOT EXISTS goes by name: logs that have an index keep its old definition unless
// the name changes.
QStringList QtcIndexStatements() {
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS QtcOpenIndex ON logbook(datetime, id) WHERE ") +
            QLatin1String(kOpen),
        QStringLiteral("CREATE INDEX IF NOT EXISTS EntryQtcCallIndex ON qtc(callsign)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS QtcSeriesIndex ON qtc(trx, CAST(qtcnumber AS INTEGER))")};
}

bool EnsureQtcIndexes(fw::Database &db, QString *error) {
    for (const QString &sql : QtcIndexStatements())
        if (!db.SQLExecute(sql))
            return FailB(error, db.ErrorMessage());
    return true;
}

std::optional<int> QtcCountFor(fw::Database &db, const QString &station, QString *error) {
    // Exact comparisons can use the index on callsign: "abc" finds rows with "abc" or "ABC", but
    // not "Abc". A row that equals both values counts once.
    fw::Statement st(db, QStringLiteral("SELECT count(*) FROM qtc WHERE callsign IN (?1, ?2)"));
    if (!st.IsValid() || !st.BindAll({station, station.toUpper()}))
        return Fail<int>(error, st.ErrorMessage());
    const bool row = st.Step();
    // Step gives false at the end as well as on an error; only Error tells them apart.
    if (st.Error())
        return Fail<int>(error, st.ErrorMessage());
    return row ? static_cast<int>(st.ColumnInt(0)) : 0;
}

// The numbers are compared as integers, so "12/10" beats "9/10" (12 over 9); as texts "9/10" would
// be the greatest.
std::optional<int> LastSentSeries(fw::Database &db, QString *error) {
    // CAST takes the leading number of a text ("12/10" gives 12, a text without one 0).
    fw::Statement st(db, QStringLiteral("SELECT max(CAST(qtcnumber AS INTEGER)) FROM qtc WHERE trx = 'TX'"));
    if (!st.IsValid())
        return Fail<int>(error, st.ErrorMessage());
    const bool row = st.Step();
    if (st.Error())
        return Fail<int>(error, st.ErrorMessage());
    // max() over no rows gives one row with NULL, which SQLite reads as the integer 0, so a log
    // without a sent series gives 0. A negative number is raised to 0.
    return row ? static_cast<int>(std::max<std::int64_t>(0, st.ColumnInt(0))) : 0;
}

std::optional<std::vector<QtcCandidate>> QtcCandidates(fw::Database &db, const QString &station, int limit,
                                                       QString *error) {
    std::vector<QtcCandidate> out;
    // SQLite takes a negative LIMIT as no limit, so it must not get that far.
    if (limit <= 0)
        return out;
    // INDEXED BY makes the prepare fail where the index is missing. With the index the rows come
    // in datetime, id order without a sort, and the read stops at the limit.
    fw::Statement st(
        db,
        QStringLiteral("SELECT id, datetime, callsign, numrx FROM logbook INDEXED BY QtcOpenIndex "
                       "WHERE ") +
            QLatin1String(kOpen) +
            QStringLiteral(" AND points > 0 AND callsign NOT IN (?1, ?2) ORDER BY datetime, id LIMIT ?3"));
    if (!st.IsValid()) // no index yet: the same without it
        st.Prepare(db,
                   QStringLiteral("SELECT id, datetime, callsign, numrx FROM logbook WHERE ") +
                       QLatin1String(kOpen) +
                       QStringLiteral(" AND points > 0 AND callsign NOT IN (?1, ?2) ORDER BY datetime, id "
                                      "LIMIT ?3"));
    if (!st.IsValid() || !st.BindAll({station, station.toUpper(), limit}))
        return Fail<std::vector<QtcCandidate>>(error, st.IsValid() ? st.ErrorMessage() : db.ErrorMessage());
    while (st.Step())
        out.push_back({st.ColumnInt(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3)});
    if (st.Error())
        return Fail<std::vector<QtcCandidate>>(error, st.ErrorMessage());
    return out;
}

std::optional<std::vector<std::int64_t>> StoreQtcSeries(fw::Database &db, const std::vector<QtcRow> &rows,
                                                        const std::vector<std::int64_t> &marks,
                                                        const QString &series, QString *error) {
    using R = std::vector<std::int64_t>;
    // Covers both tables: without it a failure halfway could leave lines stored with their QSOs
    // still open, and those QSOs would be offered again.
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return Fail<R>(error, db.ErrorMessage());
    fw::Statement insert(
        db, QStringLiteral("INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, "
                           "dxcall, num, points, trx) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                           "?10)"));
    if (!insert.IsValid())
        return Fail<R>(error, db.ErrorMessage());
    for (const QtcRow &r : rows) {
        insert.Reset();
        if (!insert.BindAll({r.datetime, r.callsign, r.band, r.mode, r.qtcnumber, r.time, r.dxcall, r.num,
                             static_cast<long long>(r.points), r.trx}) ||
            !insert.Execute())
            return Fail<R>(error, insert.ErrorMessage());
    }
    R marked;
    if (!marks.empty()) {
        fw::Statement mark(db, QStringLiteral("UPDATE logbook SET qtc = ?2 WHERE id = ?1"));
        if (!mark.IsValid())
            return Fail<R>(error, db.ErrorMessage());
        for (std::int64_t id : marks) {
            mark.Reset();
            if (!mark.BindAll({static_cast<long long>(id), series}) || !mark.Execute())
                return Fail<R>(error, mark.ErrorMessage());
            // An id without a row is no error; it is just absent from the result. A QSO marked
            // before is marked over and returned too.
            if (db.Changes() > 0)
                marked.push_back(id);
        }
    }
    if (!tx.Commit())
        return Fail<R>(error, db.ErrorMessage());
    return marked;
}

std::optional<std::vector<QStringList>> QtcListRows(fw::Database &db, const QString &trx, QtcOrder order,
                                                    QString *error) {
    QString sql =
        QStringLiteral("SELECT id, datetime, callsign, band, mode, qtcnumber, time, dxcall, num, points, "
                       "trx FROM qtc ");
    if (!trx.isEmpty())
        sql += QStringLiteral("WHERE trx = ?1 ");
    sql += order == QtcOrder::Time ? QStringLiteral("ORDER BY datetime, id")
                                   : QStringLiteral("ORDER BY callsign, id");
    fw::Statement st(db, sql);
    // Binding ?1 on a statement without that parameter is an error in SQLite, so the bind has the
    // same condition as the WHERE.
    if (!st.IsValid() || (!trx.isEmpty() && !st.Bind(1, trx)))
        return Fail<std::vector<QStringList>>(error, st.IsValid() ? st.ErrorMessage() : db.ErrorMessage());
    std::vector<QStringList> out;
    while (st.Step()) {
        QStringList row;
        // 11 is the number of columns selected above; the two change together.
        for (int c = 0; c < 11; ++c)
            row << st.ColumnText(c);
        out.push_back(std::move(row));
    }
    if (st.Error())
        return Fail<std::vector<QStringList>>(error, st.ErrorMessage());
    return out;
}

bool UpdateQtcRow(fw::Database &db, std::int64_t id, const QtcRow &r, QString *error) {
    // trx is left out, so r.trx has no effect here. The id is ?1 and therefore comes first in
    // BindAll, though it stands last in the SQL.
    fw::Statement st(db, QStringLiteral("UPDATE qtc SET datetime = ?2, callsign = ?3, band = ?4, mode = ?5, "
                                        "qtcnumber = ?6, time = ?7, dxcall = ?8, num = ?9, points = ?10 "
                                        "WHERE id = ?1"));
    if (!st.IsValid() ||
        !st.BindAll({static_cast<long long>(id), r.datetime, r.callsign, r.band, r.mode, r.qtcnumber, r.time,
                     r.dxcall, r.num, static_cast<long long>(r.points)}) ||
        !st.Execute())
        return FailB(error, st.IsValid() ? st.ErrorMessage() : db.ErrorMessage());
    if (db.Changes() == 0)
        return FailB(error, QStringLiteral("The QTC is no longer in the log."));
    return true;
}

// Touches the qtc table alone: the marks in the logbook stay, so QtcCandidates does not offer a
// marked QSO again.
bool DeleteQtcRow(fw::Database &db, std::int64_t id, QString *error) {
    fw::Statement st(db, QStringLiteral("DELETE FROM qtc WHERE id = ?1"));
    if (!st.IsValid() || !st.Bind(1, static_cast<long long>(id)) || !st.Execute())
        return FailB(error, st.IsValid() ? st.ErrorMessage() : db.ErrorMessage());
    if (db.Changes() == 0)
        return FailB(error, QStringLiteral("The QTC is no longer in the log."));
    return true;
}

} // namespace DBModul
