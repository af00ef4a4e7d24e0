#pragma once
// The sent exchange a QSO is stored with when it did not come from the entry line (an imported
// QSO): the log's own, as the entry line gives it to a typed QSO, with the serial the QSO itself
// carries.

#include "common/country/ContestTypes.h"

#include <QString>

namespace tarvik {

// What the own station sends in the log's contest.
struct OwnExchange {
    int myCQ = 0;  // the own CQ zone (WWDX)
    QString myNum; // the own fixed exchange (IARU, Field Day, ARRL DX, a German station in WAG, a definition)
    QString myLocator; // the own locator (VHF)
    bool dl = false;   // the own station is German
    bool autoInc = false;
    int txNumberType = -1; // a definition's sent exchange: 0 serial, 1 fixed, 2 serial and fixed
};

// The sent exchange of a QSO whose own record says `given` (empty: nothing): WWDX the own zone
// where none is given; a contest whose sent exchange is a serial the given serial (as "#000"),
// with the own locator after it in VHF and the fixed part after it in a definition that sends
// both; otherwise what is given, or the own fixed exchange.
QString SentExchange(const ContestType &contest, const OwnExchange &own, const QString &given);

} // namespace tarvik
