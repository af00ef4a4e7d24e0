#pragma once
// Logging a QSO, without the window: the time stamp, the dupe test, the columns of the new
// `logbook` row for the log's contest with its multiplier marks and points, and what
// changes in the entry line once the row is stored (the next sent number, the quick
// statistics counts, the frequency the LAN hears). The window reads its controls into
// these records, puts the questions to the operator, inserts the row and shows the results.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/QsoGate.h"

#include "common/country/Records.h"
#include "framework/core/Database.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Plugin {
struct Rules;
}

namespace tarvik {
class DefinitionRules;
class Scoring;
} // namespace tarvik

namespace tarvik::logging {

// The entry line as the operator left it.
struct EntryValues {
    QString call; // the call field as typed
    QString band; // band word of the band pop-up ("20m")
    QString mode; // mode word of the mode pop-up ("CW")
    QString rstRX, rstTX;
    QString numRX, numTX; // received and sent exchange as typed
    QString rxLocator;    // received locator (VHF contest)
};

// What the radio reported last (kHz as text, empty without a radio).
struct RadioValues {
    QString avfo, bvfo;
    bool split = false;
    int trxType = 0;
};

// The log's contest and this station.
struct LogOwner {
    int contestIdx = 0;
    bool pluginContest = false;
    int myCQ = 0;
    bool dl = false;
    QString myCnt; // the own continent
    bool autoInc = false;
    QString myLocator;
    QString myNum; // fixed part of the own exchange (definition contests)
    QString station, op;
};

// The UTC time stamp "YYYY-MM-DD HH:MM:SS": the local clock's reading less the UTC offset
// (minutes), plus the offset of the log database's clock (seconds).
QString QsoTimeStamp(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds);

// The questions a definition contest asks before it stores a doubtful received exchange.
enum class Question { State, Multiplier };
// The operator's answer to a question put at once (an edit): true goes on (OK), false declines.
using AskFn = std::function<bool(Question)>;
// "State seems to be wrong!" / "Multiplier seems to be wrong!", then "Do you want to save the QSO?".
QString QuestionText(Question q);

// What the row builder (RowBuilder.h) takes of the entry line's QSO stamped timeStamp: the
// call, band, mode and reports, the country (key, zones), the station and operator, the
// exchanges (the VHF contest's received one the serial and the locator, its sent one the serial
// and the own locator; the DX pedition's received field is the QSO's note).
QSO EntryQso(const EntryValues &entry, const ContestContext &ctx, const Country &country,
             const QString &station, const QString &op, const QString &timeStamp);
// Why the entry line's QSO may not be stored in the log's contest; nothing when it may.
std::optional<QsoFault> EntryFault(const EntryValues &entry, const ContestContext &ctx,
                                   const DefinitionRules *definition, const Country &country,
                                   const QString &station, const QString &op, const QString &timeStamp);

// The row of a QSO about to be logged.
struct NewQso {
    // Set: the contest cannot hold the QSO; nothing else is prepared and nothing is stored.
    std::optional<QsoFault> refused;
    // Questions on a doubtful received exchange, in the order they are put: the row is
    // stored only when the operator answers each with OK (the first decline stores nothing).
    std::vector<Question> questions;
    bool dupe = false;      // stored with `doub` "double"
    QSO q;                  // the QSO after the multiplier check, with its points
    fw::DatabaseRecord row; // the columns of the new `logbook` row
};

// Builds the row of the entry line's QSO, once the contest's check took it (else only `refused`):
// the common columns, the dupe mark (over every station's QSOs), and the contest's exchange, zone,
// note, multiplier and point columns. country is the call's look-up (DXCC "??" when none).
// scoring answers the dupe test, the multiplier check and the points (its context carries the
// entry line's band); multi gets the band's multiplier state. rules are those of a definition
// contest (read for an index outside 0 to 10), which alone asks questions.
NewQso PrepareQso(const EntryValues &entry, const RadioValues &radio, const LogOwner &owner,
                  const QString &timeStamp, const Country &country, Scoring &scoring, MultiTable &multi,
                  const Plugin::Rules &rules);

// After the row is stored: the sent exchange that follows `sent` (the serial contests count
// it up as "#000"; a definition contest then takes its next exchange from the rules).
// `sent` comes back when nothing counts.
QString NextSentNumber(const QString &sent, const LogOwner &owner, const Plugin::Rules &rules);

// The frequency the LAN hears: VFO A, or VFO B in split on a radio that transmits on it
// (RadioType::splitTransmitsOnB), as "#####.0"; the band word without a frequency.
QString LanFrequency(const RadioValues &radio, const QString &band);

// The report of a mode after logging: "59" in SSB and FM, "599" otherwise.
QString DefaultReport(const QString &mode);

} // namespace tarvik::logging
