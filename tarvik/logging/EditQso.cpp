#include "tarvik/logging/EditQso.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ExchangeForm.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/RowBuilder.h"
#include "tarvik/logdb/LogRow.h"

#include "framework/core/Format.h"

#include <QRegularExpression>

namespace tarvik::logging {

namespace {

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int IntOf(const QString &text) {
    return static_cast<int>(fw::ValInt(text));
}

// The definition contest's question; false when the operator declined.
bool DefinitionCheck(const EditFields &f, const QString &dxcc, const Plugin::Rules &r, const AskFn &ask) {
    const QString &rx = f.numRX;
    bool doubtful = false;
    if ((r.StatesExtraM1 || r.StatesExtraM2) && (dxcc == QLatin1String("W") || dxcc == QLatin1String("VE"))) {
        const QString state = Plugin::WhichPartIsState(r, rx);
        doubtful = !Plugin::MultiIsValid(r, state, 1, dxcc) && !Plugin::MultiIsValid(r, state, 2, dxcc);
    }
    if (!doubtful &&
        (Same(r.Multi1, "rprt") || (Same(r.Multi1, "rprtnotserial") && !Plugin::CheckIfSerial(rx)))) {
        QString value = rx;
        if (r.RxNumberType == 2 && value.contains(QLatin1Char(' ')))
            value = value.mid(value.indexOf(QLatin1Char(' '))).trimmed();
        doubtful = !Plugin::MultiIsValid(r, Plugin::GetMulti(r, value), 1, dxcc);
    }
    return !doubtful || (ask && ask(Question::Multiplier));
}

// The engine over a definition contest's rules (none for a built-in contest or no rules read).
std::optional<Plugin::Engine> EngineOf(const LogOwner &owner, const Plugin::Rules &rules) {
    const bool definition = !ContestCaps(owner.contestIdx).builtin;
    return definition && rules.loaded ? std::optional<Plugin::Engine>(rules) : std::nullopt;
}

// The edited values as the contest's check reads them.
QSO EditedQso(const EditFields &f, const QString &call, const QString &dxcc, const Country &looked,
              const ContestType &contest) {
    QSO q;
    q.DateTime = f.datetime;
    q.Callsign = call;
    q.Band = f.band;
    q.Mode = f.mode;
    q.DXCC = dxcc;
    q.Cnt = looked.Cnt;
    q.cq = looked.Zone;
    if (contest.zoneFromCqField && IntOf(f.cq) != 0)
        q.cq = IntOf(f.cq); // the zone the row keeps
    q.ITU = looked.ITU;
    q.rstTX = IntOf(f.rstTX);
    q.rstRX = IntOf(f.rstRX);
    q.NumTX = f.numTX;
    q.NumRX = f.numRX;
    q.trcvr = f.station;
    q.op = f.op;
    // A CQ zone of 0 takes the country's, as an empty one does (ReceivedExchange).
    static const QRegularExpression zero(QStringLiteral("^0+$"));
    if (contest.zone == ZoneKind::CQ && zero.match(f.numRX.trimmed()).hasMatch())
        q.NumRX.clear();
    return q;
}

// The words of a text as the exchange compares them: in capitals, one blank between them.
QString Words(const QString &text) {
    return text.simplified().toUpper();
}

// The fields as the contest reads them: words typed into the received exchange read as Return
// reads them, a report among them to the received report and a part of the call to the call.
EditFields ReadTyped(const EditFields &f, const ContestContext &ctx, const DefinitionRules *definition,
                     const QString &dxcc) {
    EditFields out = f;
    if (!f.numRXShown || Words(f.numRX) == Words(*f.numRXShown))
        return out;
    const ExchangeForm &form = DescriptionOf(ctx, definition).Received(ctx, dxcc, f.mode);
    const ExchangeRead read = ReadReceived(form, f.numRX, TwoDigitReport(f.mode));
    if (read.report)
        out.rstRX = *read.report;
    if (!read.callSuffix.isEmpty() && !out.call.trimmed().endsWith(read.callSuffix, Qt::CaseInsensitive))
        out.call = out.call.trimmed() + read.callSuffix;
    out.numRX = read.exchange;
    return out;
}

} // namespace

EditCells CellsFor(int contestIdx) {
    const RecentColumns &c = ContestCaps(contestIdx).recent;
    return {c.numTX, c.rstRX, c.numRX, c.cq, c.station, c.op};
}

ExchangeMasks MasksFor(int contestIdx, bool autoInc) {
    const ContestType &contest = ContestCaps(contestIdx);
    const QString mask = QString::fromLatin1(contest.editMask);
    // The received exchange takes what the entry line's takes: the same words typed there are
    // read the same way (a report before them, a part of the call after them).
    const char *rx = contest.exchangeFields.rxMask;
    // A serial the own station counts up is typed as digits.
    const bool serial = contest.SentSerialByMark(autoInc);
    return {rx && *rx ? QString::fromLatin1(rx) : mask, serial ? QStringLiteral("9999") : mask};
}

EditPlan PlanEdit(const EditFields &page, const LogOwner &owner, const Country &looked,
                  const Plugin::Rules &rules, const AskFn &ask, bool judged) {
    EditPlan plan;
    const ContestType &contest = ContestCaps(owner.contestIdx);
    const QString dxcc = looked.DXCC == QLatin1String("??") ? QString() : looked.DXCC;
    const std::optional<Plugin::Engine> engine = EngineOf(owner, rules);
    const DefinitionRules *rulesOfLog = engine ? &*engine : nullptr;
    const ContestContext ctx = DerivationContext(owner.contestIdx, owner.dl, owner.myCnt);
    const EditFields f = contest.exchange ? ReadTyped(page, ctx, rulesOfLog, dxcc) : page;
    const QString call = f.call.trimmed();
    const BuiltRow built = BuildRow(ctx, rulesOfLog, EditedQso(f, call, dxcc, looked, contest),
                                    RowOptions{judged, owner.autoInc});
    if ((plan.refused = built.refused))
        return plan;
    if (f.rstRX != page.rstRX)
        plan.rstRXShown = f.rstRX;
    if (f.call != page.call)
        plan.callShown = call;
    if (!contest.builtin) {
        plan.cqShown = QString::number(looked.Zone);
        if (!DefinitionCheck(f, dxcc, rules, ask)) {
            plan.declined = true;
            return plan;
        }
    }
    const QSO &q = built.q;
    fw::DatabaseRecord &c = plan.columns;
    c.Column("datetime", f.datetime);
    c.Column("callsign", call);
    c.Column("mode", f.mode);
    c.Column("band", f.band);
    c.IntegerColumn("rstrx", IntOf(f.rstRX));
    c.IntegerColumn("rsttx", IntOf(f.rstTX));
    if (contest.exchange) {
        c.Column("numtx", q.NumTX);
        c.Column("numrx", q.NumRX);
        // A field left empty shows the country's zone the row holds; words read apart show
        // what is left of them.
        if (f.numRX.trimmed().isEmpty())
            plan.numRXShown = q.NumRX;
        else if (f.numRX != page.numRX)
            plan.numRXShown = f.numRX;
        c.Column("m1", q.m1);
        c.Column("m2", q.m2);
    }
    c.IntegerColumn("cq", q.cq);
    c.Column("dxcc", q.DXCC);
    c.Column("cnt", looked.Cnt);
    c.Column("trcvr", f.station);
    c.Column("op", f.op);
    if (!contest.builtin)
        c.Column("callarea", q.CallArea);
    return plan;
}

} // namespace tarvik::logging
