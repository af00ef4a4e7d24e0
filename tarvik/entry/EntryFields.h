#pragma once
// The fields of the entry line as the operator meets them: where Tab and Shift+Tab lead, what
// Return checks before a QSO is stored, and what a screen reader calls each field (the names of
// a built-in contest's exchange fields are in its record).

#include <QString>

#include <optional>

namespace tarvik::entry {

enum class EntryField { Call, RstRX, NumRX, Locator, RstTX, NumTX };

// Which fields the open log's entry line shows and lets the operator type into.
struct FieldsShown {
    bool locator = false; // the received locator (VHF)
    bool numTX = false;   // the sent exchange, shown and not read-only
};

// Tab leads from the call to the received exchange and, where the contest has one, the
// received locator (so that a call, Tab and the exchange are a QSO), then through the received
// and the sent report back to the call: no field twice. From the sent exchange it leads to the
// call. Shift+Tab goes the other way, and from the call first to the sent exchange where the
// operator may type one, so that every field can be reached by keys.
EntryField TabTarget(EntryField from, bool backwards, const FieldsShown &shown);

// What the entry line holds when Return comes.
struct ExchangeTyped {
    QString rstRX, rstTX, locator;
    bool phone = false; // SSB or FM
    bool locatorShown = false;
    bool locatorRequired = false; // the log's contest is one of locators: a QSO needs one
};
// A field that keeps a QSO from being stored, and the status line's reason.
struct ExchangeFault {
    EntryField field;
    QString reason;
};
// The reports must fit the mode (as a report field checks when it is left), and a locator, where
// one is typed, must be a whole one; in a contest of locators one must be typed: nothing for a
// QSO that may be stored.
std::optional<ExchangeFault> CheckExchange(const ExchangeTyped &typed);

// The received exchange as typed, read into what it holds. Where it has more words than the
// contest's exchange (words, 0: any number) and the first is shaped as the mode's report (two
// characters in phone, else three: readability 1 to 5, then digits 1 to 9 or the cut numbers N,
// E and A), that word is the report received, read as digits ("5NN" is 599); a report glued to
// the word after it ("5NN25", outside phone, with a cut number) is read as the two words. A word of a
// slash and up to four letters and digits ("/P", "/QRP") where the exchange holds words of
// its own is a part of the call. Nothing else is taken apart: words that are neither stay in the
// exchange for the contest's check to refuse.
struct ExchangeRead {
    std::optional<QString> report; // goes to the received report
    QString callSuffix;            // goes to the end of the call
    QString exchange;              // the rest: the words joined by one blank
    bool changed = false;          // the text is not the exchange any more
};
ExchangeRead ReadTypedExchange(const QString &typed, int words, bool phone);

// The words of a contest of locators as typed into the serial field and the locator field: the
// received exchange read by ReadTypedExchange (a serial and a locator), its last word the
// locator when it begins with two letters and the locator field holds none, the others the
// serial field's. changed: a field's text is not what it holds.
struct SerialAndLocator {
    ExchangeRead read; // read.exchange: what the serial field holds
    QString locator;
};
SerialAndLocator ReadSerialAndLocator(const QString &serialField, const QString &locatorField, bool phone);

// What a screen reader calls the fields that are alike in every contest.
inline const QString kCallName = QStringLiteral("Call");
inline const QString kRstSentName = QStringLiteral("RST sent");
inline const QString kRstReceivedName = QStringLiteral("RST received");
inline const QString kLocatorName = QStringLiteral("Locator received");

// A definition contest's exchange fields, named from its rules: the number, the name of the
// fixed part (received: "Multi" when it has none), or both, as the rules have the exchange.
struct ExchangeNames {
    QString rx, tx;
};
ExchangeNames DefinitionExchangeNames(int rxType, const QString &rxFixedName, int txType,
                                      const QString &txFixedName);

} // namespace tarvik::entry
