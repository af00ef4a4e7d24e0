#include "tarvik/logging/FullLogLayout.h"

#include "framework/core/Format.h"

#include <QDate>

namespace tarvik::logging {

namespace {

using Align = FullLogColumns::Align;

// Columns as "heading;width;alignment" joined by "|"; alignment L, C, R or - (unset).
const char *const kDXpedition =
    "ID;1.8*;R|YYYY-MM-DD HH:MM:SS;5.2*;C|Call;3.67*;L|Band;1.5805*;R|Mode;1.677*;C|TX;1.13*;R|"
    "RX;1.13*;R|VFO B;2.48*;R|VFO A;2.48*;R|double;1.935*;C|DXCC;1.61*;C|CQ;1*;R|Cnt;1.3*;C|"
    "TRCVR;2.5*;L|Op;2.5*;-";
const char *const kWWDX =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|DX;2.7*;C|CQ;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kFieldDay =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;3*;L|RX;2*;R|"
    "#;3*;L|Pt;1.5*;C|M1;0*;-|M2;0*;-|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kMulti = // contests 3, 6, 7 and 8
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|Multi;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kWAG =
    "ID;2.5*;R|YYYY-MM-DD HH:MM:SS;8*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|Multi;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|double;4.1*;C|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kWAEDC = // %1: the QTC column's width
    "ID;1.5*;R|YYYY-MM-DD HH:MM:SS;6.5*;C|Call;4*;L|Band;2*;R|Mode;2.5*;C|TX;1.7*;R|#;1.7*;R|"
    "RX;1.7*;R|#;1.7*;R|Pts;1.5*;C|Multi;2*;C|M2;0*;C|QTC;%1;C|VFO B;3.5*;L|VFO A;3.5*;R|"
    "double;2.5*;C|DXCC;2.3*;C|CQ;1.7*;R|Cnt;1.7*;C|TRCVR;2*;-|Op;2*;-";
const char *const kUnsupported =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|M1;2.7*;C|M2;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kVHF =
    "ID;1.7*;R|YYYY-MM-DD HH:MM:SS;8*;C|Call;4*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|TX Num;4.4*;C|"
    "RX;2*;R|RX Num;4.4*;L|Points;2.8*;R|Grid;2.7*;C|M2;0*;C|VFO B;4.5*;L|VFO A;4.5*;R|"
    "double;3.5*;C|DXCC;2.7*;C|CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-";
const char *const kDefinition =
    "ID;3*;R|YYYY-MM-DD HH:MM:SS;8.7*;C|Call;5*;L|Band;2.5*;R|Mode;2.5*;C|TX;2*;R|#;2*;R|RX;2*;R|"
    "#;2*;R|Pt;1.5*;C|M1;2.7*;C|M2;2.1*;C|VFO B;4.5*;L|VFO A;4.5*;C|double;4.1*;-|DXCC;2.7*;C|"
    "CQ;2.1*;R|Cnt;2*;C|TRCVR;3*;-|Op;3*;-|Note;0;-|Prefix;0;-";

Align AlignOf(const QString &code) {
    if (code == QLatin1String("L"))
        return Align::Left;
    if (code == QLatin1String("C"))
        return Align::Center;
    if (code == QLatin1String("R"))
        return Align::Right;
    return Align::Unset;
}

void Columns(FullLogColumns &out, const QString &spec) {
    QStringList widths;
    for (const QString &column : spec.split(QLatin1Char('|'))) {
        const QStringList parts = column.split(QLatin1Char(';'));
        out.headings << parts.value(0);
        widths << parts.value(1);
        out.aligns.push_back(AlignOf(parts.value(2)));
    }
    out.widths = widths.join(QStringLiteral(", "));
}

QString Chars(int n) {
    return QStringLiteral(">") + QString(n, QLatin1Char('&'));
}

} // namespace

FullLogColumns FullLogLayout(const FullLogLayoutInput &in) {
    FullLogColumns out;
    out.exchangeShown = in.contestIdx != 0;
    QString mask;
    switch (in.contestIdx) {
    case 0:
        Columns(out, QLatin1String(kDXpedition));
        return out;
    case 1:
        Columns(out, QLatin1String(kWWDX));
        mask = QStringLiteral("99");
        break;
    case 2:
        Columns(out, QLatin1String(kFieldDay));
        mask = Chars(7);
        break;
    case 3:
        Columns(out, QLatin1String(kMulti));
        mask = Chars(7);
        break;
    case 4:
        Columns(out, QLatin1String(kWAG));
        mask = Chars(7);
        break;
    case 5: {
        const bool qtcShown = in.mainMode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0 ||
                              in.myCnt.compare(QLatin1String("Eu"), Qt::CaseInsensitive) != 0;
        Columns(out,
                QString::fromLatin1(kWAEDC).arg(qtcShown ? QStringLiteral("2.5*") : QStringLiteral("0*")));
        mask = QStringLiteral("9999");
        break;
    }
    case 6:
        Columns(out, QLatin1String(kMulti));
        mask = QStringLiteral(">9999");
        break;
    case 7:
    case 8:
        Columns(out, QLatin1String(kMulti));
        mask = Chars(4);
        break;
    case 9:
        Columns(out, QLatin1String(kUnsupported));
        mask = Chars(8);
        break;
    case 10:
        Columns(out, QLatin1String(kVHF));
        mask = Chars(11);
        break;
    default:
        Columns(out, QLatin1String(kDefinition));
        if (!in.savedWidths.isEmpty())
            out.widths = in.savedWidths;
        out.maskRX = in.rxNumbersOnly ? QStringLiteral("99999999") : Chars(12);
        out.maskTX = in.txNumbersOnly ? QStringLiteral("99999999") : Chars(12);
        return out;
    }
    out.maskRX = out.maskTX = mask;
    return out;
}

QStringList FullLogSortItems(int contestIdx, bool pluginContest, int numberOfMultis) {
    QStringList items{"Date", "Time", "Call", "Band", "Mode", "DXCC", "Zone", "Cont.", "TRCVR", "Op"};
    if (pluginContest) {
        if (numberOfMultis > 0)
            items << QStringLiteral("Multi 1");
        if (numberOfMultis == 2)
            items << QStringLiteral("Multi 2");
    } else if (contestIdx > 0 && contestIdx != 2 && contestIdx != 10) {
        items << QStringLiteral("Multi");
    }
    if (contestIdx == 10)
        items << QStringLiteral("Grids") << QStringLiteral("Points");
    return items;
}

QStringList FullLogHourItems() {
    QStringList items{QStringLiteral("All")};
    for (int h = 0; h < 24; ++h)
        items << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return items;
}

QString FullLogDateItem(const QString &date) {
    const QDate d = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return date;
    static const char *const kDays[] = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
    return date.left(10) + QStringLiteral(", ") + QLatin1String(kDays[d.dayOfWeek() - 1]);
}

int ReportLength(int modePosition) {
    return modePosition == 2 || modePosition == 4 ? 2 : 3;
}

bool ReportIsGood(const QString &text, int modePosition) {
    const qint64 v = fw::ValInt(text);
    if (ReportLength(modePosition) == 2)
        return v >= 11 && v <= 59 && text.size() == 2;
    return v >= 111 && v <= 599 && text.size() == 3;
}

} // namespace tarvik::logging
