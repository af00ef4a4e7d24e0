#pragma once
// The fields of the entry line as the operator meets them: where Tab and Shift+Tab lead, what
// Return checks before a QSO is stored, and what a screen reader calls each field (the names of
// a built-in contest's exchange fields are in its record).

#include "tarvik/contest/ExchangeForm.h"

#include <QString>

#include <optional>

namespace tarvik::entry {

using tarvik::ExchangeRead;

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
    QString mode; // the mode word: its reports (QsoGate.h)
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

// The words of a contest of locators as typed into the serial field and the locator field: the
// received exchange read by its form (ReadReceived: a serial and a locator), its last word the
// locator when it begins with two letters, the others the serial field's. changed: a field's text
// is not what it holds.
struct SerialAndLocator {
    ExchangeRead read; // read.exchange: what the serial field holds
    QString locator;
};
SerialAndLocator ReadSerialAndLocator(const ExchangeForm &form, const QString &serialField,
                                      const QString &locatorField, bool phone);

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
