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
    int myCQ = 0; // the own CQ zone (WWDX)
    // The own fixed exchange (IARU, Field Day, ARRL DX, a German station in WAG, a definition;
    // in WWDX the zone and, from the USA or Canada, the state or province sent in RTTY)
    QString myNum;
    QString myLocator; // the own locator (VHF)
    bool dl = false;   // the own station is German
    bool autoInc = false;
};

// What a contest that sends the own zone sends: the zone (myCQ), and where myNum holds a state or
// province after a zone (CQ WW from the USA or Canada), that state after it.
QString OwnZoneSent(const OwnExchange &own);

// The sent exchange of a QSO whose own record says `given` (empty: nothing): where the contest
// sends the own zone or fixed text, the own one when none is given; where it sends a serial and
// the own text or locator, the own one after the given serial (alone when none is given);
// otherwise what is given.
QString SentExchange(const ContestContext &ctx, const DefinitionRules *definition, const OwnExchange &own,
                     const QString &given);

} // namespace tarvik
