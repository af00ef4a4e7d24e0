#include "tarvik/contest/QsoGate.h"

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/logdb/LogRow.h"

#include "common/country/CallText.h"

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

bool Digits(const QString &word) {
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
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

bool ControlChar(QChar c, bool lines) {
    if (lines && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')))
        return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// A locator of 4, 6 or 8 places, in either case.
bool WholeLocatorWord(const QString &word) {
    return DBModul::WholeLocator(word.toUpper());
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
    if (!Digits(words[0]))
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
    if (Digits(w)) {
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
    if (!Digits(words[0]))
        return Fault(QsoPart::Exchange, WholeLocatorWord(words[0]) ? QStringLiteral("Number missing")
                                                                   : QStringLiteral("Number must be digits"));
    if (words.size() == 1)
        return Fault(QsoPart::Locator, missing);
    if (words.size() > 2)
        return Fault(QsoPart::Exchange, QStringLiteral("Number and locator only"));
    if (!WholeLocatorWord(words[1]))
        return Fault(QsoPart::Locator, QStringLiteral("Locator must be whole (JO62QM)"));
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
    if (form.words == 1) {
        if (auto f = OneWord(words, "Exchange"))
            return f;
    } else if (words.size() > form.words) {
        // Two parts at most: the second may be missing (a station abroad gives no DOK).
        return Fault(QsoPart::Exchange, QStringLiteral("Exchange is two words at most"));
    }
    if (form.serialFirst && !Digits(words[0]))
        return Fault(QsoPart::Exchange, QStringLiteral("Number must be digits"));
    if (form.numbersOnly)
        for (const QString &w : words)
            if (!Digits(w))
                return Fault(QsoPart::Exchange, QStringLiteral("Exchange must be digits"));
    return std::nullopt;
}

std::optional<QsoFault> Exchange(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q) {
    const ContestType &contest = ctx.Caps();
    if (!contest.exchange)
        return std::nullopt;
    const QStringList words = ReceivedExchange(ctx, q).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    switch (contest.rules) {
    case ContestRules::WWDX:
        return Zone(words, "CQ zone", 40, false);
    case ContestRules::IARU:
        return Zone(words, "ITU zone", 90, true);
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

bool HoldsControl(const QString &text, bool lines) {
    for (const QChar c : text)
        if (ControlChar(c, lines))
            return true;
    return false;
}

QString WithoutControls(const QString &text, bool lines) {
    if (!HoldsControl(text, lines))
        return text;
    QString out;
    out.reserve(text.size());
    bool run = false;
    for (const QChar c : text) {
        if (ControlChar(c, lines)) {
            run = true;
            continue;
        }
        if (run && !out.isEmpty())
            out += QLatin1Char(' ');
        run = false;
        out += c;
    }
    return out;
}

bool RemoveControls(QSO &q) {
    bool changed = false;
    for (QString *t : {&q.DateTime, &q.Callsign, &q.Band,    &q.QRGRX,   &q.doubble,  &q.QRGTX,    &q.Mode,
                       &q.Cnt,      &q.DXCC,     &q.Country, &q.op,      &q.m1,       &q.m2,       &q.NumRX,
                       &q.NumTX,    &q.QTC,      &q.trcvr,   &q.Locator, &q.CallArea, &q.WPXPrefix}) {
        const QString clean = WithoutControls(*t);
        changed = changed || clean != *t;
        *t = clean;
    }
    const QString note = WithoutControls(q.note, true);
    changed = changed || note != q.note;
    q.note = note;
    return changed;
}

bool FieldDayClass(const QString &word) {
    if (word.size() < 2 || word.size() > 3)
        return false;
    const QString transmitters = word.left(word.size() - 1);
    const QChar letter = word.back().toUpper();
    return Digits(transmitters) && transmitters[0] != QLatin1Char('0') && letter >= QLatin1Char('A') &&
           letter <= QLatin1Char('F');
}

bool FieldDaySection(const QString &word) {
    static const QSet<QString> sections = [] {
        QSet<QString> s;
        for (const char *name : kSections)
            s.insert(QLatin1String(name));
        return s;
    }();
    return sections.contains(word.toUpper());
}

int ExchangeWords(const ContestContext &ctx, const DefinitionRules *definition) {
    const ContestType &contest = ctx.Caps();
    if (!contest.exchange)
        return 0;
    switch (contest.rules) {
    case ContestRules::FieldDay:
        return 2;
    case ContestRules::Unsupported:
        return 0;
    case ContestRules::Definition:
        return definition ? definition->Received().words : 0;
    default:
        return 1;
    }
}

std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q) {
    const struct {
        const QString &text;
        QsoPart part;
        const char *name;
    } texts[] = {
        {q.Callsign, QsoPart::Call, "Call"},      {q.NumRX, QsoPart::Exchange, "Exchange"},
        {q.Locator, QsoPart::Locator, "Locator"}, {q.NumTX, QsoPart::SentExchange, "Sent exchange"},
        {q.trcvr, QsoPart::Station, "Station"},   {q.op, QsoPart::Operator, "Operator"},
        {q.DateTime, QsoPart::Other, "Date"},     {q.Band, QsoPart::Other, "Band"},
        {q.Mode, QsoPart::Other, "Mode"},         {q.QRGRX, QsoPart::Other, "Frequency"},
        {q.QRGTX, QsoPart::Other, "Frequency"},   {q.DXCC, QsoPart::Other, "Country"},
        {q.Cnt, QsoPart::Other, "Continent"},     {q.QTC, QsoPart::Other, "QTC"},
    };
    for (const auto &t : texts)
        if (HoldsControl(t.text))
            return Fault(t.part, QLatin1String(t.name) + QStringLiteral(" holds a control character"));
    if (HoldsControl(q.note, true))
        return Fault(QsoPart::Other, QStringLiteral("Note holds a control character"));
    if (const QString call = CallText::CallFault(q.Callsign); !call.isEmpty())
        return Fault(QsoPart::Call, call);
    return Exchange(ctx, definition, q);
}

} // namespace tarvik
