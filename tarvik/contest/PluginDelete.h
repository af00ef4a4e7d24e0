#pragma once
// Deleting a logged QSO of a definition-file contest, without the window: the QSO as the
// recent-QSO list shows it, its key for the LAN partners, and the deletion with the
// re-evaluation of the dupe and multiplier marks it affects. The window asks the operator
// first and refreshes its lists, the statistics, the score line and the open real-time
// windows afterwards.

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/Scoring.h"

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace fw {
class Database;
}

namespace Plugin {

struct DeletedQSO {
    std::int64_t id = 0;
    // DateTime, Callsign, Band, Mode, NumRX, m1, m2, Cnt, and DXCC: the call-area value where
    // call areas count, else the entity.
    QSO q;
    QString key; // QSOKey(q), names the QSO to the LAN partners
};

// The QSO of a recent-QSO list row (cells in the column order of `logbook`: 0 id,
// 1 datetime, 2 callsign, 3 band, 4 mode, 8 numrx, 10 m1, 11 m2, 15 dxcc, 17 cnt,
// 22 callarea). Unset for a row without these cells or without an id.
std::optional<DeletedQSO> DeletedFromRow(const Rules &r, const QStringList &cells);

// Date-time, call, band and mode joined by the character of code 1.
QString QSOKey(const QSO &q);

// Deletes the `logbook` row of id (id bound) and works the change into the scoring, which
// rewrites the dupe marks, points and multiplier marks the QSO affected. false, with the
// database's message reported, when the database refused the deletion: then nothing
// changed and nothing is to be sent to the LAN partners.
bool DeleteQSO(fw::Database &db, tarvik::Scoring &scoring, std::int64_t id);

} // namespace Plugin
