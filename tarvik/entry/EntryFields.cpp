/*
 * Decides where Tab leads, what keeps a QSO from being stored, how the serial and locator fields
 * share the typed words, and what the exchange fields are called. The functions keep no state and
 * touch no widget: the caller hands in texts and flags and applies the answer itself. Ring
 * supplies the order that TabTarget walks; the other functions do not depend on each other.
 */
#include "tarvik/entry/EntryFields.h"

#include "tarvik/contest/QsoGate.h"

#include "common/country/Calculations.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvik::entry {

namespace {

// Tab's way round from the call: the received exchange and locator, then the reports.
std::vector<EntryField> Ring(const FieldsShown &shown) {
    // The call must stay at index 0, because TabTarget reverses and inserts from index 1 on.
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
        // With the call held in front the rest turns round: Call, NumRX, Locator, RstRX, RstTX
        // becomes Call, RstTX, RstRX, Locator, NumRX.
        std::reverse(ring.begin() + 1, ring.end());
        if (shown.numTX) // Shift+Tab alone reaches the sent exchange
            ring.insert(ring.begin() + 1, EntryField::NumTX);
    }
    const auto at = std::find(ring.begin(), ring.end(), from);
    // A field outside the ring, such as NumTX going forwards, is handled like the last one: both
    // lead to the call. Testing end() first keeps at + 1 from stepping past it.
    if (at == ring.end() || at + 1 == ring.end())
        return EntryField::Call;
    return *(at + 1);
}

std::optional<ExchangeFault> CheckExchange(const ExchangeTyped &typed) {
    // The first fault found is the one told, so a bad received report hides a bad sent report or
    // locator.
    if (!ReportTextFits(typed.rstRX, typed.mode))
        return ExchangeFault{EntryField::RstRX, ReportFault(true, typed.mode)};
    if (!ReportTextFits(typed.rstTX, typed.mode))
        return ExchangeFault{EntryField::RstTX, ReportFault(false, typed.mode)};
    if (!typed.locatorShown)
        return std::nullopt;
    // A QSO of a contest of locators is one with the other station's: none typed is told as
    // one cut short is.
    if (typed.locator.isEmpty())
        return typed.locatorRequired ? std::optional(ExchangeFault{
                                           EntryField::Locator, QStringLiteral("Locator missing (JO62QM)")})
                                     : std::nullopt;
    // Four characters such as JO62 fail on their length, before the validity check is asked.
    if (typed.locator.size() != 6 || !Calculations::CheckLocatorIsValid(typed.locator))
        return ExchangeFault{EntryField::Locator, QStringLiteral("Locator must be whole (JO62QM)")};
    return std::nullopt;
}

SerialAndLocator ReadSerialAndLocator(const ExchangeForm &form, const QString &serialField,
                                      const QString &locatorField, bool phone) {
    SerialAndLocator out;
    out.locator = locatorField.trimmed();
    // Both fields are read as one text; the outer trim drops the joining blank when either is
    // empty.
    const QString typed = (serialField.trimmed() + QLatin1Char(' ') + out.locator).trimmed();
    out.read = ReadReceived(form, typed, phone);
    QStringList words = out.read.exchange.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The locator: the last word, where it begins with two letters.
    const auto locatorWord = [](const QString &w) {
        return w.size() >= 2 && w[0].isLetter() && w[1].isLetter();
    };
    out.locator.clear();
    // takeLast also removes the word from the list, so the join below holds just the rest.
    if (!words.isEmpty() && locatorWord(words.last()))
        out.locator = words.takeLast().toUpper();
    out.read.exchange = words.join(QLatin1Char(' '));
    // Compared with the untrimmed fields, so a locator typed as jo62qm counts as changed, and so
    // do extra blanks.
    out.read.changed = out.read.exchange != serialField || out.locator != locatorField;
    return out;
}

ExchangeNames DefinitionExchangeNames(int rxType, const QString &rxFixedName, int txType,
                                      const QString &txFixedName) {
    // 0 a number, 1 a fixed part, 2 both, 3 two fixed parts.
    const auto name = [](int type, QString fixed, const char *end, const char *unnamed) {
        // A name of blanks counts as none. Type 2 with the name State gives "Number and State
        // received"; an unknown type ignores the name and gives "Exchange received".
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
