#pragma once
// What a QSO's values may hold in the log's contest: one check for every path that stores a
// QSO (the entry line's Return, the edit page and the full-log window, the import, a partner's
// QSO and a partner's edit), beside the columns derived from the same values (DerivedColumns.h).
// A refused QSO is stored nowhere; the path says why where the value came from.
//
// Checked: no value holds a control character (a note may hold line breaks and tabs); the
// call is a call (CallText::CallFault); the received exchange is what the contest's exchange
// is: a CQ zone 1-40, an ITU zone 1-90 or a society, a serial number, a Field Day class and
// section, a DOK, a serial and a locator, the words a definition asks for.

#include "tarvik/contest/ContestContext.h"

#include "common/country/Records.h"

#include <QString>

#include <optional>

namespace tarvik {

class DefinitionRules;

// The value a refusal names.
enum class QsoPart { Call, Exchange, Locator, SentExchange, Station, Operator, Other };

struct QsoFault {
    QsoPart part = QsoPart::Other;
    QString reason; // short enough for the status line: "CQ zone must be 1-40"
};

// q holds the values as the row will hold them, the received exchange before the contest's
// serial form: Callsign, NumRX (as ReceivedExchange reads it: a WWDX or IARU row without one
// takes the zone of its country, cq or ITU; in the VHF contest the serial, a blank and the
// locator), DXCC (the call's country key: Work All Germany reads a DOK from German stations),
// and the other texts.
// ctx: the contest and whether the own station is German. definition: the rules of a
// definition-file contest (nullptr: none loaded).
std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q);

// How many words the received exchange of the contest holds: 1, 2 (Field Day's class and
// section, a definition's two parts), 0 for any number (a note, the exchange of a contest the
// logger has no rules for, a definition not read).
int ExchangeWords(const ContestContext &ctx, const DefinitionRules *definition);

// Unicode control and format characters, line and paragraph separators; with lines, line
// breaks and tabs are none.
bool HoldsControl(const QString &text, bool lines = false);
// The text with each run of the characters HoldsControl finds replaced by one blank, and none
// left at either end where such a run stood.
QString WithoutControls(const QString &text, bool lines = false);
// Every text of q through WithoutControls (the note keeps its lines); true when one changed.
bool RemoveControls(QSO &q);

// ARRL Field Day: the transmitters (1 to 99) and the class letter A to F, as "2A".
bool FieldDayClass(const QString &word);
// An ARRL or RAC section, or DX (in either case).
bool FieldDaySection(const QString &word);

} // namespace tarvik
