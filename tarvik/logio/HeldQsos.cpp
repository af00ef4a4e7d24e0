#include "tarvik/logio/HeldQsos.h"

#include "tarvik/logdb/LogRow.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/ExportJob.h"

#include "framework/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvik::logio {

namespace {

const QByteArray kPrefix = "app_tarvik_";
// The row's columns: one field per column, its kind in the name (integer, real, text, blob, null).
const QByteArray kColumn = "app_tarvik_col_";

// This program's own fields hold no '<' (percent-encoded), so that no text of a QSO (a note that
// quotes a tag) can end a record early for the reader.
void Field(QByteArray &out, const QByteArray &name, const QByteArray &value) {
    const QByteArray v = value.toPercentEncoding();
    out += '<' + name.toUpper() + ':' + QByteArray::number(v.size()) + '>' + v + ' ';
}

QByteArray Kind(fw::SqlValue::Type t) {
    switch (t) {
    case fw::SqlValue::Type::Null:
        return "n";
    case fw::SqlValue::Type::Integer:
        return "i";
    case fw::SqlValue::Type::Double:
        return "r";
    case fw::SqlValue::Type::Blob:
        return "b";
    case fw::SqlValue::Type::Text:
        break;
    }
    return "t";
}

QByteArray Written(const fw::SqlValue &v) {
    switch (v.type()) {
    case fw::SqlValue::Type::Null:
        return {};
    case fw::SqlValue::Type::Integer:
        return QByteArray::number(qlonglong(v.IntegerValue()));
    case fw::SqlValue::Type::Double:
        return QByteArray::number(v.DoubleValue(), 'g', 17);
    case fw::SqlValue::Type::Blob:
        return v.BlobValue().toHex();
    case fw::SqlValue::Type::Text:
        break;
    }
    return v.StringValue().toUtf8();
}

std::optional<fw::SqlValue> Read(char kind, const QByteArray &text) {
    switch (kind) {
    case 'n':
        return fw::SqlValue(fw::SqlNull{});
    case 'i': {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        return ok ? std::optional<fw::SqlValue>(n) : std::nullopt;
    }
    case 'r': {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? std::optional<fw::SqlValue>(d) : std::nullopt;
    }
    case 'b':
        return fw::SqlValue(QByteArray::fromHex(text));
    case 't':
        return fw::SqlValue(QString::fromUtf8(text));
    default:
        return std::nullopt;
    }
}

// A column name as a field name takes it: letters, digits and '_' only.
bool PlainName(const QString &name) {
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

QString Text(const fw::DatabaseRecord &r, const char *column) {
    return r.Column(QString::fromLatin1(column)).trimmed();
}

} // namespace

bool SameQso(const fw::DatabaseRecord &a, const fw::DatabaseRecord &b) {
    for (const char *column : {"datetime", "band", "mode"})
        if (Text(a, column) != Text(b, column))
            return false;
    return Text(a, "callsign").compare(Text(b, "callsign"), Qt::CaseInsensitive) == 0;
}

QByteArray HeldAdif(const std::vector<HeldQso> &qsos) {
    QByteArray out = AdifHeader().toUtf8();
    for (const HeldQso &h : qsos) {
        const QSO q = DBModul::QsoFromRow(DBModul::RowFromRecord(h.row), h.contestIdx);
        QByteArray record = AdifRecord(q, 0, h.row.Column(QStringLiteral("submode")), h.contestIdx).toUtf8();
        record.chop(int(qstrlen("<eor>")));
        record += kExportLineEnd.toUtf8();
        Field(record, kPrefix + "log", h.logPath.toUtf8());
        Field(record, kPrefix + "call", h.call.toUtf8());
        Field(record, kPrefix + "reason", h.reason.toUtf8());
        Field(record, kPrefix + "contest", QByteArray::number(h.contestIdx));
        for (int i = 0; i < h.row.Count(); ++i)
            if (PlainName(h.row.Name(i)))
                Field(record, kColumn + Kind(h.row.ValueAt(i).type()) + '_' + h.row.Name(i).toUtf8(),
                      Written(h.row.ValueAt(i)));
        out += record + "<EOR>" + kExportLineEnd.toUtf8() + kExportLineEnd.toUtf8();
    }
    return out;
}

std::vector<HeldQso> ReadHeldAdif(const QByteArray &bytes) {
    std::vector<HeldQso> out;
    AdifScanner scan(bytes);
    AdifRecordFields rec;
    while (scan.Next(rec)) {
        if (rec.broken != AdifRefusal::None || rec.truncated)
            continue;
        HeldQso h;
        bool whole = true;
        for (const auto &[name, value] : rec.fields) {
            if (!name.startsWith(kColumn))
                continue;
            const QByteArray rest = name.mid(kColumn.size());
            const std::optional<fw::SqlValue> v =
                rest.size() > 2 && rest.at(1) == '_'
                    ? Read(rest.at(0), QByteArray::fromPercentEncoding(value))
                    : std::nullopt;
            if (!v) {
                whole = false;
                break;
            }
            h.row.Set(QString::fromUtf8(rest.mid(2)), *v);
        }
        auto text = [&](const char *name) {
            const QByteArray *v = rec.Find((kPrefix + name).constData());
            return v ? QString::fromUtf8(QByteArray::fromPercentEncoding(*v)) : QString();
        };
        h.logPath = text("log");
        h.call = text("call");
        h.reason = text("reason");
        h.contestIdx = text("contest").toInt();
        if (!whole || h.logPath.isEmpty() || h.row.Column(QStringLiteral("callsign")).isEmpty())
            continue;
        if (h.call.isEmpty())
            h.call = h.row.Column(QStringLiteral("callsign")).toUpper();
        h.earlier = true;
        out.push_back(std::move(h));
    }
    return out;
}

HeldQueue::HeldQueue(QStringList folders) {
    SetFolders(std::move(folders));
}

void HeldQueue::SetFolders(QStringList folders) {
    folders_ = std::move(folders);
    folders_.removeAll(QString());
    folders_.removeDuplicates();
}

int HeldQueue::Restore() {
    int taken = 0;
    for (const QString &folder : folders_) {
        QFile f(QDir(folder).filePath(kHeldFileName));
        if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        for (HeldQso &h : ReadHeldAdif(f.readAll())) {
            const bool known = std::any_of(items_.begin(), items_.end(), [&](const HeldQso &k) {
                return k.logPath == h.logPath && SameQso(k.row, h.row);
            });
            if (!known) {
                items_.push_back(std::move(h));
                ++taken;
            }
        }
    }
    if (taken > 0 || !written_.isEmpty())
        WriteDown();
    return taken;
}

bool HeldQueue::Push(HeldQso q) {
    items_.push_back(std::move(q));
    return WriteDown();
}

bool HeldQueue::Erase(size_t index, bool writeDown) {
    if (index >= items_.size())
        return true;
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    return !writeDown || WriteDown();
}

bool HeldQueue::WriteDown() {
    error_.clear();
    QString placed;
    if (!items_.empty()) {
        const QByteArray bytes = HeldAdif(items_);
        QStringList failures;
        for (const QString &folder : folders_) {
            if (!QDir().mkpath(folder)) {
                failures << QDir::toNativeSeparators(folder) + QStringLiteral(": the folder can't be made");
                continue;
            }
            const QString path = QDir(folder).filePath(kHeldFileName);
            const fw::WholeFileSave s = fw::WriteWholeFile(path, bytes, fw::FileAccess::OwnerOnly);
            if (s.ok()) {
                placed = path;
                break;
            }
            failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + s.error;
        }
        if (placed.isEmpty())
            error_ = folders_.isEmpty() ? QStringLiteral("no folder to write them down in")
                                        : failures.join(QStringLiteral("; "));
    }
    // Written in one place only: a copy elsewhere would be taken in twice.
    for (const QString &folder : folders_) {
        const QString path = QDir(folder).filePath(kHeldFileName);
        if (path != placed && QFileInfo(path).isFile() && (items_.empty() || !placed.isEmpty()))
            QFile::remove(path);
    }
    if (!placed.isEmpty() || items_.empty())
        written_ = placed;
    return items_.empty() || !placed.isEmpty();
}

int HeldQueue::CountFor(const QString &logPath, const std::optional<QString> &station) const {
    return int(std::count_if(items_.begin(), items_.end(), [&](const HeldQso &h) {
        return h.logPath == logPath &&
               (!station ||
                h.row.Column(QStringLiteral("trcvr")).compare(*station, Qt::CaseInsensitive) == 0);
    }));
}

int HeldQueue::MaxSerialFor(const QString &logPath, const std::optional<QString> &band) const {
    int top = 0;
    for (const HeldQso &h : items_)
        if (h.logPath == logPath && (!band || h.row.Column(QStringLiteral("band")) == *band))
            top = std::max(top, h.row.Column(QStringLiteral("numtx")).trimmed().toInt());
    return top;
}

} // namespace tarvik::logio
