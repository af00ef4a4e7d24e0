#pragma once
// Continent statistics: QSOs by band (the ten bands in force) and continent (Eu, As, NA,
// SA, Af, Oc, An), of all modes or of one, with row and column totals and each row's and
// column's share of the grand total. Dupes count like any QSO; QSOs on other bands or with
// another continent text count nowhere.

#include "tarvik/stats/StatsJob.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvik::stats {

// The continent codes in the table's column order.
const QStringList &ContinentCodes();

struct ContinentTable {
    bool ok = true;
    QString error;
    std::array<std::array<int, 7>, 10> counts{}; // [band row][continent]
    std::array<int, 10> rowTotal{};
    std::array<int, 8> columnTotal{}; // seven continents, then the grand total
    int Grand() const { return columnTotal[7]; }
    // "###.0%" shares of the grand total; empty while it is 0.
    std::array<QString, 10> rowShare;
    std::array<QString, 8> columnShare;
};

// The table of every mode (no mode) or of one mode ("CW", "RTTY", "SSB", "BPSK", "FM").
ContinentTable CountContinents(fw::Database &db, const QStringList &bandWords,
                               const std::optional<QString> &mode, const Cancelled &cancelled = {});

// part / whole in the pattern "###.0%" (".0%" for nothing, "100.0%" for all).
QString Share(int part, int whole);

} // namespace tarvik::stats
