/*
 * Turns the operator's entry line into a finished logbook row and supplies the values shown or
 * sent after logging. EntryQso maps the typed fields to a QSO, and both EntryFault and PrepareQso
 * start from it. PrepareQso then runs in a fixed order: own zone and radio frequencies, BuildRow,
 * dupe test, questions, multiplier marks, points, and last the database columns, because later
 * steps read what earlier ones put into the QSO. It inserts nothing and asks nothing itself; the
 * caller gets the row, the questions or the refusal.
 */
#include "tarvik/logging/NewQso.h"

#include "tarvik/contest/SentExchange.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/RowBuilder.h"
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

// The questions a definition contest asks of a doubtful received exchange, in order.
std::vector<Question> DefinitionQuestions(const Plugin::Rules &r, const QString &rx, const QString &dxcc) {
    std::vector<Question> out;
    // The exchange is only questioned when the first multiplier is read from it; with
    // "rprtnotserial" a received text that is a plain serial is left alone too.
    const bool carries =
        Same(r.Multi1, "rprt") || (Same(r.Multi1, "rprtnotserial") && !Plugin::CheckIfSerial(rx));
    if (!carries)
        return out;
    QString value = rx.trimmed();
    if (r.RxNumberType == 2 && r.WhichPartIsMulti < 5)
        value = Plugin::AfterSerial(value);
    // The state is looked for in the whole received text, while the multiplier below is read from
    // value, which may have lost its serial.
    if ((r.StatesExtraM1 || r.StatesExtraM2) &&
        !Plugin::MultiIsValid(r, Plugin::WhichPartIsState(r, rx), 1, dxcc))
        out.push_back(Question::State);
    if (!Plugin::MultiIsValid(r, Plugin::GetMulti(r, value), 1, dxcc))
        out.push_back(Question::Multiplier);
    return out;
}

} // namespace

