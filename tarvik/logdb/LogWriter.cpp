#include "tarvik/logdb/LogWriter.h"

#include "framework/core/Format.h"

namespace DBModul {

using tarvik::LogEvent;
using tarvik::RowTexts;

namespace {

qint32 IntOf(const QString &text) {
    return static_cast<qint32>(fw::ValInt(text));
}

} // namespace

QSO QsoFromColumns(const QStringList &names, const QStringList &values) {
    QSO q;
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        const QString name = names[i].toLower();
        const QString &v = values[i];
        if (name == QLatin1String("id"))
            q.id = IntOf(v);
        else if (name == QLatin1String("datetime"))
            q.DateTime = v;
        else if (name == QLatin1String("callsign"))
            q.Callsign = v;
        else if (name == QLatin1String("band"))
            q.Band = v;
        else if (name == QLatin1String("mode"))
            q.Mode = v;
        else if (name == QLatin1String("rsttx"))
            q.rstTX = IntOf(v);
        else if (name == QLatin1String("rstrx"))
            q.rstRX = IntOf(v);
        else if (name == QLatin1String("numtx"))
            q.NumTX = v;
        else if (name == QLatin1String("numrx"))
            q.NumRX = v;
        else if (name == QLatin1String("points"))
            q.points = IntOf(v);
        else if (name == QLatin1String("m1"))
            q.m1 = v;
        else if (name == QLatin1String("m2"))
            q.m2 = v;
        else if (name == QLatin1String("qtc"))
            q.QTC = v;
        else if (name == QLatin1String("qrgtx"))
            q.QRGTX = v;
        else if (name == QLatin1String("qrgrx"))
            q.QRGRX = v;
        else if (name == QLatin1String("doub"))
            q.doubble = v;
        else if (name == QLatin1String("dxcc"))
            q.DXCC = v;
        else if (name == QLatin1String("cq"))
            q.cq = IntOf(v);
        else if (name == QLatin1String("cnt"))
            q.Cnt = v;
        else if (name == QLatin1String("trcvr"))
            q.trcvr = v;
        else if (name == QLatin1String("op"))
            q.op = v;
        else if (name == QLatin1String("note"))
            q.note = v;
        else if (name == QLatin1String("prefix"))
            q.WPXPrefix = v;
        else if (name == QLatin1String("callarea"))
            q.CallArea = v;
    }
    return q;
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
    e.qso = QsoFromColumns(row.names, row.values);
    if (!before.Empty())
        e.before = QsoFromColumns(before.names, before.values);
    e.row = std::move(row);
    e.beforeRow = std::move(before);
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
