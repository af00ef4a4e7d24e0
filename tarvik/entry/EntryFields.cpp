#include "tarvik/entry/EntryFields.h"

#include "common/country/Calculations.h"
#include "tarvik/entry/KeyRules.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvik::entry {

namespace {

// Tab's way round from the call: the received exchange and locator, then the reports.
std::vector<EntryField> Ring(const FieldsShown &shown) {
    std::vector<EntryField> ring{EntryField::Call, EntryField::NumRX};
    if (shown.locator)
        ring.push_back(EntryField::Locator);
    ring.push_back(EntryField::RstRX);
    ring.push_back(EntryField::RstTX);
    return ring;
}

} // namespace

EntryField TabTarget(EntryField from, bool backwards, const FieldsShown &shown) {
    std::vector<EntryField> ring = Ring(shown);
    if (backwards) {
        std::reverse(ring.begin() + 1, ring.end());
        if (shown.numTX) // Shift+Tab alone reaches the sent exchange
            ring.insert(ring.begin() + 1, EntryField::NumTX);
    }
    const auto at = std::find(ring.begin(), ring.end(), from);
    if (at == ring.end() || at + 1 == ring.end())
        return EntryField::Call;
    return *(at + 1);
}

std::optional<ExchangeFault> CheckExchange(const ExchangeTyped &typed) {
    // Short enough for the status line.
    const QString range = typed.phone ? QStringLiteral("11-59") : QStringLiteral("111-599");
    const auto report = [&](const char *which) {
        return "RST " + QLatin1String(which) + " must be " + range;
    };
    if (!ReportFits(typed.rstRX, typed.phone))
        return ExchangeFault{EntryField::RstRX, report("received")};
    if (!ReportFits(typed.rstTX, typed.phone))
        return ExchangeFault{EntryField::RstTX, report("sent")};
    if (!typed.locatorShown)
        return std::nullopt;
    // A QSO of a contest of locators is one with the other station's: none typed is told as
    // one cut short is.
    if (typed.locator.isEmpty())
        return typed.locatorRequired ? std::optional(ExchangeFault{
                                           EntryField::Locator, QStringLiteral("Locator missing (JO62QM)")})
                                     : std::nullopt;
    if (typed.locator.size() != 6 || !Calculations::CheckLocatorIsValid(typed.locator))
        return ExchangeFault{EntryField::Locator, QStringLiteral("Locator must be whole (JO62QM)")};
    return std::nullopt;
}

namespace {

// A word shaped as the mode's report, read as digits; nothing for any other word. Readability
// 1 to 5, then strength and tone 1 to 9, as digits or the cut numbers N (9), E (5) and A (1).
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

// A report glued to the exchange ("5NN25", "5nn1"): outside phone, a word longer than the
// report whose first three characters are shaped as one and hold a cut number; the report
// read as digits and the rest of the word.
std::optional<std::pair<QString, QString>> GluedReport(const QString &word, bool phone) {
    if (phone || word.size() <= 3)
        return std::nullopt;
    const QString head = word.left(3);
    bool cut = false;
    for (const QChar c : head.mid(1))
        cut = cut || c.isLetter();
    const std::optional<QString> report = ReportWord(head, phone);
    if (!cut || !report)
        return std::nullopt;
    return std::pair{*report, word.mid(3)};
}

bool CallSuffixWord(const QString &word) {
    if (word.size() < 2 || word.size() > 5 || word[0] != QLatin1Char('/'))
        return false;
    for (qsizetype i = 1; i < word.size(); ++i) {
        const char16_t u = word[i].toUpper().unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

} // namespace

ExchangeRead ReadTypedExchange(const QString &typed, int words, bool phone) {
    ExchangeRead r;
    r.exchange = typed;
    if (words <= 0)
        return r; // a note: its words are all its own
    QStringList parts = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = parts.size() - 1; i >= 0 && parts.size() > 1; --i)
        if (CallSuffixWord(parts[i])) {
            r.callSuffix = parts.takeAt(i).toUpper() + r.callSuffix;
            r.changed = true;
        }
    if (!parts.isEmpty())
        if (const auto glued = GluedReport(parts.first(), phone)) {
            parts.first() = glued->second;
            parts.prepend(glued->first);
        }
    if (parts.size() > words)
        if (const std::optional<QString> report = ReportWord(parts.first(), phone)) {
            r.report = report;
            parts.removeFirst();
            r.changed = true;
        }
    if (r.changed)
        r.exchange = parts.join(QLatin1Char(' '));
    return r;
}

SerialAndLocator ReadSerialAndLocator(const QString &serialField, const QString &locatorField, bool phone) {
    SerialAndLocator out;
    out.locator = locatorField.trimmed();
    const QString typed = (serialField.trimmed() + QLatin1Char(' ') + out.locator).trimmed();
    out.read = ReadTypedExchange(typed, 2, phone);
    QStringList words = out.read.exchange.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The locator: the last word, where it begins with two letters.
    const auto locatorWord = [](const QString &w) {
        return w.size() >= 2 && w[0].isLetter() && w[1].isLetter();
    };
    out.locator.clear();
    if (!words.isEmpty() && locatorWord(words.last()))
        out.locator = words.takeLast().toUpper();
    out.read.exchange = words.join(QLatin1Char(' '));
    out.read.changed = out.read.exchange != serialField || out.locator != locatorField;
    return out;
}

ExchangeNames DefinitionExchangeNames(int rxType, const QString &rxFixedName, int txType,
                                      const QString &txFixedName) {
    // 0 a number, 1 a fixed part, 2 both, 3 two fixed parts.
    const auto name = [](int type, QString fixed, const char *end, const char *unnamed) {
        fixed = fixed.trimmed().isEmpty() ? QLatin1String(unnamed) : fixed.trimmed();
        switch (type) {
        case 0:
            return "Number " + QLatin1String(end);
        case 2:
            return "Number and " + fixed + " " + QLatin1String(end);
        case 1:
        case 3:
            return fixed + " " + QLatin1String(end);
        }
        return "Exchange " + QLatin1String(end);
    };
    return {name(rxType, rxFixedName, "received", "Multi"), name(txType, txFixedName, "sent", "Exchange")};
}

} // namespace tarvik::entry
