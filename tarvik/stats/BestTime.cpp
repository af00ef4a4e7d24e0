/*
 * Fills one table of QSOs by band and hour from a single query and cuts the six histogram panels
 * out of it. BestTimeFilter turns the popup's choice into the query's condition, PanelBands
 * settles which band word belongs to which panel, and CountBestTimes uses both, then sums, scales
 * and captions the panels. EntityLine and IsNewEntity work on a resolved call alone and read no
 * log.
 */
#include "tarvik/stats/BestTime.h"

#include "tarvik/stats/RateStats.h"

namespace tarvik::stats {

DBModul::BestTimeConditions BestTimeFilter(int popupIndex, const QString &popupText, const QString &dx,
                                           int zone) {
    using Kind = DBModul::BestTimeConditions::Kind;
    DBModul::BestTimeConditions c;
    if (popupIndex <= 0) {
        c.kind = Kind::Entity;
        c.dxcc = dx;
        c.zone = zone;
    } else if (popupIndex == 1) {
        c.kind = Kind::All;
    } else {
        c.kind = Kind::Continent;
        c.cnt = popupText;
    }
    return c;
}

std::array<QString, 6> PanelBands(BestTimeBands bands, const QStringList &bandWords) {
    std::array<QString, 6> out;
    auto word = [&](int n) { return n >= 1 && n <= bandWords.size() ? bandWords.at(n - 1) : QString(); };
    // With Low, panel 1 takes word 1 and panel 5 word 5; with High, panel 0 takes word 5 and panel
    // 5 word 10, so band 5 shows in both sets.
    for (int p = 0; p < 6; ++p)
        out[static_cast<size_t>(p)] =
            bands == BestTimeBands::Low ? (p == 0 ? QString() : word(p)) : word(p + 5);
    return out;
}

BestTimeResult CountBestTimes(fw::Database &db, const DBModul::BestTimeConditions &filter,
                              BestTimeBands bands, const QStringList &bandWords, const Cancelled &cancelled) {
    BestTimeResult out;
    std::array<std::array<int, 24>, 11> byBand{}; // [0] other bands, [n] band n
    DBModul::StatsQueries q(db, cancelled);
    // On failure the panels keep their zero defaults, so a caller has to look at ok before it
    // draws them.
    if (!q.BestTimeCounts(filter, bandWords, byBand)) {
        out.ok = false;
        out.error = q.LastError();
        return out;
    }
    const std::array<QString, 6> panelBands = PanelBands(bands, bandWords);
    for (size_t p = 0; p < 6; ++p) {
        BestTimePanel &panel = out.panels[p];
        const bool allBands = bands == BestTimeBands::Low && p == 0;
        panel.band = panelBands[p];
        if (allBands) {
            // Slot 0 is added too, so this sum can exceed that of the ten bands.
            for (const auto &band : byBand)
                for (size_t h = 0; h < 24; ++h)
                    panel.counts[h] += band[h];
        } else {
            // A word not in the list gives -1 + 1 = 0, which the range test refuses, and the panel
            // keeps its zeros.
            const int n = static_cast<int>(bandWords.indexOf(panel.band)) + 1;
            if (n >= 1 && n <= 10 && !panel.band.isEmpty())
                panel.counts = byBand[static_cast<size_t>(n)];
        }
        int max = 0;
        for (int n : panel.counts) {
            panel.sum += n;
            max = std::max(max, n);
        }
        for (size_t h = 0; h < 24; ++h)
            panel.heights[h] = ScaledHeight(panel.counts[h], max, kBestTimeFullBar);
        panel.caption =
            allBands
                ? QStringLiteral("All bands: ") + QString::number(panel.sum) + QStringLiteral(" QSOs")
                : panel.band + QStringLiteral(":  ") + QString::number(panel.sum) + QStringLiteral(" QSOs");
    }
    return out;
}

QString EntityLine(const Country &c) {
    return c.DXCC + QStringLiteral(" (zone ") + QString::number(c.Zone) + QStringLiteral(")   ") + c.Cntry;
}

bool IsNewEntity(const Country &c, const QString &dx, int zone, bool withZone) {
    if (c.DXCC == QLatin1String("??") || c.DXCC == QLatin1String("##"))
        return false;
    return c.DXCC.compare(dx, Qt::CaseInsensitive) != 0 || (withZone && c.Zone != zone);
}

} // namespace tarvik::stats
