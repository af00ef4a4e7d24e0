#include "tarvik/logdb/LogRows.h"

namespace DBModul {

namespace {

// The members of LogRow in the order of LogColumnIndex.
const char *const kNames[] = {"id",    "datetime", "callsign", "band",   "mode",   "rsttx",
                              "numtx", "rstrx",    "numrx",    "points", "m1",     "m2",
                              "qtc",   "qrgtx",    "qrgrx",    "doub",   "dxcc",   "cq",
                              "cnt",   "trcvr",    "op",       "note",   "prefix", "callarea"};

} // namespace

bool LogRowReader::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    columns_.clear();
    failed_ = false;
    error_.clear();
    if (!db.IsConnected() || !st_.Prepare(db, sql) || !st_.BindAll(params)) {
        failed_ = true;
        error_ = db.IsConnected() ? st_.ErrorMessage() : QStringLiteral("No database");
        st_ = fw::Statement();
        return false;
    }
    for (int i = 0; i < st_.ColumnCount(); ++i)
        columns_ << st_.ColumnName(i);
    fill_ = RowFill(st_);
    return true;
}

bool LogRowReader::OpenAll(fw::Database &db) {
    return Start(db, QStringLiteral("SELECT * FROM logbook ORDER BY datetime, id"), {});
}

bool LogRowReader::OpenBand(fw::Database &db, const QString &band) {
    return Start(db, QStringLiteral("SELECT * FROM logbook WHERE band = ?1 ORDER BY datetime, id"), {band});
}

bool LogRowReader::OpenQuery(fw::Database &db, const BoundQuery &query) {
    return Start(db, query.sql, query.params);
}

bool LogRowReader::Next(LogRow &row) {
    if (!st_.IsValid())
        return false;
    if (!st_.Step()) {
        if (st_.Error()) {
            failed_ = true;
            error_ = st_.ErrorMessage();
        }
        return false;
    }
    row = LogRow();
    fill_.Fill(st_, row);
    return true;
}

int LogColumnIndex(const QString &name) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString LogColumnText(const LogRow &r, int index) {
    switch (index) {
    case 0:
        return QString::number(r.id);
    case 1:
        return r.datetime;
    case 2:
        return r.callsign;
    case 3:
        return r.band;
    case 4:
        return r.mode;
    case 5:
        return QString::number(r.rsttx);
    case 6:
        return r.numtx;
    case 7:
        return QString::number(r.rstrx);
    case 8:
        return r.numrx;
    case 9:
        return QString::number(r.points);
    case 10:
        return r.m1;
    case 11:
        return r.m2;
    case 12:
        return r.qtc;
    case 13:
        return r.qrgtx;
    case 14:
        return r.qrgrx;
    case 15:
        return r.doub;
    case 16:
        return r.dxcc;
    case 17:
        return QString::number(r.cq);
    case 18:
        return r.cnt;
    case 19:
        return r.trcvr;
    case 20:
        return r.op;
    case 21:
        return r.note;
    case 22:
        return r.prefix;
    case 23:
        return r.callarea;
    default:
        return QString();
    }
}

bool LogHasColumn(fw::Database &db, const QString &name) {
    return db.ColumnNamesOf(QStringLiteral("logbook")).contains(name, Qt::CaseInsensitive);
}

} // namespace DBModul
