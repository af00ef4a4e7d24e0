#pragma once
// The live check of the call field, run on every change of its text: country, zone,
// distance line, heading, the one status text, the band-map frequency note, the field's
// mask and whether the partial-call search is armed. Nothing is stored; the check returns
// what the window shows.

#include "tarvik/entry/EntryTexts.h"

#include "common/country/Records.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvik::entry {

class EntryChecks;

struct LiveInput {
    QString call;  // the call field's text
    QString band;  // the band pop-up's text
    QString mode;  // the mode pop-up's text
    QDateTime utc; // now (the logger's UTC)
};

struct LiveResult {
    double lastCheckedQrg = 0; // WinMain.LastCheckedQRG
    QString mask;              // the call field's input mask
    bool checked = false;      // the text was checked (steps 6 to 9 ran)
    QSO q;                     // the working record after the multiplier check (checked only)

    // Country labels and distance line (checked only): the distance line is shown in black
    // when the country is known, emptied otherwise; the heading and the world map only
    // change for a known country.
    QString cnt, cntry, dxcc, zone;
    QString distLine;
    std::optional<int> heading;
    bool drawMap = false;

    std::optional<QString> numRx; // received-exchange preset (WWDX, IARU)
    StatusText status;            // the first status line
    bool clearStatus2 = false;    // the second status line is emptied (text not checked)
    bool dupe = false;

    bool armSearch = false; // 3 characters or more: the partial-call search is armed
    bool clearList = false; // otherwise the partial-call list is emptied
};

// The status line a checked call gets from its multiplier check, before the dupe test;
// newExchange: the multiplier of its exchange no column holds that the log lacks (empty: none).
StatusText StatusFor(int contestIdx, const QSO &q, const QString &mode, const QString &myCnt,
                     const QString &newExchange = {});
// The zone the zone label shows (ITU in the IARU contest and for a definition file that
// counts ITU zones, else CQ).
int ZoneShown(int contestIdx, const QSO &q, bool pluginCountsItu);
// The distance line: distance, unit, heading and the sun times at the locator.
QString DistanceLine(int distance, const QString &unit, int heading, const QString &sunrise,
                     const QString &sunset);

LiveResult RunLiveCheck(const LiveInput &in, EntryChecks &checks);

// The check of the received exchange while it is typed, where the exchange holds a multiplier
// of its own that no column keeps (CQ WW RTTY's state or province): the call with the exchange as
// it would be logged now. Nothing is checked (checked false) in another contest or mode, without
// a log, or while the text is no whole exchange holding such a multiplier.
struct ExchangeInput {
    QString call, band, mode;
    QString numRx; // the received exchange field's text
    QDateTime utc;
};
struct ExchangeResult {
    bool checked = false;
    bool exchangeMark = false; // the exchange's own multiplier is new
    StatusText status;         // the status line of the call with this exchange
    bool dupe = false;
    QSO q; // the QSO as it would be logged now, after the multiplier check (checked only)
};
ExchangeResult RunExchangeCheck(const ExchangeInput &in, EntryChecks &checks);

} // namespace tarvik::entry
