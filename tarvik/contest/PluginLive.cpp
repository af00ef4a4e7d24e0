// The live call check, the all-band multiplier grid and the spot checks of a
// definition-file contest.
#include "tarvik/contest/PluginLive.h"

#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/PluginRules.h"

namespace Plugin {

using tarvik::Same;

namespace {

const Engine *EngineOf(const tarvik::Scoring &scoring) {
    return scoring.IsOpen() ? dynamic_cast<const Engine *>(scoring.Definition()) : nullptr;
}

bool IsStateEntity(const QString &dxcc) {
    return Same(dxcc.trimmed(), QStringLiteral("W")) || Same(dxcc.trimmed(), QStringLiteral("VE"));
}

bool ZoneList(const Rules &r) {
    for (const QString *name : {&r.MultiTableName, &r.MultiTableTwoName})
        if (Same(*name, QStringLiteral("CQ zones (internal)")) ||
            Same(*name, QStringLiteral("ITU zones (internal)")))
            return true;
    return false;
}

bool ExchangeKind(const QString &multi1) {
    return Same(multi1, QStringLiteral("rprt")) || Same(multi1, QStringLiteral("rprtnotserial"));
}

void FillGrid(const tarvik::Scoring &scoring, const Engine &engine, const MarkValue &v1, const MarkValue &v2,
              bool fullMultiCheck, tarvik::MultiTable &multi) {
    const Rules &r = engine.rules();
    if (!fullMultiCheck || !r.MultiOnEachBand)
        return;
    multi = tarvik::MultiTable{};
    if (!scoring.IsOpen() || (v1.key.isEmpty() && v2.key.isEmpty()))
        return;
    auto decide = [&](const QString &band, const QString &mode) {
        if (!v1.key.isEmpty() && !scoring.HasMarkGroup(0, engine.MarkGroupKey(v1.key, band, mode)))
            return 2;
        if (!v2.key.isEmpty())
            return scoring.HasMarkGroup(1, engine.MarkGroupKey(v2.key, band, mode)) ? 1 : 2;
        return 1;
    };
    static const char *const kModes[] = {"", "CW", "RTTY", "SSB"};
    for (int b = 1; b <= 10; ++b) {
        if (!r.AllowedBands[b])
            continue;
        const QString band = BandWord(b);
        if (!r.MultiInEachMode) {
            multi[0][b] = decide(band, QString());
            continue;
        }
        for (int m = 1; m <= 3; ++m) {
            const bool inUse = r.NumberOfModes == 3 || (r.NumberOfModes == 2 && m != 2);
            if (inUse)
                multi[m][b] = decide(band, QLatin1String(kModes[m]));
        }
    }
}

} // namespace

LiveResult CheckPrevQSO(const tarvik::Scoring &scoring, const LiveInput &in, tarvik::MultiTable &multi) {
    LiveResult res;
    const Engine *engine = EngineOf(scoring);
    const QString call = in.call.trimmed();
    if (!engine || call.isEmpty())
        return res;
    const Rules &r = engine->rules();
    const tarvik::ContestContext &ctx = scoring.Context();

    // Dupe status first: any QSO of the call within the dupe rule, whatever its exchange.
    res.dupe = scoring.Worked(engine->WorkedKey(call, in.band, in.mode));

    // The exchange the station is expected to send: its zone, or what it sent last time.
    const int kind = r.RxNumberType;
    const bool stateStation = (r.StatesExtraM1 || r.StatesExtraM2) && IsStateEntity(in.dxcc);
    QString candidate;
    if ((kind == 1 || kind == 3) && ZoneList(r) && !stateStation) {
        candidate = QString::number(in.zone);
        res.exchangeField = candidate;
    }
    if (in.lastExchange)
        candidate = in.lastExchange->trimmed();
    if ((kind == 1 || kind == 3) && !candidate.isEmpty())
        res.exchangeField = candidate;

    // The marks the QSO would get with that exchange (the engine cuts the serial number).
    QSO q;
    q.Callsign = call;
    q.Band = in.band;
    q.Mode = in.mode;
    q.DXCC = in.dxcc;
    q.Cnt = in.cnt;
    q.cq = in.zone;
    q.NumRX = candidate;
    tarvik::MultiTable untouched{};
    scoring.CheckForMulti(q, untouched);
    const tarvik::LogRow row = DBModul::RowFromQso(q);
    MarkValue v1 = engine->MarkOf(ctx, row, 0);
    const MarkValue v2 = engine->MarkOf(ctx, row, 1);
    // An exchange of RST and serial number carries no exchange multiplier.
    if (kind <= 0 && ExchangeKind(r.Multi1) && !(r.StatesExtraM1 && IsStateEntity(q.DXCC))) {
        v1 = MarkValue();
        q.m1.clear();
    }
    res.value1 = v1.value;
    res.value2 = v2.value;
    res.m1 = q.m1;
    res.m2 = q.m2;

    if (q.id == 99) {
        res.notAllowed = true;
        res.statusRed = true;
        res.status = QStringLiteral("***  QSO not allowed ***");
    }

    FillGrid(scoring, *engine, v1, v2, in.fullMultiCheck, multi);

    const bool m1 = !q.m1.isEmpty();
    const bool m2 = !q.m2.isEmpty();
    if (m1 && !m2)
        res.status = QStringLiteral("*** ") + q.m1 + QStringLiteral(" needed ") +
                     (Same(r.Multi1, QStringLiteral("DXCC")) ? QStringLiteral("country  ***")
                                                             : r.RXFixedName + QStringLiteral(" ***"));
    else if (!m1 && m2)
        res.status = QStringLiteral("*** ") + q.m2 + QStringLiteral(" needed country  ***");
    else if (m1 && m2)
        res.status = QStringLiteral("*** ") + q.m1 + QStringLiteral(" new ") + r.RXFixedName +
                     QStringLiteral(" and ") + q.m2 + QStringLiteral(" new DXCC ***");
    return res;
}

void CheckForAllBandMulti(const tarvik::Scoring &scoring, const tarvik::LogRow &row, bool fullMultiCheck,
                          tarvik::MultiTable &multi) {
    const Engine *engine = dynamic_cast<const Engine *>(scoring.Definition());
    if (!engine)
        return;
    const MarkValue v1 = engine->MarkOf(scoring.Context(), row, 0);
    const MarkValue v2 = engine->MarkOf(scoring.Context(), row, 1);
    FillGrid(scoring, *engine, v1, v2, fullMultiCheck, multi);
}

QString ClusterMultiCheck(const tarvik::Scoring &scoring, QSO q, const QString &popBand,
                          const QString &popMode) {
    const Engine *engine = EngineOf(scoring);
    if (!engine)
        return QString();
    q.NumRX.clear();
    q.m1.clear();
    q.m2.clear();
    if (!CheckIfQSOisAllowed(engine->rules(), q, true, popMode))
        return QString();
    tarvik::MultiTable untouched{};
    scoring.CheckForMulti(q, untouched);
    if (q.id == 99 || (q.m1.isEmpty() && q.m2.isEmpty()))
        return QString();
    return Same(q.Band, popBand) ? QStringLiteral("r") : QStringLiteral("y");
}

bool CallWkdBefore(const tarvik::Scoring &scoring, const QSO &q) {
    const Engine *engine = EngineOf(scoring);
    return engine && scoring.Worked(engine->WorkedKey(q.Callsign, q.Band, q.Mode));
}

} // namespace Plugin
