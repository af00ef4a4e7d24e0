/*
 * Runs a log station through calls instead of windows: questions are answered from the
 * configuration and kept in asked, messages are kept in told. The constructor opens or makes the
 * log, then ties scoring, history and link to it; an empty problem_ means the log is usable. Local
 * changes go through LogWriter, whose events keep scoring and history up to date. Changes made to
 * the file from outside are picked up by LogScoring and KeepLog, the latter closing and reopening
 * everything that reads the database.
 */
#include "tarvik/lan/station/LanStation.h"

#include "framework/core/Clock.h"
#include "tarvik/logdb/LogRow.h"

#include "tarvik/contest/QsoGate.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"

#include "common/country/ContestTypes.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tarvik::lan {

namespace {

// A new log made on db (its guard set first: the log's own objects only, on every connection).
bool MakeLog(fw::Database &db, int contestIdx) {
    if (!db.CreateDatabaseFile())
        return false;
    DBModul::GuardConnection(db);
    for (const QString &sql : DBModul::SchemaStatements(contestIdx))
        if (!db.SQLExecute(sql))
            return false;
    return true;
}

} // namespace

// A log that cannot be used does not stop construction: problem_ keeps the reason and the link is
// made all the same.
LanStation::LanStation(Config config, Transport &transport, Clock &clock, LanLink::Settings settings)
    : config_(std::move(config)), contestIdx_(config_.contestIdx) {
    // Read before anything opens the database, since making the log creates the file and would
    // hide that it is new.
    const bool fresh = !QFileInfo::exists(config_.logPath);
    db_.DatabaseFile = config_.logPath;
    // An existing file is checked, read only, before anything is written to it, and held to how
    // this program last left it.
    DBModul::LeftJudged left;
    if (!fresh)
        problem_ = DBModul::LogFileProblem(config_.logPath);
    // What was remembered for an earlier file at this path must not be held against a new one.
    if (fresh)
        DBModul::ForgetLeft(config_.logPath);
    else if (problem_.isEmpty())
        left = DBModul::JudgeLeft(config_.logPath);
    // Empty on purpose: a file already found faulty is not opened at all.
    if (!problem_.isEmpty()) {
    } else if (fresh ? !MakeLog(db_, config_.contestIdx)
                     : !DBModul::ConnectLog(db_, config_.logPath, &problem_)) {
        // ConnectLog can give its own reason, MakeLog leaves one only in the database object; the
        // fixed text covers the case where neither has any.
        if (problem_.isEmpty())
            problem_ = db_.ErrorMessage().isEmpty() ? QStringLiteral("cannot open ") + config_.logPath
                                                    : db_.ErrorMessage();
    } else {
        SyncQueries::SetDurable(db_, config_.durable);
        db_.ClearError();
        // Failing here does not make the log unusable: the reason joins the text told below and
        // the station goes on.
        if (QString why; !DBModul::GiveIdsAbove(db_, left.giveAbove, &why))
            left.text += QStringLiteral(" (The ids of the QSOs it lost may be given again: ") + why +
                         QStringLiteral(".)");
        if (!left.text.isEmpty())
            Tell(left.text);
        history_.Follow(&db_, config_.logPath, std::move(left.carried));
        // Country, continent and ITU zone of the station are fixed here; only the contest comes
        // from the configuration.
        ContestContext ctx;
        ctx.ContestIdx = contestIdx_;
        ctx.MyDXCC = QStringLiteral("DL");
        ctx.MyCnt = QStringLiteral("EU");
        ctx.MyITU = 28;
        // The marks of rows stored before an end that came ahead of their rescoring's commit
        // are written now.
        if (!scoring_.Open(db_, ctx) || scoring_.Rebuild() < 0)
            problem_ = QStringLiteral("the scoring cannot read the log");
        watch_.Use(&db_);
    }
    // The scoring follows every change, as the main window's does; the history keeps what the
    // station stored.
    scoringFollows_ = events_.Subscribe([this](const LogEvent &e) {
        if (e.kind == LogEvent::Kind::QsoLogged || e.kind == LogEvent::Kind::QsoEdited ||
            e.kind == LogEvent::Kind::QsoDeleted)
            scoring_.Refresh(e.qso.id);
    });
    history_.Listen(events_);
    // Made last, since the link is handed this station and can call on its log, scoring and
    // history from then on.
    link_ = std::make_unique<LanLink>(*this, transport, clock, settings);
    LanOptions o;
    o.LANOn = true;
    o.LanMode = 1;
    o.Port = config_.port;
    link_->SetOptions(o);
}

// The order matters: the link goes first because it refers to this station, the subscription ends
// before the scoring closes so that no event reaches a closed one, and the history records the
// log's state while the database is still open. With a problem_ nothing is recorded.
LanStation::~LanStation() {
    link_.reset();
    scoringFollows_.Cancel();
    scoring_.Close();
    if (problem_.isEmpty())
        history_.RecordLeft();
    db_.Close();
}

