#pragma once
// The best-time histogram: QSOs per UTC hour in six panels (all bands and the bands 1 to 5,
// or the bands 5 to 10), under one filter: the DXCC entity and CQ zone of a typed call or
// prefix, one continent, or all QSOs. Each panel's bars are scaled to its own largest hour.

#include "tarvik/logdb/StatsQueries.h"
#include "tarvik/stats/StatsJob.h"

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tarvik::stats {

inline constexpr int kBestTimeFullBar = 100; // pixels of a panel's largest bar in the window's design

enum class BestTimeBands { Low = 0, High = 1 };

// The filter of the continent popup: index 0 the entity and zone (dx, zone), 1 all QSOs,
// 2 and above the continent named by the item.
DBModul::BestTimeConditions BestTimeFilter(int popupIndex, const QString &popupText, const QString &dx,
                                           int zone);

struct BestTimePanel {
    QString band;    // the band word, empty for all bands
    QString caption; // "All bands: 412 QSOs", "160m:  3 QSOs"
    int sum = 0;
    std::array<int, 24> counts{};
    std::array<int, 24> heights{}; // count / largest count x 100, fraction dropped; 0 when none
};

struct BestTimeResult {
    bool ok = true;
    QString error;
    std::array<BestTimePanel, 6> panels;
};

// The band of each panel: with the low bands the whole log and the bands 1 to 5, with the
// high bands the bands 5 to 10 (band n is bandWords[n - 1]); empty for all bands.
std::array<QString, 6> PanelBands(BestTimeBands bands, const QStringList &bandWords);

BestTimeResult CountBestTimes(fw::Database &db, const DBModul::BestTimeConditions &filter,
                              BestTimeBands bands, const QStringList &bandWords,
                              const Cancelled &cancelled = {});

// The entity line of a resolved call: "DL (zone 14)   Fed. Rep. of Germany".
QString EntityLine(const Country &c);
// Whether a resolved call names a new filter: a real entity ("??" and "##" are none) other
// than dx, or (with zones) in another CQ zone than zone. Letter case is ignored.
bool IsNewEntity(const Country &c, const QString &dx, int zone, bool withZone);

} // namespace tarvik::stats
