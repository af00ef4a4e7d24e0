/*
 * Turns the bytes of an ADIF log into records and a record into a checked contact. Parse splits
 * the file into lists of raw fields; GetADIFQSO then looks fields up with Find, decodes them with
 * Text and Number, and reports the first reason that makes a record unusable. Values stay bytes
 * until then, because the lengths in the file count bytes and not characters.
 */
#include "landlist/core/Adif.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QDate>
#include <QStringDecoder>
#include <QTime>

#include <limits>

namespace landlist::ADIF {

namespace {

// Leading decimal digits of a length field; 0 without any.
qint64 Length(const QByteArray &text) {
    qint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap of 2^40 keeps n * 10 + 9 far inside 64 bits however many digits follow; Parse
        // cuts the result down to the bytes that are left.
        n = std::min<qint64>(n * 10 + (c - '0'), qint64(1) << 40);
    }
    return n;
}

// Leading number of a value; 0 without one or outside the 32-bit range.
qint32 Number(const QByteArray &value) {
    const qint64 v = fw::ValInt(Text(value).trimmed());
    // A plain cast would wrap: 4294967297 would turn into 1 and pass for a real number.
    return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max() ? 0 : qint32(v);
}

} // namespace

std::vector<Record> Parse(const QByteArray &bytes) {
    std::vector<Record> records;
    Record current;
    const qint64 size = bytes.size();
    qint64 pos = 0;
    while (pos < size) {
        const qint64 open = bytes.indexOf('<', pos);
        if (open < 0)
            break;
        const qint64 close = bytes.indexOf('>', open + 1);
        if (close < 0)
            break;
        const QByteArray tag = bytes.mid(open + 1, close - open - 1);
        if (tag.contains('<')) { // a stray "<" in free text: the tag starts at the next one
            // In "<a <call:4>" the tag reads "a <call:4" with its "<" at index 2, so pos becomes
            // 3, where the real tag opens.
            pos = open + 1 + tag.indexOf('<');
            continue;
        }
        const qint64 colon = tag.indexOf(':');
        const QByteArray name = tag.left(colon < 0 ? tag.size() : colon).trimmed().toLower();
        pos = close + 1;
        if (colon < 0) {
            if (name == "eor") {
                // Two "<eor>" in a row give an empty record, which GetADIFQSO reports as NoDate.
                records.push_back(std::move(current));
                // A moved-from vector has no guaranteed content, so it is cleared before the next
                // record.
                current.clear();
            } else if (name == "eoh") {
                current.clear(); // header fields are no contact data
            }
            continue; // any other bare "<...>" is free text
        }
        QByteArray lengthText = tag.mid(colon + 1);
        if (const qint64 type = lengthText.indexOf(':'); type >= 0)
            lengthText.truncate(type);
        // In a file that breaks off, the last value is shortened to what is there and pos ends
        // exactly at size.
        const qint64 length = std::min(Length(lengthText.trimmed()), size - pos);
        // A field without a name, as in "<:3>abc", is dropped, but its bytes are still skipped
        // below.
        if (!name.isEmpty())
            current.push_back({name, bytes.mid(pos, length)});
        pos += length;
    }
    return records;
}

// The pointer leads into the record and is valid only while the record lives unchanged.
const QByteArray *Find(const Record &record, const char *name) {
    for (const Field &f : record)
        if (f.name == name)
            return &f.value;
    return nullptr;
}

QString Text(const QByteArray &value) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() must be asked after
    // this line.
    const QString text = utf8.decode(value);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(value);
}

QSO GetADIFQSO(const Record &record, Skip *skip) {
    auto fail = [&](QSO &q, Skip why) {
        q.id = -1;
        if (skip)
            *skip = why;
        return q;
    };
    if (skip)
        *skip = Skip::None;
    QSO q;

    const QByteArray *date = Find(record, "qso_date");
    if (!date)
        return fail(q, Skip::NoDate);
    const QByteArray d = date->left(8);
    // toInt() also accepts a sign, so without the digit test "2024+1+5" would pass as a date.
    bool digits = d.size() == 8;
    for (char c : d)
        digits = digits && c >= '0' && c <= '9';
    const QDate day = digits ? QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt()) : QDate();
    if (!day.isValid())
        return fail(q, Skip::BadDate);
    q.DateTime = day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                 QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));

    const QByteArray *call = Find(record, "call");
    if (call)
        q.Callsign = Text(*call).trimmed().toUpper();
    if (q.Callsign.isEmpty())
        return fail(q, Skip::NoCall);

    // This assignment replaces the whole Country, so it must come before the zone and continent
    // overrides below.
    if (const QByteArray *v = Find(record, "dxcc"))
        q.dxcc = DXCC::ADIFtoCountry(Number(*v));
    if (const QByteArray *v = Find(record, "cqz"))
        q.dxcc.Zone = Number(*v);
    if (const QByteArray *v = Find(record, "ituz"))
        q.dxcc.ITU = Number(*v);
    if (const QByteArray *v = Find(record, "cont"))
        q.dxcc.Cnt = Text(*v);
    return q;
}

} // namespace landlist::ADIF