Scoring *LanStation::LogScoring() {
    // Another program changed the log (a deletion, an edit): the scoring reads it again, as the
    // main window's does, before the partners' changes are scored.
    if (problem_.isEmpty() && watch_.Changed()) {
        // Taken before Close so that the scoring reopens with the same contest and station data.
        const ContestContext ctx = scoring_.Context();
        scoring_.Close();
        scoring_.Open(db_, ctx);
    }
    return &scoring_;
}

// Appends what the operator should hear to said and leaves the telling to the caller. The history
// is detached while the connection changes and attached again, with the carried rows, once the new
// one stands.
bool LanStation::Reopen(const ContestContext &ctx, std::int64_t given, QString *said,
                        DBModul::StoredRows carried) {
    scoring_.Close();
    db_.Close();
    history_.Follow(nullptr, config_.logPath);
    if (problem_ = DBModul::LogFileProblem(config_.logPath);
        !problem_.isEmpty() || !DBModul::ConnectLog(db_, config_.logPath, &problem_)) {
        *said += problem_;
        return false;
    }
    SyncQueries::SetDurable(db_, config_.durable);
    // Keeps a new QSO from getting the id of a lost one: if the history knew ids up to 120 and the
    // file now ends at 100, new ids are to start above 120.
    if (QString why; !DBModul::GiveIdsAbove(db_, given, &why))
        *said +=
            QStringLiteral("(The ids of the QSOs it lost may be given again: ") + why + QStringLiteral(".) ");
    db_.ClearError();
    history_.Follow(&db_, config_.logPath, std::move(carried));
    if (!scoring_.Open(db_, ctx) || scoring_.Rebuild() < 0)
        problem_ = QStringLiteral("the scoring cannot read the log");
    watch_.Use(&db_);
    return true;
}

// True means the file was found replaced or gone back and this was dealt with and told, even if
// reopening failed. False means there was nothing to do, or no usable log is open.
bool LanStation::KeepLog() {
    if (!problem_.isEmpty() || !db_.IsConnected())
        return false;
    // SQL of the file's own put into it while it is open: told once, every write held.
    if (const QString held = DBModul::GuardSchema(db_); held != guardTold_) {
        guardTold_ = held;
        if (!held.isEmpty())
            Tell(held);
    }
    // Id and context are copied now because Reopen closes the scoring and makes the history follow
    // the file anew.
    const std::int64_t given = history_.Rows().maxId;
    const ContestContext ctx = scoring_.Context();
    QString said;
    std::vector<std::int64_t> lost; // told and kept: not judged on
    if (db_.FileReplaced()) {
        // Another file put in place (mv, a sync tool's rename) or none: what the station's connection
        // still reads of the one it had open is kept, the QSOs the file now there lacks named.
        const DBModul::ReplacedKept k = DBModul::KeepReplaced(db_, config_.logPath, history_.Rows());
        said = k.said + k.keptText + QLatin1Char(' ');
        lost = k.lost;
        // Without a successful keep nothing is closed: the station stays on the connection it has.
        if (!k.ok) {
            Tell(said);
            return true;
        }
        // Setting problem_ makes later calls return at the top, and the destructor then records
        // nothing for this path.
        if (k.gone) {
            scoring_.Close();
            db_.Close();
            problem_ = QStringLiteral("the log is no longer in its folder");
            Tell(said + QStringLiteral("The station stores no QSO until it is started on a log again."));
            return true;
        }
    } else if (db_.FileWentBack()) {
        const DBModul::WentBackKept k = DBModul::KeepWentBack(db_, config_.logPath, history_.Rows());
        said = k.text;
        lost = k.lost;
        if (!k.ok) {
            Tell(said);
            return true;
        }
    } else {
        return false;
    }
    // The rows without the lost ones are built before Reopen runs, so detaching the history inside
    // it does not affect them.
    if (!Reopen(ctx, given, &said, history_.Rows().Without(lost))) {
        Tell(said);
        return true;
    }
    Tell(said + QStringLiteral("The station opened the log as it is now."));
    return true;
}

// Changes the key within a copy of the current options, so port and mode stay as they are.
void LanStation::SetKey(const QString &key) {
    LanOptions o = link_->Options();
    o.Key = key;
    link_->SetOptions(o);
}

QString LanStation::LogName() const {
    return QFileInfo(config_.logPath).fileName();
}

QString LanStation::ClockHHMM() const {
    return fw::NowUtc().toString(QStringLiteral("HH:mm"));
}

// Yes needs the general answer to be yes and no declined text within the question. With answer
// true and "Send all" among the declines, "Send all logged QSOs?" gets no and other questions get
// yes.
bool LanStation::AnswerTo(const QString &question) const {
    return config_.answer && std::none_of(config_.declines.begin(), config_.declines.end(),
                                          [&](const QString &d) { return question.contains(d); });
}

