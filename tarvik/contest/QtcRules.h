#pragma once
// The WAEDC QTC rules without a window: the time stamp of a series, a received line as typed
// and completed, the points of a received series, what a series needs before it is stored,
// the numbering and candidates of a sent series, and the texts keyed to the other station
// (with the route the main window's mode and interfaces choose) and what Escape stops.

#include "tarvik/logdb/QtcRows.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvik::qtc {

// At most this many QTC lines are exchanged with one station.
constexpr int kPerStation = 10;

// The stamp of a series: the local clock less utcOffset minutes plus serverOffset seconds,
// as "YYYY-MM-DD HH:MM:SS".
QString SeriesStamp(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds);

// ---- receiving ----------------------------------------------------------------------------

struct Line {
    QString time, call, num;
    bool operator==(const Line &o) const { return time == o.time && call == o.call && num == o.num; }
};

// A typed time shorter than four characters takes its front from the time above (all of it
// when that is shorter): above 1234, typed 56 gives 1256. No time above: as typed.
QString CompleteTime(const QString &typed, const QString &above);
// The entry line "time call number" (runs of blanks allowed) as a list line: the time
// completed from the line above, the number's leading digits with at least three digits
// (7 gives 007, none gives 000). Nothing when the line lacks a call or a number part.
std::optional<Line> ParseLine(const QString &typed, const QString &timeAbove);
// A received line earns a point only when it holds a time, a call and a number.
bool Complete(const Line &line);

// The point of each line of a received series, in order: storedBefore lines of the station
// are stored already, and every line, scoring or not, counts towards the ten; a line that
// reports the own call (case ignored) earns nothing.
std::vector<int> ReceivedPoints(int storedBefore, const std::vector<Line> &lines, const QString &myCall);

// What keeps a series from being stored, checked in this order.
enum class Refusal { None, NoLines, ShortCall, ShortSeries, NoLog };
Refusal CheckSeries(const QString &call, const QString &series, int lines, bool logOpen);

// The `qtc` rows of a received series.
std::vector<DBModul::QtcRow> ReceivedRows(const QString &stamp, const QString &call, const QString &band,
                                          const QString &mode, const QString &series,
                                          const std::vector<Line> &lines, int storedBefore,
                                          const QString &myCall);

// ---- sending ------------------------------------------------------------------------------

// The whole number a text starts with (0 for none).
int LeadingNumber(const QString &text);
// How many more QTCs the station may get.
int Room(int storedForStation);
// Hour and minute of a logged "YYYY-MM-DD HH:MM:SS" as HHMM.
QString QsoTime(const QString &datetime);

struct SendLine {
    QString number; // running number with the station
    QString time, call, num;
    std::int64_t id = 0; // the QSO's logbook id
};
// The candidate lines, numbered on from the station's stored count.
std::vector<SendLine> CandidateLines(int storedForStation, const std::vector<DBModul::QtcCandidate> &qsos);
// The proposed series: the number after the last one sent, "/", and the number of lines.
QString SeriesText(int lastSent, int lines);
// Time, call and number joined by single blanks.
QString LineText(const QString &time, const QString &call, const QString &num);

// The `qtc` rows of a sent series (one point each).
std::vector<DBModul::QtcRow> SentRows(const QString &stamp, const QString &call, const QString &band,
                                      const QString &mode, const QString &series,
                                      const std::vector<SendLine> &lines);

// ---- keying -------------------------------------------------------------------------------

enum class Route { None, Cw, Rtty };
// RTTY with an RTTY interface, else CW with a CW interface, else nothing (mode case ignored).
Route RouteFor(const QString &mainMode, int cwInterface, int rttyInterface);

// A text in its CW and RTTY forms.
struct Texts {
    QString cw, rtty;
    QString For(Route r) const { return r == Route::Cw ? cw : r == Route::Rtty ? rtty : QString(); }
};

// Receiving: message n (1..6) of the function keys (byMenu: the Memory menu's form); the
// acknowledgement of a line; the closing words after a stored series.
Texts ReceiveMessage(int n, bool byMenu);
Texts Acknowledge();
Texts ReceiveClosing(const QString &myCall);

// Sending: the announcement, a line, macro n (1..5: time, call, number, line, series), the
// closing words.
Texts Announce(const QString &call, const QString &myCall, const QString &series);
Texts SendLineText(const QString &line);
Texts SendMacro(int n, const SendLine &line, const QString &series);
Texts SendClosing(const QString &call, const QString &myCall, const QString &series);

// What Escape stops, in order, by the main window's mode.
struct AbortStep {
    enum Kind { ClearLineQueue, KeyerClear, RigCommand, ClearRttyQueue, TncWrite, FlushModem };
    Kind kind;
    QByteArray text;
    bool operator==(const AbortStep &o) const { return kind == o.kind && text == o.text; }
};
struct AbortInputs {
    QString mode;
    bool microHamCW = false, microHamRTTY = false;
    int cwInterface = 0, rttyInterface = 0, trxType = 0;
    bool sending = false; // the sending window (its PTCplus sequence differs)
};
std::vector<AbortStep> AbortPlan(const AbortInputs &in);

} // namespace tarvik::qtc
