#pragma once
// The columns of a logbook row that follow from the QSO's own values in the log's contest, as the
// row builder (RowBuilder.h) works them out for every path that stores or changes a QSO. What
// depends on the rest of the log (the dupe mark, the points, the multiplier marks) is the
// scoring's (Scoring.h): it groups the rows by these columns and writes what differs.

#include "tarvik/contest/ContestContext.h"

#include <QString>

namespace tarvik {

class DefinitionRules;

struct DerivedColumns {
    QString dxcc; // the country key; "??" (a call the country file cannot place) is stored empty
    // The received exchange as the row keeps it: the words of the contest's form in their stored
    // forms (a serial "007", a zone "5", texts in capitals), a zone left out the country's.
    QString numrx;
    QString numtx; // the sent exchange in its stored form
    qint32 cq = 0; // the CQ zone: the received zone where the exchange holds one, else the QSO's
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

// Whether the contest's scoring keeps the rows' points (DerivedColumns::points).
bool KeepsPoints(const ContestContext &ctx, const DefinitionRules *definition);

// The part of a log's scoring context the row builder reads: the contest, whether the own
// station is German, the own continent.
ContestContext DerivationContext(int contestIdx, bool dl, const QString &myCnt);

} // namespace tarvik
