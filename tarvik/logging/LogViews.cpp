/*
 * Works out offsets and titles for paging through the QSO list in steps of 150, and the clock
 * range for QSOs around one time of day.
 */
#include "tarvik/logging/LogViews.h"

namespace tarvik::logging {

namespace {

QString Range(int offset) {
    return QStringLiteral("QSOs ") + QString::number(offset) + QStringLiteral(" - ") +
           QString::number(offset + 150);
}

} // namespace

std::optional<Page> PageDown(int offset, int nextNumber, bool allStations, const QString &station) {
    // With offset 0, a nextNumber of 150 gives no older page, while 151 gives the page at offset
    // 150.
    if (offset + 150 >= nextNumber)
        return std::nullopt;
    Page p;
    p.offset = offset + 150;
    if (!allStations)
        p.title = Range(p.offset) + QStringLiteral(" by ") + station;
    else if (nextNumber < p.offset + 150)
        p.title = QStringLiteral("QSOs ") + QString::number(p.offset) + QStringLiteral(" -  Start of log");
    else
        p.title = Range(p.offset);
    return p;
}

Page PageUp(int offset, bool allStations, const QString &station) {
    Page p;
    // An offset below 150 stops at 0, so 100 leads to the newest page.
    p.offset = std::max(0, offset - 150);
    if (p.offset == 0)
        p.title =
            allStations ? QStringLiteral("Last 150 QSOs") : QStringLiteral("Last 150 QSOs by ") + station;
    else
        p.title = Range(p.offset) + (allStations ? QString() : QStringLiteral(" by ") + station);
    return p;
}

TimeWindow SameTimeWindow(const QTime &reference) {
    // QTime wraps at midnight: 00:10 gives '23:40' to '00:40', so from can be later than to.
    const QString from = reference.addSecs(-30 * 60).toString(QStringLiteral("HH:mm"));
    const QString to = reference.addSecs(30 * 60).toString(QStringLiteral("HH:mm"));
    return {from, to,
            QStringLiteral("All betwen '") + from + QStringLiteral("' and '") + to + QLatin1Char('\'')};
}

} // namespace tarvik::logging
