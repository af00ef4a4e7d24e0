#include "tarvik/lan/Protocol.h"

#include "tarvik/logging/LanTexts.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"

#include <QDateTime>

namespace tarvik::lan {

namespace {

using logging::kFieldSep;
using logging::kPartSep;

QString Replaced(QString text, QChar separator) {
    return text.replace(separator, QLatin1Char('_'));
}

int IntOf(const QString &text) {
    return static_cast<int>(fw::ValInt(text));
}

struct KindRow {
    EntryKind kind;
    const char *text;
    int command;
};
constexpr KindRow kKinds[] = {
    {EntryKind::AddQSO, "AddQSO", kAddQso},
    {EntryKind::DeleteQSO, "DeleteQSO", kDeleteQso},
    {EntryKind::EditQSO, "EditQSO", kEditQso},
    {EntryKind::AddNote, "AddNote", kAddNote},
};

} // namespace

std::optional<EntryKind> KindOfText(const QString &entry) {
    for (const KindRow &k : kKinds)
        if (entry.compare(QLatin1String(k.text), Qt::CaseInsensitive) == 0)
            return k.kind;
    return std::nullopt;
}

QString KindText(EntryKind kind) {
    for (const KindRow &k : kKinds)
        if (k.kind == kind)
            return QLatin1String(k.text);
    return {};
}

int CommandOf(EntryKind kind) {
    for (const KindRow &k : kKinds)
        if (k.kind == kind)
            return k.command;
    return 0;
}

std::optional<EntryKind> KindOfCommand(int command) {
    for (const KindRow &k : kKinds)
        if (k.command == command)
            return k.kind;
    return std::nullopt;
}

QString BuildQueueMessage(qint64 id, const QString &value, int pending) {
    return QString::number(id) + kPartSep + value + kPartSep + QString::number(pending);
}

QueueMessage ParseQueueMessage(const QString &payload) {
    QueueMessage m;
    const qsizetype first = payload.indexOf(kPartSep);
    if (first < 0) {
        m.id = payload;
        return m;
    }
    m.id = payload.left(first);
    const qsizetype last = payload.lastIndexOf(kPartSep);
    if (last == first) {
        m.value = payload.mid(first + 1);
        return m;
    }
    m.value = payload.mid(first + 1, last - first - 1);
    m.pending = IntOf(payload.mid(last + 1));
    return m;
}

bool IsEndMark(const QString &payload) {
    return payload.compare(kEndMark, Qt::CaseInsensitive) == 0;
}

QString StationLog(const QString &station, const QString &log) {
    return logging::JoinFields({station, log});
}

StationAndLog ParseStationLog(const QString &payload) {
    const QStringList f = logging::SplitFields(payload);
    return {f.value(0), f.value(1)};
}

bool IsRefusal(const QString &payload) {
    return payload.startsWith(QLatin1String("???"));
}

QString NoOpenLogAnswer() {
    return QStringLiteral("???") + kFieldSep + QStringLiteral("No open log");
}

QString OpStation(const QString &op, const QString &station) {
    return Replaced(op, QLatin1Char('@')) + QLatin1Char('@') + Replaced(station, QLatin1Char('@'));
}

QString StationOfOpStation(const QString &payload) {
    return payload.section(QLatin1Char('@'), 1, 1);
}

QString QsoStatus(const QString &band, const QString &qrg, const QString &mode) {
    return Replaced(band, QLatin1Char('*')) + QLatin1Char('*') + Replaced(qrg, QLatin1Char('*')) +
           QLatin1Char('*') + Replaced(mode, QLatin1Char('*'));
}

QsoStatusCells ParseQsoStatus(const QString &payload) {
    const QString band = payload.section(QLatin1Char('*'), 0, 0);
    const QString qrg = payload.section(QLatin1Char('*'), 1, 1);
    return {fw::Val(qrg) != 0 ? qrg : band, payload.section(QLatin1Char('*'), 2, 2)};
}

QString DlCell(int pending) {
    return pending < 2 ? QStringLiteral("X") : QString::number(pending);
}

QString UlCell(int pending) {
    return pending < 1 ? QStringLiteral("X") : QString::number(pending);
}

QString AddQsoRecord(const QSO &q, int contestIdx) {
    return logging::QsoEntry(q, contestIdx) + kFieldSep;
}

QSO ParseQsoRecord(const QString &value, int contestIdx) {
    const QStringList f = logging::SplitFields(value);
    QSO q;
    q.DateTime = f.value(0);
    q.Callsign = f.value(1);
    q.Band = f.value(2);
    q.Mode = f.value(3);
    q.rstTX = IntOf(f.value(4));
    q.rstRX = IntOf(f.value(5));
    q.QRGTX = f.value(6);
    q.QRGRX = f.value(7);
    q.DXCC = f.value(8);
    q.cq = IntOf(f.value(9));
    q.Cnt = f.value(10);
    q.trcvr = f.value(11);
    q.op = f.value(12);
    q.note = f.value(13);
    if (ContestCaps(contestIdx).exchange) {
        q.NumTX = f.value(14);
        q.NumRX = f.value(15);
        q.WPXPrefix = f.value(16);
        q.CallArea = f.value(17);
    }
    return q;
}

QsoKey ParseQsoKey(const QString &text) {
    const QStringList f = logging::SplitFields(text);
    QsoKey k{f.value(0), f.value(1), f.value(2), std::nullopt};
    if (f.size() > 3)
        k.mode = f.value(3);
    return k;
}

std::optional<EditEntry> ParseEditEntry(const QString &value) {
    const QStringList parts = logging::SplitValue(value);
    if (parts.size() != 2)
        return std::nullopt;
    return EditEntry{ParseQsoKey(parts[0]), logging::SplitFields(parts[1])};
}

std::optional<NoteEntry> ParseNoteEntry(const QString &value) {
    const QStringList parts = logging::SplitValue(value);
    if (parts.size() != 2)
        return std::nullopt;
    return NoteEntry{ParseQsoKey(parts[0]), logging::UnescapeField(parts[1])};
}

namespace {

bool Plain(const QString &text, int max, bool lines = false) {
    if (text.size() > max)
        return false;
    for (const QChar c : text)
        if ((c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) &&
            !(lines && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))))
            return false;
    return true;
}

