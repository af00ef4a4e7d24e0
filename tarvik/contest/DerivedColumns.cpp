#include "tarvik/contest/DerivedColumns.h"

#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/DefinitionRules.h"

#include "framework/core/Format.h"

namespace tarvik {

ContestContext DerivationContext(int contestIdx, bool dl, const QString &myCnt) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    ctx.DL = dl;
    ctx.MyCnt = myCnt;
    return ctx;
}

QString ReceivedExchange(const ContestContext &ctx, const QSO &q) {
    if (!q.NumRX.trimmed().isEmpty())
        return q.NumRX;
    switch (ctx.Caps().zone) {
    case ZoneKind::CQ:
        return q.cq > 0 ? QString::number(q.cq) : q.NumRX;
    case ZoneKind::ITU:
        return q.ITU > 0 ? QString::number(q.ITU) : q.NumRX;
    case ZoneKind::None:
        break;
    }
    return q.NumRX;
}

bool KeepsPoints(const ContestContext &ctx, const DefinitionRules *definition) {
    if (ctx.Caps().builtin)
        return RolesOf(ctx).points;
    return definition && definition->Roles().points;
}

DerivedColumns DeriveColumns(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q) {
    DerivedColumns d;
    const ContestType &contest = ctx.Caps();
    d.dxcc = q.DXCC == QLatin1String("??") ? QString() : q.DXCC;
    const QString received = ReceivedExchange(ctx, q);
    d.numrx = contest.locator ? received.toUpper() : received;
    d.cq = contest.zone == ZoneKind::CQ ? static_cast<qint32>(fw::ValInt(received)) : q.cq;
    d.points = KeepsPoints(ctx, definition);
    if (contest.builtin) {
        const ColumnRoles roles = RolesOf(ctx);
        if (contest.locator)
            d.m1 = DBModul::VhfLocator(q.NumRX).left(4);
        if (roles.m2 == ColumnRole::Value) {
            QSO stored = q;
            stored.DXCC = d.dxcc;
            d.m2 = RulesOfRow(ctx, DBModul::RowFromQso(stored)).value2;
        }
        return d;
    }
    if (!definition)
        return d;
    // The call area as the check of a QSO about to be logged leaves it.
    QSO checked = q;
    checked.DXCC = d.dxcc;
    checked.note.clear();
    definition->Annotate(ctx, checked);
    d.callarea = checked.note;
    return d;
}

} // namespace tarvik
