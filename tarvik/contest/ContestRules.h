#pragma once
// The rules of the built-in contests as pure functions: QSO points, dupe groups, and the
// multiplier groups and values of one logged QSO. Logging a QSO and re-evaluating the log
// both go through these functions, so both group the log the same way.

#include "tarvik/contest/ContestContext.h"

#include "tarvik/logdb/LogRow.h"

#include "common/country/Records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace tarvik {

// A logbook row; the scoring reads id, datetime, callsign, band, mode, dxcc, cnt, cq and numrx.
using LogRow = DBModul::LogRow;

// How the scoring treats a column of the log of a contest.
enum class ColumnRole {
    Untouched, // left as the QSO saving stored it
    Mark,      // the multiplier value on the earliest QSO of its group, else empty
    Value,     // the multiplier value of every QSO (WPX prefix, WAE value, DOK letter)
    Empty,     // always empty
};

struct ColumnRoles {
    bool points = false; // `points` holds the QSO points
    ColumnRole m1 = ColumnRole::Untouched;
    ColumnRole m2 = ColumnRole::Untouched;
};
ColumnRoles RolesOf(const ContestContext &ctx);

// A multiplier group: the QSOs that work the same multiplier (on the same band where the
// contest counts per band). key is empty when the QSO works no multiplier in that column;
// value is what the column holds on the group's earliest QSO.
struct MarkGroup {
    QString key;
    QString value;
};

// What one QSO contributes, apart from its dupe state: a dupe joins no multiplier group.
struct RowRules {
    QString dupeKey;
    MarkGroup mark[2]; // m1, m2 (for Mark columns)
    QString value2;    // m2 for a Value column
    // Definition-file logs: the call within the dupe rule's band and mode, whatever the
    // exchange (worked before); empty for the built-in contests.
    QString workedKey;
    // A multiplier no column of the row holds (CQ WW RTTY's states and provinces): its group; the
    // score counts the groups that hold a QSO that is no dupe. Empty: none.
    QString extraKey;
    QString extraValue; // the word it counts
};
RowRules RulesOfRow(const ContestContext &ctx, const LogRow &row);

// Call, band and (except in the VHF contest) mode, without regard to case.
QString DupeKey(const ContestContext &ctx, const QString &call, const QString &band, const QString &mode);

// Key of the DXCC-per-band-and-mode look-up of the DX pedition check.
QString WorkedKey(const QString &dxcc, const QString &band, const QString &mode);
// Key of a multiplier value on a band (the all-band check's look-up of m1 / m2).
QString BandValueKey(const QString &value, const QString &band);

// A band on which the contest counts no multiplier: 30, 17, 12 and 6 m in every contest
// with multipliers, 160 m too in Work All Germany and WAEDC.
bool ExcludedFromMultipliers(const ContestContext &ctx, const QString &band);

// A band on which a contest with a score counts QSOs: not 30, 17 and 12 m, and 6 m only in
// ARRL Field Day (the VHF contest counts all of its bands).
bool ScoredBand(const ContestContext &ctx, const QString &band);
// The bands "Band up" and "Band down" step to (1 160 m to 10 6 m, the VHF contest's own ten):
// those a built-in contest with a score counts QSOs on, those a definition allows
// (allowedBands: its AllowedBands, indexed 1 to 10), every band in a contest without a score.
bool OfferedBand(const ContestContext &ctx, const std::array<bool, 11> *allowedBands, int band);

// WinMain.MakePoints: the points of one QSO (a dupe scores 0).
std::int64_t MakePoints(const ContestContext &ctx, const QSO &q);
// The points of a logged QSO, from its row.
std::int64_t PointsOfRow(const ContestContext &ctx, const LogRow &row, bool dupe);

// WAEDC multiplier value: the entity key, with the call-area digit for W, JA, ZS, VE, VK,
// PY and ZL, and "UA" + digit for UA9.
QString WaeValue(const QString &dxcc, const QString &call);
// WAEDC's continent rule: a QSO in mode with a station of continent cnt counts from the own
// continent myCnt where one of the two is in Europe and the other not, and every QSO in RTTY.
bool WaeCounts(const QString &myCnt, const QString &cnt, const QString &mode);
// The WAE value a QSO counts by the continent rule; empty where it counts none or the call is
// not placed.
QString WaeCountedValue(const QSO &q, const QString &mode, const QString &myCnt);
// Which way WAEDC's QTCs go with a station of continent cnt in mode (unknown: its call is not
// placed): to a European station from one outside Europe; in RTTY between two continents, and
// not at all on one.
enum class QtcWay { None, Receive, Send, Exchange, NotAllowed };
QtcWay WaeQtcWay(const QString &myCnt, const QString &cnt, bool unknown, const QString &mode);
// Work All Germany district letter of a DOK: the first character of code 65 or above.
QString DistrictLetter(const QString &dok);
// The VHF contest's distance points between two six-character locators: whole units + 1.
std::int64_t VhfDistancePoints(const ContestContext &ctx, const QString &from, const QString &to);

// A text as the groups compare it: trimmed and upper-case (the text itself when it is so).
QString KeyText(const QString &s);

// Text equality without regard to case.
bool Same(const QString &a, const QString &b);

// The key of a group made of its parts (a character no text holds between them).
QString JoinKey(std::initializer_list<QString> parts);
// Whether s is one of list, as Same compares.
bool IsOneOf(const QString &s, std::initializer_list<const char *> list);
// Whether the entity dxcc is the USA or Canada.
bool IsWorVE(const QString &dxcc);

} // namespace tarvik
