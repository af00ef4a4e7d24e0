#include "tarvik/contest/QsoGate.h"

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/StoredValues.h"

#include "common/country/Calculations.h"
#include "common/country/CallText.h"
#include "common/country/DXCC.h"

#include <QSet>
#include <QStringList>

namespace tarvik {

namespace {

// The sections of the ARRL and of Radio Amateurs of Canada, and DX for a station abroad.
const char *const kSections[] = {
    "CT",  "EMA", "ME", "NH",  "RI",  "VT",  "WMA", "ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY", "DE", "EPA",
    "MDC", "WPA", "AL", "GA",  "KY",  "NC",  "NFL", "SC",  "SFL", "WCF", "TN",  "VA",  "PR",  "VI", "AR",
    "LA",  "MS",  "NM", "NTX", "OK",  "STX", "WTX", "EB",  "LAX", "ORG", "SB",  "SCV", "SDG", "SF", "SJV",
    "SV",  "PAC", "AZ", "EWA", "ID",  "MT",  "NV",  "OR",  "UT",  "WWA", "WY",  "AK",  "MI",  "OH", "WV",
    "IL",  "IN",  "WI", "CO",  "IA",  "KS",  "MN",  "MO",  "NE",  "ND",  "SD",  "AB",  "BC",  "GH", "MB",
    "NB",  "NL",  "NS", "ONE", "ONN", "ONS", "PE",  "QC",  "SK",  "TER", "DX"};

// The multipliers of ARRL DX: the 48 contiguous states and DC, the provinces and territories of
// Canada.
const char *const kStatesAndProvinces[] = {
    "CT", "ME", "MA", "NH", "RI", "VT", "NJ", "NY", "DE", "DC", "MD", "PA", "AL", "FL", "GA", "KY",
    "NC", "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX", "CA", "AZ", "ID", "MT", "NV", "OR",
    "UT", "WA", "WY", "MI", "OH", "WV", "IL", "IN", "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND",
    "SD", "NB", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NL", "NU", "YT", "PE"};

QSet<QString> SetOf(const char *const *names, size_t n) {
    QSet<QString> s;
    for (size_t i = 0; i < n; ++i)
        s.insert(QLatin1String(names[i]));
    return s;
}

bool Letter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Letters and digits only.
bool AlphaNumeric(const QString &word) {
    for (const QChar c : word)
        if (!Letter(c) && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    return true;
}

// Letters and digits only, with a letter.
bool LettersAndDigits(const QString &word) {
    bool letter = false;
    for (const QChar c : word) {
        if (Letter(c))
            letter = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return letter;
}

// A locator of 4, 6 or 8 places, in either case.
bool WholeLocatorWord(const QString &word) {
    return DBModul::WholeLocator(word.toUpper());
}

bool IsWorVE(const QString &dxcc) {
    return dxcc.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 ||
           dxcc.compare(QLatin1String("VE"), Qt::CaseInsensitive) == 0;
}

std::optional<QsoFault> Fault(QsoPart part, const QString &reason) {
    return QsoFault{part, reason};
}

// The exchange of a contest that holds one value (a zone, a number, a DOK, a state): empty,
// one word, or a refusal of more. A word that begins with "/" is a part of the call.
std::optional<QsoFault> OneWord(const QStringList &words, const char *label) {
    for (const QString &w : words)
        if (w.startsWith(QLatin1Char('/')) && words.size() > 1)
            return Fault(QsoPart::Exchange, w + QStringLiteral(" belongs to the call"));
    if (words.size() > 1)
        return Fault(QsoPart::Exchange, QLatin1String(label) + QStringLiteral(" must be one word"));
    return std::nullopt;
}

std::optional<QsoFault> Serial(const QStringList &words) {
    if (words.isEmpty())
        return Fault(QsoPart::Exchange, QStringLiteral("Number missing"));
    if (auto f = OneWord(words, "Number"))
        return f;
    if (!AllDigits(words[0]))
        return Fault(QsoPart::Exchange, QStringLiteral("Number must be digits"));
    return std::nullopt;
}

std::optional<QsoFault> Zone(const QStringList &words, const char *label, int last, bool societies) {
    const QString range = QLatin1String(label) + QStringLiteral(" must be 1-%1").arg(last) +
                          (societies ? QStringLiteral(" or a society") : QString());
    if (words.isEmpty())
        return Fault(QsoPart::Exchange, QLatin1String(label) + QStringLiteral(" missing"));
    if (auto f = OneWord(words, label))
        return f;
    const QString &w = words[0];
    if (AllDigits(w)) {
        const int zone = w.size() > 3 ? 0 : w.toInt();
        return zone >= 1 && zone <= last ? std::nullopt : Fault(QsoPart::Exchange, range);
    }
    // An HQ station's society and an official (AC, R1, R2, R3): a word that begins with a letter.
    if (societies && Letter(w[0]) && LettersAndDigits(w))
        return std::nullopt;
    return Fault(QsoPart::Exchange, range);
}

std::optional<QsoFault> ClassAndSection(const QStringList &words) {
    const QString form = QStringLiteral(" (2A EPA)");
    if (words.isEmpty())
        return Fault(QsoPart::Exchange, QStringLiteral("Class and section missing") + form);
    if (!FieldDayClass(words[0]))
        return Fault(QsoPart::Exchange, QStringLiteral("Class must be 1-99 and A-F") + form);
    if (words.size() == 1)
        return Fault(QsoPart::Exchange, QStringLiteral("Section missing") + form);
    if (words.size() > 2)
        return Fault(QsoPart::Exchange, QStringLiteral("Class and section only") + form);
    if (!FieldDaySection(words[1]))
        return Fault(QsoPart::Exchange, QStringLiteral("Section %1 is no ARRL or RAC section").arg(words[1]));
    return std::nullopt;
}

std::optional<QsoFault> SerialAndLocator(const QStringList &words) {
    const QString missing = QStringLiteral("Locator missing (JO62QM)");
    if (words.isEmpty())
        return Fault(QsoPart::Exchange, QStringLiteral("Number missing"));
    if (!AllDigits(words[0]))
        return Fault(QsoPart::Exchange, WholeLocatorWord(words[0]) ? QStringLiteral("Number missing")
                                                                   : QStringLiteral("Number must be digits"));
    if (words.size() == 1)
        return Fault(QsoPart::Locator, missing);
    if (words.size() > 2)
        return Fault(QsoPart::Exchange, QStringLiteral("Number and locator only"));
    // A locator as the entry line takes one: six places (a square alone is no locator).
    if (!Calculations::CheckLocatorIsValid(words[1]))
        return Fault(QsoPart::Locator, QStringLiteral("Locator must be whole (JO62QM)"));
    return std::nullopt;
}

std::optional<QsoFault> State(const QStringList &words) {
    if (auto f = OneWord(words, "State"))
        return f;
    if (!words.isEmpty() && !StateOrProvince(words[0]))
        return Fault(QsoPart::Exchange,
                     QStringLiteral("%1 is no US state or Canadian province").arg(words[0]));
    return std::nullopt;
}

std::optional<QsoFault> Dok(const QStringList &words) {
    if (words.isEmpty())
        return Fault(QsoPart::Exchange, QStringLiteral("DOK missing"));
    if (auto f = OneWord(words, "DOK"))
        return f;
    if (!AlphaNumeric(words[0]))
        return Fault(QsoPart::Exchange, QStringLiteral("DOK must be letters and digits (B01)"));
    return std::nullopt;
}

std::optional<QsoFault> Defined(const ReceivedForm &form, const QStringList &words) {
    if (form.words == 0)
        return std::nullopt;
    if (words.isEmpty())
        return form.required ? Fault(QsoPart::Exchange, QStringLiteral("Exchange missing")) : std::nullopt;
    if (form.words == 1)
        if (auto f = OneWord(words, "Exchange"))
            return f;
    if (words.size() > form.words)
        return Fault(QsoPart::Exchange, QStringLiteral("Exchange is two words at most"));
    if (!form.serialFirst)
        return std::nullopt; // texts: whatever was received
    // A serial and a text: a station may give the serial alone (a DOK, a canton, a state only
    // from the stations that have one); the text alone only where it is the last word the
    // multiplier is taken from.
    if (form.words == 2 && words.size() == 1 && !AllDigits(words[0]))
        return form.serialOptional ? std::nullopt
                                   : Fault(QsoPart::Exchange, QStringLiteral("Number missing"));
    if (!AllDigits(words[0]))
        return Fault(QsoPart::Exchange, QStringLiteral("Number must be digits"));
    return std::nullopt;
}

std::optional<QsoFault> Exchange(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q) {
    const ContestType &contest = ctx.Caps();
    if (!contest.exchange)
        return std::nullopt;
    const QStringList words = ReceivedExchange(ctx, q).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    switch (contest.rules) {
    case ContestRules::WWDX:
        return Zone(words, "CQ zone", kLastCqZone, false);
    case ContestRules::IARU:
        return Zone(words, "ITU zone", kLastItuZone, true);
    case ContestRules::FieldDay:
        return ClassAndSection(words);
    case ContestRules::WAG:
        if (q.DXCC.compare(QLatin1String("DL"), Qt::CaseInsensitive) == 0)
            return Dok(words);
        if (ctx.DL)
            return Serial(words);
        return OneWord(words, "Exchange");
    case ContestRules::WAEDC:
    case ContestRules::WPX:
        return Serial(words);
    case ContestRules::VHF:
        return SerialAndLocator(words);
    case ContestRules::ARRLDXSide:
        // A W or VE station gives its state or province; another (no points) anything.
        return IsWorVE(q.DXCC) ? State(words) : OneWord(words, "Exchange");
    case ContestRules::ARRLWVESide:
        return OneWord(words, "Exchange");
    case ContestRules::Definition:
        return definition ? Defined(definition->Received(), words) : std::nullopt;
    case ContestRules::Unsupported: // no rules: the exchange is what was received
    case ContestRules::DXpedition:
        break;
    }
    return std::nullopt;
}

} // namespace

bool FieldDayClass(const QString &word) {
    if (word.size() < 2 || word.size() > 3)
        return false;
    const QString transmitters = word.left(word.size() - 1);
    const QChar letter = word.back().toUpper();
    return AllDigits(transmitters) && transmitters[0] != QLatin1Char('0') && letter >= QLatin1Char('A') &&
           letter <= QLatin1Char('F');
}

bool FieldDaySection(const QString &word) {
    static const QSet<QString> sections = SetOf(kSections, std::size(kSections));
    return sections.contains(word.toUpper());
}

bool StateOrProvince(const QString &word) {
    static const QSet<QString> states = SetOf(kStatesAndProvinces, std::size(kStatesAndProvinces));
    return states.contains(word.toUpper());
}

bool ReportFitsMode(int report, const QString &mode) {
    switch (DXCC::Modetox(mode)) {
    case 3: // SSB
    case 5: // FM
        return report >= 11 && report <= 59;
    case 1: // CW
    case 2: // RTTY
    case 4: // BPSK
    case 6: // HELL
        return report >= 111 && report <= 599;
    default:
        return true;
    }
}

int ExchangeWords(const ContestContext &ctx, const DefinitionRules *definition) {
    const ContestType &contest = ctx.Caps();
    if (!contest.exchange)
        return 0;
    switch (contest.rules) {
    case ContestRules::FieldDay:
    case ContestRules::VHF:
        return 2;
    case ContestRules::Unsupported:
        return 0;
    case ContestRules::Definition:
        return definition ? definition->Received().words : 0;
    default:
        return 1;
    }
}

std::optional<QsoFault> CheckNote(const QString &note) {
    if (const std::optional<QString> f = DBModul::NoteFault(DBModul::StoredText(note, true)))
        return Fault(QsoPart::Note, *f);
    return std::nullopt;
}

std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition,
                                 const QSO &given) {
    QSO q = given;
    DBModul::ToStored(q);
    using namespace DBModul;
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
    if (q.Mode.isEmpty())
        return Fault(QsoPart::Mode, QStringLiteral("Mode missing"));
    const bool phone = DXCC::Modetox(q.Mode) == 3 || DXCC::Modetox(q.Mode) == 5;
    const QString range = phone ? QStringLiteral("11-59") : QStringLiteral("111-599");
    if (!ReportFitsMode(q.rstRX, q.Mode))
        return Fault(QsoPart::RstReceived, QStringLiteral("RST received must be ") + range);
    if (!ReportFitsMode(q.rstTX, q.Mode))
        return Fault(QsoPart::RstSent, QStringLiteral("RST sent must be ") + range);
    if (q.cq < 0 || q.cq > kLastCqZone)
        return Fault(QsoPart::Zone, QStringLiteral("CQ zone must be 1-40"));
    return Exchange(ctx, definition, q);
}

bool AllDigits(const QString &word) {
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool IsDateTimeText(const QString &text) {
    static constexpr char kForm[] = "0000-00-00 00:00:00"; // '0' stands for a digit
    if (text.size() != qsizetype(sizeof kForm - 1))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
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
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    return number(11, 2) <= 23 && number(14, 2) <= 59 && number(17, 2) <= 59;
}

} // namespace tarvik
