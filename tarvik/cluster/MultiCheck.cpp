#include "tarvik/cluster/MultiCheck.h"

#include "tarvik/contest/BuiltinRules.h"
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
    const SpotMarks marks = BuiltinRulesOf(ctx.Caps()).Spot(ctx, q, Same(q.Mode, mode));
    if (marks.columns == 0)
        return false;
    const RowRules r = GroupsOf(ctx, q);
    for (int c = 0; c < marks.columns && c < 2; ++c) {
        const QString &key = r.mark[c].key;
        if (key.isEmpty() ? marks.emptyKeyIsNew : !scoring.HasMarkGroup(c, key))
            return true;
    }
    return false;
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
