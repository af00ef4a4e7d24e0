#pragma once
// The columns of a logbook row that follow from the QSO's own values in the log's contest,
// worked out here once for every path that stores or changes a QSO: the entry line's Return,
// the edit page and the full-log window, the import, a partner's QSO and a partner's edit.
// What depends on the rest of the log (the dupe mark, the points, the multiplier marks) is
// the scoring's (Scoring.h): it groups the rows by these columns and writes what differs.

#include "tarvik/contest/ContestContext.h"

#include "common/country/Records.h"

#include <QString>

namespace tarvik {

class DefinitionRules;

struct DerivedColumns {
    QString dxcc; // the country key; "??" (a call the country file cannot place) is stored empty
    // The received exchange as the row keeps it (ReceivedExchange): in a contest of locators in
    // capitals ("012 jo31ab" is stored "012 JO31AB"), elsewhere as given.
    QString numrx;
    qint32 cq = 0; // the CQ zone: the received zone in WWDX, else the QSO's
    // What m1 and m2 hold before the scoring marks the row: the square of the received locator
    // in m1 (VHF), the multiplier value of every QSO in m2 (DOK letter, WAE value, WPX prefix);
    // empty otherwise.
    QString m1, m2;
    // The call-area value where a definition-file contest counts call areas for this QSO (the
    // entity, with the call-area digit for the countries the definition names); else empty.
    QString callarea;
    // The scoring keeps the row's points: a new row holds a number (0 until it is scored).
    bool points = false;
};

// ctx is the log's scoring context (of which the contest, DL and the own continent count);
// definition holds the rules of a definition-file contest (nullptr: none loaded). q holds the
// values as stored: call, band, mode, country key, continent, zone, received exchange (NumRX).
DerivedColumns DeriveColumns(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q);

// The received exchange of q as its row holds it: where the contest's exchange is a zone and
// none was received, the zone of the QSO's country (cq, ITU) when it has one.
QString ReceivedExchange(const ContestContext &ctx, const QSO &q);

// Whether the contest's scoring keeps the rows' points (DerivedColumns::points).
bool KeepsPoints(const ContestContext &ctx, const DefinitionRules *definition);

// The part of a log's scoring context DeriveColumns reads: the contest, whether the own
// station is German, the own continent.
ContestContext DerivationContext(int contestIdx, bool dl, const QString &myCnt);

} // namespace tarvik
