// Lost serial devices: told once, tried again every few seconds on the clock,
// started again once back.

#include "tarvik/rig/LostPorts.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

class Lost : public ::testing::Test {
protected:
    void SetUp() override {
        ports.Add(1, {"TRCVR", [this] { return open; },
                      [this] {
                          ++tries;
                          open = deviceBack;
                          return open;
                      },
                      [this] { ++restarts; }});
    }
    FakeClock clock;
    QStringList told;
    QStringList withdrawn;
    LostPorts ports{[this]() -> Clock & { return clock; }, [this](const QString &t) { told << t; },
                    [this](const QString &t) { withdrawn << t; }};
    bool open = false, deviceBack = false;
    int tries = 0, restarts = 0;
};

TEST_F(Lost, ToldOnceRetriedAndRestartedWhenBack) {
    ports.Lost(1, "/dev/ttyUSB0", "Input/output error");
    EXPECT_EQ(told, QStringList{"TRCVR port lost: /dev/ttyUSB0: Input/output error"});
    EXPECT_TRUE(ports.Waiting(1));
    clock.Advance(LostPorts::kRetryMs - 1);
    EXPECT_EQ(tries, 0);
    clock.Advance(1);
    EXPECT_EQ(tries, 1);
    clock.Advance(5 * LostPorts::kRetryMs);
    EXPECT_EQ(tries, 6);
    EXPECT_EQ(told.size(), 1); // nothing more while it is away
    EXPECT_TRUE(withdrawn.isEmpty());
    deviceBack = true;
    clock.Advance(LostPorts::kRetryMs);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(withdrawn, told); // the report goes once the device is back
    EXPECT_FALSE(ports.Waiting(1));
    EXPECT_TRUE(clock.Idle());
    // Lost again later: a new report.
    open = false;
    ports.Lost(1, "/dev/ttyUSB0", "device hung up");
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(told.last(), "TRCVR port lost: /dev/ttyUSB0: device hung up");
}

TEST_F(Lost, APortSetUpAnewStopsTheRetries) {
    ports.Lost(1, "ttyS0", "device hung up");
    open = true; // the operator's reset opened it meanwhile
    clock.RunAll();
    EXPECT_EQ(tries, 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(ports.Waiting(1));
    EXPECT_EQ(withdrawn, told);
    ports.Lost(7, "ttyS1", "gone"); // a device nobody added
    EXPECT_EQ(told.size(), 1);
}

} // namespace
