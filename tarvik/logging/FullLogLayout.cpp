/*
 * Turns a contest's capability entry into the column lists, exchange masks and popup texts of the
 * full-log window. A column spec is split into headings, widths and alignments that run in
 * parallel, one entry per column. Contests that are not built in take their masks from the
 * numbers-only flags and may have their widths replaced; built-in ones take both from the entry.
 * The functions keep no state between calls, so they can be called in any order.
 */
#include "tarvik/logging/FullLogLayout.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"

#include <QDate>

namespace tarvik::logging {

namespace {

using Align = FullLogColumns::Align;

Align AlignOf(const QString &code) {
    if (code == QLatin1String("L"))
        return Align::Left;
    if (code == QLatin1String("C"))
        return Align::Center;
    if (code == QLatin1String("R"))
        return Align::Right;
    return Align::Unset;
}

// Columns are separated by '|' and their parts by ';', as heading, width, alignment. A missing
// part reads as empty text, so "Call;5" gives alignment Unset and the three lists stay equally
// long.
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
    const ContestType &contest = ContestCaps(in.contestIdx);
    out.exchangeShown = contest.exchange;
    if (!contest.builtin) {
        Columns(out, QLatin1String(contest.fullLogColumns));
        // Only the widths are replaced; headings and alignments still come from the spec, so the
        // kept list has to match its column order.
        if (!in.savedWidths.isEmpty())
            out.widths = in.savedWidths;
        out.maskRX = in.rxNumbersOnly ? QStringLiteral("99999999") : Chars(12);
        out.maskTX = in.txNumbersOnly ? QStringLiteral("99999999") : Chars(12);
        return out;
    }
    QString columns = QString::fromLatin1(contest.fullLogColumns);
    if (contest.qtcs) {
        // RTTY wins over the continent: "Eu" in RTTY gives "2.5*", "Eu" in another mode "0*". The
        // hidden column keeps its heading, so later columns don't shift.
        const bool qtcShown = in.mainMode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0 ||
                              in.myCnt.compare(QLatin1String("Eu"), Qt::CaseInsensitive) != 0;
        columns = columns.arg(qtcShown ? QStringLiteral("2.5*") : QStringLiteral("0*"));
    }
    Columns(out, columns);
    if (!contest.exchange)
        return out;
    out.maskRX = out.maskTX = QString::fromLatin1(contest.fullLogMask);
    return out;
}

QStringList FullLogSortItems(int contestIdx, bool pluginContest, int numberOfMultis) {
    QStringList items{"Date", "Time", "Call", "Band", "Mode", "DXCC", "Zone", "Cont.", "TRCVR", "Op"};
    if (pluginContest) {
        // A count of 1 gives "Multi 1" and 2 gives both, but 3 gives only "Multi 1".
        if (numberOfMultis > 0)
            items << QStringLiteral("Multi 1");
        if (numberOfMultis == 2)
            items << QStringLiteral("Multi 2");
    } else if (ContestCaps(contestIdx).fullLogSort == FullLogSort::Multi) {
        items << QStringLiteral("Multi");
    }
    if (ContestCaps(contestIdx).fullLogSort == FullLogSort::GridsPoints)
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
    // This check also protects the array below: an invalid date has weekday 0, which would index
    // -1. Qt counts Monday as 1, so a Wednesday (3) reads entry 2.
    if (!d.isValid())
        return date;
    static const char *const kDays[] = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
    return date.left(10) + QStringLiteral(", ") + QLatin1String(kDays[d.dayOfWeek() - 1]);
}

} // namespace tarvik::logging
