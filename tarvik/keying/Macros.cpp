/*
 * Expands a stored message from one snapshot of inputs and changes nothing outside its result.
 * Expand settles the mode and the worked call, replaces the tokens in a fixed order and then, for
 * CW, lets SplitSpeed cut the text into text and speed pieces; the other text modes get one
 * string. The order matters because a replacement also works on text that earlier ones inserted,
 * and because some tokens are tested before they are replaced. What the caller must take over,
 * such as the sent call or the number field, comes back in MacroResult.
 */
#include "tarvik/keying/Macros.h"

#include "tarvik/rig/protocol/RadioTypes.h"

#include "common/country/ContestTypes.h"

namespace tarvik::keying {

namespace {

bool Has(const QString &q, QLatin1String token) {
    return q.contains(token, Qt::CaseInsensitive);
}

void Replace(QString &q, QLatin1String token, const QString &by) {
    q.replace(token, by, Qt::CaseInsensitive);
}

bool SameText(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The signed number right after "%SPEED" (digits with an optional sign; none counts as 0).
int SpeedOffset(const QString &q, qsizetype after) {
    qsizetype i = after;
    int sign = 1;
    if (i < q.size() && (q.at(i) == QLatin1Char('+') || q.at(i) == QLatin1Char('-'))) {
        sign = q.at(i) == QLatin1Char('-') ? -1 : 1;
        ++i;
    }
    int value = 0;
    // Stopping once the value reaches 1000 keeps it at 9999 or less, so a long run of digits
    // cannot overflow the int.
    while (i < q.size() && q.at(i).isDigit() && value < 1000)
        value = value * 10 + q.at(i++).digitValue();
    return sign * value;
}

// The leading number of a text, as the speed label shows it (empty: 0).
int LeadingInt(const QString &text) {
    bool ok = false;
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    // A lone sign or a number too large for an int fails the conversion and counts as 0; "28 WPM"
    // gives 28.
    const int v = t.left(end).toInt(&ok);
    return ok ? v : 0;
}

bool RigKeyerTakesNoSpeed(int cwInterface, int trxType) {
    return cwInterface == 2 && TRCVR::Caps(trxType).keyer.wordLimit > 0;
}

// Steps 9 to 13 of the CW message: the "%SPEED" tokens cut the text into pieces.
void SplitSpeed(QString q, const MacroInputs &in, MacroResult &out) {
    // Offsets add up, since each one applies to the speed set before it. With 28 shown, "TEST
    // %SPEED+4 K %SPEED-4 TU" becomes text "TEST ", speed 32, text "K ", speed 28, text "TU".
    int shown = LeadingInt(in.shownSpeed);
    const QLatin1String token("%SPEED");
    for (qsizetype p = q.indexOf(token, 0, Qt::CaseInsensitive); p >= 0;
         p = q.indexOf(token, 0, Qt::CaseInsensitive)) {
        if (p > 0)
            out.cw.push_back({CwPiece::Kind::Text, q.left(p), 0});
        const int wpm = shown + SpeedOffset(q, p + token.size());
        // For such a radio the token is still cut out of the text, but no speed piece is made and
        // the running speed stays unchanged.
        if (!RigKeyerTakesNoSpeed(in.cwInterface, in.trxType)) {
            out.cw.push_back({CwPiece::Kind::Speed, {}, wpm});
            shown = wpm;
        }
        // Everything from the token through the next blank is dropped, that blank included;
        // without a blank nothing is left and the final text piece is empty.
        const qsizetype blank = q.indexOf(QLatin1Char(' '), p);
        q = blank < 0 ? QString() : q.mid(blank + 1);
    }
    out.cw.push_back({CwPiece::Kind::Text, q, 0});
}

} // namespace

ModeKind ModeOf(const QString &t) {
    if (SameText(t, QStringLiteral("CW")))
        return ModeKind::CW;
    if (SameText(t, QStringLiteral("RTTY")))
        return ModeKind::RTTY;
    if (SameText(t, QStringLiteral("BPSK")))
        return ModeKind::BPSK;
    if (SameText(t, QStringLiteral("HELL")))
        return ModeKind::HELL;
    if (SameText(t, QStringLiteral("SSB")) || SameText(t, QStringLiteral("FM")))
        return ModeKind::Voice;
    return ModeKind::None;
}

bool IsTextMode(ModeKind m) {
    return m == ModeKind::CW || m == ModeKind::RTTY || m == ModeKind::BPSK || m == ModeKind::HELL;
}

QString WorkedCall(const QString &callField, const std::optional<LastQso> &last) {
    if (!callField.isEmpty() || !last)
        return callField;
    return last->call;
}

QString Hhmm(const QDateTime &utc) {
    const QTime t = utc.time();
    return QStringLiteral("%1%2")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString CutReport(const QString &report) {
    // Works on a copy because QString::replace changes its object; "599" becomes "5NN".
    return QString(report).replace(QLatin1Char('9'), QLatin1Char('N'));
}

QString CutNumber(const QString &number, int contestIdx, bool dl, bool autoInc, bool pluginContest,
                  int txNumberType) {
    // Where the contest counts this way, just numbers of exactly three characters are cut: "007"
    // gives "TT7", "042" gives "T42", and "0012" stays.
    const bool threeDigits = ContestCaps(contestIdx).SentCountsOn(dl, autoInc);
    if (threeDigits) {
        if (number.size() != 3)
            return number;
        if (number.startsWith(QLatin1String("00")))
            return QStringLiteral("TT") + number.right(1);
        if (number.startsWith(QLatin1Char('0')))
            return QStringLiteral("T") + number.right(2);
        return number;
    }
    // Here the length is free: "0012" gives "TT12". At most two leading zeros are cut.
    if (pluginContest && (txNumberType == 0 || txNumberType == 2)) {
        if (number.startsWith(QLatin1String("00")))
            return QStringLiteral("TT") + number.mid(2);
        if (number.startsWith(QLatin1Char('0')))
            return QStringLiteral("T") + number.mid(1);
    }
    return number;
}

MacroResult Expand(const MacroInputs &in) {
    MacroResult out;
    out.sentHisCall = in.sentHisCall;
    // Voice and unknown modes leave with no text, but keep the sent call they came with.
    if (!IsTextMode(in.mode))
        return out;
    const bool cw = in.mode == ModeKind::CW;
    const QString call = WorkedCall(in.callField, in.last);
    QString q = in.text;
    // The token is removed in any case; the switch to the other operating mode is requested only
    // with esm set.
    if (Has(q, QLatin1String("%S+P"))) {
        Replace(q, QLatin1String("%S+P"), {});
        out.sandPtoGo = in.esm;
    }
    if (Has(q, QLatin1String("%RUN"))) {
        Replace(q, QLatin1String("%RUN"), {});
        out.runToGo = in.esm;
    }
    // Must run before %HISCALL is replaced below, as the token can no longer be found afterwards.
    if (!in.exchange && (cw || in.mode == ModeKind::RTTY) && Has(q, QLatin1String("%HISCALL")))
        out.sentHisCall = call;
    Replace(q, QLatin1String("%MYCALL"), in.myCall);
    Replace(q, QLatin1String("%HISCALL"), call);
    if (!cw)
        Replace(q, QLatin1String("%LF"), QStringLiteral("\r"));

    // Report and number come from the last QSO only when the call does too and the contest has an
    // exchange; otherwise the entry fields are used, even if the call was taken from the list.
    const bool fromList = in.callField.isEmpty() && in.last && ContestCaps(in.contestIdx).exchange;
    QString report = fromList ? in.last->report : in.rstField;
    QString number = fromList ? in.last->number : in.numField;
    if (cw && in.cwAbk) {
        report = CutReport(report);
        number = CutNumber(number, in.contestIdx, in.dl, in.autoInc, in.pluginContest, in.txNumberType);
    }
    Replace(q, QLatin1String("%RST"), report);
    Replace(q, QLatin1String("%TXNUM"), number);

    // The exchange key expands the time only in RTTY and PSK, with the report and number from the fields.
    const bool utcHere = !in.exchange || (in.mode != ModeKind::HELL && !fromList);
    // Runs after %TXNUM because the number just inserted may itself contain %UTC, which is then
    // expanded here as well.
    if (utcHere && Has(q, QLatin1String("%UTC"))) {
        const QString time = Hhmm(in.utc);
        Replace(q, QLatin1String("%UTC"), time);
        if ((!cw || in.n == 2) && Has(in.numField, QLatin1String("%UTC"))) {
            QString field = in.numField;
            Replace(field, QLatin1String("%UTC"), time);
            out.numField = field;
        }
    }
    // Compares with the value possibly updated above: with a filled call field, a message that
    // sends %HISCALL itself finds both equal and %CORRECT becomes empty. A later message without
    // it yields the call if the field was changed in between.
    const bool corrected = !out.sentHisCall.isEmpty() && !SameText(out.sentHisCall, in.callField);
    Replace(q, QLatin1String("%CORRECT"), corrected ? call : QString());

    if (cw)
        SplitSpeed(q, in, out);
    else
        out.text = q;
    // Set last, so that %CORRECT above was still judged against the call sent earlier.
    if (in.exchange)
        out.sentHisCall = call;
    return out;
}

} // namespace tarvik::keying
