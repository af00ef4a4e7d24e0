#include "tarvik/logdb/LogWriter.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogRow.h"

namespace DBModul {

using tarvik::LogEvent;
using tarvik::RowTexts;

namespace {

QString ErrorText(const fw::Database &db) {
    return db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage();
}

} // namespace

int LogWriter::LogContest(fw::Database &db) {
    bool ok = false;
    const int n = PrefsValue(db, QStringLiteral("ContestNumber")).value_or(QString()).trimmed().toInt(&ok);
    return ok ? n : -1;
}

QSO LogWriter::QsoOf(const RowTexts &row) {
    if (!contest_)
        contest_ = LogContest(db_);
    return QsoFromRow(RowFromColumns(row.names, row.values), *contest_);
}

RowTexts LogWriter::Row(std::int64_t id) {
    RowTexts row;
    fw::Statement st(db_, QStringLiteral("SELECT * FROM logbook WHERE id = ?1"));
    if (!st.IsValid() || !st.Bind(1, static_cast<long long>(id)) || !st.Step())
        return row;
    for (int i = 0; i < st.ColumnCount(); ++i) {
        row.names << st.ColumnName(i);
        row.values << st.ColumnText(i);
    }
    return row;
}

LogEvent LogWriter::Event(LogEvent::Kind kind, Origin origin, RowTexts row, RowTexts before) {
    LogEvent e;
    e.kind = kind;
    e.origin = origin;
    e.qso = QsoOf(row);
    if (!before.Empty())
        e.before = QsoOf(before);
    e.row = std::move(row);
    e.beforeRow = std::move(before);
    return e;
}

void LogWriter::Reloaded(Origin origin, std::vector<std::int64_t> added) {
    LogEvent e;
    e.kind = LogEvent::Kind::LogReloaded;
    e.origin = origin;
    e.added = std::move(added);
    events_.Publish(e);
}

RowTexts LogWriter::StoredRow(std::int64_t id, const fw::DatabaseRecord &row) {
    RowTexts stored = Row(id);
    if (stored.Empty()) { // written, but it cannot be read back: tell what was written
        stored.names << QStringLiteral("id");
        stored.values << QString::number(id);
        for (int i = 0; i < row.Count(); ++i) {
            stored.names << row.Name(i);
            stored.values << row.ValueAt(i).StringValue();
        }
    }
    return stored;
}

WriteResult LogWriter::Insert(const fw::DatabaseRecord &row, Origin origin) {
    return InsertMany({row}, origin).front();
}

std::vector<WriteResult> LogWriter::InsertMany(const std::vector<fw::DatabaseRecord> &rows, Origin origin) {
    std::vector<WriteResult> out(rows.size());
    db_.ClearError();
    fw::Transaction tx(db_);
    if (!tx.IsActive()) {
        for (WriteResult &w : out)
            w = {false, 0, ErrorText(db_), LockedOut(db_)};
        return out;
    }
    std::vector<LogEvent> stored;
    stored.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        out[i] = InsertQso(db_, rows[i]);
        if (!out[i].ok)
            continue;
        stored.push_back(Event(LogEvent::Kind::QsoLogged, origin, StoredRow(out[i].id, rows[i])));
        events_.WithinWrite(stored.back());
    }
    if (!stored.empty() && !tx.Commit()) {
        const QString error = ErrorText(db_);
        const bool locked = LockedOut(db_);
        for (WriteResult &w : out)
            w = {false, 0, error, locked};
        return out;
    }
    for (const LogEvent &e : stored)
        events_.Publish(e);
    return out;
}

UpdateResult LogWriter::Finish(fw::Transaction &tx, const UpdateResult &u, LogEvent::Kind kind, Origin origin,
                               std::int64_t id, RowTexts before, const Outside *outside) {
    if (u.status != RowWrite::Written)
        return u;
    // What the write leaves noted of the row is this program's own change, not another's.
    if (outside && outside->keep ? !LanMarks::KeepOutside(db_, id) : !LanMarks::ForgetOutside(db_, id))
        return {RowWrite::Failed, ErrorText(db_)};
    const LogEvent e = kind == LogEvent::Kind::QsoDeleted ? Event(kind, origin, std::move(before))
                                                          : Event(kind, origin, Row(id), std::move(before));
    events_.WithinWrite(e);
    if (!tx.Commit())
        return {RowWrite::Failed, ErrorText(db_)};
    if (outside)
        for (const LogEvent &told : outside->events)
            events_.Publish(told);
    events_.Publish(e);
    return u;
}

