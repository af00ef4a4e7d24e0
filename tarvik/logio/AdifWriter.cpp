#include "tarvik/logio/AdifWriter.h"

#include "tarvik/logio/ExportRowsOpen.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QHash>

namespace tarvik::logio {

using namespace detail;

namespace {

bool AllDigits(const QString &s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The number of bytes of the text in UTF-8, counted without converting it.
qsizetype Utf8Length(const QString &s) {
    qsizetype n = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (c.isSurrogate())
            n += 2; // each half of a pair: four bytes for the pair
        else
            n += 3;
    }
    return n;
}

void Append(QString &out, QLatin1StringView name, const QString &value) {
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char(':');
    out += QString::number(Utf8Length(value));
    out += QLatin1Char('>');
    out += value;
}

void AppendSp(QString &out, QLatin1StringView name, const QString &value) {
    Append(out, name, value);
    out += QLatin1Char(' ');
}

// The exchange as srx/stx when it is a number, else as the string field.
void AppendExchange(QString &out, QLatin1StringView number, QLatin1StringView string, const QString &value) {
    if (!value.isEmpty())
        AppendSp(out, AllDigits(value) ? number : string, value);
}

} // namespace

QString AdifField(const char *name, const QString &value) {
    QString out;
    Append(out, QLatin1StringView(name), value);
    return out;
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

namespace {

void AppendRecord(QString &r, const QSO &q, int adifNumber) {
    using L = QLatin1StringView;
    AppendSp(r, L("call"), q.Callsign);
    r += L("<qso_date:8:d>");
    r += QStringView(q.DateTime).left(4);
    r += QStringView(q.DateTime).mid(5, 2);
    r += QStringView(q.DateTime).mid(8, 2);
    r += L(" <time_on:6>");
    r += QStringView(q.DateTime).mid(11, 2);
    r += QStringView(q.DateTime).mid(14, 2);
    r += QStringView(q.DateTime).mid(17, 2);
    r += QLatin1Char(' ');
    AppendSp(r, L("band"), q.Band);
    if (!q.QRGRX.isEmpty())
        AppendSp(r, L("freq"), AdifFrequency(q.QRGRX));
    if (q.Mode.contains(L("BPSK"), Qt::CaseInsensitive))
        r += L("<mode:3>PSK <submode:5>PSK31");
    else
        Append(r, L("mode"), q.Mode);
    r += kExportLineEnd;
    AppendSp(r, L("rst_sent"), QString::number(q.rstTX));
    AppendSp(r, L("rst_rcvd"), QString::number(q.rstRX));
    if (q.cq > 0)
        AppendSp(r, L("cqz"), QString::number(q.cq));
    if (q.ITU > 0)
        AppendSp(r, L("ituz"), QString::number(q.ITU));
    AppendExchange(r, L("srx"), L("srx_string"), q.NumRX);
    AppendExchange(r, L("stx"), L("stx_string"), q.NumTX);
    if (!q.Locator.isEmpty())
        AppendSp(r, L("gridsquare"), q.Locator);
    if (!q.op.isEmpty())
        AppendSp(r, L("operator"), q.op);
    if (!q.note.isEmpty())
        AppendSp(r, L("notes"), q.note);
    AppendSp(r, L("dxcc"), QString::number(adifNumber));
    r += L("  <eor>");
}

} // namespace

QString AdifRecord(const QSO &q, int adifNumber) {
    QString r;
    r.reserve(256);
    AppendRecord(r, q, adifNumber);
    return r;
}

TextResult AdifText(fw::Database &db, const ExportJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    r.text.reserve(1 << 23);
    r.text += AdifHeader();
    QHash<QString, int> numbers; // country key -> ADIF number
    DBModul::LogRow row;
    while (rows.Next(row)) {
        QSO q = DBModul::QsoFromRow(row, job.contestIdx);
        if (job.contestIdx <= 0) { // the DX pedition's log has no exchange
            q.NumRX.clear();
            q.NumTX.clear();
        }
        auto it = numbers.constFind(q.DXCC);
        if (it == numbers.constEnd())
            it = numbers.insert(q.DXCC, DXCC::GetAdifNumber(q.DXCC));
        AppendRecord(r.text, q, *it);
        r.text += kExportLineEnd;
    }
    Finished(rows, r);
    return r;
}

} // namespace tarvik::logio
