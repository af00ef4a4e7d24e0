#include "tarvik/logio/LogImport.h"

#include "tarvik/contest/RowBuilder.h"
#include "tarvik/contest/SentExchange.h"
#include "tarvik/logdb/ImportWrites.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logdb/StoredValues.h"
#include "tarvik/logio/AdifModes.h"
#include "tarvik/logio/AdifReader.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"
#include "framework/core/ShownText.h"

#include <algorithm>
#include <limits>

namespace tarvik::logio {

namespace {

constexpr int kKeptProblems = 20; // distinct reasons
constexpr int kNamedPerReason = 3;
constexpr int kNamedRanges = 5; // runs of records named on a reason's line
// The report box: the reasons it shows and the characters of a line.
constexpr int kReportReasons = 8;
constexpr int kReportLine = 160;

// A line of the report of at most `limit` characters.
QString Bounded(const QString &line, qsizetype limit) {
    if (line.size() <= limit)
        return line;
    const qsizetype cut = line.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return line.left(cut) + QChar(0x2026);
}

// The row of a QSO the row builder worked out (q is its QSO): no dupe mark, no points until the
// rescoring, the multiplier values where the scoring groups by them.
DBModul::LogRow RowOfBuilt(QSO &q, const BuiltRow &built, const ImportSettings &s) {
    const ContestType &contest = ContestCaps(s.contestIdx);
    q.doubble.clear();
    q.points = 0;
    DBModul::LogRow row = DBModul::RowFromQso(q);
    row.id = 0;
    row.callarea = built.columns.callarea;
    if (!contest.qtcs)
        row.qtc.clear();
    row.prefix.clear();
    return row;
}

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

