/*
 * Keeps QSOs that wait for their log, both in memory and in an ADIF file from which a later start
 * can rebuild them. On the way out HeldAdif turns each row into a record, with the row's columns
 * as typed, percent-encoded fields, and Place saves the whole text. On the way back ReadHeld
 * splits the bytes into rebuilt QSOs and bytes it could not use, and Restore merges what it finds
 * in the folders. Push, Erase and SetAside change the list and go through WriteDown, which saves
 * the new file before it removes copies elsewhere. The write number decides which file is current,
 * and the key of a QSO decides whether it is already in the queue.
 */
#include "tarvik/logio/HeldQsos.h"

#include "tarvik/logdb/LogRow.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/ExportJob.h"

#include "framework/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tarvik::logio {

namespace {

// Lower case, because HeldOf and WrittenOf compare in lower case; Field turns the name into
// capitals when it writes it.
const QByteArray kPrefix = "app_tarvik_";
// The row's columns: one field per column, its kind in the name (integer, real, text, blob, null).
const QByteArray kColumn = "app_tarvik_col_";

// This program's own fields hold no '<' (percent-encoded), so that no text of a QSO (a note that
// quotes a tag) can end a record early for the reader.
void Field(QByteArray &out, const QByteArray &name, const QByteArray &value) {
    // The length in the tag counts the encoded bytes, so the encoding has to come first: the value
    // a<b under "log" becomes <APP_TARVIK_LOG:5>a%3Cb and a blank.
    const QByteArray v = value.toPercentEncoding();
    out += '<' + name.toUpper() + ':' + QByteArray::number(v.size()) + '>' + v + ' ';
}

// The letter becomes part of the field name and Read switches on it, so the two must agree; with a
// letter changed here alone, files already on disk would read wrongly or not at all.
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

// Text form of a value, undone by Read with the letter from Kind. Null and empty text both give no
// bytes; only the letter tells them apart.
QByteArray Written(const fw::SqlValue &v) {
    switch (v.type()) {
    case fw::SqlValue::Type::Null:
        return {};
    case fw::SqlValue::Type::Integer:
        return QByteArray::number(qlonglong(v.IntegerValue()));
    case fw::SqlValue::Type::Double:
        // 17 significant digits are enough for a double to come back as exactly the same value.
        return QByteArray::number(v.DoubleValue(), 'g', 17);
    case fw::SqlValue::Type::Blob:
        return v.BlobValue().toHex();
    case fw::SqlValue::Type::Text:
        break;
    }
    return v.StringValue().toUtf8();
}

// Gives nothing for an unknown letter or for a number that does not parse in full, an empty one
// included. For 'n' the text is ignored.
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
    // HeldAdif leaves out a column whose name fails this test: a ':' or '>' in a name would end
    // the tag early.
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

// Blanks around the values are ignored, and case only in the call: modes "cw" and "CW" count as
// different. Restore uses this just for records that carry no key.
bool SameQso(const fw::DatabaseRecord &a, const fw::DatabaseRecord &b) {
    for (const char *column : {"datetime", "band", "mode"})
        if (Text(a, column) != Text(b, column))
            return false;
    return Text(a, "callsign").compare(Text(b, "callsign"), Qt::CaseInsensitive) == 0;
}

QString NewHeldKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray HeldAdif(const std::vector<HeldQso> &qsos, std::uint64_t written) {
    QByteArray out = AdifHeader().toUtf8();
    if (written > 0) {
        QByteArray field;
        Field(field, kPrefix + "written", QByteArray::number(qulonglong(written)));
        // The number has to stand before the end of the header, since WrittenOf ignores one that
        // comes later. A call with written at 0 adds none, which is how SetAside gets its records.
        out.insert(out.indexOf("<eoh>"), field + kExportLineEnd.toUtf8());
    }
    for (const HeldQso &h : qsos) {
        const QSO q = DBModul::QsoFromRow(DBModul::RowFromRecord(h.row), h.contestIdx);
        QByteArray record = AdifRecord(q, 0, h.row.Column(QStringLiteral("submode")), h.contestIdx).toUtf8();
        // Takes the end tag off so that further fields can join the same record; this relies on
        // AdifRecord ending in exactly that tag. The loop closes the record again below.
        record.chop(int(qstrlen("<eor>")));
        record += kExportLineEnd.toUtf8();
        Field(record, kPrefix + "log", h.logPath.toUtf8());
        Field(record, kPrefix + "call", h.call.toUtf8());
        Field(record, kPrefix + "reason", h.reason.toUtf8());
        Field(record, kPrefix + "contest", QByteArray::number(h.contestIdx));
        Field(record, kPrefix + "key", h.key.toUtf8());
        if (h.storeId > 0)
            Field(record, kPrefix + "storeid", QByteArray::number(qlonglong(h.storeId)));
        // Nulls are written too, so the restored row has the same columns. An integer 5 in numtx
        // becomes <APP_TARVIK_COL_I_NUMTX:1>5.
        for (int i = 0; i < h.row.Count(); ++i)
            if (PlainName(h.row.Name(i)))
                Field(record, kColumn + Kind(h.row.ValueAt(i).type()) + '_' + h.row.Name(i).toUtf8(),
                      Written(h.row.ValueAt(i)));
        out += record + "<EOR>" + kExportLineEnd.toUtf8() + kExportLineEnd.toUtf8();
    }
    return out;
}

namespace {

// The QSO of a record; nothing when it is not one whole.
std::optional<HeldQso> HeldOf(const AdifRecordFields &rec) {
    if (rec.broken != AdifRefusal::None || rec.truncated)
        return std::nullopt;
    HeldQso h;
    for (const auto &[name, value] : rec.fields) {
        if (!name.startsWith(kColumn))
            continue;
        // What is left is the kind letter, '_' and the column name: "i_numtx" gives kind 'i' and
        // column "numtx". More than two characters are needed, or the name would be empty.
        const QByteArray rest = name.mid(kColumn.size());
        const std::optional<fw::SqlValue> v = rest.size() > 2 && rest.at(1) == '_'
                                                  ? Read(rest.at(0), QByteArray::fromPercentEncoding(value))
                                                  : std::nullopt;
        // One bad column gives up the whole record, so a row does not enter the queue with a value
        // missing; ReadHeld then keeps its bytes as unreadable.
        if (!v)
            return std::nullopt;
        h.row.Set(QString::fromUtf8(rest.mid(2)), *v);
    }
    // A field that is not there reads as empty text, which makes the contest and the store id 0
    // and leaves the key empty for Restore to fill.
    auto text = [&](const char *name) {
        const QByteArray *v = rec.Find((kPrefix + name).constData());
        return v ? QString::fromUtf8(QByteArray::fromPercentEncoding(*v)) : QString();
    };
    h.logPath = text("log");
    h.call = text("call");
    h.reason = text("reason");
    h.contestIdx = text("contest").toInt();
    h.key = text("key");
    h.storeId = std::max<qlonglong>(0, text("storeid").toLongLong());
    // Without a log path there is no telling where the QSO belongs, so an ordinary ADIF record
    // ends up among the unreadable ones.
    if (h.logPath.isEmpty() || h.row.Column(QStringLiteral("callsign")).isEmpty())
        return std::nullopt;
    if (h.call.isEmpty())
        h.call = h.row.Column(QStringLiteral("callsign")).toUpper();
    h.earlier = true;
    return h;
}

// The write's number in the file's header; 0 when it has none.
std::uint64_t WrittenOf(const QByteArray &bytes) {
    // Lowering the case moves no byte and changes no digit, so the number can be read from this
    // copy whichever case the tag has.
    const QByteArray lower = bytes.toLower();
    const qsizetype eoh = lower.indexOf("<eoh>");
    const QByteArray tag = "<" + kPrefix + "written:";
    const qsizetype at = lower.indexOf(tag);
    if (eoh < 0 || at < 0 || at > eoh)
        return 0;
    const qsizetype gt = lower.indexOf('>', at);
    bool ok = false;
    // The length stands between the tag's colon and '>': for <app_tarvik_written:2>17 it is 2 and
    // the result 17. The largest 64-bit number has 20 digits, so a greater length counts as no
    // number.
    const int length = gt < 0 ? 0 : lower.mid(at + tag.size(), gt - at - tag.size()).toInt(&ok);
    if (!ok || length <= 0 || length > 20)
        return 0;
    return QByteArray::fromPercentEncoding(lower.mid(gt + 1, length)).toULongLong();
}

} // namespace

HeldRead ReadHeld(const QByteArray &bytes) {
    HeldRead out;
    out.written = WrittenOf(bytes);
    AdifScanner scan(bytes);
    AdifRecordFields rec;
    qsizetype from = 0;
    while (scan.Next(rec)) {
        if (std::optional<HeldQso> h = HeldOf(rec)) {
            out.qsos.push_back(std::move(*h));
        } else {
            // The piece starts where the previous record ended, so garbage in front of the bad
            // record is kept with it. If records end at 100 and 250 and the second fails, bytes
            // 100 to 249 are kept.
            out.unreadable += bytes.mid(from, scan.Position() - from);
            ++out.unreadableRecords;
        }
        from = scan.Position();
    }
    // The header alone (the file of a queue that holds none) is no record.
    from = std::max(from, scan.HeaderEnd());
    // Whatever follows the last record counts as one more unreadable record, however much it is;
    // blanks and line ends alone do not count.
    if (!bytes.mid(from).trimmed().isEmpty()) {
        out.unreadable += bytes.mid(from);
        ++out.unreadableRecords;
    }
    return out;
}

std::vector<HeldQso> ReadHeldAdif(const QByteArray &bytes) {
    return ReadHeld(bytes).qsos;
}

HeldQueue::HeldQueue(QStringList folders) {
    SetFolders(std::move(folders));
}

void HeldQueue::SetFolders(QStringList folders) {
    folders_ = std::move(folders);
    // An empty path would mean the current working folder. The order of the rest is kept, as it is
    // the order in which Place and SetAside try them.
    folders_.removeAll(QString());
    folders_.removeDuplicates();
}

int HeldQueue::Restore() {
    notes_.clear();
    struct Found {
        QString path;
        HeldRead read;
    };
    // All files are read before any is judged, because the newest number must be known first.
    std::vector<Found> found;
    for (const QString &folder : folders_) {
        const QString path = QDir(folder).filePath(kHeldFileName);
        QFile f(path);
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        found.push_back({path, ReadHeld(f.readAll())});
    }
    std::uint64_t newest = 0;
    for (const Found &f : found)
        newest = std::max(newest, f.read.written);
    // Keeps the next write above every number found. With files numbered 7 and 9, only the QSOs of
    // 9 are taken in and the next write gets 10.
    number_ = std::max(number_, newest);
    int taken = 0;
    std::vector<bool> matched(items_.size(), false); // an earlier release's QSOs, each matched once
    for (Found &f : found) {
        // Done even for an older copy whose QSOs are skipped below, because the WriteDown at the
        // end may remove that file.
        if (!f.read.unreadable.isEmpty()) {
            const QString aside = fw::SetAsideName(f.path, QStringLiteral(".unreadable"));
            const fw::WholeFileSave s =
                fw::WriteWholeFile(aside, f.read.unreadable, fw::FileAccess::OwnerOnly);
            const QString what = f.read.unreadableRecords == 1
                                     ? QStringLiteral("1 record")
                                     : QString::number(f.read.unreadableRecords) + QStringLiteral(" records");
            if (s.ok()) {
                notes_ << QStringLiteral("%1 of %2 could not be read: set aside as %3")
                              .arg(what, QDir::toNativeSeparators(f.path), QDir::toNativeSeparators(aside));
            } else {
                notes_ << QStringLiteral(
                              "%1 of %2 could not be read nor set aside (%3): the file is left as it is")
                              .arg(what, QDir::toNativeSeparators(f.path), s.error);
                // From here on neither Place nor the clearing in WriteDown touches this path, so
                // its unread bytes stay on disk.
                keep_ << f.path;
            }
        }
        // An older numbered copy: what it holds beyond the newest was stored or set aside since.
        if (f.read.written > 0 && f.read.written < newest)
            continue;
        // Records without a key are compared only with QSOs that were there before this file. Two
        // alike within one file are therefore both kept, while the same pair in a second file
        // matches them one to one.
        const size_t before = items_.size();
        for (HeldQso &h : f.read.qsos) {
            bool known = false;
            if (!h.key.isEmpty()) {
                known = std::any_of(items_.begin(), items_.end(),
                                    [&](const HeldQso &k) { return k.key == h.key; });
            } else {
                // Without keys: the same QSO in another file (a copy that could not be removed).
                for (size_t i = 0; i < before && !known; ++i)
                    if (!matched[i] && items_[i].logPath == h.logPath && SameQso(items_[i].row, h.row))
                        known = matched[i] = true;
                h.key = NewHeldKey();
            }
            if (!known) {
                // items_ and matched grow together, since both are read with the same index.
                items_.push_back(std::move(h));
                matched.push_back(false);
                ++taken;
            }
        }
    }
    if (!found.empty() || !written_.isEmpty())
        WriteDown();
    return taken;
}

// The QSO stays in the queue even when the result is false; that only says it is not on disk yet.
bool HeldQueue::Push(HeldQso q) {
    if (q.key.isEmpty())
        q.key = NewHeldKey();
    items_.push_back(std::move(q));
    return WriteDown();
}

bool HeldQueue::Erase(size_t index, bool writeDown) {
    if (index >= items_.size())
        return true;
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    // After a call with writeDown false the file still holds the QSO until the next WriteDown, and
    // a restart before that would bring it back.
    return !writeDown || WriteDown();
}

// A refusal is noted in failures even when a later folder takes the file, so the returned path
// alone tells success.
QString HeldQueue::Place(const QByteArray &bytes, QStringList *failures) {
    for (const QString &folder : folders_) {
        const QString path = QDir(folder).filePath(kHeldFileName);
        if (keep_.contains(path))
            continue;
        if (!QDir().mkpath(folder)) {
            *failures << QDir::toNativeSeparators(folder) + QStringLiteral(": the folder can't be made");
            continue;
        }
        const fw::WholeFileSave s = fw::WriteWholeFile(path, bytes, fw::FileAccess::OwnerOnly);
        if (s.ok())
            return path;
        *failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + s.error;
    }
    return {};
}

bool HeldQueue::WriteDown() {
    error_.clear();
    QString placed;
    QStringList failures;
    if (!items_.empty()) {
        // The number goes up even if no folder takes the file; gaps do no harm, as only the order
        // of the numbers counts.
        placed = Place(HeldAdif(items_, ++number_), &failures);
        if (placed.isEmpty())
            error_ = folders_.isEmpty() ? QStringLiteral("no folder to write them down in")
                                        : failures.join(QStringLiteral("; "));
    }
    // Written in one place only: a copy elsewhere would be taken in twice.
    auto clear = [&](const QString &kept) {
        bool left = false;
        for (const QString &folder : folders_) {
            const QString path = QDir(folder).filePath(kHeldFileName);
            if (path != kept && !keep_.contains(path) && QFileInfo(path).isFile() &&
                (items_.empty() || !kept.isEmpty()) && !QFile::remove(path))
                left = true;
        }
        return left;
    };
    // Runs after the new file is in place. If the write failed while QSOs wait, kept is empty and
    // nothing is removed, so the last good file survives.
    const bool left = clear(placed);
    // None waits, and a copy could not be removed: a file that holds none, numbered after it,
    // makes it history for the next start.
    if (items_.empty() && left)
        if (const QString none = Place(HeldAdif({}, ++number_), &failures); !none.isEmpty())
            clear(none);
    // After a failed write written_ goes on naming the earlier file, which was not removed.
    if (!placed.isEmpty() || items_.empty())
        written_ = placed;
    return items_.empty() || !placed.isEmpty();
}

QString HeldQueue::SetAside(size_t index, QString *error) {
    if (index >= items_.size())
        return {};
    QStringList failures;
    for (const QString &folder : folders_) {
        if (!QDir().mkpath(folder)) {
            failures << QDir::toNativeSeparators(folder) + QStringLiteral(": the folder can't be made");
            continue;
        }
        const QString path = QDir(folder).filePath(kSetAsideFileName);
        QByteArray bytes;
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            // A file that cannot be read rules out its folder: the save below replaces the whole
            // file, and the records already in it would be lost.
            if (!f.open(QIODevice::ReadOnly)) {
                failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + f.errorString();
                continue;
            }
            bytes = f.readAll();
        }
        QByteArray record = HeldAdif({items_[index]});
        // The 5 is the length of "<eoh>", so only the record itself is added to a file that
        // already has a header.
        if (!bytes.isEmpty()) // one header: the records follow what the file holds
            record = record.mid(record.indexOf("<eoh>") + 5).trimmed() + kExportLineEnd.toUtf8() +
                     kExportLineEnd.toUtf8();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += kExportLineEnd.toUtf8();
        const fw::WholeFileSave s = fw::WriteWholeFile(path, bytes + record, fw::FileAccess::OwnerOnly);
        if (s.ok()) {
            // Only after the save: a kill between the two leaves the QSO in both files rather than
            // in neither.
            Erase(index);
            return path;
        }
        failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + s.error;
    }
    if (error)
        *error = folders_.isEmpty() ? QStringLiteral("no folder to set them aside in")
                                    : failures.join(QStringLiteral("; "));
    return {};
}

// Paths are compared as plain text, so another spelling of the same file counts as a different
// log. Without a station all QSOs of that log count.
int HeldQueue::CountFor(const QString &logPath, const std::optional<QString> &station) const {
    return int(std::count_if(items_.begin(), items_.end(), [&](const HeldQso &h) {
        return h.logPath == logPath &&
               (!station ||
                h.row.Column(QStringLiteral("trcvr")).compare(*station, Qt::CaseInsensitive) == 0);
    }));
}

// Text that is not a whole number counts as 0: "7", " 012 " and "A5" together give 12.
int HeldQueue::MaxSerialFor(const QString &logPath, const std::optional<QString> &band) const {
    int top = 0;
    for (const HeldQso &h : items_)
        if (h.logPath == logPath && (!band || h.row.Column(QStringLiteral("band")) == *band))
            top = std::max(top, h.row.Column(QStringLiteral("numtx")).trimmed().toInt());
    return top;
}

} // namespace tarvik::logio
