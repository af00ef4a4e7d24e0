#pragma once
// The score summary sheet: the header values of the Cabrillo form, the operating time, the
// score line and the per-band statistics table, as one plain text.

#include "tarvik/core/StatisticsTable.h"
#include "tarvik/logio/CabrilloForm.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik::logio {

using tarvik::StatisticsTable;

struct SummaryFacts {
    int contestIdx = 0;
    QString operatingTime; // hours, as the main window shows them
    QString result;        // the score line; not written for contests 0 and 9
    StatisticsTable statistics;
};

// Operating hours with one decimal ("3.5", ".5", ".0").
QString OperatingTimeText(double hours);

// The sheet; its last line (the totals) has no line end.
QString SummarySheetText(const CabrilloForm &form, const SummaryFacts &facts);

} // namespace tarvik::logio
