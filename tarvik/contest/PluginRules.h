#pragma once
// The rules of a definition-file contest as pure functions of the loaded Rules: which part
// of a received exchange is the multiplier or the state, which values and entities may be
// multipliers, whether a QSO counts at all, and its points. They read no database and
// keep no state.
//
// Text comparisons ignore letter case. "Trimmed" removes white space (blanks, tabs) at
// both ends.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/Plugin.h"

#include "common/country/Records.h"

#include <QString>

#include <cstdint>

namespace Plugin {

// Band index of a band word: "160m" 1 .. "6m" 10; 0 for any other text.
int BandIndex(const QString &band);
// The band word of index 1..10; empty outside.
QString BandWord(int index);

// ---- the received exchange ------------------------------------------------------------------

// The multiplier part (WhichPartIsMulti) of a text: trimmed, cut, trimmed again. Words are
// the pieces between single blanks.
QString GetMulti(const Rules &r, const QString &exchange);
// The state part (WhichPartOfNumIsState) of a text: trimmed, first or last two
// characters (the whole text for another setting), trimmed again.
QString WhichPartIsState(const Rules &r, const QString &exchange);
// The same cuts as SQL column expressions over `numrx`; empty where no expression cuts the
// same part (kind 2 with the multiplier in the first characters or a word).
QString GetNumMultiQuerry(const Rules &r);
QString GetNumStateQuerry(const Rules &r);
// Digits only, after trimming; the empty text counts as a serial number.
bool CheckIfSerial(const QString &text);

// The text after the first blank of a trimmed exchange, trimmed; empty without a blank.
QString AfterSerial(const QString &exchange);
// The multiplier value of a received exchange as stored: for an exchange of a serial number
// and a fixed text (RXNumber 2) with the multiplier in its first or last characters or the
// whole text, the serial number is cut off first. Logging, the dupe groups and the
// multiplier groups all take a QSO's value from here.
QString ExchangeValue(const Rules &r, const QString &numrx);
// The state part of a received exchange as stored (after the serial number for RXNumber 2).
QString StateValue(const Rules &r, const QString &numrx);

// ---- who may carry which multiplier -----------------------------------------------------------

// With DXCCasMulti1 (DXCCasMulti2) set, whether the entity is listed; otherwise true.
bool CheckSelDXCCasMulti1(const Rules &r, const QString &dxcc);
bool CheckSelDXCCasMulti2(const Rules &r, const QString &dxcc);
// Whether a value is acceptable as multiplier `which` (1 or 2) for a station of dxcc.
// Internal zone lists take CQ zones 1..40 and ITU zones 1..90.
bool MultiIsValid(const Rules &r, const QString &value, int which, const QString &dxcc);
// With Multi1UsesList1Only, whether the value is an entry of the first multiplier list.
bool MultiIsValidForM1(const Rules &r, const QString &value);
// The call-area value of a station: the entity code, followed by the call-area digit of the
// call when the code is in CallAreasToUse and does not end in a digit.
QString CallAreaValue(const Rules &r, const QString &dxcc, const QString &call);

// ---- one QSO ----------------------------------------------------------------------------------

// Whether the definition lets the QSO count: mode, band and station rules. fullCheck
// applies the portable-only rule. currentMode is the mode the operator works in for the
// single-mode rule; an empty text (a stored QSO, judged by its own mode) passes it.
bool CheckIfQSOisAllowed(const Rules &r, const QSO &q, bool fullCheck, const QString &currentMode = {});
// The call ends in /P, /M, /MM or /AM.
bool IsPortable(const QString &call);
// The points of a QSO (MakePoints): 0 for a dupe, a QSO the definition refuses, or a QSO
// without received exchange unless the definition accepts it; otherwise the point table,
// or the exception table when the points exception applies. own: MyDXCC and MyCnt.
std::int64_t MakePoints(const Rules &r, const tarvik::ContestContext &own, const QSO &q);

} // namespace Plugin
