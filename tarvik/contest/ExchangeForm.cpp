#include "tarvik/contest/ExchangeForm.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/QsoGate.h"

#include "common/country/Calculations.h"
#include "common/country/DXCC.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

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

QSet<QString> SetOf(const char *const *names, size_t n, std::initializer_list<const char *> more = {}) {
    QSet<QString> s;
    for (size_t i = 0; i < n; ++i)
        s.insert(QLatin1String(names[i]));
    for (const char *m : more)
        s.insert(QLatin1String(m));
    return s;
}

bool Letter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool Digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Letters and digits only.
bool AlphaNumeric(const QString &word) {
    return std::all_of(word.begin(), word.end(), [](QChar c) { return Letter(c) || Digit(c); });
}

// A zone of 1 to last.
bool ZoneNumber(const QString &word, int last) {
    if (!AllDigits(word))
        return false;
    const int zone = word.size() > 3 ? 0 : word.toInt();
    return zone >= 1 && zone <= last;
}

// The word may be the rule's.
bool Fits(const WordRule &rule, const QString &word) {
    switch (rule.kind) {
    case WordKind::Serial:
        return AllDigits(word);
    case WordKind::CqZone:
        return ZoneNumber(word, kLastCqZone);
    case WordKind::ItuZone:
        // An HQ station's society and an official (AC, R1, R2, R3): a word that begins with a letter.
        return ZoneNumber(word, kLastItuZone) || (!word.isEmpty() && Letter(word[0]) && AlphaNumeric(word));
    case WordKind::State:
        return StateOrProvince(word, rule.states);
    case WordKind::FdClass:
        return FieldDayClass(word);
    case WordKind::FdSection:
        return FieldDaySection(word);
    case WordKind::Locator:
        return Calculations::CheckLocatorIsValid(word);
    case WordKind::Dok:
    case WordKind::Power:
        return AlphaNumeric(word);
    case WordKind::Text:
        return true;
    }
    return true;
}

