// Speed of the sun and gray-line tables on the generated DXCC.rsd (every entity and sub-area):
//   direction_table_ms  the direction and distance table with its sun columns, from the
//                       country file's sub-areas to the last row
//   grayline_table_ms   the gray-line list: the sun table of every place and its evaluation
//                       at a moment
//   map_shade_ms        one day-and-night shading of the world map at the window's default
//                       size (512 x 335), on a worker thread as the window runs it
// Each value is the median of 25 runs. DXCC.rsd is taken from $TARVIK_RESOURCES, else from
// resources/ beside the bench folder of the build tree.

#include "bench/BenchSupport.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Paths.h"
#include "framework/core/Thread.h"
#include "tarvik/geo/DirectionTable.h"
#include "tarvik/geo/GrayLine.h"
#include "tarvik/geo/Places.h"
#include "tarvik/geo/WorldMap.h"

#include <QImage>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double MedianMs(int runs, const std::function<void()> &work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString countries = bench::CountryFile();
    if (countries.isEmpty() || !DXCC::LoadTables(countries).ok()) {
        std::fprintf(stderr, "DXCC.rsd not found (set TARVIK_RESOURCES)\n");
        return 1;
    }
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->folder = QFileInfo(countries).absolutePath();
    CountryEnv::SetEnvironment(env);
    const int day = QDate(2024, 3, 20).dayOfYear();

    size_t rows = 0;
    const double direction = MedianMs(25, [&] {
        const std::optional<tarvik::geo::AreaIndex> areas =
            tarvik::geo::ReadAreas(tarvik::geo::CountryDatabasePath());
        const auto places = tarvik::geo::PlacesOf(DXCC::DXEntry, DXCC::dxcount, areas ? &*areas : nullptr);
        rows = tarvik::geo::DirectionTable(places, "JO31AB", day, -6).size();
    });
    std::fprintf(stderr, "direction table: %zu rows\n", rows);
    std::printf("direction_table_ms: %.3f\n", direction);

    size_t listed = 0;
    const double grayline = MedianMs(25, [&] {
        const std::optional<tarvik::geo::AreaIndex> areas =
            tarvik::geo::ReadAreas(tarvik::geo::CountryDatabasePath());
        const auto places = tarvik::geo::PlacesOf(DXCC::DXEntry, DXCC::dxcount, areas ? &*areas : nullptr);
        const auto table = tarvik::geo::SunTable(places, day, -6);
        listed = tarvik::geo::EvaluateGrayLine(table, 6.5).size();
    });
    std::fprintf(stderr, "gray line at 06:30 UTC: %zu places\n", listed);
    std::printf("grayline_table_ms: %.3f\n", grayline);

    QImage world(QFileInfo(countries).absolutePath() + "/Weltkarte_Mit.jpg");
    if (world.isNull()) {
        std::fprintf(stderr, "Weltkarte_Mit.jpg not found beside DXCC.rsd: shading a plain picture\n");
        world = QImage(tarvik::geo::kMapWidth, tarvik::geo::kMapHeight, QImage::Format_RGB32);
        world.fill(Qt::darkGreen);
    }
    const double scale = double(tarvik::geo::kMapWidth) / 512;
    const QImage base = world.scaled(512, 335).convertToFormat(QImage::Format_RGB32);
    const tarvik::geo::MapGeometry g = tarvik::geo::MapGeometry::AtScale(scale);
    const double shade = MedianMs(25, [&] {
        fw::Thread job([&](fw::Thread &) { (void)tarvik::geo::ShadeMap(base, g, day, 6, 30); });
        job.Run();
        job.Wait();
    });
    std::printf("map_shade_ms: %.3f\n", shade);
    return 0;
}
