/*
 * Builds and reads the texts that stations exchange, and says what is wrong with the entries in
 * them. Builders and parsers are pairs that agree by field position alone, so a change to one
 * needs the same change in the other. Parsers read fields with value(), which gives an empty text
 * for a missing one, so shorter messages still parse. A queue entry is split from its stamp first,
 * then parsed by kind, and the Problem functions judge the parsed result, where an empty text
 * means no objection.
 */
#include "tarvik/lan/Protocol.h"

#include "tarvik/logging/LanTexts.h"

#include "tarvik/contest/QsoGate.h"
#include "tarvik/logdb/StoredValues.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <limits>

namespace tarvik::lan {

namespace {

using logging::kFieldSep;
using logging::kPartSep;

// Keeps a separator out of a field's own text, since the messages built with it have no escaping.
QString Replaced(QString text, QChar separator) {
    return text.replace(separator, QLatin1Char('_'));
}

// A number of a message, held to what an int holds.
int IntOf(const QString &text) {
    // Clamped before the cast: 3000000000 becomes 2147483647 instead of wrapping to a negative
    // number.
    return static_cast<int>(std::clamp<std::int64_t>(fw::ValInt(text), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

struct KindRow {
    EntryKind kind;
    const char *text;
    int command;
};
// The one place that ties a kind to its text and command; the four lookups below search it, so a
// new kind needs a row here.
constexpr KindRow kKinds[] = {
    {EntryKind::AddQSO, "AddQSO", kAddQso},
    {EntryKind::DeleteQSO, "DeleteQSO", kDeleteQso},
    {EntryKind::EditQSO, "EditQSO", kEditQso},
    {EntryKind::AddNote, "AddNote", kAddNote},
};

} // namespace

std::optional<EntryKind> KindOfText(const QString &entry) {
    // Case is ignored when reading, while KindText writes the spelling of the table.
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
    // A kind without a row gives 0, where KindOfCommand answers an unknown command with nullopt.
    return 0;
}

std::optional<EntryKind> KindOfCommand(int command) {
    for (const KindRow &k : kKinds)
        if (k.command == command)
            return k.kind;
    return std::nullopt;
}

namespace {

const QString kStampTag = QChar(27) + QStringLiteral("L1");

// The stamp part at the end of a text (after its last code 2), when there is one.
qsizetype StampAt(const QString &text) {
    const qsizetype last = text.lastIndexOf(kPartSep);
    // Only the last part is looked at, so a value that holds separators of its own is not cut at
    // one of them. The index is that of the separator, which belongs to neither half.
    return last >= 0 && QStringView(text).mid(last + 1).startsWith(kStampTag) ? last : -1;
}

void AddStamp(QStringList &f, const LanMarks::Stamp &s) {
    f << QString::number(s.clock) << s.station;
}

LanMarks::Stamp StampOf(const QStringList &f, int at) {
    // A clock that is missing or no number reads as 0.
    return {f.value(at).toLongLong(), f.value(at + 1)};
}

} // namespace

QString StampText(const ChangeStamp &s) {
    // Positions as ParseStamp reads them: uid 0, four clock and station pairs at 1 to 8, number 9,
    // the four runs at 10 to 13, first 14, run 15. The runs stand apart from their pairs, so
    // adding one to AddStamp would shift everything after it.
    QStringList f{s.uid};
    AddStamp(f, s.stamp);
    AddStamp(f, s.base);
    AddStamp(f, s.note);
    AddStamp(f, s.noteBase);
    f << QString::number(s.number) << s.stamp.run << s.base.run << s.note.run << s.noteBase.run
      << QString::number(s.first) << s.run;
    // Being optional, the maker has to stay the last field; left out, it reads back as empty.
    if (!s.maker.isEmpty())
        f << s.maker;
    return kStampTag + kFieldSep + logging::JoinFields(f);
}

std::optional<ChangeStamp> ParseStamp(const QString &text) {
    if (!text.startsWith(kStampTag + kFieldSep))
        return std::nullopt;
    const QStringList f = logging::SplitFields(text.mid(kStampTag.size() + 1));
    ChangeStamp s;
    s.uid = f.value(0);
    // The uid is the one field that must not be empty.
    if (s.uid.isEmpty() || s.uid.size() > kMaxField)
        return std::nullopt;
    s.stamp = StampOf(f, 1);
    s.base = StampOf(f, 3);
    s.note = StampOf(f, 5);
    s.noteBase = StampOf(f, 7);
    s.number = f.value(9).toLongLong();
    s.stamp.run = f.value(10);
    s.base.run = f.value(11);
    s.note.run = f.value(12);
    s.noteBase.run = f.value(13);
    s.first = f.value(14).toLongLong();
    s.run = f.value(15);
    s.maker = f.value(16);
    // Both limits are inclusive, and 0 passes, which is also what a missing number reads as. One
    // value out of bounds discards the whole stamp.
    if (s.number < 0 || s.number > LanMarks::kMaxChange || s.first < 0 || s.first > LanMarks::kMaxChange ||
        s.run.size() > kMaxField || s.maker.size() > kMaxField)
        return std::nullopt;
    for (const LanMarks::Stamp *st : {&s.stamp, &s.base, &s.note, &s.noteBase})
        if (!LanMarks::ClockInBounds(st->clock) || st->station.size() > kMaxField ||
            st->run.size() > kMaxField)
            return std::nullopt;
    return s;
}

ChangeStamp StampsOf(const LanMarks::State &s) {
    ChangeStamp c;
    // Only the uid, the four stamps and the maker come from the state; number, first and run keep
    // their defaults.
    c.uid = s.uid;
    c.stamp = s.stamp;
    c.base = s.base;
    c.note = s.noteStamp;
    c.noteBase = s.noteBase;
    c.maker = s.Maker();
    return c;
}

QString WithStamp(const QString &value, const ChangeStamp &s) {
    return value + kPartSep + StampText(s);
}

StoredEntry SplitStored(const QString &stored) {
    const qsizetype at = StampAt(stored);
    if (at < 0)
        return {stored, {}};
    return {stored.left(at), stored.mid(at + 1)};
}

QString BuildQueueMessage(qint64 id, const QString &value, int pending) {
    // The stamp sits at the end of the stored text but must also be last in the message, so it is
    // taken off and put back behind the pending count.
    const StoredEntry e = SplitStored(value);
    QString out = QString::number(id) + kPartSep + e.value + kPartSep + QString::number(pending);
    if (!e.stamp.isEmpty())
        out += kPartSep + e.stamp;
    return out;
}

QueueMessage ParseQueueMessage(const QString &text) {
    QueueMessage m;
    // The stamp goes first; otherwise the search for the last separator would find the stamp's and
    // not the one before the pending count.
    const StoredEntry split = SplitStored(text);
    m.stamp = split.stamp;
    const QString &payload = split.value;
    // The first separator ends the id and the last one starts the count, so the value between may
    // hold separators itself. Writing | for the separator, "7|A|B|3" gives id 7, value "A|B" and
    // pending 3.
    const qsizetype first = payload.indexOf(kPartSep);
    if (first < 0) {
        m.id = payload;
        return m;
    }
    m.id = payload.left(first);
    const qsizetype last = payload.lastIndexOf(kPartSep);
    // A single separator means id and value with no count; pending keeps its default.
    if (last == first) {
        m.value = payload.mid(first + 1);
        return m;
    }
    m.value = payload.mid(first + 1, last - first - 1);
    m.pending = IntOf(payload.mid(last + 1));
    return m;
}

QString LaterAnswer(const QString &id, qint64 clock) {
    return id + QChar(1) + QString::number(clock);
}

std::optional<Later> ParseLater(const QString &text) {
    const QStringList parts = text.split(QChar(1));
    bool ok = false;
    const qint64 clock = parts.value(1).toLongLong(&ok);
    // The part count is tested before parts[0] is used, and toLongLong's ok turns down a clock
    // that is no number, which would otherwise pass as 0.
    if (parts.size() != 2 || !ok || !LanMarks::ClockInBounds(clock) || parts[0].isEmpty() ||
        parts[0].size() > 19)
        return std::nullopt;
    return Later{parts[0], clock};
}

bool IsEndMark(const QString &payload) {
    return payload.compare(kEndMark, Qt::CaseInsensitive) == 0;
}

QString StationLog(const QString &station, const QString &log) {
    return logging::JoinFields({station, log});
}

// Reads by length: each further field is optional, and the number of fields also tells the
// partner's format. Fields 0 to 3 are station, log, count and held numbers, 4 to 7 the clock, run,
// its first number and the runs before, 8 the mark for passing on, and from 9 the partners.
StationAndLog ParseStationLog(const QString &payload) {
    const QStringList f = logging::SplitFields(payload);
    StationAndLog out;
    out.station = f.value(0);
    out.log = f.value(1);
    bool ok = false;
    const qint64 changes = f.value(2).toLongLong(&ok);
    if (f.size() > 2 && ok)
        out.changes = changes;
    if (f.size() <= 2)
        out.format = PeerFormat::NoStamps;
    if (f.size() > 3) {
        out.held = LanMarks::Numbers::Read(f[3]);
        bool bare = false;
        const qint64 highest = f[3].toLongLong(&bare);
        // A bare number is the highest held, not a single one: "5" is read as the range 1-5, and
        // "0" as holding none.
        if (bare && highest >= 0 && highest <= LanMarks::kMaxChange) {
            out.format = PeerFormat::HighestHeld;
            out.bare = highest;
            out.held = LanMarks::Numbers::Read(highest > 0 ? QStringLiteral("1-%1").arg(highest) : QString());
        }
    }
    bool clockOk = true, firstOk = true;
    if (f.size() > 4)
        out.clock = f[4].toLongLong(&clockOk);
    out.run = f.value(5);
    if (f.size() > 6)
        out.first = f[6].toLongLong(&firstOk);
    out.runsBefore = f.value(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
    out.takesPassedOn = f.value(8) == kPassesOn;
    if (f.size() > 9) {
        bool countOk = false;
        const int count = f[9].toInt(&countOk);
        // Names are taken only when all the announced ones are there; a count of 3 followed by two
        // names leaves partners unset.
        if (countOk && count >= 0 && count <= kMostPartnersSaid && f.size() >= 10 + count)
            out.partners = f.mid(10, count);
    }
    const bool runsOk = out.runsBefore.size() <= LanMarks::kMaxRunsBefore &&
                        std::all_of(out.runsBefore.begin(), out.runsBefore.end(), LanMarks::IsRunId);
    // A count, range or clock no log holds: the answer's numbers say nothing.
    if ((out.changes && (*out.changes < 0 || *out.changes > LanMarks::kMaxChange)) ||
        (f.size() > 3 && !out.held) || !clockOk || (out.clock && !LanMarks::ClockInBounds(*out.clock)) ||
        !firstOk || out.first < 0 || out.first > LanMarks::kMaxChange || out.run.size() > kMaxField ||
        !runsOk) {
        // Starting from an empty answer drops every number read so far, so that no half of a bad
        // answer is used; outOfBounds tells the caller why they are missing.
        StationAndLog none;
        none.station = out.station;
        none.log = out.log;
        none.format = out.format;
        none.takesPassedOn = out.takesPassedOn;
        none.outOfBounds = true;
        out = none;
    }
    return out;
}

QString PairingAnswer(const QString &station, const QString &log, qint64 changes,
                      const std::optional<LanMarks::Numbers> &held, const RunState &state,
                      const std::optional<QStringList> &partners) {
    QStringList f{station, log, QString::number(changes)};
    if (held) {
        QString text = held->Text();
        // A single held number 5 goes out as "5-5", because ParseStationLog would take "5" for
        // 1-5. An empty text stays empty.
        if (!text.isEmpty() && !text.contains(QLatin1Char('-')) && !text.contains(QLatin1Char(',')))
            text += QLatin1Char('-') + text; // never one bare number: that is a build before ranges
        f << text;
    }
    // These fields are found by position, so they can follow only when the held numbers were
    // written; without them the clock would land in field 3.
    if (held && !state.run.isEmpty()) {
        f << QString::number(state.clock) << state.run << QString::number(state.first)
          << state.before.join(QLatin1Char(',')) << kPassesOn;
        // The count goes in front of the names so that the reader can tell a cut list. A list over
        // the limit is left out whole, not shortened.
        if (partners && partners->size() <= kMostPartnersSaid)
            f << QString::number(partners->size()) << *partners;
    }
    return logging::JoinFields(f);
}

bool IsRefusal(const QString &payload) {
    return payload.startsWith(QLatin1String("???"));
}

QString NoOpenLogAnswer() {
    return QStringLiteral("???") + kFieldSep + QStringLiteral("No open log");
}

QString OpStation(const QString &op, const QString &station) {
    // An operator "a@b" at station "RUN" becomes "a_b@RUN", so the text after the first @ is the
    // station.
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
    // The frequency is shown when it reads as a number other than 0, else the band: "40m*7012*CW"
    // gives 7012 and CW, "40m*0*CW" gives 40m and CW.
    return {fw::Val(qrg) != 0 ? qrg : band, payload.section(QLatin1Char('*'), 2, 2)};
}

QString DlCell(int pending) {
    // The limits of the two cells differ: a pending count of 1 shows X here and 1 in UlCell.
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
    // Fields 14 to 17 are read only for a contest with an exchange; for others they are ignored
    // even if sent.
    if (ContestCaps(contestIdx).exchange) {
        q.NumTX = f.value(14);
        q.NumRX = f.value(15);
        q.WPXPrefix = f.value(16);
        q.CallArea = f.value(17);
    }
    DBModul::ToStored(q); // as every station stores it
    return q;
}

QsoKey ParseQsoKey(const QString &text) {
    const QStringList f = logging::SplitFields(text);
    QsoKey k{f.value(0), f.value(1), f.value(2), std::nullopt};
    // A key of three fields leaves the mode unset, while a fourth that is empty sets it to an
    // empty text; the two stay distinct.
    if (f.size() > 3)
        k.mode = f.value(3);
    return k;
}

std::optional<EditEntry> ParseEditEntry(const QString &value) {
    const QStringList parts = logging::SplitValue(value);
    // Exactly two parts are wanted, the old key and the new values, so a missing or extra
    // separator makes the entry unreadable.
    if (parts.size() != 2)
        return std::nullopt;
    QStringList values = logging::SplitFields(parts[1]);
    for (QString &v : values)
        v = DBModul::StoredText(v); // as every station stores them
    return EditEntry{ParseQsoKey(parts[0]), values};
}

std::optional<NoteEntry> ParseNoteEntry(const QString &value) {
    const QStringList parts = logging::SplitValue(value);
    if (parts.size() != 2)
        return std::nullopt;
    // Unescaped before StoredText, so that the text is brought to its stored form as the
    // operator's note and not as its escaped one.
    return NoteEntry{ParseQsoKey(parts[0]), DBModul::StoredText(logging::UnescapeField(parts[1]), true)};
}

namespace {

QString DateTimeProblem(const QString &t) {
    if (!IsDateTimeText(t))
        return QStringLiteral("the time is not a date and time");
    return {};
}

QString CallProblem(const QString &call) {
    if (call.isEmpty() || call.size() > kMaxCall)
        return QStringLiteral("the call is empty or longer than %1 characters").arg(kMaxCall);
    bool letter = false;
    for (const QChar c : call) {
        // Only ASCII letters, digits and the slash pass: "AB1C/P" is accepted, while "123" fails
        // below for want of a letter.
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
    // An empty report passes, since there is no character to object to; "-15" passes for its minus
    // sign.
    for (const QChar c : report)
        if (!c.isDigit() && c != QLatin1Char('-'))
            return QStringLiteral("a report is not a number");
    return {};
}

// The order of the list decides which reason is reported. All the checks have run by then, so each
// must cope with input that an earlier one objects to.
QString First(std::initializer_list<QString> problems) {
    for (const QString &p : problems)
        if (!p.isEmpty())
            return p;
    return {};
}

QString FieldsProblem(std::initializer_list<std::pair<const QString *, int>> fields) {
    for (const auto &[text, max] : fields)
        if (text->size() > max)
            return QStringLiteral("a field is too long");
    return {};
}

} // namespace

QString RecordProblem(const QSO &q) {
    return First({DateTimeProblem(q.DateTime), CallProblem(q.Callsign)});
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
    // Part numbers count from 1, and a part past the end reads as empty. An edit with fewer than
    // two values therefore fails on its empty call at the latest, while missing reports pass.
    const auto at = [&](int part) -> const QString * { return part <= v.size() ? &v[part - 1] : &none; };
    return First({KeyProblem(e.old), DateTimeProblem(*at(1)), CallProblem(*at(2)), ReportProblem(*at(5)),
                  ReportProblem(*at(6)),
                  v.size() > 16 ? QStringLiteral("an edit with more values than a QSO has") : QString()});
}

QString NoteProblem(const NoteEntry &n) {
    const std::optional<tarvik::QsoFault> note = tarvik::CheckNote(n.note);
    return First({KeyProblem(n.key), note ? note->reason : QString()});
}

QString DescribeEntry(EntryKind kind, const QString &stored) {
    const QString value = SplitStored(stored).value;
    QsoKey k;
    switch (kind) {
    case EntryKind::AddQSO: {
        // Contest 0 will do, because the four fields used here come before those that depend on
        // the contest.
        const QSO q = ParseQsoRecord(value, 0);
        k = {q.DateTime, q.Callsign, q.Band, q.Mode};
        break;
    }
    case EntryKind::DeleteQSO:
        k = ParseQsoKey(value);
        break;
    case EntryKind::EditQSO:
        // An entry that cannot be parsed leaves the key empty, so the text still names the kind,
        // followed by blanks.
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
