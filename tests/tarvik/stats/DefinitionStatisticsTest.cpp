// The statistics list of a definition-file contest follows the log's events: after QSOs
// logged, edited and deleted through the log layer its cells equal the grid of a fresh walk,
// and no walk runs on that path.
#include "tests/tarvik/stats/MultisSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/stats/ContestStatistics.h"
#include "tarvik/stats/DefinitionStats.h"
#include "tarvik/stats/MultiViews.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace tarvik;
using namespace tarvik::stats;

namespace {

// The statistics walk the log once while it is empty, so what the table shows at the end was built
// from events. The reference grid is read from the database afterwards.
TEST(DefinitionStatistics, FollowsTheLogAndEqualsAFreshWalk) {
    QTemporaryDir dir;
    fw::Database db;
    db.DatabaseFile = dir.filePath("def.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    for (const QString &sql : DBModul::SchemaStatements(99))
        ASSERT_TRUE(db.SQLExecute(sql));
    LogEvents events;
    auto writer = [&] { return DBModul::LogWriter(db, events); };

    Plugin::Rules r = multistest::Made(1, 2);
    // W and JA are used call areas while VE and DL are not, so the random log has entities of both
    // kinds. Entry 5 of MultiMultiplier is 20m, grid row 4.
    r.MultiOnEachBand = r.StatesExtraM1 = r.DXCCextraMultiState = r.DXCCextraMultiArea = true;
    r.UsedCallAreas = {"W", "JA"};
    r.MultiMultiplier[5] = 2;
    auto rules = std::make_shared<const Plugin::Rules>(r);

    StatisticsTable table;
    ContestStatistics stats(table);
    stats.LogPath = [&] { return db.DatabaseFile; };
    stats.Settings = [&] { return StatsSettings{99, true, kViewNone, rules}; };
    // Declared after stats, so it is destroyed first; its lambda holds stats by reference.
    LogEvents::Subscription follow = events.Subscribe([&](const LogEvent &e) { stats.Follow(e); });
    // Recount needs LogPath and Settings, which are therefore set above. The count does not finish
    // within the call, so the test pumps until it has ended before the first write.
    stats.Recount();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !stats.Counting(); }));
    ASSERT_TRUE(stats.HasCounts());

    // The fixed seed makes a failing run repeatable. Blank values, dupes and 17m, which is no
    // contest band, are in the mix on purpose, as they must not add multipliers.
    std::mt19937 rng(11);
    const char *bands[] = {"160m", "40m", "20m", "17m", "10m", "6m"};
    const char *modes[] = {"CW", "SSB", "RTTY"};
    const char *dxccs[] = {"W", "VE", "JA", "DL", ""};
    const char *values[] = {"", "", "NY", "ON", "A", "B"};
    auto pick = [&](auto &arr) { return QString::fromLatin1(arr[rng() % std::size(arr)]); };
    auto record = [&] {
        fw::DatabaseRecord rec;
        rec.Column("datetime", "2024-03-16 10:00:00");
        rec.Column("callsign", "K1AA");
        rec.Column("band", pick(bands));
        rec.Column("mode", pick(modes));
        rec.Column("dxcc", pick(dxccs));
        rec.Column("m1", pick(values));
        rec.Column("m2", pick(values));
        rec.Column("doub", rng() % 8 == 0 ? "double" : "");
        rec.Column("points", QString::number(rng() % 4));
        return rec;
    };
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 1200; ++i) {
        const unsigned op = rng() % 10;
        // Of ten draws six insert, three update and one deletes, which leaves about 600 rows. An
        // empty ids forces an insert and so keeps the modulo below from dividing by zero.
        if (op < 6 || ids.empty()) {
            const auto w = writer().Insert(record());
            ASSERT_TRUE(w.ok);
            ids.push_back(w.id);
        } else if (op < 9) {
            ASSERT_EQ(writer().Update(ids[rng() % ids.size()], record()).status, DBModul::RowWrite::Written);
        } else {
            const size_t k = rng() % ids.size();
            ASSERT_EQ(writer().Delete(ids[k]).status, DBModul::RowWrite::Written);
            ids.erase(ids.begin() + std::ptrdiff_t(k));
        }
        ASSERT_FALSE(stats.Counting()) << "a change is taken without a walk";
    }
    QString error;
    const std::optional<Rows> rows = ReadRows(db, {}, &error);
    ASSERT_TRUE(rows);
    const TableCells fresh = DefinitionCells(DefinitionGridOf(*rows, r), r);
    // A cell can occur twice in fresh.cells; the map keeps the later text, which is what a table
    // shows once both are written.
    std::map<std::pair<int, int>, QString> last; // a cell's band factor follows its count
    for (const CellText &c : fresh.cells)
        last[{c.row, c.column}] = c.text;
    for (const auto &[cell, text] : last)
        EXPECT_EQ(table.Cell(cell.first, cell.second).toStdString(), text.toStdString())
            << cell.first << "," << cell.second;
    EXPECT_EQ(table.Cell(4, 2).right(2), "x2") << "20m counts twice";
}

} // namespace
