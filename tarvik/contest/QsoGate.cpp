/*
 * Tests the values of a QSO and names the first one that cannot be accepted, together with the
 * text to show for it. CheckValues goes through the fields in a fixed order, and an empty result
 * means that no fault was found. CheckQso instead builds the row under the contest's rules and
 * passes on the refusal found there. The report tests all rest on ReportRuleOf, so number, text
 * and message agree on the same limits.
 */
#include "tarvik/contest/QsoGate.h"

#include "tarvik/contest/RowBuilder.h"
#include "tarvik/logdb/StoredValues.h"

#include "common/country/CallText.h"
#include "common/country/DXCC.h"

namespace tarvik {

namespace {

std::optional<QsoFault> Fault(QsoPart part, const QString &reason) {
    return QsoFault{part, reason};
}

} // namespace

// The rule holds the number of digits, the lowest and the highest report. A mode without a rule
// gives nothing, and the tests below then accept any report.
std::optional<ReportRule> ReportRuleOf(const QString &mode) {
    switch (DXCC::Modetox(mode)) {
    case 3: // SSB
    case 5: // FM
        return ReportRule{2, 11, 59};
    case 1: // CW
    case 2: // RTTY
    case 4: // BPSK
    case 6: // HELL
        return ReportRule{3, 111, 599};
    default:
        return std::nullopt;
    }
}

bool TwoDigitReport(const QString &mode) {
    const std::optional<ReportRule> rule = ReportRuleOf(mode);
    return rule && rule->length == 2;
}

bool ReportFitsMode(int report, const QString &mode) {
    const std::optional<ReportRule> rule = ReportRuleOf(mode);
    // Only the whole number is compared, not its digits one by one: 50 passes for SSB although it
    // ends in 0.
    return !rule || (report >= rule->low && report <= rule->high);
}

bool ReportTextFits(const QString &text, const QString &mode) {
    const std::optional<ReportRule> rule = ReportRuleOf(mode);
    if (!rule)
        return true;
    // The length has to be tested on the text, because the number loses leading zeros: "059" would
    // pass as 59 for SSB.
    return text.size() == rule->length && AllDigits(text) && ReportFitsMode(text.toInt(), mode);
}

QString ReportFault(bool received, const QString &mode) {
    // The default rule only fills in for a mode without one. CheckValues never gets here with such
    // a mode, since ReportFitsMode has already accepted it.
    const ReportRule rule = ReportRuleOf(mode).value_or(ReportRule());
    return QStringLiteral("RST %1 must be %2-%3")
        .arg(received ? QStringLiteral("received") : QStringLiteral("sent"))
        .arg(rule.low)
        .arg(rule.high);
}

std::optional<QsoFault> CheckNote(const QString &note) {
    // The note is judged in the form StoredText makes of it, not as it was typed.
    if (const std::optional<QString> f = DBModul::NoteFault(DBModul::StoredText(note, true)))
        return Fault(QsoPart::Note, *f);
    return std::nullopt;
}

std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q) {
    return BuildRow(ctx, definition, q).refused;
}

std::optional<QsoFault> CheckValues(const ContestContext &ctx, const QSO &q) {
    using namespace DBModul;
    // The entries refer to the fields of q without copying them, so the table must not outlive the
    // call. Its order decides which fault is reported when several texts are too long.
    const struct {
        const QString &text;
        int limit;
        QsoPart part;
        const char *name;
    } texts[] = {
        {q.Callsign, kMaxCall, QsoPart::Call, "Call"},
        {q.NumRX, kMaxExchange, QsoPart::Exchange, "Exchange"},
        {q.NumTX, kMaxExchange, QsoPart::SentExchange, "Sent exchange"},
        {q.trcvr, kMaxField, QsoPart::Station, "Station"},
        {q.op, kMaxField, QsoPart::Operator, "Operator"},
        {q.Band, kMaxField, QsoPart::Band, "Band"},
        {q.Mode, kMaxField, QsoPart::Mode, "Mode"},
        {q.QRGRX, kMaxField, QsoPart::Other, "Frequency"},
        {q.QRGTX, kMaxField, QsoPart::Other, "Frequency"},
        {q.DXCC, kMaxField, QsoPart::Other, "Country"},
        {q.Cnt, kMaxField, QsoPart::Other, "Continent"},
        {q.QTC, kMaxField, QsoPart::Other, "QTC"},
        {q.WPXPrefix, kMaxField, QsoPart::Other, "Prefix"},
        {q.CallArea, kMaxField, QsoPart::Other, "Call area"},
    };
    for (const auto &t : texts)
        if (const std::optional<QString> f = LengthFault(t.text, t.limit, t.name))
            return Fault(t.part, *f);
    if (auto f = CheckNote(q.note))
        return f;
    if (const QString call = CallText::CallFault(q.Callsign); !call.isEmpty())
        return Fault(QsoPart::Call, call);
    if (!IsDateTimeText(q.DateTime))
        return Fault(QsoPart::Date, QStringLiteral("Date must be written as 'YYYY-MM-DD HH:MM:SS'!"));
    if (DXCC::BandIndexOf(q.Band, ctx.VHFContest()) < 1)
        return Fault(QsoPart::Band, q.Band.isEmpty()
                                        ? QStringLiteral("Band missing")
                                        : QStringLiteral("%1 is no band of the log").arg(q.Band));
    // A mode without a report rule passes ReportFitsMode, so a missing mode needs a test of its
    // own.
    if (q.Mode.isEmpty())
        return Fault(QsoPart::Mode, QStringLiteral("Mode missing"));
    if (!ReportFitsMode(q.rstRX, q.Mode))
        return Fault(QsoPart::RstReceived, ReportFault(true, q.Mode));
    if (!ReportFitsMode(q.rstTX, q.Mode))
        return Fault(QsoPart::RstSent, ReportFault(false, q.Mode));
    // Zone 0 passes as well; only negative numbers and those above kLastCqZone are refused.
    if (q.cq < 0 || q.cq > kLastCqZone)
        return Fault(QsoPart::Zone, QStringLiteral("CQ zone must be 1-40"));
    return std::nullopt;
}

bool IsDateTimeText(const QString &text) {
    static constexpr char kForm[] = "0000-00-00 00:00:00"; // '0' stands for a digit
    if (text.size() != qsizetype(sizeof kForm - 1))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the ASCII digits pass, not those of other scripts. The conversion below relies on
        // this when it subtracts '0' from each character.
        if (kForm[i] == '0' ? c < QLatin1Char('0') || c > QLatin1Char('9') : c != QLatin1Char(kForm[i]))
            return false;
    }
    const auto number = [&text](qsizetype at, qsizetype width) {
        int n = 0;
        for (qsizetype i = at; i < at + width; ++i)
            n = n * 10 + (text[i].unicode() - '0');
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The month must be known to be 1 to 12 before it is used as an index into kDays.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 is not. For 2024-02-29 the limit is 28 + 1, so the date
    // passes; in 2023 it is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    // The day ends at 23:59:59: neither "24:00:00" nor a leap second written as 60 is accepted.
    return number(11, 2) <= 23 && number(14, 2) <= 59 && number(17, 2) <= 59;
}

} // namespace tarvik
