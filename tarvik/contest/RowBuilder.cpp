#include "tarvik/contest/RowBuilder.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/StoredValues.h"

namespace tarvik {

namespace {

// The received exchange of q by the form of its contest: the stored text, and the zones it gives.
std::optional<QsoFault> Received(const ExchangeForm &form, QSO &q, bool judge) {
    const QStringList words = q.NumRX.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PlacedWords placed;
    const std::optional<QsoFault> fault = JudgeExchange(form, words, ZoneFill{q.cq, q.ITU}, &placed);
    if (fault) {
        if (judge)
            return fault;
        q.NumRX = words.join(QLatin1Char(' ')); // a QSO stored before keeps its words (in capitals)
        return std::nullopt;
    }
    q.NumRX = StoredExchange(form, placed);
    for (int i = 0; i < form.count; ++i) {
        const QString &word = placed.word[static_cast<size_t>(i)];
        if (word.isEmpty() || !AllDigits(word) || word.size() > 3)
            continue;
        // The zones the exchange gives are the QSO's.
        if (form.Word(i).kind == WordKind::CqZone)
            q.cq = word.toInt();
        else if (form.Word(i).kind == WordKind::ItuZone)
            q.ITU = word.toInt();
    }
    return std::nullopt;
}

} // namespace

ContestContext DerivationContext(int contestIdx, bool dl, const QString &myCnt) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    ctx.DL = dl;
    ctx.MyCnt = myCnt;
    return ctx;
}

bool KeepsPoints(const ContestContext &ctx, const DefinitionRules *definition) {
    if (ctx.Caps().builtin)
        return RolesOf(ctx).points;
    return definition && definition->Roles().points;
}

BuiltRow BuildRow(const ContestContext &ctx, const DefinitionRules *definition, const QSO &given,
                  const RowOptions &options) {
    BuiltRow b;
    QSO q = given;
    DBModul::ToStored(q);
    if (options.judge)
        if ((b.refused = CheckValues(ctx, q)))
            return b;
    const ContestType &contest = ctx.Caps();
    const ContestDescription &description = DescriptionOf(ctx, definition);
    if (q.DXCC == QLatin1String("??"))
        q.DXCC.clear();
    if (contest.exchange) {
        const QString typed = q.NumRX, sent = q.NumTX;
        if ((b.refused = Received(description.Received(ctx, q.DXCC, q.Mode), q, options.judge)))
            return b;
        q.NumTX = StoredSentInMode(ctx.ContestIdx, SentFormOf(description, ctx, options.autoInc), q.NumTX,
                                   q.Mode, &b.sentMissing);
        if (options.asSent) {
            if (!typed.isEmpty())
                q.NumRX = contest.locator ? typed.toUpper() : typed;
            q.NumTX = sent;
        }
    } else {
        q.NumRX.clear();
        q.NumTX.clear();
    }

    DerivedColumns &d = b.columns;
    d.dxcc = q.DXCC;
    d.numrx = q.NumRX;
    d.numtx = q.NumTX;
    d.cq = q.cq;
    d.points = KeepsPoints(ctx, definition);
    if (contest.builtin) {
        if (contest.locator)
            d.m1 = DBModul::VhfLocator(q.NumRX).left(4);
        if (RolesOf(ctx).m2 == ColumnRole::Value)
            d.m2 = RulesOfRow(ctx, DBModul::RowFromQso(q)).value2;
    } else if (definition) {
        // The call area as the check of a QSO about to be logged leaves it.
        QSO checked = q;
        checked.note.clear();
        definition->Annotate(ctx, checked);
        d.callarea = checked.note;
    }
    q.m1 = d.m1;
    q.m2 = d.m2;
    q.CallArea = d.callarea;
    if (contest.locator)
        q.Locator = DBModul::VhfLocator(q.NumRX);
    b.q = q;
    return b;
}

} // namespace tarvik
