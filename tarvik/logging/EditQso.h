#pragma once
// Editing a logged QSO, without the window: where the edit page finds its fields in a list
// row, the masks of its exchange fields, and what a save writes: the columns of the row and
// the question a definition contest asks. (The partners hear of the stored edit through
// the log's events.)

#include "tarvik/logging/NewQso.h"

#include "common/country/Records.h"
#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::logging {

// Cell positions of the edit page's fields in a list row of the log's table layout
// (-1: the layout has no such column).
struct EditCells {
    int numTX = 6, rstRX = 7, numRX = 8, cq = 16, station = 18, op = 19;
};
EditCells CellsFor(int contestIdx);

// Input masks of the received and sent exchange fields: the received one the entry line's, so
// that every word typed at Return may be typed on the edit page.
struct ExchangeMasks {
    QString rx, tx;
};
ExchangeMasks MasksFor(int contestIdx, bool autoInc);

// The edit page's fields as the operator left them.
struct EditFields {
    QString datetime, call, band, mode;
    QString rstTX, rstRX;
    QString cq; // the hidden zone field: the row's `cq`
    QString numTX, numRX;
    QString station, op;
    // The received exchange as the page showed it (the row's, as stored). Set, a field that holds
    // other words (letter case and blanks aside) holds them as typed, and they are read as Return
    // reads them (ReadReceived: a report before the exchange to the received report, a part of
    // the call to the call); the same words are the stored exchange. Unset: numRX is as stored.
    std::optional<QString> numRXShown;
};

// What a save writes, asks and sends.
struct EditPlan {
    // Set: the contest cannot hold the edited QSO (QsoGate.h); nothing is asked or written.
    std::optional<QsoFault> refused;
    bool declined = false;      // the multiplier question was declined: nothing is written
    fw::DatabaseRecord columns; // the columns of the row to set
    QString numRXShown;         // set: the received-exchange field shows this now
    QString cqShown;            // set: the hidden zone field holds this now
    QString rstRXShown;         // set: the received report field shows this now (read from the words)
    QString callShown;          // set: the call field shows this now (a part of the call read from them)
};

// Plans the save of the edit of `old` (the stored row) with the country of the edited call
// (DXCC "??" when none), once the contest's check took its values (judged; not judged: the
// columns a stored QSO derives, whatever it holds). ask is asked only in a definition contest.
EditPlan PlanEdit(const EditFields &f, const LogOwner &owner, const Country &country,
                  const Plugin::Rules &rules, const AskFn &ask, bool judged = true);

} // namespace tarvik::logging