// The question is recorded either way. Unless later is set, the callback runs before Ask returns,
// so the caller must be ready for that.
void LanStation::Ask(const QString &text, std::function<void(bool ok)> answer) {
    asked << text;
    if (config_.later)
        waiting_.push_back({text, std::move(answer)});
    else
        answer(AnswerTo(text));
}

void LanStation::AnswerQuestions() {
    // The list is emptied before the first callback runs: an answer may raise a new question,
    // which then waits for the next call instead of changing the list being walked.
    for (auto &[question, answer] : std::exchange(waiting_, {}))
        answer(AnswerTo(question));
}

void LanStation::Tell(const QString &text) {
    told << text;
}

// Returns the new id, or -1 when the QSO is refused or the insert fails. Country, continent and CQ
// zone follow from the call's first letter alone: K gives K, NA and 5, anything else DL, EU and
// 14.
std::int64_t LanStation::LogQso(const QString &call, const QString &datetime, const QString &band,
                                const QString &mode, const QString &exchange) {
    fw::DatabaseRecord r;
    r.Column("datetime", datetime);
    r.Column("callsign", call);
    r.Column("band", band);
    r.Column("mode", mode);
    r.IntegerColumn("rsttx", mode == QLatin1String("SSB") ? 59 : 599);
    r.IntegerColumn("rstrx", mode == QLatin1String("SSB") ? 59 : 599);
    r.Column("dxcc", call.startsWith(QLatin1Char('K')) ? QStringLiteral("K") : QStringLiteral("DL"));
    r.Column("cnt", call.startsWith(QLatin1Char('K')) ? QStringLiteral("NA") : QStringLiteral("EU"));
    r.IntegerColumn("cq", call.startsWith(QLatin1Char('K')) ? 5 : 14);
    r.Column("trcvr", config_.name);
    r.Column("op", config_.op);
    // A contest without an exchange has the received text stored as the note instead.
    if (ContestCaps(contestIdx_).exchange) {
        r.Column("numtx", QStringLiteral("001"));
        r.Column("numrx", exchange);
    } else {
        r.Column("note", exchange);
    }
    // Judged on the QSO as it would be read back from the row, before anything is written.
    if (Refuses(DBModul::QsoFromRow(DBModul::RowFromRecord(r), contestIdx_)))
        return -1;
    const DBModul::WriteResult w = DBModul::LogWriter(db_, events_).Insert(r);
    return w.ok ? w.id : -1;
}

// Judges the stored row with the edit laid over it, so changing only the band is checked together
// with the stored call, mode and time. False covers a missing row, a refusal and a failed write.
bool LanStation::EditQso(std::int64_t id, const fw::DatabaseRecord &columns) {
    const std::optional<DBModul::LogRow> row = DBModul::ReadLogRow(db_, id);
    if (!row)
        return false;
    QSO q = DBModul::QsoFromRow(*row, contestIdx_);
    // Each field is a reference into q, so the loop below changes the QSO that is then judged.
    const struct {
        const char *column;
        QString &field;
    } edited[] = {{"callsign", q.Callsign}, {"band", q.Band}, {"mode", q.Mode}, {"datetime", q.DateTime}};
    for (const auto &e : edited)
        if (columns.Has(QLatin1String(e.column)))
            e.field = columns.Column(QLatin1String(e.column));
    if (Refuses(q))
        return false;
    return DBModul::LogWriter(db_, events_).Update(id, columns).status == DBModul::RowWrite::Written;
}

// True means do not store, and the reason has been told. With unjudged_ set nothing is checked,
// and the QSO goes on to the writer.
bool LanStation::Refuses(const QSO &q) {
    if (unjudged_)
        return false;
    ApplyContext c;
    c.contestIdx = ContestIdx();
    c.dl = OwnStationIsGerman();
    c.myCnt = OwnContinent();
    c.definition = Definition();
    const std::optional<QsoFault> fault = Refused(c, q);
    if (fault)
        Tell(QStringLiteral("Not stored (the partners would refuse it): ") + fault->reason);
    return fault.has_value();
}

bool LanStation::DeleteQso(std::int64_t id) {
    return DBModul::LogWriter(db_, events_).Delete(id).status == DBModul::RowWrite::Written;
}

bool LanStation::NoteQso(std::int64_t id, const QString &note) {
    if (CheckNote(note)) // as the note window refuses it
        return false;
    return DBModul::LogWriter(db_, events_).SetNote(id, note).status == DBModul::RowWrite::Written;
}

// Sums the waiting changes over the sync tables. A negative count adds nothing, so counts of 3, -1
// and 2 give 5; if the tables cannot be listed the result is 0.
int LanStation::Queued() {
    int n = 0;
    if (const auto tables = SyncQueries::SyncTables(db_))
        for (const QString &t : *tables)
            n += std::max(0, SyncQueries::PendingCount(db_, t));
    return n;
}

QStringList LogRows(fw::Database &db) {
    return SyncQueries::ComparableRows(db).value_or(QStringList());
}

} // namespace tarvik::lan
