#include "tarvik/cluster/MultiCheck.h"

#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/PluginLive.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/LogRow.h"

namespace tarvik::cluster {

namespace {

bool OneOf(const QString &s, std::initializer_list<const char *> list) {
    for (const char *x : list)
        if (Same(s, QLatin1String(x)))
            return true;
    return false;
}

// The multiplier group keys the QSO would join, as the scoring forms them.
RowRules GroupsOf(const ContestContext &ctx, const QSO &q) {
    LogRow row = DBModul::RowFromQso(q);
    if (ctx.Caps().zone == ZoneKind::ITU)
        row.numrx = QString::number(q.ITU);
    return RulesOfRow(ctx, row);
}

// Whether the spot would be a new multiplier for the log's contest.
bool IsNew(const Scoring &scoring, const QSO &q, const QString &mode) {
    const ContestContext &ctx = scoring.Context();
    const bool known = !Same(q.DXCC, QStringLiteral("??")) && !q.DXCC.trimmed().isEmpty();
    const bool mainMode = Same(q.Mode, mode);
    const bool cwOrSsb = OneOf(q.Mode, {"CW", "SSB"});
    switch (ctx.Caps().rules) {
    case ContestRules::WWDX: {
        if (!known || !mainMode)
            return false;
        const RowRules r = GroupsOf(ctx, q);
        return !scoring.HasMarkGroup(0, r.mark[0].key) || !scoring.HasMarkGroup(1, r.mark[1].key);
    }
    case ContestRules::IARU:
        if (!known || !cwOrSsb)
            return false;
        return !scoring.HasMarkGroup(0, GroupsOf(ctx, q).mark[0].key);
    case ContestRules::WAG:
        if (!ctx.DL || !known || Same(q.Band, QStringLiteral("160m")) || !cwOrSsb)
            return false;
        return !scoring.HasMarkGroup(0, GroupsOf(ctx, q).mark[0].key);
    case ContestRules::WAEDC: {
        if (Same(q.Band, QStringLiteral("160m")) || !known || !mainMode)
            return false;
        // The continent rule leaves a QSO that cannot count without a group.
        const QString key = GroupsOf(ctx, q).mark[0].key;
        return !key.isEmpty() && !scoring.HasMarkGroup(0, key);
    }
    case ContestRules::WPX:
        if (!mainMode)
            return false;
        return !scoring.HasMarkGroup(0, GroupsOf(ctx, q).mark[0].key);
    case ContestRules::ARRLWVESide:
        if (OneOf(q.DXCC.trimmed(), {"W", "VE"}) || !mainMode)
            return false;
        // An unknown country counts as a multiplier no logged QSO holds.
        return !scoring.HasMarkGroup(0, GroupsOf(ctx, q).mark[0].key);
    default:
        return false;
    }
}

} // namespace

QString MultiCheck(const Scoring &scoring, const QSO &spot, const QString &band, const QString &mode) {
    if (OneOf(spot.Band, {"30m", "17m", "12m", "6m"}) || !scoring.IsOpen())
        return QString();
    if (!IsNew(scoring, spot, mode))
        return QString();
    return Same(spot.Band, band) ? QStringLiteral("r") : QStringLiteral("y");
}

QString SpotFlag(const Scoring &scoring, bool pluginContest, const QSO &spot, const QString &band,
                 const QString &mode) {
    if (pluginContest)
        return Plugin::ClusterMultiCheck(scoring, spot, band, mode);
    return MultiCheck(scoring, spot, band, mode);
}

bool CallWkdBefore(const Scoring &scoring, bool pluginContest, const QSO &spot) {
    if (!scoring.IsOpen())
        return false;
    if (pluginContest)
        return Plugin::CallWkdBefore(scoring, spot);
    QSO q = spot;
    q.DateTime.clear();
    return scoring.IsDupe(q);
}

} // namespace tarvik::cluster
