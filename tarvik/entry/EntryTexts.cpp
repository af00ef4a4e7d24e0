/*
 * Builds the texts of the entry line and reads the clock as the logger's UTC, which SqlDateTime
 * turns into the form stored in a QSO's DateTime.
 */
#include "tarvik/entry/EntryTexts.h"

#include "framework/core/Clock.h"
#include "tarvik/core/MainState.h"

namespace tarvik::entry {

QString NeededCountry(const QString &value) {
    return "*** " + value + " needed country  ***";
}

QString NeededZone(const QString &value) {
    return "*** " + value + " needed zone  ***";
}

QString NeededMulti(const QString &value) {
    return "*** " + value + " needed multi  ***";
}

QString NeededMultiPrev(const QString &value) {
    return "*** " + value + " needed Multi  ***";
}

QString NeededCall(const QString &call) {
    return "*** " + call + " needed call  ***";
}

QString DupeText(const QString &call) {
    return "*** " + call + " double ***";
}

QString UnitText(int distancesIn) {
    switch (distancesIn) {
    case 0:
        return QStringLiteral("km  ");
    case 1:
        return QStringLiteral("miles  ");
    case 2:
        return QStringLiteral("nm  ");
    default:
        return QString();
    }
}

bool IsCheckedText(const QString &text) {
    // "9A" passes with 9, while a frequency such as "14025" does not.
    return text.size() >= 2 && LeadingNumber(text) < 10;
}

QString WithoutPortable(const QString &call, bool stripSlash) {
    QString s = call;
    // "/P" goes before the slash: "CALL//p" becomes "CALL/" and then "CALL", but "CALL/P/" loses
    // just its last slash.
    if (s.endsWith(QLatin1String("/P"), Qt::CaseInsensitive))
        s.chop(2);
    if (stripSlash && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QDateTime UtcNow(const MainState &state) {
    if (state.times.AutoUTC) {
        const QDateTime utc = fw::NowUtc();
        // Rebuilt from date and time so that every path returns a value marked Qt::UTC.
        return QDateTime(utc.date(), utc.time(), Qt::UTC);
    }
    return UtcNow(state, fw::Now());
}

QDateTime UtcNow(const MainState &state, const QDateTime &localNow) {
    if (state.times.AutoUTC) {
        const QDateTime utc = localNow.toUTC();
        return QDateTime(utc.date(), utc.time(), Qt::UTC);
    }
    // The local digits are relabelled as UTC and then shifted: with an offset of 120, 14:30
    // becomes 12:30.
    return QDateTime(localNow.date(), localNow.time(), Qt::UTC).addSecs(-60LL * state.times.utcOffset);
}

QString SqlDateTime(const QDateTime &t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace tarvik::entry
