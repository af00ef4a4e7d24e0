#include "tarvik/logio/LogImport.h"

#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/logdb/ImportWrites.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logio/AdifModes.h"
#include "tarvik/logio/AdifReader.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

namespace tarvik::logio {

namespace {

constexpr int kKeptProblems = 20;

// Stores QSOs in batches and keeps the counts. With submodes the log gains their column first.
class Store {
public:
    Store(fw::Database &db, const ImportSettings &s, ImportOutcome &out, bool submodes) : s_(s), out_(out) {
        if (submodes && !DBModul::AddSubmodeColumn(db))
            db.ClearError(); // a log that can't take it refuses the QSOs too, and says why
        if (!writer_.Open(db,
                          KeepsPoints(DerivationContext(s.contestIdx, s.dl, s.myCnt), s.definition.get())))
            out_.error = writer_.LastError();
    }
    bool Ready() const { return out_.error.isEmpty(); }

    void Add(QSO &q, const QString &submode) {
        if (inBatch_ == 0 && !writer_.Begin()) {
            Problem(writer_.LastError());
            ++out_.failed;
            return;
        }
        DBModul::LogRow row = ImportRow(q, s_);
        row.submode = submode;
        // A QSO stored by an earlier import under its submode (USB) is the same QSO.
        const QString mode = LogMode(row.mode);
        const std::optional<bool> held =
            writer_.Holds(row, [&mode](const QString &stored) { return LogMode(stored) == mode; });
        if (held && *held) {
            ++out_.duplicates;
        } else if (const std::optional<std::int64_t> id = held ? writer_.Insert(row) : std::nullopt) {
            batch_.push_back(*id);
        } else {
            ++out_.failed;
            Problem(q.Callsign + QStringLiteral(" ") + q.DateTime + QStringLiteral(": ") +
                    writer_.LastError());
        }
        if (++inBatch_ >= s_.batchSize)
            EndBatch();
    }
    void EndBatch() {
        if (inBatch_ == 0)
            return;
        inBatch_ = 0;
        if (writer_.Commit()) {
            out_.ids.insert(out_.ids.end(), batch_.begin(), batch_.end());
        } else {
            writer_.Rollback();
            out_.failed += static_cast<int>(batch_.size());
            Problem(writer_.LastError());
        }
        batch_.clear();
    }
    // Takes every stored QSO out again.
    void Undo() {
        if (inBatch_ > 0)
            writer_.Rollback();
        inBatch_ = 0;
        batch_.clear();
        if (!writer_.Remove(out_.ids))
            out_.error = writer_.LastError();
        out_.ids.clear();
    }
    void Problem(const QString &text) {
        if (out_.problems.size() < kKeptProblems)
            out_.problems << text;
    }

private:
    const ImportSettings &s_;
    ImportOutcome &out_;
    DBModul::ImportWriter writer_;
    std::vector<std::int64_t> batch_;
    int inBatch_ = 0;
};

void Finish(Store &store, ImportOutcome &out, bool cancelled) {
    if (cancelled) {
        store.Undo();
        out.cancelled = true;
    } else {
        store.EndBatch();
    }
    out.stored = static_cast<int>(out.ids.size());
}

} // namespace

QString ImportOutcome::Summary() const {
    if (!error.isEmpty())
        return QStringLiteral("The import failed: ") + error;
    if (cancelled)
        return QStringLiteral("The import was cancelled; the log is as it was.");
    QString s = QString::number(stored) +
                (stored == 1 ? QStringLiteral(" QSO imported") : QStringLiteral(" QSOs imported"));
    if (duplicates > 0)
        s += QStringLiteral(", %1 already in the log").arg(duplicates);
    if (refused > 0)
        s += (refused == 1 ? QStringLiteral(", %1 unreadable record skipped")
                           : QStringLiteral(", %1 unreadable records skipped"))
                 .arg(refused);
    if (failed > 0)
        s += QStringLiteral(", %1 could not be stored").arg(failed);
    return s;
}

DBModul::LogRow ImportRow(QSO &q, const ImportSettings &s) {
    const ContestType &contest = ContestCaps(s.contestIdx);
    const DerivedColumns d =
        DeriveColumns(DerivationContext(s.contestIdx, s.dl, s.myCnt), s.definition.get(), q);
    q.DXCC = d.dxcc;
    q.cq = d.cq;
    q.doubble.clear();
    q.points = 0;
    q.m1 = d.m1;
    q.m2 = d.m2;
    q.CallArea = d.callarea;
    DBModul::LogRow row = DBModul::RowFromQso(q);
    row.id = 0;
    if (!contest.exchange) {
        row.numrx.clear();
        row.numtx.clear();
    }
    if (!contest.qtcs)
        row.qtc.clear();
    row.prefix.clear();
    return row;
}

ImportOutcome ImportAdif(fw::Database &db, const QByteArray &file, const ImportSettings &s,
                         const ImportProgress &progress) {
    ImportOutcome out;
    Store store(db, s, out, true);
    if (!store.Ready())
        return out;
    AdifScanner scanner(file);
    AdifRecordFields record;
    bool cancelled = false;
    while (scanner.Next(record)) {
        ++out.records;
        AdifQso read = ReadAdifRecord(record);
        // A length that ran into the next record: this one is broken, the next one is read whole.
        if (!read.ok() && scanner.Resume(record))
            read.refusal = AdifRefusal::Broken;
        if (!read.ok()) {
            ++out.refused;
            store.Problem(
                QStringLiteral("Record %1: %2").arg(out.records).arg(RefusalText(read.refusal, read.detail)));
        } else {
            QSO &q = read.qso;
            if (q.DXCC.isEmpty()) {
                const Country c = DXCC::GetDXCC(q.Callsign, q.DateTime.left(10));
                q.DXCC = c.DXCC;
                if (q.cq < 1)
                    q.cq = c.Zone;
                q.Cnt = c.Cnt;
            }
            store.Add(q, read.submode);
        }
        if (progress && out.records % 64 == 0 && !progress(scanner.Position(), scanner.Size())) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled && progress && !progress(scanner.Size(), scanner.Size()))
        cancelled = true;
    Finish(store, out, cancelled);
    return out;
}

OtherLogCheck CheckOtherLog(fw::Database &other, int contestIdx) {
    if (!DBModul::IsProgramLog(other))
        return OtherLogCheck::NotProgramLog;
    if (ContestCaps(contestIdx).exchange) {
        const int theirs = DBModul::LogContestNumber(other);
        // Every definition-file contest is stored as 99.
        if (ContestCaps(theirs).index != ContestCaps(contestIdx).index)
            return OtherLogCheck::WrongContest;
    }
    return OtherLogCheck::Ok;
}

ImportOutcome ImportOtherLog(fw::Database &db, fw::Database &other, const ImportSettings &s,
                             const ImportProgress &progress) {
    ImportOutcome out;
    Store store(db, s, out, DBModul::LogHasColumn(other, QStringLiteral("submode")));
    if (!store.Ready())
        return out;
    DBModul::LogRowReader rows;
    if (!rows.OpenAll(other)) {
        out.error = rows.Error();
        return out;
    }
    const std::int64_t total = SetupQueries::QsoCount(other, std::nullopt);
    DBModul::LogRow row;
    bool cancelled = false;
    while (rows.Next(row)) {
        ++out.records;
        QSO q;
        q.DateTime = row.datetime;
        q.Callsign = row.callsign;
        q.Band = row.band;
        // A mode an earlier import stored as its submode (USB) comes in under its mode.
        const AdifModePair mode = StoredAdifMode(row.mode, row.submode);
        q.Mode = mode.mode;
        q.rstTX = static_cast<qint32>(row.rsttx);
        q.rstRX = static_cast<qint32>(row.rstrx);
        q.QRGTX = row.qrgtx;
        q.QRGRX = row.qrgrx;
        q.DXCC = row.dxcc;
        q.cq = static_cast<qint32>(row.cq);
        q.Cnt = row.cnt;
        q.trcvr = row.trcvr;
        q.op = row.op;
        q.note = row.note;
        if (ContestCaps(s.contestIdx).exchange) {
            q.NumTX = row.numtx;
            q.NumRX = row.numrx;
        }
        if (ContestCaps(s.contestIdx).qtcs)
            q.QTC = row.qtc;
        store.Add(q, mode.submode);
        if (progress && out.records % 64 == 0 && !progress(out.records, total)) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled && !rows.Failed() && progress && !progress(out.records, total))
        cancelled = true;
    if (rows.Failed() && !cancelled) {
        store.Problem(rows.Error());
        out.error = rows.Error();
        cancelled = true; // a damaged log: nothing of it is kept
    }
    Finish(store, out, cancelled);
    if (!out.error.isEmpty())
        out.cancelled = false;
    return out;
}

} // namespace tarvik::logio
