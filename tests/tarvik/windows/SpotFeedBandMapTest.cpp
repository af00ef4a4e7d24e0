// Cluster spots on the band map from the spot feed: placed with their arrival time in UTC
// (the computer's clock less the main window's offset), shown in the table with it, and aged
// by it across midnight UTC.
#include "tests/tarvik/cluster/ClusterFakes.h"

#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/windows/WinBandMap.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarvik;

namespace feedbandmap {

using Logger = clustertest::StubLogger;

TEST(SpotFeedBandMap, ClusterSpotsAgeByTheirUtcArrivalAcrossMidnight) {
    DXCC::ResetQrgToDefaults();
    CountryEnv::SetEnvironment(nullptr);
    QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist")); // ageing: 15 min
    clustertest::FakeClock clock;
    clustertest::FakeLink link;
    clustertest::FakeTicker keepAlive{clock}, pause{clock}, connectWait{clock};
    Logger logger;
    logger.utcOffset = -120;                                // the computer runs two hours behind UTC
    QDateTime local(QDate(2026, 1, 14), QTime(21, 58, 30)); // 23:58:30 UTC
    cluster::SpotFeed feed(logger, link, keepAlive, pause, connectWait, [&] { return local; });
    const cluster::Subscription following = WinBandMap::Follow(feed);

    feed.CheckForDX("DX de W3LPL:     14025.0  F5AA         CQ                             2358Z\r");
    feed.CheckForDX(
        "DX de W3LPL:      7200.0  XX9XX        tnx?                           0000Z\r"); // no band: none
    WinBandMap *map = WinBandMap::IfExists();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->Visible());
    ASSERT_EQ(map->Store().Count(), 1);
    QDateTime now;
    map->Store().SetClock([&] { return now; });
    map->Show();
    map->PushTable->Push();
    ASSERT_EQ(map->ListTable->ListCount(), 1);
    EXPECT_EQ(map->ListTable->Cell(0, 0), "F5AA");
    EXPECT_EQ(map->ListTable->Cell(0, 2), "23:58:30");

    // Fifteen minutes after its arrival, on the next UTC day, it goes.
    now = QDateTime(QDate(2026, 1, 15), QTime(0, 13, 29), Qt::UTC);
    map->TimerRemove_Action();
    EXPECT_EQ(map->Store().Count(), 1);
    now = QDateTime(QDate(2026, 1, 15), QTime(0, 13, 31), Qt::UTC);
    map->TimerRemove_Action();
    EXPECT_EQ(map->Store().Count(), 0);
    EXPECT_EQ(map->ListTable->ListCount(), 0);
    WinBandMap::ReleaseInstance();
}

} // namespace feedbandmap