// The word may be what a report glued to it leaves of the rule's word (its value is judged
// later): a power keeps a number before its unit ("25W" is no report 25 and power W), or is the
// unit of a kilowatt alone; a DOK is shaped as one.
bool FitsAfterReport(const WordRule &rule, const QString &word) {
    if (rule.kind == WordKind::Dok) {
        // A DOK after a report: a letter, then letters and digits with a digit ("B01"), or NM
        // ("25AJ" in phone is the DOK, no report 25 and a DOK AJ).
        if (word.compare(QLatin1String("NM"), Qt::CaseInsensitive) == 0)
            return true;
        return !word.isEmpty() && Letter(word[0]) && std::any_of(word.begin(), word.end(), Digit);
    }
    if (rule.kind != WordKind::Power)
        return true;
    static const QRegularExpression power(QStringLiteral("^(\\d{1,5}(W|K|KW)?|KW|K)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return power.match(word).hasMatch();
}

// Why a word is not the rule's.
QString Unfit(const WordRule &rule, const QString &word) {
    const QString label = QLatin1String(rule.label);
    switch (rule.kind) {
    case WordKind::Serial:
        return label + QStringLiteral(" must be digits");
    case WordKind::CqZone:
        return label + QStringLiteral(" must be 1-%1").arg(kLastCqZone);
    case WordKind::ItuZone:
        return label + QStringLiteral(" must be 1-%1 or a society").arg(kLastItuZone);
    case WordKind::State:
        return QStringLiteral("%1 is no US state or Canadian province").arg(word);
    case WordKind::FdClass:
        return QStringLiteral("Class must be 1-99 and A-F (2A EPA)");
    case WordKind::FdSection:
        return QStringLiteral("Section %1 is no ARRL or RAC section").arg(word);
    case WordKind::Locator:
        return QStringLiteral("Locator must be whole (JO62QM)");
    case WordKind::Dok:
        return label + QStringLiteral(" must be letters and digits (B01)");
    case WordKind::Power:
        return label + QStringLiteral(" must be letters and digits (100)");
    case WordKind::Text:
        break;
    }
    return label + QStringLiteral(" is no exchange");
}

QString Missing(const WordRule &rule) {
    return rule.missing ? QLatin1String(rule.missing)
                        : QLatin1String(rule.label) + QStringLiteral(" missing");
}

QsoFault Fault(const WordRule &rule, const QString &reason) {
    return QsoFault{rule.locatorField ? QsoPart::Locator : QsoPart::Exchange, reason};
}

QsoFault Fault(const QString &reason) {
    return QsoFault{QsoPart::Exchange, reason};
}

// The zone a rule left out takes; empty when none.
QString Filled(const WordRule &rule, const ZoneFill &fill) {
    if (rule.kind == WordKind::CqZone && fill.cq > 0)
        return QString::number(fill.cq);
    if (rule.kind == WordKind::ItuZone && fill.itu > 0)
        return QString::number(fill.itu);
    return QString();
}

// The ways to put n words to the rules of a form, in order: a bit per rule that takes a word.
// Those that leave out fewer words a station must give come first, and of those the ones that
// give the words to the first rules.
std::vector<unsigned> Placings(const ExchangeForm &form, int n) {
    std::vector<unsigned> out;
    for (unsigned mask = 0; mask < (1u << form.count); ++mask)
        if (std::popcount(mask) == n)
            out.push_back(mask);
    const auto requiredLeftOut = [&](unsigned mask) {
        int k = 0;
        for (int i = 0; i < form.count; ++i)
            k += !(mask & (1u << i)) && !form.Word(i).optional;
        return k;
    };
    // A lower bit is an earlier rule: the mask whose lowest differing bit is set comes first.
    const auto earlier = [](unsigned a, unsigned b) {
        const unsigned differ = a ^ b;
        return (a & differ & (~differ + 1)) != 0;
    };
    std::stable_sort(out.begin(), out.end(), [&](unsigned a, unsigned b) {
        const int ra = requiredLeftOut(a), rb = requiredLeftOut(b);
        return ra != rb ? ra < rb : earlier(a, b);
    });
    return out;
}

struct Placing {
    PlacedWords placed;
    int unfit = -1;   // the first rule whose word does not fit, -1 none
    int missing = -1; // the first rule a station must give that has no word, -1 none
};

Placing Place(const ExchangeForm &form, const QStringList &words, unsigned mask, const ZoneFill &fill) {
    Placing p;
    int w = 0;
    for (int i = 0; i < form.count; ++i) {
        const WordRule &rule = form.Word(i);
        QString &word = p.placed.word[static_cast<size_t>(i)];
        if (mask & (1u << i)) {
            word = words[w++];
            if (p.unfit < 0 && !Fits(rule, word))
                p.unfit = i;
            continue;
        }
        // A zone left out is the country's: without one it is missing.
        word = Filled(rule, fill);
        const bool zone = rule.kind == WordKind::CqZone || rule.kind == WordKind::ItuZone;
        if (word.isEmpty() && (!rule.optional || zone) && p.missing < 0)
            p.missing = i;
    }
    return p;
}

bool CallSuffixWord(const QString &word) {
    if (word.size() < 2 || word.size() > 5 || word[0] != QLatin1Char('/'))
        return false;
    for (qsizetype i = 1; i < word.size(); ++i)
        if (!Letter(word[i]) && !Digit(word[i]))
            return false;
    return true;
}

// The word may be the value of a word of the form.
bool AnyFits(const ExchangeForm &form, const QString &word) {
    for (int i = 0; i < form.count; ++i)
        if (Fits(form.Word(i), word))
            return true;
    return false;
}

QStringList Upper(const QStringList &words) {
    QStringList out;
    for (const QString &w : words)
        out << w.toUpper();
    return out;
}

// A report glued to the first word of the exchange: a word longer than the report whose first
// characters are shaped as one, with a cut number (outside phone), or of digits followed by a
// letter, where the rest is a value of a word of the form; the report read as digits, the rest
// of the word, and whether the report was cut. Where the word as typed is a value of the form
// too, only a report of digits or of the cut number N is read apart: A and E glued to letters
// are a word's own ("25AJ" is a DOK).
struct Glued {
    QString report, rest;
    bool cut = false;
};
std::optional<Glued> GluedReport(const ExchangeForm &form, const QString &word, bool phone) {
    const qsizetype n = phone ? 2 : 3;
    if (word.size() <= n)
        return std::nullopt;
    const QString head = word.left(n).toUpper();
    const std::optional<QString> report = ReportWord(head, phone);
    if (!report)
        return std::nullopt;
    const bool cut = std::any_of(head.begin() + 1, head.end(), [](QChar c) { return Letter(c); });
    if ((cut && phone) || (!cut && !Letter(word[n])))
        return std::nullopt;
    const QString rest = word.mid(n);
    bool restFits = false;
    for (int i = 0; i < form.count && !restFits; ++i)
        restFits = FitsAfterReport(form.Word(i), rest.toUpper());
    if (!restFits)
        return std::nullopt;
    const bool plain =
        std::all_of(head.begin() + 1, head.end(), [](QChar c) { return Digit(c) || c == QLatin1Char('N'); });
    if (!plain && AnyFits(form, word.toUpper()))
        return std::nullopt;
    return Glued{*report, rest, cut};
}

} // namespace

std::optional<QsoFault> JudgeExchange(const ExchangeForm &form, const QStringList &words,
                                      const ZoneFill &fill, PlacedWords *placed) {
    if (form.count <= 0) {
        if (placed)
            placed->word[0] = words.join(QLatin1Char(' '));
        return std::nullopt;
    }
    for (const QString &w : words)
        if (w.startsWith(QLatin1Char('/')) && words.size() > 1)
            return Fault(w + QStringLiteral(" belongs to the call"));
    const int n = static_cast<int>(words.size());
    if (n == 0 && form.mayBeEmpty) {
        if (placed)
            *placed = PlacedWords();
        return std::nullopt;
    }
    if (n > form.count)
        return Fault(form.tooMany ? QLatin1String(form.tooMany)
                                  : QLatin1String(form.Word(0).label) + QStringLiteral(" must be one word"));
    std::optional<Placing> fitting, first;
    for (const unsigned mask : Placings(form, n)) {
        Placing p = Place(form, words, mask, fill);
        if (p.unfit < 0 && p.missing < 0) {
            if (placed)
                *placed = p.placed;
            return std::nullopt;
        }
        if (p.unfit < 0 && !fitting)
            fitting = p;
        if (!first)
            first = p;
    }
    if (fitting) {
        const bool nothing = std::all_of(fitting->placed.word.begin(), fitting->placed.word.end(),
                                         [](const QString &w) { return w.isEmpty(); });
        if (nothing && form.missing)
            return Fault(QLatin1String(form.missing));
        const WordRule &rule = form.Word(fitting->missing);
        return Fault(rule, Missing(rule));
    }
    const WordRule &rule = form.Word(first->unfit);
    return Fault(rule, Unfit(rule, first->placed.word[static_cast<size_t>(first->unfit)]));
}

int LeftOutWord(const ExchangeForm &form, const QStringList &words, const ZoneFill &fill,
                PlacedWords *placed) {
    const int n = static_cast<int>(words.size());
    if (form.count <= 0 || n > form.count)
        return -1;
    for (const unsigned mask : Placings(form, n)) {
        const Placing p = Place(form, words, mask, fill);
        if (p.unfit >= 0)
            continue;
        if (p.missing >= 0 && placed)
            *placed = p.placed;
        return p.missing;
    }
    return -1;
}

QString ExchangeWordOf(const ExchangeForm &form, const QString &stored, WordKind kind) {
    if (form.count <= 0)
        return QString();
    PlacedWords placed;
    if (JudgeExchange(form, stored.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts), ZoneFill{1, 1},
                      &placed))
        return QString();
    for (int i = 0; i < form.count; ++i)
        if (form.Word(i).kind == kind)
            return placed.word[static_cast<size_t>(i)];
    return QString();
}

