#pragma once
// What a QSO's values may hold in the log's contest: one check for every path that stores a
// QSO (the entry line's Return, the edit page and the full-log window, the import, a partner's
// QSO and a partner's edit), beside the columns derived from the same values (DerivedColumns.h).
// A refused QSO is stored nowhere; the path says why where the value came from.
//
// The values are judged as they will be stored (DBModul::StoredText: no control or format
// characters, no blanks at the ends). Checked: each value fits its length; the date and time
// is a real one; the band is one of the log's band table; the reports fit the mode (two digits
// 11-59 in SSB and FM, three 111-599 in CW, RTTY, BPSK and HELL); the zone is a CQ zone; the call
// is a call (CallText::CallFault); the received exchange is what the contest's exchange is: a CQ
// zone 1-40, an ITU zone 1-90 or a society, a serial number, a Field Day class and section, a
// DOK, a serial and a whole locator, a US state or Canadian province from a W/VE station, the
// words a definition asks for.

#include "tarvik/contest/ContestContext.h"

#include "common/country/Records.h"

#include <QString>

#include <optional>

namespace tarvik {

class DefinitionRules;

inline constexpr int kLastCqZone = 40;
inline constexpr int kLastItuZone = 90;

// The value a refusal names (the field it was typed into, where a window shows one).
enum class QsoPart {
    Call,
    Exchange,
    Locator,
    SentExchange,
    RstSent,
    RstReceived,
    Zone,
    Date,
    Band,
    Mode,
    Station,
    Operator,
    Note,
    Other
};

struct QsoFault {
    QsoPart part = QsoPart::Other;
    QString reason; // short enough for the status line: "CQ zone must be 1-40"
};

// q holds the values as the row will hold them, the received exchange before the contest's
// serial form: Callsign, DateTime, Band, Mode, the reports, cq (0: none), NumRX (as
// ReceivedExchange reads it: a WWDX or IARU row without one takes the zone of its country, cq
// or ITU; in the VHF contest the serial, a blank and the locator), DXCC (the call's country
// key: Work All Germany reads a DOK from German stations, ARRL DX a state from W and VE), and
// the other texts.
// ctx: the contest and whether the own station is German. definition: the rules of a
// definition-file contest (nullptr: none loaded).
std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q);

// Why a note cannot be stored (its length), as CheckQso judges the note of a QSO.
std::optional<QsoFault> CheckNote(const QString &note);

// How many words the received exchange of the contest holds: 1, 2 (Field Day's class and
// section, the VHF contest's serial and locator, a definition's two parts), 0 for any number
// (a note, the exchange of a contest the logger has no rules for, a definition not read).
int ExchangeWords(const ContestContext &ctx, const DefinitionRules *definition);

// A report fits the mode: two digits 11-59 in SSB and FM, three 111-599 in the logger's other
// modes; in a mode the logger has no report rule for (FT8, AM, ...) any report.
bool ReportFitsMode(int report, const QString &mode);

// A word of the digits 0-9 only (an empty one is none).
bool AllDigits(const QString &word);

// A QSO's time as the log stores it, "YYYY-MM-DD HH:MM:SS" in UTC: ASCII digits, a day of the
// calendar (years 1-9999), hours 0-23, minutes and seconds 0-59.
bool IsDateTimeText(const QString &text);

// ARRL Field Day: the transmitters (1 to 99) and the class letter A to F, as "2A".
bool FieldDayClass(const QString &word);
// An ARRL or RAC section, or DX (in either case).
bool FieldDaySection(const QString &word);
// A state of the USA or a province or territory of Canada, as ARRL DX counts them (either case).
bool StateOrProvince(const QString &word);

} // namespace tarvik