std::optional<std::vector<LogEvent>> LogWriter::OutsideEvents(const LanMarks::OutsideChange &c) {
    std::vector<LogEvent> out;
    RowTexts now = Row(c.row);
    if (!LanMarks::ForgetOutside(db_, c.row))
        return std::nullopt;
    if (now.Empty()) // deleted since: its deletion is told as such
        return out;
    // The call as this program stores calls (capitals): the row holds it so before it is told.
    if (const QString call = now.Value(QStringLiteral("callsign")); call != call.toUpper()) {
        fw::DatabaseRecord upper;
        upper.Column(QStringLiteral("callsign"), call.toUpper());
        if (UpdateQso(db_, c.row, upper).status != RowWrite::Written || !LanMarks::ForgetOutside(db_, c.row))
            return std::nullopt;
        now = Row(c.row);
    }
    const auto stamps = LanMarks::RowStamps(db_, c.row);
    if (!stamps)
        return std::nullopt;
    // What the LAN was told under a new stamp since is no other program's change.
    const bool values = c.kept || stamps->first == c.stamp, note = c.kept || stamps->second == c.noteStamp;
    RowTexts before = now;
    bool edited = false, noted = false;
    for (qsizetype i = 0; i < c.names.size(); ++i) {
        const bool isNote = c.names[i] == QLatin1String("note");
        for (qsizetype k = 0; k < before.names.size(); ++k)
            if (before.names[k].compare(c.names[i], Qt::CaseInsensitive) == 0 &&
                before.values[k] != c.values[i] && (isNote ? note : values)) {
                before.values[k] = c.values[i];
                (isNote ? noted : edited) = true;
            }
    }
    if (edited)
        out.push_back(Event(LogEvent::Kind::QsoEdited, Origin::Local, now, std::move(before)));
    if (noted)
        out.push_back(Event(LogEvent::Kind::NoteAdded, Origin::Local, std::move(now)));
    for (const LogEvent &e : out)
        events_.WithinWrite(e);
    return out;
}

std::optional<LogWriter::Outside> LogWriter::OutsideFirst(std::int64_t id, Origin origin) {
    Outside o;
    const auto waiting = LanMarks::OutsideChanges(db_, 1, id);
    if (!waiting)
        return std::nullopt;
    if (waiting->empty())
        return o;
    // A partner's change leaves it waiting: this station tells it with the partner's values then.
    if (origin == Origin::Lan) {
        o.keep = true;
        return o;
    }
    const auto events = OutsideEvents(waiting->front());
    if (!events)
        return std::nullopt;
    o.events = *events;
    return o;
}

std::optional<int> LogWriter::TakeUpOutside(int limit) {
    db_.ClearError();
    const auto waiting = LanMarks::OutsideChanges(db_, limit);
    if (!waiting) {
        db_.ClearError();
        return std::nullopt;
    }
    if (waiting->empty())
        return 0;
    fw::Transaction tx(db_);
    if (!tx.IsActive())
        return std::nullopt;
    std::vector<LogEvent> told;
    for (const LanMarks::OutsideChange &c : *waiting) {
        const auto events = OutsideEvents(c);
        if (!events)
            return std::nullopt;
        told.insert(told.end(), events->begin(), events->end());
    }
    if (!tx.Commit())
        return std::nullopt;
    for (const LogEvent &e : told)
        events_.Publish(e);
    return int(waiting->size());
}

QString LogWriter::ChangedText() {
    return QStringLiteral("This QSO was changed in the log since it was shown here (by another program, or "
                          "another copy of the log put in its place): nothing was written. The list shows "
                          "the log as it is now.");
}

std::optional<UpdateResult> LogWriter::RowAsShown(fw::Transaction &tx, std::int64_t id, const Shown &shown,
                                                  RowTexts *before) {
    if (!tx.IsActive())
        return UpdateResult{RowWrite::Failed, ErrorText(db_)};
    // The row read under the write's lock, once the file was judged to be this log's still.
    if (!shown.empty() && db_.IsRollback() && !db_.StampTransaction())
        return UpdateResult{RowWrite::Failed, ErrorText(db_)};
    *before = Row(id);
    if (shown.empty())
        return std::nullopt;
    if (before->Empty())
        return UpdateResult{RowWrite::Missing, QString()};
    for (const auto &[column, text] : shown)
        if (before->Value(column) != text)
            return UpdateResult{RowWrite::Changed, ChangedText()};
    return std::nullopt;
}

UpdateResult LogWriter::Update(std::int64_t id, const fw::DatabaseRecord &columns, Origin origin,
                               const Shown &shown) {
    fw::Transaction tx(db_);
    RowTexts before;
    if (const std::optional<UpdateResult> refused = RowAsShown(tx, id, shown, &before))
        return *refused;
    const auto outside = OutsideFirst(id, origin);
    if (!outside)
        return {RowWrite::Failed, ErrorText(db_)};
    return Finish(tx, UpdateQso(db_, id, columns), LogEvent::Kind::QsoEdited, origin, id, std::move(before),
                  &*outside);
}

