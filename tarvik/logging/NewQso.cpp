#include "tarvik/logging/NewQso.h"

#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/LogRow.h"

#include "framework/core/Format.h"
#include "tarvik/rig/protocol/RadioTypes.h"

namespace tarvik::logging {

namespace {

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int IntOf(const QString &text) {
    return static_cast<int>(fw::ValInt(text));
}

bool BuiltIn(int contestIdx) {
    return ContestCaps(contestIdx).builtin;
}

// The columns the row derives from its values as they stand in it.
DerivedColumns Derived(const fw::DatabaseRecord &row, const LogOwner &owner, const Scoring &scoring) {
    return DeriveColumns(scoring.Context(), scoring.Definition(),
                         DBModul::QsoFromRow(DBModul::RowFromRecord(row), owner.contestIdx));
}

// The contest columns of a built-in contest, and the check and the points on q.
void BuiltInColumns(const EntryValues &e, const LogOwner &owner, const Country &country, Scoring &scoring,
                    MultiTable &multi, NewQso &out) {
    QSO &q = out.q;
    fw::DatabaseRecord &row = out.row;
    const QString &rx = e.numRX;
    const ContestType &contest = ContestCaps(owner.contestIdx);
    bool check = true, points = true, storeM1 = true, storeM2 = true;
    row.IntegerColumn("cq", country.Zone);
    switch (contest.rules) {
    case ContestRules::DXpedition:
        row.Column("note", rx);
        q.note = rx;
        check = points = storeM1 = storeM2 = false;
        break;
    case ContestRules::WWDX:
        row.Column("numtx", QString::number(owner.myCQ));
        row.Column("numrx", rx.isEmpty() ? QString::number(country.Zone) : rx);
        break;
    case ContestRules::FieldDay:
        row.Column("numtx", e.numTX);
        row.Column("numrx", rx);
        storeM1 = storeM2 = false;
        break;
    case ContestRules::IARU:
        row.Column("numtx", e.numTX);
        if (rx.isEmpty()) {
            q.NumRX = QString::number(country.ITU);
        } else {
            q.ITU = IntOf(rx);
            q.NumRX = rx;
        }
        row.Column("numrx", q.NumRX);
        storeM2 = false;
        break;
    case ContestRules::WAG:
        row.Column("numtx", e.numTX);
        row.Column("numrx", owner.dl && country.DXCC != QLatin1String("DL") ? SerialForm(rx) : rx);
        row.Column("note", QString());
        q.NumRX = rx;
        break;
    case ContestRules::WAEDC:
    case ContestRules::WPX:
        row.Column("numtx", SerialForm(e.numTX));
        row.Column("numrx", SerialForm(rx));
        row.Column("note", QString());
        break;
    case ContestRules::ARRLDXSide:
    case ContestRules::ARRLWVESide:
        row.Column("numtx", e.numTX);
        row.Column("numrx", rx);
        row.Column("note", QString());
        q.NumRX = rx;
        break;
    case ContestRules::Unsupported:
        row.Column("numtx", owner.autoInc ? SerialForm(e.numTX) : e.numTX);
        row.Column("numrx", rx);
        row.Column("note", QString());
        row.Column("m1", QString());
        row.Column("m2", QString());
        check = points = storeM1 = storeM2 = false;
        break;
    case ContestRules::VHF:
        row.Column("numtx", SerialForm(e.numTX) + QLatin1Char(' ') + owner.myLocator);
        row.Column("numrx", SerialForm(rx) + QLatin1Char(' ') + e.rxLocator);
        q.Locator = e.rxLocator;
        check = storeM1 = storeM2 = false;
        break;
    case ContestRules::Definition:
        break;
    }
    const DerivedColumns derived = Derived(row, owner, scoring);
    q.cq = derived.cq; // the received zone in WWDX
    row.IntegerColumn("cq", q.cq);
    if (contest.locator) {
        row.Column("numrx", derived.numrx);
        row.Column("m1", derived.m1);
        q.Locator = DBModul::VhfLocator(derived.numrx);
    }
    if (check)
        scoring.CheckForMulti(q, multi);
    if (storeM1)
        row.Column("m1", q.m1);
    const bool arrlDx =
        contest.rules == ContestRules::ARRLDXSide || contest.rules == ContestRules::ARRLWVESide;
    if (storeM2)
        row.Column("m2", arrlDx ? QString() : q.m2);
    if (points) {
        q.points = static_cast<qint32>(scoring.MakePoints(q));
        row.IntegerColumn("points", q.points);
    }
}

// The contest columns of a definition contest, and its questions on a doubtful exchange.
void DefinitionColumns(const EntryValues &e, const LogOwner &owner, const Country &country, Scoring &scoring,
                       MultiTable &multi, const Plugin::Rules &r, NewQso &out) {
    QSO &q = out.q;
    fw::DatabaseRecord &row = out.row;
    const QString &rx = e.numRX;
    row.Column("numtx", e.numTX);
    row.IntegerColumn("cq", country.Zone);
    row.Column("note", QString());
    const bool carries =
        Same(r.Multi1, "rprt") || (Same(r.Multi1, "rprtnotserial") && !Plugin::CheckIfSerial(rx));
    if (carries) {
        QString value = rx.trimmed();
        if (r.RxNumberType == 2 && r.WhichPartIsMulti < 5)
            value = Plugin::AfterSerial(value);
        if (r.StatesExtraM1 || r.StatesExtraM2) {
            q.note = Plugin::WhichPartIsState(r, rx);
            if (!Plugin::MultiIsValid(r, q.note, 1, country.DXCC))
                out.questions.push_back(Question::State);
        }
        value = Plugin::GetMulti(r, value);
        if (!Plugin::MultiIsValid(r, value, 1, country.DXCC))
            out.questions.push_back(Question::Multiplier);
    }
    // The scoring cuts the parts it needs out of the exchange as typed.
    q.NumRX = rx;
    scoring.CheckForMulti(q, multi);
    row.Column("m1", q.m1);
    row.Column("m2", q.m2);
    row.Column("numrx", rx);
    if (r.UseCallAreas)
        row.Column("callarea", Derived(row, owner, scoring).callarea);
    q.points = static_cast<qint32>(scoring.MakePoints(q));
    row.IntegerColumn("points", q.points);
}

} // namespace

QString QsoTimeStamp(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds) {
    // The clock's reading as it stands, moved by the offsets (no time-zone rules apply).
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    return wall.addSecs(qint64(serverOffsetSeconds) - qint64(utcOffsetMinutes) * 60)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SerialForm(const QString &text) {
    return Plugin::FormatSerial(fw::ValInt(text));
}

QString QuestionText(Question q) {
    return (q == Question::State ? QStringLiteral("State seems to be wrong!")
                                 : QStringLiteral("Multiplier seems to be wrong!")) +
           QStringLiteral("\nDo you want to save the QSO?");
}

QSO EntryQso(const EntryValues &e, const ContestContext &ctx, const Country &country, const QString &station,
             const QString &op, const QString &timeStamp) {
    QSO q;
    q.DateTime = timeStamp;
    q.rstRX = IntOf(e.rstRX);
    q.rstTX = IntOf(e.rstTX);
    q.Callsign = e.call.toUpper();
    q.Band = e.band;
    q.Mode = e.mode;
    q.DXCC = country.DXCC == QLatin1String("??") ? QString() : country.DXCC;
    q.Cnt = country.Cnt;
    q.cq = country.Zone;
    q.ITU = country.ITU;
    q.trcvr = station;
    q.op = op;
    q.NumTX = e.numTX;
    q.NumRX = e.numRX;
    if (ctx.Caps().locator)
        q.NumRX = e.numRX.trimmed() + QLatin1Char(' ') + e.rxLocator;
    return q;
}

std::optional<QsoFault> EntryFault(const EntryValues &e, const ContestContext &ctx,
                                   const DefinitionRules *definition, const Country &country,
                                   const QString &station, const QString &op, const QString &timeStamp) {
    return CheckQso(ctx, definition, EntryQso(e, ctx, country, station, op, timeStamp));
}

NewQso PrepareQso(const EntryValues &e, const RadioValues &radio, const LogOwner &owner,
                  const QString &timeStamp, const Country &looked, Scoring &scoring, MultiTable &multi,
                  const Plugin::Rules &rules) {
    NewQso out;
    out.refused =
        EntryFault(e, scoring.Context(), scoring.Definition(), looked, owner.station, owner.op, timeStamp);
    if (out.refused)
        return out;
    Country country = looked;
    if (country.DXCC == QLatin1String("??"))
        country.DXCC.clear();
    QSO &q = out.q;
    q.DateTime = timeStamp;
    q.Callsign = e.call.toUpper();
    q.Band = e.band;
    q.Mode = e.mode;
    q.rstRX = IntOf(e.rstRX);
    q.rstTX = IntOf(e.rstTX);
    q.DXCC = country.DXCC;
    q.Cnt = country.Cnt;
    q.ITU = country.ITU;
    q.cq = country.Zone;
    const bool definition = !BuiltIn(owner.contestIdx);
    if (definition)
        q.NumRX = e.numRX; // the dupe rule of a definition may read the exchange
    out.dupe = scoring.IsDupe(q);
    q.NumRX.clear();

    fw::DatabaseRecord &row = out.row;
    row.Column("datetime", timeStamp);
    row.Column("callsign", q.Callsign);
    row.Column("mode", q.Mode);
    row.Column("band", q.Band);
    row.IntegerColumn("rstrx", q.rstRX);
    row.IntegerColumn("rsttx", q.rstTX);
    if (fw::Val(radio.avfo) > 1800) {
        q.QRGRX = radio.avfo;
        row.Column("qrgrx", radio.avfo);
    }
    if (radio.split && fw::Val(radio.bvfo) > 1800) {
        q.QRGTX = radio.bvfo;
        row.Column("qrgtx", radio.bvfo);
    }
    if (out.dupe) {
        q.doubble = QStringLiteral("double");
        row.Column("doub", q.doubble);
    }
    row.Column("dxcc", country.DXCC);
    row.Column("cnt", country.Cnt);
    row.Column("trcvr", owner.station);
    row.Column("op", owner.op);

    if (definition) {
        DefinitionColumns(e, owner, country, scoring, multi, rules, out);
    } else {
        BuiltInColumns(e, owner, country, scoring, multi, out);
    }
    return out;
}

QString NextSentNumber(const QString &sent, const LogOwner &owner, const Plugin::Rules &rules) {
    QString next = sent;
    if (ContestCaps(owner.contestIdx).SentSerial(owner.dl, owner.autoInc) || owner.autoInc)
        next = Plugin::FormatSerial(fw::ValInt(next) + 1);
    if (owner.pluginContest)
        next = Plugin::GetNextTxNumber(rules.TxNumberType, next, owner.myNum);
    return next;
}

QString LanFrequency(const RadioValues &radio, const QString &band) {
    QString f = radio.avfo;
    if (radio.split && TRCVR::Caps(radio.trxType).splitTransmitsOnB)
        f = radio.bvfo;
    const double kHz = fw::Val(f);
    return kHz > 0 ? QString::number(kHz, 'f', 1) : band;
}

QString DefaultReport(const QString &mode) {
    return Same(mode, "SSB") || Same(mode, "FM") ? QStringLiteral("59") : QStringLiteral("599");
}

} // namespace tarvik::logging
