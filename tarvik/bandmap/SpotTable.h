// The table page of the band map: one row per stored spot of every band, in ascending
// frequency: the call, the frequency in kHz with one decimal, and the UTC time of the last
// spot. Sorting by the frequency column compares the numbers.
#pragma once

#include "tarvik/bandmap/SpotStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik::bandmap {

// kHz with exactly one decimal and a point, no grouping (7000 -> "7000.0").
QString FormatKHz(double kHz);
// The rows' cells: "Call", "Frequency", "Last Spot".
std::vector<QStringList> TableRows(const SpotStore &store);
// The frequency column's comparison: -1, 0 or 1 by the numbers at the start of the texts.
int CompareFrequencyTexts(const QString &a, const QString &b);

} // namespace tarvik::bandmap