    // what names the record (or the other log's QSO) in the report; records: it is a record.
    // record: the record's number in the file (0: another log's QSO, named by named).
    // read: what the values held as read (before the exchange was taken apart).
    void Add(QSO &q, const QString &submode, const QString &named, int record, DBModul::Unstored read = {}) {
        // The values as the log stores them (a control character would break a line of every
        // export: each run becomes a blank, which never joins two words); the contest's check
        // then reads them.
        const QString what = DBModul::StoredText(named);
        const auto problem = [&](const QString &reason) {
            if (record > 0)
                out_.AddRecordProblem(reason, record);
            else
                out_.AddProblem(reason, what);
        };
        DBModul::Unstored taken = DBModul::UnstoredOf(q);
        taken.controls = taken.controls || read.controls;
        taken.formats = taken.formats || read.formats;
        if (taken.controls)
            problem(QStringLiteral("control characters replaced by blanks"));
        if (taken.formats)
            problem(QStringLiteral("invisible format characters left out"));
        DBModul::ToStored(q);
        // A note longer than the log keeps one (ADIF allows any): its beginning, and said.
        if (q.note.size() > DBModul::kMaxNote) {
            q.note.truncate(q.note[DBModul::kMaxNote - 1].isHighSurrogate() ? DBModul::kMaxNote - 1
                                                                            : DBModul::kMaxNote);
            problem(QStringLiteral("note cut to %1 characters").arg(DBModul::kMaxNote));
        }
        const BuiltRow built = BuildRow(DerivationContext(s_.contestIdx, s_.dl, s_.myCnt),
                                        s_.definition.get(), q, RowOptions{true, s_.own.autoInc});
        if (built.refused) {
            ++out_.invalid;
            problem(built.refused->reason);
            return;
        }
        // Nothing is made up for what the record does not give: the QSO is stored, and said.
        if (!built.sentMissing.isEmpty())
            out_.AddProblem(QStringLiteral("stored without its sent ") +
                                built.sentMissing.join(QStringLiteral(" and ")),
                            q.Callsign + QStringLiteral(" ") + q.DateTime);
        q = built.q;
        DBModul::LogRow row = RowOfBuilt(q, built, s_);
        row.submode = submode;
        pending_.push_back({std::move(row), q.Callsign + QStringLiteral(" ") + q.DateTime, record});
        if (++inBatch_ >= s_.batchSize)
            EndBatch();
    }
    // Writes the rows read since the last batch in one transaction, which holds the log for the
    // writes only: every record was read and judged before it.
    void EndBatch() {
        inBatch_ = 0;
        if (pending_.empty())
            return;
        std::vector<Pending> rows;
        rows.swap(pending_);
        if (!writer_.Begin()) {
            const QString error = writer_.LastError();
            for (const Pending &p : rows)
                out_.AddProblem(error, p.named, 1, p.record);
            out_.failed += static_cast<int>(rows.size());
            return;
        }
        std::vector<std::int64_t> batch;
        std::vector<const Pending *> inserted;
        for (const Pending &p : rows) {
            // A QSO stored by an earlier import under its submode (USB) is the same QSO.
            const QString mode = LogMode(p.row.mode);
            const std::optional<bool> held =
                writer_.Holds(p.row, [&mode](const QString &stored) { return LogMode(stored) == mode; });
            if (held && *held) {
                ++out_.duplicates;
            } else if (const std::optional<std::int64_t> id = held ? writer_.Insert(p.row) : std::nullopt) {
                batch.push_back(*id);
                inserted.push_back(&p);
            } else {
                ++out_.failed;
                out_.AddProblem(writer_.LastError(), p.named, 1, p.record);
            }
        }
        if (writer_.Commit()) {
            out_.ids.insert(out_.ids.end(), batch.begin(), batch.end());
        } else {
            const QString error = writer_.LastError();
            writer_.Rollback();
            out_.failed += static_cast<int>(batch.size());
            for (const Pending *p : inserted)
                out_.AddProblem(error, p->named, 1, p->record);
        }
    }
    // Takes every stored QSO out again.
    void Undo() {
        inBatch_ = 0;
        pending_.clear();
        if (!writer_.Remove(out_.ids))
            out_.error = writer_.LastError();
        out_.ids.clear();
    }

private:
    const ImportSettings &s_;
    ImportOutcome &out_;
    DBModul::ImportWriter writer_;
    // A QSO read and judged, waiting for its batch's write; named: its call and time; record:
    // its record in the file (0: another log's QSO).
    struct Pending {
        DBModul::LogRow row;
        QString named;
        int record = 0;
    };
    std::vector<Pending> pending_;
    int inBatch_ = 0; // the records of the batch, refused ones aside
};

// The country of an imported QSO comes from its call through the country file in use, as for a
// typed QSO; the record's own (the entity its ADIF number names, the other log's entity) only
// where the call gives none. The zone the record gives stays.
void ImportCountry(QSO &q, const Country &ofRecord) {
    Country c = DXCC::GetDXCC(q.Callsign, q.DateTime.left(10));
    if (c.DXCC == QLatin1String("??") && !ofRecord.DXCC.isEmpty())
        c = ofRecord;
    q.DXCC = c.DXCC;
    q.Cnt = c.Cnt;
    q.ITU = c.ITU;
    if (q.cq < 1)
        q.cq = c.Zone;
}

void Finish(Store &store, ImportOutcome &out, bool cancelled) {
    out.NameRecords();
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
        return QStringLiteral("The import failed: ") + fw::ShownText(error);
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
    if (invalid > 0)
        s += (invalid == 1 ? QStringLiteral(", %1 QSO the contest cannot hold skipped")
                           : QStringLiteral(", %1 QSOs the contest cannot hold skipped"))
                 .arg(invalid);
    if (failed > 0)
        s += QStringLiteral(", %1 could not be stored").arg(failed);
    return s;
}

void ImportOutcome::AddProblem(const QString &reason, const QString &what, int count, int record) {
    // One line each, whatever the file or the database put into them.
    const QString said = fw::ShownText(reason), named = fw::ShownText(what);
    if (!named.isEmpty() || record > 0)
        listed_.push_back({record, named, said});
    auto it = std::find_if(reasons_.begin(), reasons_.end(),
                           [&](const Reason &r) { return r.reason == said && !r.records; });
    if (it == reasons_.end()) {
        if (reasons_.size() >= size_t(kKeptProblems)) {
            shortened_ = true;
            return;
        }
        reasons_.push_back({said, false, 0, {}, problems.size(), {}});
        problems << QString();
        it = reasons_.end() - 1;
    }
    it->count += count;
    if (!named.isEmpty() && it->named.size() < kNamedPerReason)
        it->named << named;
    if (it->count > it->named.size() && it->count > 1)
        shortened_ = true;
    QString &line = problems[it->line];
    if (it->count == 1) {
        line = it->named.isEmpty() ? said : it->named.first() + QStringLiteral(": ") + said;
        return;
    }
    // In one go: a reason may hold "%2" of its own.
    line = QStringLiteral("%1 (%2 QSOs").arg(said, QString::number(it->count));
    if (!it->named.isEmpty()) {
        line += QStringLiteral(": ") + it->named.join(QStringLiteral(", "));
        if (it->count > it->named.size())
            line += QStringLiteral(" and %1 more").arg(it->count - it->named.size());
    }
    line += QLatin1Char(')');
}

void ImportOutcome::AddRecordProblem(const QString &reason, int record) {
    const QString said = fw::ShownText(reason);
    listed_.push_back({record, QString(), said});
    auto it = std::find_if(reasons_.begin(), reasons_.end(),
                           [&](const Reason &r) { return r.reason == said && r.records; });
    if (it == reasons_.end()) {
        if (reasons_.size() >= size_t(kKeptProblems)) {
            ++unlisted_;
            return;
        }
        reasons_.push_back({said, true, 0, {}, problems.size(), {}});
        problems << QString();
        it = reasons_.end() - 1;
    }
    ++it->count;
    if (!it->ranges.empty() && it->ranges.back().second + 1 == record)
        it->ranges.back().second = record;
    else
        it->ranges.push_back({record, record});
}

void ImportOutcome::NameRecords() {
    for (const Reason &r : reasons_) {
        if (!r.records || r.ranges.empty())
            continue;
        QStringList named;
        int shown = 0; // the records named
        for (const auto &[first, last] : r.ranges) {
            if (named.size() == kNamedRanges)
                break;
            named << (first == last ? QStringLiteral("Record %1").arg(first)
                                    : QStringLiteral("Records %1-%2").arg(first).arg(last));
            shown += last - first + 1;
        }
        if (shown < r.count) {
            named.last() += QStringLiteral(" and %1 more").arg(r.count - shown);
            shortened_ = true;
        }
        problems[r.line] =
            r.count == 1 ? named.first() + QStringLiteral(": ") + r.reason
                         : QStringLiteral("%1 (%2 records: %3)")
                               .arg(r.reason, QString::number(r.count), named.join(QStringLiteral(", ")));
    }
    if (unlisted_ > 0) {
        problems << QStringLiteral("%1 more records not read for other reasons").arg(unlisted_);
        shortened_ = true;
    }
    unlisted_ = 0;
}

QString ImportOutcome::Report(const QString &note) const {
    QString report = Summary();
    if (!note.isEmpty())
        report += QLatin1Char('\n') + Bounded(note, kReportLine * 3);
    if (problems.isEmpty())
        return report;
    report += QStringLiteral("\n");
    const qsizetype shown = std::min<qsizetype>(problems.size(), kReportReasons);
    for (qsizetype i = 0; i < shown; ++i)
        report += QLatin1Char('\n') + Bounded(problems[i], kReportLine);
    if (problems.size() > shown)
        report += QStringLiteral("\nand %1 more reasons").arg(problems.size() - shown);
    return report;
}

bool ImportOutcome::ReportNamesAll() const {
    if (shortened_ || problems.size() > kReportReasons)
        return false;
    return std::none_of(problems.begin(), problems.end(),
                        [](const QString &line) { return line.size() > kReportLine; });
}

QString ImportOutcome::WholeList() const {
    if (listed_.empty() || ReportNamesAll())
        return {};
    std::vector<const Listed *> order;
    order.reserve(listed_.size());
    for (const Listed &l : listed_)
        order.push_back(&l);
    // In the order of the file; what names no record keeps its place after those that do.
    std::stable_sort(order.begin(), order.end(), [](const Listed *a, const Listed *b) {
        const int ra = a->record > 0 ? a->record : std::numeric_limits<int>::max();
        const int rb = b->record > 0 ? b->record : std::numeric_limits<int>::max();
        return ra < rb;
    });
    QString list;
    for (const Listed *l : order) {
        if (!list.isEmpty())
            list += QLatin1Char('\n');
        if (l->record > 0)
            list += QStringLiteral("Record ") + QString::number(l->record);
        if (!l->named.isEmpty())
            list += (l->record > 0 ? QStringLiteral(", ") : QString()) + l->named;
        list += QStringLiteral(": ") + l->reason;
    }
    return list;
}

DBModul::LogRow ImportRow(QSO &q, const ImportSettings &s) {
    const BuiltRow built = BuildRow(DerivationContext(s.contestIdx, s.dl, s.myCnt), s.definition.get(), q,
                                    RowOptions{false, s.own.autoInc});
    q = built.q;
    return RowOfBuilt(q, built, s);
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
        if (!read.ok()) {
            ++out.refused;
            out.AddRecordProblem(RefusalText(read.refusal, read.detail), out.records);
        } else {
            QSO &q = read.qso;
            const DBModul::Unstored asRead = DBModul::UnstoredOf(q);
            // The country first: the exchange a station sends may follow from it.
            const Country ofRecord = DXCC::ADIFtoCountry(read.adifNumber);
            const int recordZone = q.cq;
            ImportCountry(q, ofRecord);
            const QString call = q.Callsign;
            const ContestContext ctx = DerivationContext(s.contestIdx, s.dl, s.myCnt);
            ReadContestExchange(record, ctx, s.definition.get(), q);
            if (q.Callsign != call) { // a part of the call after the exchange: its country
                q.cq = recordZone;
                ImportCountry(q, ofRecord);
            }
            q.NumTX = SentExchange(ctx, s.definition.get(), s.own, q.NumTX);
            store.Add(q, read.submode, QString(), out.records, asRead);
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
        // A mode an earlier import stored as its submode (USB) comes in under its mode; one the
        // logger does not know is refused as in an ADIF file.
        const AdifModePair mode = StoredAdifMode(row.mode, row.submode);
        q.Mode = mode.mode;
        const bool known = KnownAdifMode(row.mode, row.submode);
        if (!known) {
            ++out.invalid;
            const QString sub = row.submode.trimmed();
            out.AddProblem(
                RefusalText(AdifRefusal::UnknownMode,
                            row.mode.trimmed() + (sub.isEmpty() ? QString() : QStringLiteral("/") + sub)),
                DBModul::StoredText(q.Callsign + QStringLiteral(" ") + q.DateTime));
        }
        q.rstTX = static_cast<qint32>(row.rsttx);
        q.rstRX = static_cast<qint32>(row.rstrx);
        q.QRGTX = row.qrgtx;
        q.QRGRX = row.qrgrx;
        q.cq = static_cast<qint32>(row.cq);
        q.trcvr = row.trcvr;
        q.op = row.op;
        q.note = row.note;
        ImportCountry(q, DXCC::SearchForDXCC(row.dxcc));
        if (ContestCaps(s.contestIdx).exchange) {
            q.NumTX = SentExchange(DerivationContext(s.contestIdx, s.dl, s.myCnt), s.definition.get(), s.own,
                                   row.numtx);
            q.NumRX = row.numrx;
        }
        if (ContestCaps(s.contestIdx).qtcs)
            q.QTC = row.qtc;
        if (known)
            store.Add(q, mode.submode, q.Callsign + QStringLiteral(" ") + q.DateTime, 0);
        if (progress && out.records % 64 == 0 && !progress(out.records, total)) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled && !rows.Failed() && progress && !progress(out.records, total))
        cancelled = true;
    if (rows.Failed() && !cancelled) {
        out.AddProblem(rows.Error());
        out.error = rows.Error();
        cancelled = true; // a damaged log: nothing of it is kept
    }
    Finish(store, out, cancelled);
    if (!out.error.isEmpty())
        out.cancelled = false;
    return out;
}

} // namespace tarvik::logio