QString SerialWord(const QString &word) {
    return AllDigits(word) && word.size() <= 18 ? Plugin::FormatSerial(word.toLongLong()) : word.toUpper();
}

QString StoredExchange(const ExchangeForm &form, const PlacedWords &placed) {
    if (form.count <= 0)
        return placed.word[0].toUpper();
    QStringList out;
    for (int i = 0; i < form.count; ++i) {
        const QString &w = placed.word[static_cast<size_t>(i)];
        if (w.isEmpty())
            continue;
        switch (form.Word(i).form) {
        case WordForm::Serial:
            out << SerialWord(w);
            break;
        case WordForm::Number:
            out << (AllDigits(w) && w.size() <= 9 ? QString::number(w.toInt()) : w.toUpper());
            break;
        case WordForm::Capitals:
            out << w.toUpper();
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

std::optional<QString> ReportWord(const QString &word, bool phone) {
    if (word.size() != (phone ? 2 : 3) || word[0] < QLatin1Char('1') || word[0] > QLatin1Char('5'))
        return std::nullopt;
    QString digits;
    for (const QChar c : word) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'1' && u <= u'9')
            digits += c;
        else if (u == u'N')
            digits += QLatin1Char('9');
        else if (u == u'E')
            digits += QLatin1Char('5');
        else if (u == u'A')
            digits += QLatin1Char('1');
        else
            return std::nullopt;
    }
    return digits;
}

ExchangeRead ReadReceived(const ExchangeForm &form, const QString &typed, bool phone, ReportGiven given) {
    ExchangeRead r;
    r.exchange = typed;
    if (form.count <= 0)
        return r; // a note, or an exchange without rules: its words are all its own
    QStringList parts = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A part of the call glued to a word of the exchange ("JO40AB/P") stands apart from it.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const qsizetype slash = parts[i].indexOf(QLatin1Char('/'));
        if (slash > 0 && CallSuffixWord(parts[i].mid(slash)) &&
            AnyFits(form, parts[i].left(slash).toUpper())) {
            parts.insert(i + 1, parts[i].mid(slash));
            parts[i].truncate(slash);
            r.changed = true;
        }
    }
    for (qsizetype i = parts.size() - 1; i >= 0 && parts.size() > 1; --i)
        if (CallSuffixWord(parts[i])) {
            r.callSuffix = parts.takeAt(i).toUpper() + r.callSuffix;
            r.changed = true;
        }
    // A cut report ("5NN") is never a word of the exchange.
    bool cut = false;
    const bool apart = given == ReportGiven::Apart;
    if (!parts.isEmpty() && form.afterReport && !apart)
        if (const std::optional<Glued> glued = GluedReport(form, parts.first(), phone)) {
            parts.first() = glued->rest;
            parts.prepend(glued->report);
            cut = glued->cut;
        }
    if (parts.size() > 1)
        if (const std::optional<QString> report = ReportWord(parts.first(), phone)) {
            const QStringList rest = parts.mid(1);
            cut = cut || !AllDigits(parts.first());
            bool take = parts.size() > form.count;
            if (apart) {
                // Beside a report of its own only a word the exchange cannot hold is one: before
                // more words than it holds, or a cut report where the words are no exchange.
                take = take || (form.afterReport && cut && JudgeExchange(form, Upper(parts), ZoneFill{1, 1}));
            } else if (!take && form.afterReport) {
                const bool restWhole = !JudgeExchange(form, Upper(rest), ZoneFill{1, 1});
                const bool allWhole = !JudgeExchange(form, Upper(parts), ZoneFill{1, 1});
                // A free text takes any word: one of the report's shape before it is the report.
                const WordRule &first = form.Word(0);
                take = restWhole || cut || first.kind == WordKind::Text ||
                       (!allWhole && !Fits(first, parts.first().toUpper()));
                r.twoWay = restWhole && allWhole && !cut;
            }
            if (take) {
                if (!apart)
                    r.report = report;
                parts = rest;
                r.changed = true;
            }
        }
    if (r.changed)
        r.exchange = parts.join(QLatin1Char(' '));
    return r;
}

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

