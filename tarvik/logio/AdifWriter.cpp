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

// The exchange as srx/stx when it is a number, else as the string field.
void AppendExchange(QString &out, const char *number, const char *string, const QString &value) {
    if (value.isEmpty())
        return;
    out += AdifField(AllDigits(value) ? number : string, value);
    out += QLatin1Char(' ');
}

} // namespace

QString AdifField(const char *name, const QString &value) {
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char(':') +
           QString::number(value.toUtf8().size()) + QLatin1Char('>') + value;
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

QString AdifRecord(const QSO &q, int adifNumber) {
    QString r;
    r.reserve(256);
    r += AdifField("call", q.Callsign) + QLatin1Char(' ');
    const QString date = q.DateTime.left(10).remove(QLatin1Char('-'));
    const QString time = q.DateTime.mid(11, 8).remove(QLatin1Char(':'));
    r += QStringLiteral("<qso_date:8:d>") + date + QLatin1Char(' ');
    r += QStringLiteral("<time_on:6>") + time + QLatin1Char(' ');
    r += AdifField("band", q.Band) + QLatin1Char(' ');
    const QString freq = AdifFrequency(q.QRGRX);
    if (!freq.isEmpty())
        r += AdifField("freq", freq) + QLatin1Char(' ');
    if (q.Mode.contains(QLatin1String("BPSK"), Qt::CaseInsensitive))
        r += AdifField("mode", QStringLiteral("PSK")) + QLatin1Char(' ') +
             AdifField("submode", QStringLiteral("PSK31"));
    else
        r += AdifField("mode", q.Mode);
    r += kExportLineEnd;
    r += AdifField("rst_sent", QString::number(q.rstTX)) + QLatin1Char(' ');
    r += AdifField("rst_rcvd", QString::number(q.rstRX)) + QLatin1Char(' ');
    if (q.cq > 0)
        r += AdifField("cqz", QString::number(q.cq)) + QLatin1Char(' ');
    if (q.ITU > 0)
        r += AdifField("ituz", QString::number(q.ITU)) + QLatin1Char(' ');
    AppendExchange(r, "srx", "srx_string", q.NumRX);
    AppendExchange(r, "stx", "stx_string", q.NumTX);
    if (!q.Locator.isEmpty())
        r += AdifField("gridsquare", q.Locator) + QLatin1Char(' ');
    if (!q.op.isEmpty())
        r += AdifField("operator", q.op) + QLatin1Char(' ');
    if (!q.note.isEmpty())
        r += AdifField("notes", q.note) + QLatin1Char(' ');
    r += AdifField("dxcc", QString::number(adifNumber)) + QLatin1Char(' ');
    r += QStringLiteral("  <eor>");
    return r;
}

TextResult AdifText(fw::Database &db, const ExportJob &job) {
    TextResult r;
    DBModul::LogRowReader rows;
    if (!OpenJobRows(db, job, rows, r))
        return r;
    r.text.reserve(1 << 20);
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
        r.text += AdifRecord(q, *it);
        r.text += kExportLineEnd;
    }
    Finished(rows, r);
    return r;
}

} // namespace tarvik::logio
