// The statements of the scoring on the log file.

#include "tarvik/contest/ScoringImpl.h"

#include <QStringList>

namespace tarvik {

namespace {

// Row columns as the statements select them, in this order.
enum Col { kId, kDatetime, kCall, kBand, kMode, kDxcc, kCnt, kCq, kNumrx, kDoub, kPoints, kM1, kM2 };

bool HasColumn(const QStringList &columns, const char *name) {
    return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace

bool LogStore::Open(fw::Database &db, const ColumnRoles &roles) {
    Close();
    const QStringList columns = db.ColumnNamesOf(QStringLiteral("logbook"));
    if (columns.isEmpty())
        return false;
    roles_ = roles;
    // The DX pedition log has no points, numrx, m1 and m2 columns.
    hasPoints_ = HasColumn(columns, "points");
    hasM_ = HasColumn(columns, "m1") && HasColumn(columns, "m2");
    const QString numrx = HasColumn(columns, "numrx") ? QStringLiteral("numrx") : QStringLiteral("NULL");
    const QString points = hasPoints_ ? QStringLiteral("points") : QStringLiteral("NULL");
    const QString m = hasM_ ? QStringLiteral("m1, m2") : QStringLiteral("NULL, NULL");
    columns_ = QStringLiteral("id, datetime, callsign, band, mode, dxcc, cnt, cq, ") + numrx +
               QStringLiteral(", doub, ") + points + QStringLiteral(", ") + m;

    // UPDATE ... SET doub = ?1[, points = ?2][, m1 = ?3][, m2 = ?4] WHERE id = ?5
    QStringList sets{QStringLiteral("doub = ?1")};
    if (hasPoints_ && roles.points)
        sets << QStringLiteral("points = ?2");
    if (hasM_ && roles.m1 != ColumnRole::Untouched)
        sets << QStringLiteral("m1 = ?3");
    if (hasM_ && roles.m2 != ColumnRole::Untouched)
        sets << QStringLiteral("m2 = ?4");

    bool ok = all_.Prepare(db, QStringLiteral("SELECT ") + columns_ + QStringLiteral(" FROM logbook"));
    ok = ok && byId_.Prepare(db, QStringLiteral("SELECT ") + columns_ +
                                     QStringLiteral(" FROM logbook WHERE id = ?1"));
    ok = ok &&
         byCall_.Prepare(db, QStringLiteral("SELECT id FROM logbook WHERE callsign = ?1 OR callsign = ?2"));
    ok = ok && update_.Prepare(db, QStringLiteral("UPDATE logbook SET ") + sets.join(QStringLiteral(", ")) +
                                       QStringLiteral(" WHERE id = ?5"));
    if (!ok) {
        Close();
        return false;
    }
    db_ = &db;
    return true;
}

void LogStore::Close() {
    all_ = fw::Statement();
    byId_ = fw::Statement();
    byCall_ = fw::Statement();
    update_ = fw::Statement();
    db_ = nullptr;
}

QString LogStore::LastError() const {
    return db_ ? db_->ErrorMessage() : QString();
}

StoredRow LogStore::FromStatement(fw::Statement &st) const {
    StoredRow s;
    s.row.id = st.ColumnInt(kId);
    s.row.datetime = st.ColumnText(kDatetime);
    s.row.callsign = st.ColumnText(kCall);
    s.row.band = st.ColumnText(kBand);
    s.row.mode = st.ColumnText(kMode);
    s.row.dxcc = st.ColumnText(kDxcc);
    s.row.cnt = st.ColumnText(kCnt);
    s.row.cq = st.ColumnInt(kCq);
    s.row.numrx = st.ColumnText(kNumrx);
    s.doub = st.ColumnText(kDoub);
    s.points = st.ColumnInt(kPoints);
    s.m1 = st.ColumnText(kM1);
    s.m2 = st.ColumnText(kM2);
    return s;
}

std::optional<StoredRow> LogStore::Read(std::int64_t id, bool &ok) {
    ok = false;
    if (!db_)
        return std::nullopt;
    byId_.Reset();
    byId_.Bind(1, static_cast<long long>(id));
    std::optional<StoredRow> out;
    if (byId_.Step())
        out = FromStatement(byId_);
    ok = !byId_.Error();
    byId_.Reset();
    return out;
}

std::vector<std::int64_t> LogStore::IdsOfCall(const QString &call, bool &ok) {
    std::vector<std::int64_t> ids;
    ok = false;
    if (!db_)
        return ids;
    byCall_.Reset();
    byCall_.Bind(1, call.trimmed());
    byCall_.Bind(2, call.trimmed().toUpper());
    while (byCall_.Step())
        ids.push_back(byCall_.ColumnInt(0));
    ok = !byCall_.Error();
    byCall_.Reset();
    return ids;
}

bool LogStore::Write(const std::vector<const ScoredQSO *> &rows) {
    if (rows.empty())
        return true;
    if (!db_)
        return false;
    db_->ClearError();
    std::optional<fw::Transaction> tx;
    if (!db_->InTransaction()) {
        tx.emplace(*db_);
        if (!tx->IsActive())
            return false;
    }
    for (const ScoredQSO *q : rows) {
        update_.Reset();
        bool ok = update_.Bind(1, q->doub) && update_.Bind(5, static_cast<long long>(q->row.id));
        if (ok && hasPoints_ && roles_.points)
            ok = update_.Bind(2, static_cast<long long>(q->points));
        if (ok && hasM_ && roles_.m1 != ColumnRole::Untouched)
            ok = update_.Bind(3, q->m[0]);
        if (ok && hasM_ && roles_.m2 != ColumnRole::Untouched)
            ok = update_.Bind(4, q->m[1]);
        ok = ok && update_.Execute();
        update_.Reset();
        if (!ok) {
            if (tx)
                tx->Rollback();
            return false;
        }
    }
    return !tx || tx->Commit();
}

QtcFigures LogStore::Qtc() {
    QtcFigures f;
    if (!db_ || !db_->TableExists(QStringLiteral("qtc")))
        return f;
    db_->ClearError();
    const fw::SqlValue sum = db_->SQLScalar(QStringLiteral("SELECT sum(points) FROM qtc"));
    const fw::SqlValue count = db_->SQLScalar(QStringLiteral("SELECT count(*) FROM qtc"));
    if (db_->Error())
        return f;
    f.ok = true;
    f.points = sum.IntegerValue();
    f.count = count.IntegerValue();
    return f;
}

} // namespace tarvik
