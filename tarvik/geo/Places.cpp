/*
 * Reads sub-areas from the country database and turns the entity table into the list of places.
 * ReadAreas fills an AreaIndex keyed by entity code, and PlacesOf looks each entity up in it,
 * putting the sub-areas in the entity's position. The database is closed once its rows are in
 * memory.
 */
#include "tarvik/geo/Places.h"

#include "common/country/Calculations.h"
#include "common/country/CountryDbRead.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QFileInfo>

namespace tarvik::geo {

void AreaIndex::Add(AreaRecord record) {
    // Copied before the record is moved from on the next line.
    const QString key = record.dxcc;
    byKey_[key].push_back(std::move(record));
    ++size_;
}

// The pointer leads into the index itself, so do not keep it across a later Add.
const std::vector<AreaRecord> *AreaIndex::Of(const QString &key) const {
    const auto it = byKey_.constFind(key);
    return it == byKey_.constEnd() || it->empty() ? nullptr : &*it;
}

std::optional<AreaIndex> ReadAreas(const QString &path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return std::nullopt;
    const CountryDb::TableRows t = CountryDb::ReadSubAreas(db);
    db.Close();
    AreaIndex index;
    // Columns are found by name in any letter case. A missing one gives -1, which the lambda `at`
    // below turns into an empty text.
    auto column = [&](const char *name) {
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int cDxcc = column("dxcc"), cArea = column("area"), cZone = column("zone"), cItu = column("itu"),
              cCnt = column("cnt"), cLoc = column("locator");
    // Without the code column there is no key to file records under.
    if (cDxcc < 0)
        return index;
    auto at = [](const QStringList &row, int i) { return i >= 0 && i < row.size() ? row.at(i) : QString(); };
    for (const QStringList &row : t.rows)
        if (!DXCC::IsZoneOverrideLabel(at(row, cArea))) // zones of one call or prefix: no sub-area
            index.Add({at(row, cDxcc), at(row, cArea), at(row, cZone), at(row, cItu), at(row, cCnt),
                       at(row, cLoc)});
    return index;
}

QString CountryDatabasePath() {
    return CountryEnv::Env().CountryFilePath(QStringLiteral("DXCC.rsd"));
}

std::vector<Place> PlacesOf(const std::vector<Country> &entries, int count, const AreaIndex *areas) {
    std::vector<Place> out;
    // Slot 0 is no entity, so the highest index is one less than the size: 341 entries and a count
    // of 400 stop at 340.
    const int last = std::min<int>(count, int(entries.size()) - 1);
    // An empty table makes `last` -1, which would become a huge size without the max.
    out.reserve(size_t(std::max(last, 0)) + (areas ? size_t(areas->Size()) : 0));
    for (int i = 1; i <= last; ++i) {
        const Country &e = entries[size_t(i)];
        if (e.DXCC == QLatin1String("##"))
            continue;
        const std::vector<AreaRecord> *subs = areas ? areas->Of(e.DXCC) : nullptr;
        if (!subs) {
            out.push_back(
                {e.DXCC, e.Cntry, e.Cnt, QString::number(e.Zone), QString::number(e.ITU), e.Locator});
            continue;
        }
        bool first = true;
        for (const AreaRecord &a : *subs) {
            out.push_back({first ? e.DXCC : a.dxcc, a.area, a.cnt, a.zone, a.itu, a.locator, true});
            first = false;
        }
    }
    return out;
}

QString UsableLocator(const QString &locator) {
    return Calculations::CheckLocatorIsValid(locator) ? locator.toUpper() : QString();
}

} // namespace tarvik::geo
