#include "tarvik/logio/AdifReader.h"

#include "tarvik/logio/AdifModes.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/StoredValues.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tarvik::logio {

namespace {

bool NameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool Digits(const QByteArray &s, qsizetype n) {
    if (s.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

QString Text(const QByteArray *v) {
    return v ? QString::fromUtf8(*v) : QString();
}

int Number(const QByteArray *v) {
    if (!v)
        return 0;
    if (!v->isEmpty() && v->size() <= 9 && Digits(*v, v->size())) { // the usual plain number
        int n = 0;
        for (char c : *v)
            n = n * 10 + (c - '0');
        return n;
    }
    return static_cast<int>(fw::ValInt(QString::fromUtf8(*v).trimmed()));
}

// A value of the file as a report line quotes it: its first 24 characters (the report shows
// them on one line).
QString Shown(const QString &value) {
    constexpr int kShown = 24;
    if (value.size() <= kShown)
        return value;
    const int cut = value.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
    return value.left(cut) + QChar(0x2026);
}

bool CallText(const QString &call) {
    if (call.isEmpty())
        return false;
    for (QChar c : call)
        if (!c.isLetterOrNumber() && c != QLatin1Char('/'))
            return false;
    return true;
}

// A tag name in lower case; not copied when it is lower case already.
QByteArray LowerName(const char *name, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            return QByteArray(name, size).toLower();
    return QByteArray::fromRawData(name, size);
}

// Where "<eor>" (letter case ignored) begins in a value, from `from` on; -1 when it holds none.
qsizetype EndMarker(QByteArrayView value, qsizetype from = 0) {
    for (qsizetype at = value.indexOf('<', from); at >= 0 && at + 5 <= value.size();
         at = value.indexOf('<', at + 1)) {
        const char *p = value.data() + at;
        if ((p[1] | 0x20) == 'e' && (p[2] | 0x20) == 'o' && (p[3] | 0x20) == 'r' && p[4] == '>')
            return at;
    }
    return -1;
}

// A tag of the file: "<" name ">" or "<" name ":" length [":" type] ">".
struct Tag {
    qsizetype name = 0, nameSize = 0; // where its name stands
    bool sized = false;               // it has a length
    qint64 length = 0;
    qsizetype end = 0; // just after its ">"
};

// The tag that begins at the "<" at `lt`; none when the bytes there are no tag.
std::optional<Tag> TagAt(QByteArrayView b, qsizetype lt) {
    const qsizetype n = b.size();
    qsizetype p = lt + 1;
    while (p < n && NameChar(b[p]))
        ++p;
    if (p == lt + 1 || p >= n || (b[p] != '>' && b[p] != ':'))
        return std::nullopt;
    Tag t;
    t.name = lt + 1;
    t.nameSize = p - lt - 1;
    if (b[p] == ':') {
        ++p;
        const qsizetype digits = p;
        while (p < n && b[p] >= '0' && b[p] <= '9' && p - digits < 12)
            t.length = t.length * 10 + (b[p++] - '0');
        if (p == digits)
            return std::nullopt;
        while (p < n && b[p] != '>' && b[p] != '<')
            ++p;
        if (p >= n || b[p] != '>')
            return std::nullopt;
        t.sized = true;
    }
    t.end = p + 1;
    return t;
}

bool IsEndTag(QByteArrayView b, const Tag &t) {
    return t.nameSize == 3 && (b[t.name] | 0x20) == 'e' && (b[t.name + 1] | 0x20) == 'o' &&
           (b[t.name + 2] | 0x20) == 'r';
}

using Fields = std::vector<std::pair<QByteArray, QByteArray>>;

// The names of the fields a record holds so far, looked up in constant time: taken from its
// fields as they are asked for, so that a record of any number of fields costs each once.
class HeldNames {
public:
    explicit HeldNames(const Fields &fields) : fields_(fields) {}
    bool Holds(const QByteArray &name) {
        for (; indexed_ < fields_.size(); ++indexed_)
            names_.insert(fields_[indexed_].first);
        return names_.contains(name);
    }
    void Clear() {
        names_.clear();
        indexed_ = 0;
    }

private:
    const Fields &fields_;
    QSet<QByteArray> names_;
    size_t indexed_ = 0;
};

// How far the look-ahead after a marker goes (a record's fields are a few dozen, the text
// between them a line end), and how many end markers of one value it looks after: the reading
// stays linear in the file, whatever it holds.
constexpr int kLookTags = 64;
constexpr qsizetype kLookGap = 4096;
constexpr int kLookMarkers = 8;

// Whether the file from `from` on (just after a marker inside a value) holds a field the
// record holds already before the next end marker (no record holds a field twice), or the file
// ends: `holds` tells the names of the record. Looked at over the next few tags only.
template <class Holds> bool RepeatsAField(QByteArrayView b, qsizetype from, Holds holds) {
    qsizetype p = from;
    QByteArray name; // each tag's name in lower case, in the same bytes
    for (int tags = 0; tags < kLookTags; ++tags) {
        const QByteArrayView gap = b.sliced(p, std::min(kLookGap, b.size() - p));
        const qsizetype at = gap.indexOf('<');
        if (at < 0)
            return p + gap.size() == b.size(); // the file's end, or too far to tell
        const qsizetype lt = p + at;
        const std::optional<Tag> t = TagAt(b, lt);
        if (!t) {
            p = lt + 1;
            continue;
        }
        name.resize(t->nameSize);
        for (qsizetype i = 0; i < t->nameSize; ++i) {
            const char c = b[t->name + i];
            name[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        if (name == "eor" || name == "eoh")
            return false;
        if (holds(name))
            return true;
        if (t->length > b.size() - t->end)
            return true;
        p = t->end + static_cast<qsizetype>(t->length);
    }
    return false;
}

// The fields a value [from, to) holds as text right before an end marker of its own: tags with
// their lengths one after the other, each value within the value, as the last fields of a
// record are when a length ran over them. Their names, and where the first such marker stands
// (-1: none).
struct FieldsInValue {
    qsizetype marker = -1;
    QSet<QByteArray> names;
};

FieldsInValue FieldsBeforeMarker(QByteArrayView b, qsizetype from, qsizetype to) {
    const QByteArrayView value = b.sliced(from, to - from);
    FieldsInValue out;
    for (qsizetype at = value.indexOf('<'); at >= 0;) {
        const qsizetype lt = from + at;
        const std::optional<Tag> t = TagAt(b, lt);
        qsizetype next = lt + 1; // where the next tag is looked for
        if (t && IsEndTag(b, *t) && !out.names.isEmpty()) {
            out.marker = lt;
            return out;
        }
        if (t && t->sized && !IsEndTag(b, *t) && t->length <= to - t->end) {
            out.names.insert(LowerName(b.data() + t->name, t->nameSize));
            next = t->end + static_cast<qsizetype>(t->length);
        } else {
            out.names.clear();
        }
        at = value.indexOf('<', next - from);
    }
    out.names.clear();
    return out;
}

// Whether the file from `from` on (just after a marker inside a value that ends at `to`) is a
// whole record's worth of fields, whatever they are: tags with their lengths one after the
// other (nothing but text without "<" between them) up to an end marker at or after `to`, the
// first of them before `to`, so that the value would have to hold a field of its own as text.
// Looked at over the next few tags only.
bool WholeRecordFollows(QByteArrayView b, qsizetype from, qsizetype to) {
    qsizetype p = from;
    int fields = 0; // of the record now looked at
    for (int tags = 0; tags < kLookTags; ++tags) {
        const QByteArrayView gap = b.sliced(p, std::min(kLookGap, b.size() - p));
        const qsizetype at = gap.indexOf('<');
        if (at < 0)
            return false;
        const qsizetype lt = p + at;
        const std::optional<Tag> t = TagAt(b, lt);
        if (!t)
            return false;
        if (IsEndTag(b, *t)) {
            if (fields == 0)
                return false;
            if (lt >= to)
                return true;
            fields = 0; // a record the value would hold whole: the next is looked at too
            p = t->end;
            continue;
        }
        if (!t->sized || t->length > b.size() - t->end || (tags == 0 && lt >= to))
            return false;
        ++fields;
        p = t->end + static_cast<qsizetype>(t->length);
    }
    return false;
}

// The end marker a value [from, to) ran past: the first one in it that another record follows,
// or the first one at all when the value also ends inside a tag (`cut`). Another record follows
// where a field comes that the record holds already (also one the value holds as text right
// before the marker: the record's own fields that the length ran over), or a whole record.
// Just after the marker; -1 when the value holds none (it may hold "<eor>" in its text).
qsizetype MarkerInValue(QByteArrayView b, qsizetype from, qsizetype to, bool cut, HeldNames &held) {
    const QByteArrayView value = b.sliced(from, to - from);
    std::optional<FieldsInValue> inValue; // once a marker is found
    int tried = 0;
    for (qsizetype eor = EndMarker(value); eor >= 0 && tried < kLookMarkers;
         eor = EndMarker(value, eor + 1), ++tried) {
        const qsizetype after = from + eor + 5;
        if (cut)
            return after;
        if (!inValue)
            inValue = FieldsBeforeMarker(b, from, to);
        const bool afterFields = inValue->marker == from + eor;
        const auto holds = [&](const QByteArray &name) {
            return held.Holds(name) || (afterFields && inValue->names.contains(name));
        };
        if (RepeatsAField(b, after, holds) || WholeRecordFollows(b, after, to))
            return after;
    }
    return -1;
}

// A tag that begins inside the value [from, to) and ends after it: the value's length ran into
// the tag after it (the bytes after a value hold no "<" before the next tag). Its "<".
qsizetype CutTag(QByteArrayView b, qsizetype from, qsizetype to) {
    const QByteArrayView value = b.sliced(from, to - from);
    const qsizetype lt = value.lastIndexOf('<');
    if (lt < 0 || value.indexOf('>', lt) >= 0)
        return -1;
    const std::optional<Tag> t = TagAt(b, from + lt);
    return t && t->end > to ? from + lt : -1;
}

} // namespace

const QByteArray *AdifRecordFields::Find(const char *name) const {
    for (const auto &f : fields)
        if (f.first == name)
            return &f.second;
    return nullptr;
}

bool AdifScanner::Next(AdifRecordFields &rec) {
    rec.fields.clear();
    rec.broken = AdifRefusal::None;
    rec.truncated = false;
    const QByteArrayView b(bytes_);
    const qsizetype n = b.size();
    HeldNames held(rec.fields);
    while (pos_ < n) {
        const qsizetype lt = b.indexOf('<', pos_);
        if (lt < 0) {
            pos_ = n;
            break;
        }
        const std::optional<Tag> tag = TagAt(b, lt);
        if (!tag) {
            pos_ = lt + 1; // a "<" that starts no tag (free header text)
            continue;
        }
        const QByteArray name = LowerName(b.data() + tag->name, tag->nameSize);
        const qsizetype valueStart = tag->end;
        if (name == "eoh") { // what came before was the header
            rec.fields.clear();
            held.Clear();
            rec.broken = AdifRefusal::None;
            pos_ = valueStart;
            if (headerEnd_ == 0)
                headerEnd_ = valueStart;
            continue;
        }
        if (name == "eor") {
            pos_ = valueStart;
            return true;
        }
        if (tag->length > n - valueStart) {
            // The length runs past the file's end: where an end marker follows, the record is
            // broken there and the file goes on after it; else the file ends inside the record.
            const qsizetype eor = EndMarker(b.sliced(valueStart));
            if (eor >= 0) {
                rec.broken = AdifRefusal::Broken;
                pos_ = valueStart + eor + 5;
            } else {
                rec.truncated = true;
                pos_ = n;
            }
            return true;
        }
        const qsizetype valueEnd = valueStart + static_cast<qsizetype>(tag->length);
        // The value as it stands in the file (not copied).
        rec.fields.emplace_back(name, QByteArray::fromRawData(b.data() + valueStart, valueEnd - valueStart));
        pos_ = valueEnd;
        // A length that ends inside a tag ran past its value; one that ran past an end marker
        // followed by another record ran past the record: the file goes on after that marker.
        const qsizetype cut = CutTag(b, valueStart, valueEnd);
        if (const qsizetype marker = MarkerInValue(b, valueStart, valueEnd, cut >= 0, held); marker >= 0) {
            rec.broken = AdifRefusal::Broken;
            pos_ = marker;
            return true;
        }
        if (cut >= 0) {
            rec.broken = IsEndTag(b, *TagAt(b, cut)) ? AdifRefusal::Broken : AdifRefusal::BrokenField;
            pos_ = cut; // the record goes on with that tag
        }
    }
    if (rec.fields.empty())
        return false;
    rec.truncated = true; // fields without an end marker
    return true;
}

QString RefusalText(AdifRefusal r, const QString &detail) {
    switch (r) {
    case AdifRefusal::None:
        return QString();
    case AdifRefusal::Broken:
        return QStringLiteral("a field length runs into the next record");
    case AdifRefusal::BrokenField:
        return QStringLiteral("a field length runs into the next field");
    case AdifRefusal::Truncated:
        return QStringLiteral("the record is not complete");
    case AdifRefusal::NoDate:
        return QStringLiteral("no valid date");
    case AdifRefusal::NoTime:
        return QStringLiteral("no valid time");
    case AdifRefusal::NoCall:
        return QStringLiteral("no valid call");
    case AdifRefusal::NoMode:
        return QStringLiteral("no mode");
    case AdifRefusal::UnknownMode:
        return QStringLiteral("unknown mode ") + detail;
    case AdifRefusal::NoBand:
        return QStringLiteral("no band of the log");
    }
    return QString();
}

AdifQso ReadAdifRecord(const AdifRecordFields &rec) {
    AdifQso out;
    QSO &q = out.qso;
    q.trcvr = QStringLiteral("Import");
    auto refuse = [&](AdifRefusal r) {
        out.refusal = r;
        out.qso.id = -1;
        return out;
    };
    if (rec.broken != AdifRefusal::None)
        return refuse(rec.broken);
    if (rec.truncated)
        return refuse(AdifRefusal::Truncated);

    const QByteArray *date = rec.Find("qso_date");
    if (!date || date->size() != 8 || !Digits(*date, 8))
        return refuse(AdifRefusal::NoDate);
    auto number = [](const QByteArray &v, int from, int n) {
        int x = 0;
        for (int i = from; i < from + n; ++i)
            x = x * 10 + (v[i] - '0');
        return x;
    };
    const QDate day(number(*date, 0, 4), number(*date, 4, 2), number(*date, 6, 2));
    if (!day.isValid())
        return refuse(AdifRefusal::NoDate);
    const QByteArray *timeOn = rec.Find("time_on");
    const QByteArray *time = timeOn ? timeOn : rec.Find("time_off");
    if (!time || !(time->size() == 4 || time->size() == 6) || !Digits(*time, time->size()))
        return refuse(AdifRefusal::NoTime);
    const int hour = number(*time, 0, 2), minute = number(*time, 2, 2);
    const int second = time->size() == 6 ? number(*time, 4, 2) : 0;
    if (!QTime::isValid(hour, minute, second))
        return refuse(AdifRefusal::NoTime);
    char text[64]; // room for any int the compiler cannot rule out
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(),
                  hour, minute, second);
    q.DateTime = QString::fromLatin1(text, 19);

    q.Callsign = Text(rec.Find("call")).trimmed().toUpper();
    if (!CallText(q.Callsign))
        return refuse(AdifRefusal::NoCall);

    const QString modeText = Text(rec.Find("mode")), submodeText = Text(rec.Find("submode"));
    const AdifModePair mode = StoredAdifMode(modeText, submodeText);
    if (mode.mode.isEmpty())
        return refuse(AdifRefusal::NoMode);
    if (!KnownAdifMode(modeText, submodeText)) {
        const QString sub = submodeText.trimmed();
        out.detail = Shown(modeText.trimmed() + (sub.isEmpty() ? QString() : QStringLiteral("/") + sub));
        return refuse(AdifRefusal::UnknownMode);
    }
    q.Mode = mode.mode;
    out.submode = mode.submode;

    // Band: the record's band word when the log has it, else the band of the frequency.
    const QString bandWord = Text(rec.Find("band")).trimmed();
    if (DXCC::mBandtox(bandWord) > 0)
        q.Band = bandWord.toLower();
    double kHz = 0;
    if (const QByteArray *freq = rec.Find("freq")) {
        kHz = fw::Val(QString::fromUtf8(*freq).trimmed()) * 1000.0;
        if (kHz == 10000.0)
            kHz = 10100.0;
        else if (kHz == 24000.0)
            kHz = 24900.0;
        if (kHz > 0)
            q.QRGRX = QString::number(kHz, 'f', 3);
    }
    if (q.Band.isEmpty()) {
        const int index = kHz > 0 ? DXCC::QRGtoxBand(kHz) : -1;
        if (index < 1)
            return refuse(AdifRefusal::NoBand);
        q.Band = DXCC::XtoMband(index);
    }

    out.adifNumber = Number(rec.Find("dxcc"));
    // A CQ zone out of range is none: the call's is taken.
    if (const QByteArray *cqz = rec.Find("cqz");
        cqz && Number(cqz) >= 1 && Number(cqz) <= tarvik::kLastCqZone)
        q.cq = Number(cqz);
    const int report = PhoneMode(q.Mode) ? 59 : 599;
    const QByteArray *rcvd = rec.Find("rst_rcvd");
    q.rstRX = rcvd ? Number(rcvd) : report;
    const QByteArray *sent = rec.Find("rst_sent");
    q.rstTX = sent ? Number(sent) : report;
    if (const QByteArray *v = rec.Find("srx_string"))
        q.NumRX = Text(v);
    else if (const QByteArray *v2 = rec.Find("srx"))
        q.NumRX = Text(v2);
    if (const QByteArray *v = rec.Find("stx_string"))
        q.NumTX = Text(v);
    else if (const QByteArray *v2 = rec.Find("stx"))
        q.NumTX = Text(v2);
    q.op = Text(rec.Find("operator"));
    const QByteArray *notes = rec.Find("notes");
    q.note = Text(notes ? notes : rec.Find("comment"));
    return out;
}

namespace {

// The value of the first of a word's ADIF fields the record gives ("|" between their names); a
// locator of eight places as its first six.
QString FieldOfWord(const AdifRecordFields &rec, const WordRule &rule) {
    if (!rule.adif)
        return QString();
    for (const QString &name : QString::fromLatin1(rule.adif).split(QLatin1Char('|'))) {
        QString value = DBModul::StoredText(Text(rec.Find(name.toLatin1().constData())));
        if (value.isEmpty())
            continue;
        if (rule.kind == WordKind::Locator && value.size() == 8)
            value.truncate(6);
        return value;
    }
    return QString();
}

} // namespace

void ReadContestExchange(const AdifRecordFields &rec, const ContestContext &ctx,
                         const DefinitionRules *definition, QSO &q) {
    if (!ctx.Caps().exchange)
        return;
    const ExchangeForm &form = DescriptionOf(ctx, definition).Received(ctx, q.DXCC, q.Mode);
    QString typed = DBModul::StoredText(Text(rec.Find("srx_string")));
    q.NumRX.clear();
    if (typed.isEmpty() && form.count <= 0) {
        // An exchange without rules: the serial the record gives.
        q.NumRX = DBModul::StoredText(Text(rec.Find("srx")));
        return;
    }
    if (typed.isEmpty()) {
        // Without an exchange text: each word from the record's own field of it.
        QStringList words;
        for (int i = 0; i < form.count; ++i)
            if (const QString v = FieldOfWord(rec, form.Word(i)); !v.isEmpty())
                words << v;
        q.NumRX = words.join(QLatin1Char(' '));
        // None of them in a definition: an exchange of digits, which the export writes as SRX,
        // is read as typed (a text "25"). A built-in contest's SRX is its serial alone.
        if (!q.NumRX.isEmpty() || !definition)
            return;
        typed = DBModul::StoredText(Text(rec.Find("srx")));
        if (typed.isEmpty())
            return;
    }
    // What the other station sent: with the record's own report, the text is the exchange (a
    // word it cannot hold that has the report's shape is left out); without one, the text is read
    // as the entry line reads it when typed (a report before the exchange to the report). A part
    // of the call goes to the call.
    const ReportGiven given = rec.Find("rst_rcvd") ? ReportGiven::Apart : ReportGiven::InText;
    const ExchangeRead read = ReadReceived(form, typed, PhoneMode(q.Mode), given);
    if (read.report)
        q.rstRX = read.report->toInt();
    if (!read.callSuffix.isEmpty() && !q.Callsign.endsWith(read.callSuffix))
        q.Callsign += read.callSuffix;
    q.NumRX = read.exchange;
    // A word the text leaves out that a field of the record gives (the locator after a serial).
    QStringList words;
    for (const QString &w : read.exchange.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << w.toUpper();
    PlacedWords placed;
    const int left = LeftOutWord(form, words, ZoneFill{q.cq, q.ITU}, &placed);
    if (left < 0)
        return;
    const QString field = FieldOfWord(rec, form.Word(left));
    if (field.isEmpty())
        return;
    placed.word[static_cast<size_t>(left)] = field;
    QStringList all;
    for (const QString &w : placed.word)
        if (!w.isEmpty())
            all << w;
    q.NumRX = all.join(QLatin1Char(' '));
}

} // namespace tarvik::logio
