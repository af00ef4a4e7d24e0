#pragma once
// The places the sun and direction tables list: every entity of the country table in memory,
// or its sub-areas where the country database's `area` table has any.

#include "common/country/Records.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tarvik::geo {

// One record of the `area` table, every column as text.
struct AreaRecord {
    QString dxcc, area, zone, itu, cnt, locator;
};

// Sub-areas by entity key; each entity's records in stored order.
class AreaIndex {
public:
    void Add(AreaRecord record);
    // The records of an entity key (exact match), null when it has none.
    const std::vector<AreaRecord> *Of(const QString &key) const;
    int Size() const { return size_; }

private:
    QHash<QString, std::vector<AreaRecord>> byKey_;
    int size_ = 0;
};

// The sub-areas of the `area` table of the country database at path (rows that give the
// zones of one call or prefix are left out). Nothing when the file cannot be opened; an empty
// index when it has no readable `area` table.
std::optional<AreaIndex> ReadAreas(const QString &path);
// Path of the logger's country database (DXCC.rsd).
QString CountryDatabasePath();

// One listed place. Zones are text: an entity's as a decimal number ("0" unset), a sub-area's
// as stored.
struct Place {
    QString dxcc, name, cnt, zone, itu, locator;
    bool area = false; // made from an `area` record
};

// Entities 1..count of `entries` (slot 0 unused), leaving out "##"; an entity with sub-areas
// in `areas` is replaced by them. Without an index every entity stands for itself.
std::vector<Place> PlacesOf(const std::vector<Country> &entries, int count, const AreaIndex *areas);

// The locator in capitals when it is a valid six-character one, else empty.
QString UsableLocator(const QString &locator);

} // namespace tarvik::geo