std::span<const ProvinceCalls> ProvincesOf(StateList list) {
    if (list == StateList::CqWw)
        return kCqWwProvinces;
    return kArrlDxProvinces;
}

bool StateOrProvince(const QString &word, StateList list) {
    const auto make = [](StateList l) {
        QSet<QString> s = SetOf(kContiguousStates, std::size(kContiguousStates));
        for (const ProvinceCalls &p : ProvincesOf(l))
            s.insert(QLatin1String(p.province));
        return s;
    };
    static const QSet<QString> arrl = make(StateList::ArrlDx);
    static const QSet<QString> cqww = make(StateList::CqWw);
    return (list == StateList::CqWw ? cqww : arrl).contains(word.toUpper());
}

QString ProvinceOfCall(const QString &call, StateList list) {
    const std::span<const ProvinceCalls> areas = ProvincesOf(list);
    for (const ProvinceCalls &p : areas)
        if (p.prefix && !Digit(QLatin1Char(p.prefix[0])) &&
            call.startsWith(QLatin1String(p.prefix), Qt::CaseInsensitive))
            return QString::fromLatin1(p.province);
    const int digit = DXCC::GetNumber(call);
    for (const ProvinceCalls &p : areas)
        if (p.prefix && Digit(QLatin1Char(p.prefix[0])) && p.prefix[0] - '0' == digit)
            return QString::fromLatin1(p.province);
    return QString();
}

StateList StatesOf(const ExchangeForm &form) {
    for (int i = 0; i < form.count; ++i)
        if (form.Word(i).kind == WordKind::State)
            return form.Word(i).states;
    return StateList::ArrlDx;
}

bool AllDigits(const QString &word) {
    if (word.isEmpty())
        return false;
    return std::all_of(word.begin(), word.end(), [](QChar c) { return Digit(c); });
}

QString TwoWayNote(const ExchangeForm &form, const QString &typed, bool phone) {
    const ExchangeRead read = ReadReceived(form, typed, phone);
    if (!read.twoWay || !read.report)
        return QString();
    const QStringList words = typed.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Short enough for one line of the status line, beside any other text it shows.
    QString note = *read.report + QStringLiteral(" taken as report");
    // Typed apart, the word typed twice keeps one in the exchange.
    if (!words.isEmpty() && ReportWord(words.first(), phone))
        note += QStringLiteral("; twice keeps it");
    return note;
}

QString TypedExchange(const ExchangeForm &form, const QString &typed, bool phone, const ZoneFill &fill) {
    const QStringList words =
        ReadReceived(form, typed, phone).exchange.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PlacedWords placed;
    if (words.isEmpty() || JudgeExchange(form, words, fill, &placed))
        return QString();
    return StoredExchange(form, placed);
}

} // namespace tarvik
