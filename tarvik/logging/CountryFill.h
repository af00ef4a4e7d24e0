#pragma once
// QSOs stored without a country (logged while the country file in use could not place their
// call) take their country once a country file that places them is in use. Their country
// columns are worked out as the edit page works them out for the call when the QSO is saved
// unchanged (PlanEdit); the scoring then follows the edited rows as it follows any edit.

#include "tarvik/logging/EditQso.h"

#include "tarvik/logdb/LogRow.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvik::logging {

// The country of a call on a date ("YYYY-MM-DD"); DXCC "??" (or empty) when none.
using CountryLookup = std::function<Country(const QString &call, const QString &date)>;

struct CountryFix {
    std::int64_t id = 0;
    fw::DatabaseRecord columns; // what the row takes: its country, zone and what follows from them
};

// Of the rows given, those stored without a country that the look-up places now, each with
// the columns that change: the country key and continent, the zone (the received one stays),
// the received zone or ITU zone where the exchange took the country's (a WWDX or IARU QSO
// logged with it empty) and the multiplier values that follow from the country. Nothing else
// of a row changes.
std::vector<CountryFix> CountryFixes(const std::vector<DBModul::LogRow> &rows, const LogOwner &owner,
                                     const Plugin::Rules &rules, const CountryLookup &lookup);

} // namespace tarvik::logging
