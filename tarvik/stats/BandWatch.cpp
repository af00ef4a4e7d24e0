/*
 * Turns lists of recent QSOs into two short texts: how often band or mode changed within the hour,
 * and how long ago the station was last elsewhere. The contest's rule decides what counts as
 * elsewhere and in which order the clock is corrected and cut to minutes. BandWatchNow makes a
 * time to measure against, and TimeOnBandText takes such a time as its last argument. Nothing is
 * kept between calls.
 */
#include "tarvik/stats/BandWatch.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/stats/OperatingTime.h"

#include "framework/core/Format.h"

namespace tarvik::stats {

namespace {

bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QDateTime WithoutSeconds(const QDateTime &t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), t.timeSpec());
}

} // namespace

BandWatchRule BandWatchRuleOf(int contestIdx) {
    return ContestCaps(contestIdx).bandWatch;
}

// Compares each QSO with the one before it. A step that changes both band and mode counts once: 20
// CW, 20 CW, 40 SSB gives "1x". An empty list or a single QSO gives "0x".
QString HourChangesText(const std::vector<DBModul::BandWatchQso> &hour) {
    int changes = 0;
    for (size_t i = 1; i < hour.size(); ++i)
        if (!Same(hour[i].band, hour[i - 1].band) || !Same(hour[i].mode, hour[i - 1].mode))
            ++changes;
    return QString::number(changes) + QLatin1Char('x');
}

QDateTime BandWatchNow(int contestIdx, const QDateTime &localNow, int utcOffsetMinutes,
                       int serverOffsetSeconds) {
    // The order matters because the server offset is in seconds and can carry the time into
    // another minute. Cutting first drops the local seconds before that correction.
    if (BandWatchRuleOf(contestIdx).wholeMinutesFirst)
        return LogTime(WithoutSeconds(localNow), utcOffsetMinutes, serverOffsetSeconds);
    return WithoutSeconds(LogTime(localNow, utcOffsetMinutes, serverOffsetSeconds));
}

std::optional<QString> TimeOnBandText(int contestIdx, const std::vector<DBModul::BandWatchQso> &window,
                                      const std::vector<DBModul::BandWatchQso> &list,
                                      const std::vector<DBModul::BandWatchQso> &hour, const QDateTime &now) {
    // No text at all, which is different from the ">10h" given when no break is found.
    if (list.size() < 2)
        return std::nullopt;
    const BandWatchRule rule = BandWatchRuleOf(contestIdx);
    QString band, mode;
    if (rule.referenceNonMultiplier) {
        // The newest QSO of the list that is no multiplier; none: this station's latest band
        // of the hour (or none at all, from which every band differs).
        bool found = false;
        for (const DBModul::BandWatchQso &q : list)
            if (q.m1.isEmpty()) {
                band = q.band;
                found = true;
                break;
            }
        // The hour runs from oldest to newest, so its last entry is the latest.
        if (!found && !hour.empty())
            band = hour.back().band;
    } else {
        band = list.front().band;
        mode = list.front().mode;
    }
    for (const DBModul::BandWatchQso &q : window) {
        bool stop = !Same(q.band, band) || (rule.modeCounts && !Same(q.mode, mode));
        // Under this rule a QSO on another band ends the stay only if it is no multiplier. M2 is
        // looked at only where the rule counts it, and the mode plays no part.
        if (rule.referenceNonMultiplier)
            stop = !Same(q.band, band) && q.m1.isEmpty() && (!rule.m2Marks || q.m2.isEmpty());
        if (!stop)
            continue;
        const QDateTime at = ParseSqlDateTime(q.datetime);
        // An entry without a readable time is passed over, and the next one that fits is used.
        if (!at.isValid())
            continue;
        // A QSO time ahead of the clock counts as 0 minutes. 45 minutes are shown as minutes, 150
        // as 2.5 hours, and from 600 on the text is ">10h".
        const double minutes = std::max<double>(0, double(WithoutSeconds(at).secsTo(now)) / 60.0);
        if (minutes < 60)
            return fw::Format(minutes, QStringLiteral("##")) +
                   (rule.minutesUnit ? QStringLiteral("min") : QString());
        if (minutes < 600)
            return fw::Format(minutes / 60.0, QStringLiteral("#.0")) + QLatin1Char('h');
        return QStringLiteral(">10h");
    }
    return QStringLiteral(">10h");
}

} // namespace tarvik::stats