QString QsoTimeStamp(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds) {
    // The clock's reading as it stands, moved by the offsets (no time-zone rules apply).
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    // A local 00:30:00 with an offset of 120 minutes and a server offset of 5 seconds gives
    // 22:30:05 of the day before; addSecs moves the date along.
    return wall.addSecs(qint64(serverOffsetSeconds) - qint64(utcOffsetMinutes) * 60)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    const ContestType &contest = ctx.Caps();
    if (!contest.exchange) {
        // The received field is the QSO's note.
        q.note = e.numRX;
        // NumRX was filled above for every contest; emptied here, the text stays in the note
        // alone.
        q.NumRX.clear();
        q.NumTX.clear();
    } else if (contest.locator) {
        // The serial field and the locator field; the own locator after the sent serial.
        q.NumRX = e.numRX.trimmed() + QLatin1Char(' ') + e.rxLocator;
        // A sent "001 " with the own locator JO62 becomes "001 JO62"; the serial is trimmed so
        // that one blank separates the two.
        q.NumTX = e.numTX.trimmed() + QLatin1Char(' ') + ctx.MyLocator;
    }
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
    const ContestContext &ctx = scoring.Context();
    const DefinitionRules *definition = scoring.Definition();
    QSO typed = EntryQso(e, ctx, looked, owner.station, owner.op, timeStamp);
    // This has to come before BuildRow, which takes the sent exchange from typed.
    if (DescriptionOf(ctx, definition).sent == SentForm::Zone) {
        // The own zone (and state), whatever the field says.
        OwnExchange own;
        own.myCQ = owner.myCQ;
        own.myNum = owner.myNum;
        typed.NumTX = OwnZoneSent(own);
    }
    // A reading of 1800 or less sets no frequency. VFO A is stored as the receive frequency, and
    // VFO B as the transmit frequency only in split.
    if (fw::Val(radio.avfo) > 1800)
        typed.QRGRX = radio.avfo;
    if (radio.split && fw::Val(radio.bvfo) > 1800)
        typed.QRGTX = radio.bvfo;
    BuiltRow built = BuildRow(ctx, definition, typed, RowOptions{true, owner.autoInc});
    // The assignment inside the condition is intended: it hands the fault to the caller and tests
    // it at once. On a refusal q and row stay at their defaults, so the caller must look at
    // refused first.
    if ((out.refused = built.refused))
        return out;
    QSO &q = out.q;
    q = built.q;
    // The dupe rule of a definition may read the exchange.
    out.dupe = scoring.IsDupe(q);
    if (out.dupe)
        q.doubble = QStringLiteral("double");
    // The questions are only collected here and the row is completed regardless, so the caller
    // must have them answered before inserting it.
    if (owner.pluginContest)
        out.questions = DefinitionQuestions(rules, q.NumRX, q.DXCC);
    // The marks the QSO gets as the scoring groups it, then its points.
    const ColumnRoles roles = definition ? definition->Roles() : RolesOf(ctx);
    // Skipped for a built-in contest that leaves both multiplier columns untouched; multi then
    // keeps what the caller passed in.
    if (!ctx.Caps().builtin || roles.m1 != ColumnRole::Untouched || roles.m2 != ColumnRole::Untouched)
        scoring.CheckForMulti(q, multi);
    // The same flag decides about the points column below, so a contest without points gets no
    // such column rather than a 0.
    if (built.columns.points)
        q.points = static_cast<qint32>(scoring.MakePoints(q));

    // The columns are copied from q only now, after the marks and points are final; a change to q
    // further down would not reach columns already written.
    fw::DatabaseRecord &row = out.row;
    row.Column("datetime", q.DateTime);
    row.Column("callsign", q.Callsign);
    row.Column("mode", q.Mode);
    row.Column("band", q.Band);
    row.IntegerColumn("rstrx", q.rstRX);
    row.IntegerColumn("rsttx", q.rstTX);
    if (!q.QRGRX.isEmpty())
        row.Column("qrgrx", q.QRGRX);
    if (!q.QRGTX.isEmpty())
        row.Column("qrgtx", q.QRGTX);
    // A QSO that is no dupe leaves this column out of the record altogether.
    if (out.dupe)
        row.Column("doub", q.doubble);
    row.Column("dxcc", q.DXCC);
    row.Column("cnt", q.Cnt);
    row.Column("trcvr", q.trcvr);
    row.Column("op", q.op);
    row.IntegerColumn("cq", q.cq);
    row.Column("note", q.note);
    if (ctx.Caps().exchange) {
        row.Column("numtx", q.NumTX);
        row.Column("numrx", q.NumRX);
        row.Column("m1", q.m1);
        row.Column("m2", q.m2);
    }
    if (!ctx.Caps().builtin)
        row.Column("callarea", q.CallArea);
    if (built.columns.points)
        row.IntegerColumn("points", q.points);
    return out;
}

QString NextSentNumber(const QString &sent, const LogOwner &owner, const Plugin::Rules &rules) {
    QString next = sent;
    // Counting comes first, so the definition's rules receive the number already raised: "007" is
    // read as 7 and goes on as "008".
    if (ContestCaps(owner.contestIdx).SentCountsOn(owner.dl, owner.autoInc))
        next = Plugin::FormatSerial(fw::ValInt(next) + 1);
    if (owner.pluginContest)
        next = Plugin::GetNextTxNumber(rules.TxNumberType, next, owner.myNum);
    return next;
}

QString LanFrequency(const RadioValues &radio, const QString &band) {
    QString f = radio.avfo;
    if (radio.split && TRCVR::Caps(radio.trxType).splitTransmitsOnB)
        f = radio.bvfo;
    // A missing or zero reading of the chosen VFO falls back to the band word, even when the other
    // VFO has a frequency. A reading of 14025 is sent as "14025.0".
    const double kHz = fw::Val(f);
    return kHz > 0 ? QString::number(kHz, 'f', 1) : band;
}

QString DefaultReport(const QString &mode) {
    return Same(mode, "SSB") || Same(mode, "FM") ? QStringLiteral("59") : QStringLiteral("599");
}

} // namespace tarvik::logging
