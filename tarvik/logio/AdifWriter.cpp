#include "tarvik/logio/AdifWriter.h"

#include "tarvik/logio/AdifModes.h"
#include "tarvik/logio/ByteSink.h"
#include "tarvik/logio/ExportRowsOpen.h"
#include "tarvik/logio/OneLine.h"

#include "tarvik/logdb/LogRow.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <charconv>
#include <cstdio>

namespace tarvik::logio {

using namespace detail;

namespace {

constexpr QByteArrayView kLineEnd("\r\n");

// The UTF-8 texts of one record and the values worked out for it.
struct AdifFields {
    QByteArrayView call, datetime, band, freq, numrx, numtx, locator, op, note;
    QByteArrayView mode, submode; // as written (WrittenAdifMode)
    std::int64_t rsttx = 0, rstrx = 0, cq = 0, itu = 0;
    int adifNumber = 0;
    // The exchange is a serial number where it is all digits (else a zone, a power, a state):
    // SRX and STX then, SRX_STRING and STX_STRING otherwise.
    bool serials = true;
};

// The CQ zone of a QSO of a contest whose exchange is the CQ zone: the received one (1 to 40).
std::int64_t ReceivedCqZone(QByteArrayView numrx) {
    const std::int64_t zone = fw::ValInt(QString::fromUtf8(numrx.data(), numrx.size()).trimmed());
    return zone >= 1 && zone <= 40 ? zone : 0;
}

bool AllDigits(QByteArrayView s) {
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void AppendNumber(ByteSink &out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.Put(buf, r.ptr - buf);
}

// "<name:N>value" with N the value's byte count; the value within its line.
void Append(ByteSink &out, QByteArrayView name, QByteArrayView stored) {
    QByteArray cleaned;
    const QByteArrayView value = OneLineUtf8(stored, cleaned);
    out.Put('<');
    out.Put(name);
    out.Put(':');
    AppendNumber(out, value.size());
    out.Put('>');
    out.Put(value);
}

void AppendSp(ByteSink &out, QByteArrayView name, QByteArrayView value) {
    Append(out, name, value);
    out.Put(' ');
}

void AppendNumberSp(ByteSink &out, QByteArrayView name, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    AppendSp(out, name, QByteArrayView(buf, r.ptr - buf));
}

// The exchange as srx/stx when it is a serial number, else as the string field.
void AppendExchange(ByteSink &out, QByteArrayView number, QByteArrayView string, QByteArrayView value,
                    bool serials) {
    if (!value.isEmpty())
        AppendSp(out, serials && AllDigits(value) ? number : string, value);
}

// The received exchange of a locator contest as ADIF has it: a serial number and a locator
// ("001 JO31AB") go to their own fields, SRX and GRIDSQUARE; a locator alone goes to GRIDSQUARE;
// anything else stays whole for SRX_STRING, with the locator it holds also in GRIDSQUARE.
struct LocatorExchange {
    QByteArray exchange; // SRX where it is all digits, else SRX_STRING (empty: neither)
    QByteArray locator;  // GRIDSQUARE
};

LocatorExchange SplitLocatorExchange(QByteArrayView stored) {
    const QString text = QString::fromUtf8(stored.data(), stored.size());
    const QString locator = DBModul::VhfLocator(text);
    LocatorExchange out{stored.toByteArray(), locator.toUtf8()};
    if (locator.isEmpty())
        return out;
    const QString t = text.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t[digits] >= QLatin1Char('0') && t[digits] <= QLatin1Char('9'))
        ++digits;
    if (t.mid(digits).trimmed().compare(locator, Qt::CaseInsensitive) == 0)
        out.exchange = t.left(digits).toUtf8();
    return out;
}

void AppendRecord(ByteSink &r, const AdifFields &q) {
    AppendSp(r, "call", q.call);
    // The date and time as ADIF's eight and six digits; a part the log's text does not hold as
    // a date and time is left out, and the text goes along in a field of its own to say why.
    const AdifWhen when = AdifDateTime(q.datetime);
    if (!when.date.isEmpty()) {
        r.Put("<qso_date:8:d>");
        r.Put(when.date);
        r.Put(' ');
    }
    if (!when.time.isEmpty()) {
        r.Put("<time_on:6>");
        r.Put(when.time);
        r.Put(' ');
    }
    if (when.date.isEmpty() || when.time.isEmpty())
        AppendSp(r, "app_tarvik_datetime", q.datetime);
    AppendSp(r, "band", q.band);
    if (!q.freq.isEmpty())
        AppendSp(r, "freq", q.freq);
    Append(r, "mode", q.mode);
    if (!q.submode.isEmpty()) {
        r.Put(' ');
        Append(r, "submode", q.submode);
    }
    r.Put(kLineEnd);
    AppendNumberSp(r, "rst_sent", q.rsttx);
    AppendNumberSp(r, "rst_rcvd", q.rstrx);
    if (q.cq > 0)
        AppendNumberSp(r, "cqz", q.cq);
    if (q.itu > 0)
        AppendNumberSp(r, "ituz", q.itu);
    AppendExchange(r, "srx", "srx_string", q.numrx, q.serials);
    AppendExchange(r, "stx", "stx_string", q.numtx, q.serials);
    if (!q.locator.isEmpty())
        AppendSp(r, "gridsquare", q.locator);
    if (!q.op.isEmpty())
        AppendSp(r, "operator", q.op);
    if (!q.note.isEmpty())
        AppendSp(r, "notes", q.note);
    AppendNumberSp(r, "dxcc", q.adifNumber);
    r.Put("  <eor>");
}

// The mode and submode fields of a stored mode and submode, in UTF-8.
struct WrittenMode {
    QByteArray mode, submode;
};

WrittenMode Written(const QString &mode, const QString &submode) {
    const AdifModePair p = WrittenAdifMode(mode, submode);
    return {p.mode.toUtf8(), p.submode.toUtf8()};
}

// A number of exactly n ASCII digits at s[from]; -1 when there is none.
int DigitsAt(QByteArrayView s, qsizetype from, qsizetype n) {
    if (from < 0 || from + n > s.size())
        return -1;
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

} // namespace

AdifWhen AdifDateTime(QByteArrayView text) {
    AdifWhen out;
    const QByteArrayView t = QByteArrayView(text).trimmed();
    const int year = DigitsAt(t, 0, 4), month = DigitsAt(t, 5, 2), day = DigitsAt(t, 8, 2);
    if (year < 1 || month < 0 || day < 0 || t[4] != '-' || t[7] != '-' || !QDate(year, month, day).isValid())
        return out;
    QByteArrayView rest = t.sliced(10);
    // A time after a blank or a T: hours and minutes, seconds where given, then a fraction of a
    // second (left out) and a Z (UTC) at most.
    int hour = -1, minute = -1, second = 0;
    if (rest.size() >= 6 && (rest[0] == ' ' || rest[0] == 'T') && rest[3] == ':') {
        hour = DigitsAt(rest, 1, 2);
        minute = DigitsAt(rest, 4, 2);
        rest = rest.sliced(6);
        if (rest.size() >= 3 && rest[0] == ':') {
            second = DigitsAt(rest, 1, 2);
            rest = rest.sliced(3);
            if (!rest.isEmpty() && rest[0] == '.') {
                qsizetype n = 1;
                while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
                    ++n;
                rest = n > 1 ? rest.sliced(n) : QByteArrayView("?");
            }
        }
        if (rest == "Z")
            rest = {};
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    out.date = QByteArray(buf, 8);
    if (rest.isEmpty() && QTime::isValid(hour, minute, second)) {
        std::snprintf(buf, sizeof buf, "%02d%02d%02d", hour, minute, second);
        out.time = QByteArray(buf, 6);
    }
    return out;
}

QString AdifField(const char *name, const QString &value) {
    ByteSink out(64);
    Append(out, name, value.toUtf8());
    return QString::fromUtf8(out.Take());
}

QString AdifFrequency(const QString &kHz) {
    if (kHz.isEmpty())
        return QString();
    QString t = kHz;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    QString mhz = QString::number(fw::Val(t) / 1000.0, 'f', 6);
    while (mhz.endsWith(QLatin1Char('0')))
        mhz.chop(1);
    if (mhz.endsWith(QLatin1Char('.')))
        mhz.chop(1);
    return mhz;
}

QString AdifHeader() {
    return QStringLiteral("ADIF Export from Tarvik by QQ0XYZ") + kExportLineEnd +
           QStringLiteral("<adif_ver:5>3.1.4 <programid:6>Tarvik") + kExportLineEnd +
           QStringLiteral("<eoh>") + kExportLineEnd + kExportLineEnd;
}

QString AdifRecord(const QSO &q, int adifNumber, const QString &submode, int contestIdx) {
    const WrittenMode mode = Written(q.Mode, submode);
    const QByteArray call = q.Callsign.toUtf8(), datetime = q.DateTime.toUtf8(), band = q.Band.toUtf8(),
                     numrx = q.NumRX.toUtf8(), numtx = q.NumTX.toUtf8(), locator = q.Locator.toUtf8(),
                     op = q.op.toUtf8(), note = q.note.toUtf8(), freq = AdifFrequency(q.QRGRX).toUtf8();
    AdifFields f;
    f.call = call;
    f.datetime = datetime;
    f.band = band;
    f.freq = freq;
    f.mode = mode.mode;
    f.submode = mode.submode;
    f.numrx = numrx;
    f.numtx = numtx;
    f.locator = locator;
    const ContestType &contest = ContestCaps(contestIdx);
    LocatorExchange received;
    if (contest.locator) {
        received = SplitLocatorExchange(numrx);
        f.numrx = received.exchange;
        f.locator = received.locator;
    }
    f.op = op;
    f.note = note;
    f.rsttx = q.rstTX;
    f.rstrx = q.rstRX;
    f.cq = q.cq;
    f.itu = q.ITU;
    f.adifNumber = adifNumber;
    f.serials = contest.ExchangeMayBeSerial();
    if (contest.zone == ZoneKind::CQ)
        f.cq = ReceivedCqZone(numrx);
    ByteSink r(256);
    AppendRecord(r, f);
    return QString::fromUtf8(r.Take());
}

BytesResult AdifText(fw::Database &db, const ExportJob &job) {
    BytesResult r;
    DBModul::LogRowReader rows;
    // The columns a record reads.
    static const QStringList kColumns{"datetime", "callsign", "band",  "mode",  "submode", "rsttx", "rstrx",
                                      "cq",       "numrx",    "numtx", "qrgrx", "dxcc",    "op",    "note"};
    if (!OpenJobRows(db, job, rows, r, kColumns))
        return r;
    ByteSink out(1 << 24);
    out.Put(AdifHeader().toUtf8());
    // Worked out once per distinct value: country key -> ADIF number, kHz text -> MHz, mode and
    // submode -> their fields.
    QHash<QByteArray, int> numbers;
    QHash<QByteArray, QByteArray> frequencies;
    QHash<QByteArray, WrittenMode> modes;
    QByteArray modeKey;
    const ContestType &contest = ContestCaps(job.contestIdx);
    const bool exchange = contest.exchange; // the DX pedition's log has none
    LocatorExchange received;
    DBModul::LogRowUtf8 row;
    while (rows.Next(row)) {
        AdifFields f;
        f.call = row.callsign;
        f.datetime = row.datetime;
        f.band = row.band;
        modeKey.clear();
        modeKey.append(row.mode.data(), row.mode.size());
        modeKey.append('\0');
        modeKey.append(row.submode.data(), row.submode.size());
        auto written = modes.constFind(modeKey);
        if (written == modes.constEnd())
            written =
                modes.insert(modeKey, Written(QString::fromUtf8(row.mode), QString::fromUtf8(row.submode)));
        f.mode = written->mode;
        f.submode = written->submode;
        // Numbers as the QSO record holds them.
        f.rsttx = static_cast<qint32>(row.rsttx);
        f.rstrx = static_cast<qint32>(row.rstrx);
        f.cq = static_cast<qint32>(row.cq);
        if (exchange) {
            f.numrx = row.numrx;
            f.numtx = row.numtx;
            f.serials = contest.ExchangeMayBeSerial();
            // The received zone is the QSO's CQ zone.
            if (contest.zone == ZoneKind::CQ)
                f.cq = ReceivedCqZone(row.numrx);
        }
        f.op = row.op;
        f.note = row.note;
        // The ITU zone (IARU) and the serial number and locator (VHF) the log keeps in the
        // received exchange.
        if (contest.zone == ZoneKind::ITU) {
            DBModul::LogRow exchangeOnly;
            exchangeOnly.numrx = QString::fromUtf8(row.numrx);
            f.itu = DBModul::QsoFromRow(exchangeOnly, job.contestIdx).ITU;
        }
        if (contest.locator && exchange) {
            received = SplitLocatorExchange(row.numrx);
            f.numrx = received.exchange;
            f.locator = received.locator;
        }
        if (!row.qrgrx.isEmpty()) {
            const QByteArray key = QByteArray::fromRawData(row.qrgrx.data(), row.qrgrx.size());
            auto it = frequencies.constFind(key);
            if (it == frequencies.constEnd())
                it = frequencies.insert(QByteArray(row.qrgrx.data(), row.qrgrx.size()),
                                        AdifFrequency(QString::fromUtf8(row.qrgrx)).toUtf8());
            f.freq = *it;
        }
        const QByteArray key = QByteArray::fromRawData(row.dxcc.data(), row.dxcc.size());
        auto it = numbers.constFind(key);
        if (it == numbers.constEnd())
            it = numbers.insert(QByteArray(row.dxcc.data(), row.dxcc.size()),
                                DXCC::GetAdifNumber(QString::fromUtf8(row.dxcc)));
        f.adifNumber = *it;
        AppendRecord(out, f);
        out.Put(kLineEnd);
    }
    r.bytes = out.Take();
    Finished(rows, r);
    return r;
}

} // namespace tarvik::logio
