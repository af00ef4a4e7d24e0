#include "tarvik/logdb/SetupQueries.h"

#include "tarvik/logdb/RowFill.h"

#include <QFileInfo>

#include <limits>

namespace SetupQueries {

std::map<QString, QString> PrefsRows(fw::Database &db) {
    std::map<QString, QString> out;
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT entry, value FROM prefs"));
    for (int r = 0; rs.IsValid() && r < rs.RecordCount(); ++r, rs.MoveNext())
        out.emplace(rs.Field(0).StringValue(), rs.Field(1).StringValue());
    return out;
}

bool StorePrefsRows(fw::Database &db, const QList<DBModul::PrefsRow> &rows, QString *error) {
    auto fail = [&] {
        if (error)
            *error = db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage();
        return false;
    };
    if (!db.IsConnected())
        return fail();
    db.ClearError();
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return fail();
    for (const auto &[entry, value] : rows) {
        if (!db.SQLExecute(QStringLiteral("UPDATE prefs SET value = ?2 WHERE entry = ?1"), {entry, value}))
            return fail();
        // A log made elsewhere may lack the row: the value is not dropped.
        if (db.Changes() == 0 &&
            !db.SQLExecute(QStringLiteral("INSERT INTO prefs (entry, value) VALUES (?1, ?2)"),
                           {entry, value}))
            return fail();
    }
    return tx.Commit() || fail();
}

std::optional<BandMode> LastQsoBandMode(fw::Database &db, const QString &station) {
    fw::RecordSet rs = db.SQLSelect(
        QStringLiteral("SELECT band, mode FROM logbook WHERE trcvr = ?1 ORDER BY id DESC LIMIT 1"),
        {station});
    if (!rs.IsValid() || rs.RecordCount() == 0)
        return std::nullopt;
    return BandMode{rs.Field(0).StringValue(), rs.Field(1).StringValue()};
}

std::optional<CallQrg> NewestQso(fw::Database &db) {
    fw::RecordSet rs = db.SQLSelect(
        QStringLiteral("SELECT callsign, qrgrx FROM logbook ORDER BY datetime DESC LIMIT 1"), {});
    if (!rs.IsValid() || rs.RecordCount() == 0)
        return std::nullopt;
    return CallQrg{rs.Field(0).StringValue(), rs.Field(1).StringValue()};
}

std::int64_t QsoCount(fw::Database &db, const std::optional<QString> &station) {
    if (station)
        return db.SQLScalar(QStringLiteral("SELECT count(*) FROM logbook WHERE trcvr = ?1"), {*station})
            .IntegerValue();
    return db.SQLScalar(QStringLiteral("SELECT count(*) FROM logbook")).IntegerValue();
}

std::optional<std::vector<DBModul::LogRow>> RowsWithoutCountry(fw::Database &db, QString *error) {
    return RowsWithoutCountry(db, std::numeric_limits<std::int64_t>::min(), -1, error);
}

std::optional<std::vector<DBModul::LogRow>> RowsWithoutCountry(fw::Database &db, std::int64_t afterId,
                                                               int most, QString *error) {
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook WHERE id > ?1 AND (dxcc IS NULL OR dxcc = '') "
                                        "ORDER BY id LIMIT ?2"));
    std::vector<DBModul::LogRow> out;
    if (!st.IsValid() || !st.Bind(1, static_cast<long long>(afterId)) || !st.Bind(2, most)) {
        if (error)
            *error = db.ErrorMessage();
        return std::nullopt;
    }
    const DBModul::RowFill fill(st);
    while (st.Step()) {
        DBModul::LogRow row;
        fill.Fill(st, row);
        out.push_back(std::move(row));
    }
    if (st.Error()) {
        if (error)
            *error = st.ErrorMessage();
        return std::nullopt;
    }
    return out;
}

int NextTxSerial(fw::Database &db, const std::optional<QString> &band, bool *read) {
    if (read)
        *read = false;
    if (!db.IsConnected())
        return 1;
    // A log without sent serials (the DX pedition's) has no numtx column: 1, and no message.
    fw::RecordSet cols = db.SQLSelect(QStringLiteral("SELECT 1 FROM pragma_table_info('logbook') "
                                                     "WHERE name = 'numtx'"));
    if (!cols.IsValid())
        return 1;
    if (read)
        *read = true;
    if (cols.RecordCount() == 0)
        return 1;
    db.ClearError();
    const fw::SqlValue v =
        band ? db.SQLScalar(QStringLiteral("SELECT max(CAST(numtx AS INTEGER)) FROM logbook WHERE band = ?1"),
                            {*band})
             : db.SQLScalar(QStringLiteral("SELECT max(CAST(numtx AS INTEGER)) FROM logbook"));
    if (read)
        *read = !db.Error();
    db.ClearError();
    const std::int64_t highest = v.IntegerValue();
    if (v.IsNull() || highest < 0 || highest >= 2147483647)
        return 1;
    return int(highest) + 1;
}

LogKind CheckLogFile(const QString &path) {
    if (!QFileInfo(path).isFile())
        return LogKind::NoDatabase;
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return LogKind::NoDatabase;
    if (!db.SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master")).IsValid()) {
        db.Close();
        return LogKind::NoDatabase;
    }
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT value FROM prefs WHERE entry = 'AppName'"));
    LogKind kind = LogKind::WrongFile;
    if (rs.IsValid() && rs.RecordCount() > 0)
        kind = rs.Field(0).StringValue().compare(kLogMarker, Qt::CaseInsensitive) == 0 ? LogKind::TarvikLog
                                                                                       : LogKind::OtherLog;
    db.Close();
    return kind;
}

} // namespace SetupQueries
