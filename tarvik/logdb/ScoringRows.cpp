#include "tarvik/logdb/ScoringRows.h"

#include "tarvik/logdb/PieceRead.h"

#include <QStringList>

namespace DBModul {

namespace {

bool HasColumn(const QStringList &columns, const char *name) {
    return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace

bool ScoringRows::Open(fw::Database &db, Managed managed) {
    Close();
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    if (have.isEmpty()) {
        error_ = QStringLiteral("The log has no logbook table.");
        return false;
    }
    hasPoints_ = HasColumn(have, "points");
    const bool hasM = HasColumn(have, "m1") && HasColumn(have, "m2");
    QStringList read{"id", "datetime", "callsign", "band", "mode", "dxcc", "cnt", "cq", "doub"};
    for (const char *optional : {"numrx", "points", "m1", "m2", "trcvr"})
        if (HasColumn(have, optional))
            read << QLatin1String(optional);
    const QString columns = read.join(QStringLiteral(", "));

    // UPDATE logbook SET doub = ?1[, points = ?2][, m1 = ?3][, m2 = ?4] WHERE id = ?5
    writePoints_ = hasPoints_ && managed.points;
    writeM1_ = hasM && managed.m1;
    writeM2_ = hasM && managed.m2;
    QStringList sets{QStringLiteral("doub = ?1")};
    if (writePoints_)
        sets << QStringLiteral("points = ?2");
    if (writeM1_)
        sets << QStringLiteral("m1 = ?3");
    if (writeM2_)
        sets << QStringLiteral("m2 = ?4");

    columns_ = columns;
    bool ok = byId_.Prepare(db, QStringLiteral("SELECT ") + columns +
                                    QStringLiteral(" FROM logbook WHERE id = ?1"));
    ok = ok &&
         byCall_.Prepare(db, QStringLiteral("SELECT id FROM logbook WHERE callsign = ?1 OR callsign = ?2"));
    ok = ok && update_.Prepare(db, QStringLiteral("UPDATE logbook SET ") + sets.join(QStringLiteral(", ")) +
                                       QStringLiteral(" WHERE id = ?5"));
    if (!ok) {
        error_ = db.ErrorMessage();
        Close();
        return false;
    }
    fill_ = RowFill(byId_);
    db_ = &db;
    return true;
}

void ScoringRows::Close() {
    columns_.clear();
    byId_ = fw::Statement();
    byCall_ = fw::Statement();
    update_ = fw::Statement();
    fill_ = RowFill();
    db_ = nullptr;
}

QString ScoringRows::LastError() const {
    if (db_ && db_->Error())
        return db_->ErrorMessage();
    return error_;
}

bool ScoringRows::ReadAll(const std::function<void(const LogRow &)> &each,
                          const std::function<bool()> &stop) {
    if (!db_)
        return false;
    // In pieces, each piece's rows handed on once its lock is given back.
    std::vector<LogRow> piece;
    RowFill fill;
    bool matched = false;
    PieceQuery query{QStringLiteral("logbook"), columns_, {}, {}, {}};
    query.stop = stop;
    return ReadInPieces(
        *db_, query,
        [&](const fw::Statement &st) {
            if (!matched) {
                fill = RowFill(st);
                matched = true;
            }
            fill.Fill(st, piece.emplace_back());
        },
        [&] {
            for (const LogRow &row : piece)
                each(row);
            piece.clear();
        },
        &error_);
}

std::optional<LogRow> ScoringRows::Read(std::int64_t id, bool &ok) {
    ok = false;
    if (!db_)
        return std::nullopt;
    byId_.Reset();
    byId_.Bind(1, static_cast<long long>(id));
    std::optional<LogRow> out;
    if (byId_.Step()) {
        out.emplace();
        fill_.Fill(byId_, *out);
    }
    ok = !byId_.Error();
    if (!ok)
        error_ = byId_.ErrorMessage();
    byId_.Reset();
    return out;
}

std::vector<std::int64_t> ScoringRows::IdsOfCall(const QString &call, bool &ok) {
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
    if (!ok)
        error_ = byCall_.ErrorMessage();
    byCall_.Reset();
    return ids;
}

bool ScoringRows::Write(const std::vector<Marks> &rows) {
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
    for (const Marks &m : rows) {
        update_.Reset();
        bool ok = update_.Bind(1, m.doub) && update_.Bind(5, static_cast<long long>(m.id));
        if (ok && writePoints_)
            ok = update_.Bind(2, static_cast<long long>(m.points));
        if (ok && writeM1_)
            ok = update_.Bind(3, m.m1);
        if (ok && writeM2_)
            ok = update_.Bind(4, m.m2);
        ok = ok && update_.Execute();
        if (!ok)
            error_ = update_.ErrorMessage();
        update_.Reset();
        if (!ok) {
            if (tx)
                tx->Rollback();
            return false;
        }
    }
    return !tx || tx->Commit();
}

ScoringRows::QtcTotals ScoringRows::Qtc() {
    QtcTotals f;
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

} // namespace DBModul
