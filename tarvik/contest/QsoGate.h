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
// is a call (CallText::CallFault); the received exchange holds the words of the contest's form
// (ExchangeForm.h): a CQ zone 1-40, an ITU zone 1-90 or a society, a serial number, a Field Day
// class and section, a DOK, a serial and a whole locator, a US state or Canadian province from a
// W/VE station, the words a definition asks for.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ExchangeForm.h"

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

// Why a QSO cannot be stored in the log's contest; nothing when it can (the row builder's
// judgement, RowBuilder.h). q holds the values as the path has them: Callsign, DateTime, Band,
// Mode, the reports, cq (0: none), the received exchange's words in NumRX (a WWDX or IARU QSO
// without one takes the zone of its country, cq or ITU; in the VHF contest the serial, a blank
// and the locator), DXCC (the call's country key: Work All Germany reads a DOK from German
// stations, ARRL DX a state from W and VE, CQ WW RTTY a state or province after their zone), and
// the other texts. ctx: the contest and whether the own station is German. definition: the rules
// of a definition-file contest (nullptr: none loaded).
std::optional<QsoFault> CheckQso(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q);

// What every contest judges alike of a QSO whose texts are as stored (DBModul::ToStored): each
// value fits its length, the date and time, the band of the log's table, the reports of the mode,
// the zone, the call; nothing when all are right. The row builder judges the exchange after it.
std::optional<QsoFault> CheckValues(const ContestContext &ctx, const QSO &q);

// Why a note cannot be stored (its length), as CheckQso judges the note of a QSO.
std::optional<QsoFault> CheckNote(const QString &note);

// The report of a mode: two digits 11-59 in SSB and FM, three 111-599 in CW, RTTY, BPSK and
// HELL. A mode the logger has no report rule for (FT8, AM, ...) takes any report.
struct ReportRule {
    int length = 3;
    int low = 111, high = 599;
};
std::optional<ReportRule> ReportRuleOf(const QString &mode);
// The mode's report has two digits (SSB, FM): a word typed into the exchange is read as such a
// report.
bool TwoDigitReport(const QString &mode);
// A stored report fits the mode.
bool ReportFitsMode(int report, const QString &mode);
// The text of a report field fits the mode: its digits and their number ("059" is no report).
bool ReportTextFits(const QString &text, const QString &mode);
// Why a report does not fit the mode: "RST received must be 11-59", "RST sent must be 111-599".
QString ReportFault(bool received, const QString &mode);

// A QSO's time as the log stores it, "YYYY-MM-DD HH:MM:SS" in UTC: ASCII digits, a day of the
// calendar (years 1-9999), hours 0-23, minutes and seconds 0-59.
bool IsDateTimeText(const QString &text);

} // namespace tarvik