QString DateTimeProblem(const QString &t) {
    if (t.size() != 19 || !QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid())
        return QStringLiteral("the time is not a date and time");
    return {};
}

QString CallProblem(const QString &call) {
    if (call.isEmpty() || call.size() > kMaxCall)
        return QStringLiteral("the call is empty or longer than %1 characters").arg(kMaxCall);
    bool letter = false;
    for (const QChar c : call) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('/'))
            return QStringLiteral("the call holds a character no call has");
        letter = letter || c.isLetter();
    }
    if (!letter)
        return QStringLiteral("the call holds no letter");
    return {};
}

QString ReportProblem(const QString &report) {
    if (report.size() > kMaxReport)
        return QStringLiteral("a report is too long");
    for (const QChar c : report)
        if (!c.isDigit() && c != QLatin1Char('-'))
            return QStringLiteral("a report is not a number");
    return {};
}

QString First(std::initializer_list<QString> problems) {
    for (const QString &p : problems)
        if (!p.isEmpty())
            return p;
    return {};
}

QString FieldsProblem(std::initializer_list<std::pair<const QString *, int>> fields) {
    for (const auto &[text, max] : fields)
        if (!Plain(*text, max))
            return QStringLiteral("a field is too long or holds control characters");
    return {};
}

} // namespace

QString RecordProblem(const QSO &q) {
    return First({DateTimeProblem(q.DateTime), CallProblem(q.Callsign),
                  FieldsProblem({{&q.Band, kMaxField},
                                 {&q.Mode, kMaxField},
                                 {&q.QRGTX, kMaxField},
                                 {&q.QRGRX, kMaxField},
                                 {&q.DXCC, kMaxField},
                                 {&q.Cnt, kMaxField},
                                 {&q.trcvr, kMaxField},
                                 {&q.op, kMaxField},
                                 {&q.NumTX, kMaxExchange},
                                 {&q.NumRX, kMaxExchange},
                                 {&q.WPXPrefix, kMaxField},
                                 {&q.CallArea, kMaxField}}),
                  Plain(q.note, kMaxNote, true) ? QString() : QStringLiteral("the note is too long")});
}

// A key names a QSO that is in a log already: its call is only held to the call field's length.
QString KeyProblem(const QsoKey &k) {
    const QString mode = k.mode.value_or(QString());
    return First({DateTimeProblem(k.datetime),
                  FieldsProblem({{&k.call, kMaxCall}, {&k.band, kMaxField}, {&mode, kMaxField}})});
}

QString EditProblem(const EditEntry &e) {
    const QStringList &v = e.values;
    const QString none;
    const auto at = [&](int part) -> const QString * { return part <= v.size() ? &v[part - 1] : &none; };
    return First({KeyProblem(e.old), DateTimeProblem(*at(1)), CallProblem(*at(2)), ReportProblem(*at(5)),
                  ReportProblem(*at(6)),
                  FieldsProblem({{at(3), kMaxField},
                                 {at(4), kMaxField},
                                 {at(7), kMaxField},
                                 {at(8), kMaxField},
                                 {at(9), kMaxField},
                                 {at(10), kMaxField},
                                 {at(11), kMaxField},
                                 {at(12), kMaxExchange},
                                 {at(13), kMaxExchange}}),
                  v.size() > 16 ? QStringLiteral("an edit with more values than a QSO has") : QString()});
}

QString NoteProblem(const NoteEntry &n) {
    return First({KeyProblem(n.key), Plain(n.note, kMaxNote, true)
                                         ? QString()
                                         : QStringLiteral("the note is longer than %1 characters or holds "
                                                          "control characters")
                                               .arg(kMaxNote)});
}

QString DescribeEntry(EntryKind kind, const QString &value) {
    QsoKey k;
    switch (kind) {
    case EntryKind::AddQSO: {
        const QSO q = ParseQsoRecord(value, 0);
        k = {q.DateTime, q.Callsign, q.Band, q.Mode};
        break;
    }
    case EntryKind::DeleteQSO:
        k = ParseQsoKey(value);
        break;
    case EntryKind::EditQSO:
        if (const auto e = ParseEditEntry(value))
            k = e->old;
        break;
    case EntryKind::AddNote:
        if (const auto n = ParseNoteEntry(value))
            k = n->key;
        break;
    }
    QString text = KindText(kind) + QLatin1Char(' ') + k.call + QLatin1Char(' ') + k.band;
    if (k.mode)
        text += QLatin1Char(' ') + *k.mode;
    return text + QLatin1Char(' ') + k.datetime;
}

} // namespace tarvik::lan
