#include "tarvik/logging/EditQso.h"

#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/WPXPrefix.h"
#include "tarvik/logging/LanTexts.h"

#include "common/country/DXCC.h"
#include "framework/core/Format.h"

#include <QDateTime>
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

} // namespace

EditCells CellsFor(int contestIdx) {
    if (contestIdx == kDXpedition)
        return {-1, 6, -1, 11, 13, 14};
    if (contestIdx == kWAEDC)
        return {6, 7, 8, 17, 19, 20};
    return {};
}

ExchangeMasks MasksFor(int contestIdx, bool autoInc) {
    const auto chars = [](int n) { return QStringLiteral(">") + QString(n, QLatin1Char('&')); };
    switch (contestIdx) {
    case kWWDX:
        return {"99", "99"};
    case kFieldDay:
    case kIARU:
    case kWAG:
        return {chars(7), chars(7)};
    case kWAEDC:
        return {"999", "999"};
    case kWPX:
        return {"9999", "9999"};
    case kARRLDXSide:
    case kARRLWVESide:
        return {chars(4), chars(4)};
    case kUnsupported:
        return {chars(8), autoInc ? QStringLiteral("9999") : chars(8)};
    case kVHF:
        return {chars(11), chars(11)};
    default:
        return {chars(12), chars(12)};
    }
}

bool IsSqlDateTime(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return form.match(text).hasMatch() &&
           QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

EditPlan PlanEdit(const EditFields &f, const LogOwner &owner, const Country &looked,
                  const Plugin::Rules &rules, const AskFn &ask) {
    EditPlan plan;
    const int idx = owner.contestIdx;
    const bool definition = idx < kDXpedition || idx > kVHF;
    const QString call = f.call.trimmed();

    const QString dxcc = looked.DXCC == QLatin1String("??") ? QString() : looked.DXCC;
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
        c.Column("callarea",
                 rules.UseCallAreas ? Plugin::CallAreaValue(rules, looked.DXCC, call) : QString());
        c.Column("dxcc", dxcc);
        c.Column("cnt", looked.Cnt);
        c.Column("trcvr", f.station);
        c.Column("op", f.op);
        c.IntegerColumn("cq", looked.Zone);
        return plan;
    }

    // The zone: the hidden field in the DX pedition and Field Day, the received exchange in
    // WWDX, the country otherwise; 0 takes the country's.
    int zone = looked.Zone;
    if (idx == kDXpedition || idx == kFieldDay)
        zone = IntOf(f.cq);
    else if (idx == kWWDX)
        zone = IntOf(f.numRX);
    if (zone == 0)
        zone = looked.Zone;
    QString received = f.numRX;
    if (idx == kIARU && received.isEmpty()) {
        received = QString::number(looked.ITU);
        plan.numRXShown = received;
    }

    if (idx > 0) {
        c.Column("numtx", idx == kWAG && !owner.dl ? SerialForm(f.numTX) : f.numTX);
        if (idx == kWWDX)
            c.IntegerColumn("numrx", zone);
        else
            c.Column("numrx", received);
        c.Column("m1", idx == kVHF ? received.right(6).left(4) : QString());
        QString m2;
        if (idx == kWAG && !owner.dl)
            m2 = DistrictLetter(received);
        else if (idx == kWAEDC)
            m2 = WaeValue(looked.DXCC, call);
        else if (idx == kWPX)
            m2 = MakePrefix(call);
        c.Column("m2", m2);
    }
    c.IntegerColumn("cq", zone);
    c.Column("dxcc", dxcc);
    c.Column("cnt", looked.Cnt);
    c.Column("trcvr", f.station);
    c.Column("op", f.op);
    return plan;
}

} // namespace tarvik::logging
