#pragma once
// The sent exchange a QSO is stored with when it did not come from the entry line (an imported
// QSO): what its own record says, completed with the log's own fixed part as the entry line
// gives it to a typed QSO. Nothing is made up for a serial the record does not give.

#include "tarvik/contest/ContestContext.h"

#include <QString>

namespace tarvik {

class DefinitionRules;

// What the own station sends in the log's contest.
struct OwnExchange {
    int myCQ = 0;  // the own CQ zone (WWDX)
    QString myNum; // the own fixed exchange (IARU, Field Day, ARRL DX, a German station in WAG, a definition)
    QString myLocator; // the own locator (VHF)
    bool dl = false;   // the own station is German
    bool autoInc = false;
};

// The sent exchange of a QSO whose own record says `given` (empty: nothing): where the contest
// sends the own zone or fixed text, the own one when none is given; where it sends a serial and
// the own text or locator, the own one after the given serial (alone when none is given);
// otherwise what is given.
QString SentExchange(const ContestContext &ctx, const DefinitionRules *definition, const OwnExchange &own,
                     const QString &given);

} // namespace tarvik
