#include "tarvik/logging/EditQso.h"

#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/QsoGate.h"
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

// The columns the edited row derives from its values as they stand in c.
DerivedColumns Derived(const fw::DatabaseRecord &c, const LogOwner &owner,
                       const DefinitionRules *definition) {
    return DeriveColumns(DerivationContext(owner.contestIdx, owner.dl, owner.myCnt), definition,
                         DBModul::QsoFromRow(DBModul::RowFromRecord(c), owner.contestIdx));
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

} // namespace

EditCells CellsFor(int contestIdx) {
    const RecentColumns &c = ContestCaps(contestIdx).recent;
    return {c.numTX, c.rstRX, c.numRX, c.cq, c.station, c.op};
}

ExchangeMasks MasksFor(int contestIdx, bool autoInc) {
    const ContestType &contest = ContestCaps(contestIdx);
    const QString mask = QString::fromLatin1(contest.editMask);
    // A serial the own station counts up is typed as digits.
    const bool serial = contest.serial == SerialKind::WithAutoInc && autoInc;
    return {mask, serial ? QStringLiteral("9999") : mask};
}

EditPlan PlanEdit(const EditFields &f, const LogOwner &owner, const Country &looked,
                  const Plugin::Rules &rules, const AskFn &ask, bool judged) {
    EditPlan plan;
    const ContestType &contest = ContestCaps(owner.contestIdx);
    const bool definition = !contest.builtin;
    const QString call = f.call.trimmed();

    const QString dxcc = looked.DXCC == QLatin1String("??") ? QString() : looked.DXCC;
    const std::optional<Plugin::Engine> engine = EngineOf(owner, rules);
    const DefinitionRules *rulesOfLog = engine ? &*engine : nullptr;
    if (judged)
        plan.refused = CheckQso(DerivationContext(owner.contestIdx, owner.dl, owner.myCnt), rulesOfLog,
                                EditedQso(f, call, dxcc, looked, contest));
    if (plan.refused)
        return plan;
    fw::DatabaseRecord &c = plan.columns;
    c.Column("datetime", f.datetime);
    c.Column("callsign", call);
    c.Column("mode", f.mode);
    c.Column("band", f.band);
    c.IntegerColumn("rstrx", IntOf(f.rstRX));
    c.IntegerColumn("rsttx", IntOf(f.rstTX));

    if (definition) {
        plan.cqShown = QString::number(looked.Zone);
        if (!DefinitionCheck(f, dxcc, rules, ask)) {
            plan.declined = true;
            return plan;
        }
        c.Column("numrx", f.numRX.trimmed());
        c.Column("numtx", f.numTX.trimmed());
        c.Column("m1", QString());
        c.Column("m2", QString());
        c.Column("dxcc", dxcc);
        c.Column("cnt", looked.Cnt);
        c.Column("trcvr", f.station);
        c.Column("op", f.op);
        c.IntegerColumn("cq", looked.Zone);
        c.Column("callarea", Derived(c, owner, rulesOfLog).callarea);
        return plan;
    }

    // The zone: the hidden field in the DX pedition and Field Day, the received exchange in
    // WWDX, the country otherwise; 0 takes the country's.
    int zone = looked.Zone;
    if (contest.zoneFromCqField)
        zone = IntOf(f.cq);
    else if (contest.zone == ZoneKind::CQ)
        zone = IntOf(f.numRX);
    if (zone == 0)
        zone = looked.Zone;
    QString received = f.numRX;
    if (contest.zone == ZoneKind::ITU && received.isEmpty()) {
        received = QString::number(looked.ITU);
        plan.numRXShown = received;
    }

    if (contest.exchange) {
        c.Column("numtx",
                 contest.serial == SerialKind::OutsideDL && !owner.dl ? SerialForm(f.numTX) : f.numTX);
        if (contest.zone == ZoneKind::CQ)
            c.IntegerColumn("numrx", zone);
        else
            c.Column("numrx", received);
    }
    c.IntegerColumn("cq", zone);
    c.Column("dxcc", dxcc);
    c.Column("cnt", looked.Cnt);
    c.Column("trcvr", f.station);
    c.Column("op", f.op);
    if (contest.exchange) {
        const DerivedColumns derived = Derived(c, owner, rulesOfLog);
        if (contest.locator)
            c.Column("numrx", derived.numrx);
        c.Column("m1", derived.m1);
        c.Column("m2", derived.m2);
    }
    return plan;
}

} // namespace tarvik::logging
