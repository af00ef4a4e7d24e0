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
#include <QTime>

#include <cstdio>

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

// Where an end marker in a value ends a record the value's length ran past: the first marker
// that only blanks follow to the value's end, or blanks and a field with a length (the next
// record's first field); -1 for none. A value may hold "<eor>" in its text otherwise.
qsizetype SwallowedMarker(QByteArrayView value) {
    for (qsizetype eor = EndMarker(value); eor >= 0; eor = EndMarker(value, eor + 1)) {
        qsizetype p = eor + 5;
        while (p < value.size() &&
               (value[p] == ' ' || value[p] == '\r' || value[p] == '\n' || value[p] == '\t'))
            ++p;
        if (p == value.size())
            return eor;
        if (value[p] != '<')
            continue;
        qsizetype q = p + 1;
        while (q < value.size() && NameChar(value[q]))
            ++q;
        if (q > p + 1 && q + 1 < value.size() && value[q] == ':' && value[q + 1] >= '0' &&
            value[q + 1] <= '9')
            return eor;
    }
    return -1;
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
    rec.resume = -1;
    rec.truncated = false;
    const qsizetype n = bytes_.size();
    const char *b = bytes_.constData();
    while (pos_ < n) {
        const qsizetype lt = bytes_.indexOf('<', pos_);
        if (lt < 0) {
            pos_ = n;
            break;
        }
        // The tag's name, then ">" or ":" length [":" type] ">".
        qsizetype p = lt + 1;
        while (p < n && NameChar(b[p]))
            ++p;
        if (p == lt + 1 || p >= n || (b[p] != '>' && b[p] != ':')) {
            pos_ = lt + 1; // a "<" that starts no tag (free header text)
            continue;
        }
        const QByteArray name = LowerName(b + lt + 1, p - lt - 1);
        qint64 length = 0;
        if (b[p] == ':') {
            ++p;
            const qsizetype digits = p;
            while (p < n && b[p] >= '0' && b[p] <= '9' && p - digits < 12)
                length = length * 10 + (b[p++] - '0');
            if (p == digits) {
                pos_ = lt + 1;
                continue;
            }
            while (p < n && b[p] != '>' && b[p] != '<')
                ++p;
            if (p >= n || b[p] != '>') {
                pos_ = lt + 1;
                continue;
            }
        }
        const qsizetype valueStart = p + 1;
        if (name == "eoh") { // what came before was the header
            rec.fields.clear();
            pos_ = valueStart;
            continue;
        }
        if (name == "eor") {
            pos_ = valueStart;
            return true;
        }
        if (valueStart + length > n) {
            // The length runs past the file's end: where an end marker follows, the record is
            // broken there and the file goes on after it; else the file ends inside the record.
            const qsizetype eor = EndMarker(QByteArrayView(b + valueStart, n - valueStart));
            if (rec.resume < 0 && eor >= 0)
                rec.resume = valueStart + eor + 5;
            rec.truncated = rec.resume < 0;
            pos_ = n;
            return true;
        }
        // The value as it stands in the file (not copied).
        const QByteArray value = QByteArray::fromRawData(b + valueStart, static_cast<qsizetype>(length));
        if (rec.resume < 0) {
            const qsizetype eor = SwallowedMarker(value);
            if (eor >= 0)
                rec.resume = valueStart + eor + 5;
        }
        rec.fields.emplace_back(name, value);
        pos_ = valueStart + static_cast<qsizetype>(length);
    }
    if (rec.fields.empty())
        return false;
    rec.truncated = true; // fields without an end marker
    return true;
}

bool AdifScanner::Resume(const AdifRecordFields &record) {
    if (record.resume < 0)
        return false;
    pos_ = record.resume;
    return true;
}

QString RefusalText(AdifRefusal r, const QString &detail) {
    switch (r) {
    case AdifRefusal::None:
        return QString();
    case AdifRefusal::Broken:
        return QStringLiteral("a field length runs into the next record");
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
    const QString typed = DBModul::StoredText(Text(rec.Find("srx_string")));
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
        return;
    }
    // What the other station sent, as the entry line reads it when typed: a report before the
    // exchange to the report, a part of the call to the call.
    const ExchangeRead read = ReadReceived(form, typed, PhoneMode(q.Mode));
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
