#include "tarvik/logdb/LogWriter.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logdb/LogRow.h"

namespace DBModul {

using tarvik::LogEvent;
using tarvik::RowTexts;

QSO LogWriter::QsoOf(const RowTexts &row) {
    if (!contest_) {
        bool ok = false;
        const int n =
            PrefsValue(db_, QStringLiteral("ContestNumber")).value_or(QString()).trimmed().toInt(&ok);
        contest_ = ok ? n : -1;
    }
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

void LogWriter::Publish(LogEvent::Kind kind, Origin origin, RowTexts row, RowTexts before) {
    LogEvent e;
    e.kind = kind;
    e.origin = origin;
    e.qso = QsoOf(row);
    if (!before.Empty())
        e.before = QsoOf(before);
    e.row = std::move(row);
    e.beforeRow = std::move(before);
    events_.Publish(e);
}

void LogWriter::Reloaded(Origin origin) {
    LogEvent e;
    e.kind = LogEvent::Kind::LogReloaded;
    e.origin = origin;
    events_.Publish(e);
}

WriteResult LogWriter::Insert(const fw::DatabaseRecord &row, Origin origin) {
    const WriteResult w = InsertQso(db_, row);
    if (!w.ok)
        return w;
    RowTexts stored = Row(w.id);
    if (stored.Empty()) { // committed, but it cannot be read back: tell what was written
        stored.names << QStringLiteral("id");
        stored.values << QString::number(w.id);
        for (int i = 0; i < row.Count(); ++i) {
            stored.names << row.Name(i);
            stored.values << row.ValueAt(i).StringValue();
        }
    }
    Publish(LogEvent::Kind::QsoLogged, origin, std::move(stored));
    return w;
}

UpdateResult LogWriter::Update(std::int64_t id, const fw::DatabaseRecord &columns, Origin origin) {
    RowTexts before = Row(id);
    const UpdateResult u = UpdateQso(db_, id, columns);
    if (u.status == RowWrite::Written)
        Publish(LogEvent::Kind::QsoEdited, origin, Row(id), std::move(before));
    return u;
}

UpdateResult LogWriter::Delete(std::int64_t id, Origin origin) {
    RowTexts before = Row(id);
    const UpdateResult u = DeleteQso(db_, id);
    if (u.status == RowWrite::Written)
        Publish(LogEvent::Kind::QsoDeleted, origin, std::move(before));
    return u;
}

void LogWriter::Announce(const std::vector<std::int64_t> &ids, Origin origin) {
    for (std::int64_t id : ids)
        if (RowTexts row = Row(id); !row.Empty())
            Publish(LogEvent::Kind::QsoLogged, origin, std::move(row));
}

void LogWriter::Rescored(const std::vector<std::int64_t> &ids) {
    for (std::int64_t id : ids)
        if (RowTexts row = Row(id); !row.Empty())
            Publish(LogEvent::Kind::QsoRescored, Origin::Local, std::move(row));
}

UpdateResult LogWriter::SetNote(std::int64_t id, const QString &note, Origin origin) {
    fw::DatabaseRecord cols;
    cols.Column(QStringLiteral("note"), note);
    const UpdateResult u = UpdateQso(db_, id, cols);
    if (u.status == RowWrite::Written)
        Publish(LogEvent::Kind::NoteAdded, origin, Row(id));
    return u;
}

} // namespace DBModul