UpdateResult LogWriter::UpdateMany(const std::vector<std::pair<std::int64_t, fw::DatabaseRecord>> &rows,
                                   Origin origin, bool tellAfter) {
    db_.ClearError();
    fw::Transaction tx(db_);
    if (!tx.IsActive())
        return {RowWrite::Failed, ErrorText(db_)};
    std::vector<LogEvent> edited;
    edited.reserve(rows.size());
    for (const auto &[id, columns] : rows) {
        const auto outside = OutsideFirst(id, origin);
        if (!outside)
            return {RowWrite::Failed, ErrorText(db_)};
        edited.insert(edited.end(), outside->events.begin(), outside->events.end());
        RowTexts before = Row(id);
        const UpdateResult u = UpdateQso(db_, id, columns);
        if (u.status == RowWrite::Missing)
            continue;
        if (u.status != RowWrite::Written)
            return u;
        if (outside->keep ? !LanMarks::KeepOutside(db_, id) : !LanMarks::ForgetOutside(db_, id))
            return {RowWrite::Failed, ErrorText(db_)};
        edited.push_back(Event(LogEvent::Kind::QsoEdited, origin, Row(id), std::move(before)));
        events_.WithinWrite(edited.back());
    }
    if (!edited.empty() && !tx.Commit())
        return {RowWrite::Failed, ErrorText(db_)};
    if (!tellAfter)
        return {RowWrite::Written, QString()};
    if (edited.size() > kManyRescored) {
        Reloaded(origin);
        return {RowWrite::Written, QString()};
    }
    for (const LogEvent &e : edited)
        events_.Publish(e);
    return {RowWrite::Written, QString()};
}

UpdateResult LogWriter::Delete(std::int64_t id, Origin origin, const Shown &shown) {
    fw::Transaction tx(db_);
    RowTexts before;
    if (const std::optional<UpdateResult> refused = RowAsShown(tx, id, shown, &before))
        return *refused;
    return Finish(tx, DeleteQso(db_, id), LogEvent::Kind::QsoDeleted, origin, id, std::move(before));
}

void LogWriter::Announce(const std::vector<std::int64_t> &ids, Origin origin) {
    for (std::int64_t id : ids)
        if (RowTexts row = Row(id); !row.Empty())
            events_.Publish(Event(LogEvent::Kind::QsoLogged, origin, std::move(row)));
}

void LogWriter::Rescored(const std::vector<std::int64_t> &ids) {
    for (const LogEvent &e : RescoredEvents(ids, ids.size()))
        events_.Publish(e);
}

std::vector<LogEvent> LogWriter::RescoredEvents(const std::vector<std::int64_t> &ids, size_t many) {
    std::vector<LogEvent> out;
    if (ids.size() > many) {
        LogEvent e;
        e.kind = LogEvent::Kind::LogReloaded;
        out.push_back(std::move(e));
        return out;
    }
    for (std::int64_t id : ids)
        if (RowTexts row = Row(id); !row.Empty())
            out.push_back(Event(LogEvent::Kind::QsoRescored, Origin::Local, std::move(row)));
    return out;
}

bool LogWriter::Commit(fw::Transaction &tx, const std::vector<LogEvent> &events) {
    for (const LogEvent &e : events)
        events_.WithinWrite(e);
    if (!tx.Commit())
        return false;
    for (const LogEvent &e : events)
        events_.Publish(e);
    return true;
}

bool LogWriter::Rescore(ScoringRows &rows, const std::vector<ScoringRows::Marks> &marks) {
    if (marks.empty())
        return true;
    db_.ClearError();
    fw::Transaction tx(db_);
    if (!tx.IsActive() || !rows.Write(marks))
        return false;
    std::vector<std::int64_t> ids;
    ids.reserve(marks.size());
    for (const ScoringRows::Marks &m : marks)
        ids.push_back(m.id);
    return Commit(tx, RescoredEvents(ids, kManyRescored));
}

std::optional<std::vector<std::int64_t>> LogWriter::StoreQtcSeries(const std::vector<QtcRow> &rows,
                                                                   const std::vector<std::int64_t> &marks,
                                                                   const QString &series, QString *error) {
    db_.ClearError();
    fw::Transaction tx(db_);
    if (!tx.IsActive()) {
        if (error)
            *error = ErrorText(db_);
        return std::nullopt;
    }
    const std::optional<std::vector<std::int64_t>> marked =
        DBModul::StoreQtcSeries(db_, rows, marks, series, error);
    if (!marked)
        return std::nullopt;
    if (!Commit(tx, RescoredEvents(*marked, marked->size()))) {
        if (error)
            *error = ErrorText(db_);
        return std::nullopt;
    }
    return marked;
}

UpdateResult LogWriter::SetNote(std::int64_t id, const QString &note, Origin origin) {
    fw::DatabaseRecord cols;
    cols.Column(QStringLiteral("note"), note);
    fw::Transaction tx(db_);
    if (!tx.IsActive())
        return {RowWrite::Failed, ErrorText(db_)};
    const auto outside = OutsideFirst(id, origin);
    if (!outside)
        return {RowWrite::Failed, ErrorText(db_)};
    // The row as it was, as an edit tells it: a note is a change of the row like any other.
    RowTexts before = Row(id);
    return Finish(tx, UpdateQso(db_, id, cols), LogEvent::Kind::NoteAdded, origin, id, std::move(before),
                  &*outside);
}

} // namespace DBModul
