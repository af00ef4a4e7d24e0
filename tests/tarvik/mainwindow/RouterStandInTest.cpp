// The logger against the router stand-in on a pseudo-terminal pair: the
// router identifies itself and its settings image is loaded, CAT goes to the
// radio and its reply comes back through the router, CW is keyed with echo
// and speed pot, FSK text is paced and PTT released at its end, and the link
// is kept alive every 5 s.
#include "RouterStandIn.h"
#include "RigWindowSupport.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/MicroKeyerSettings.h"

namespace {

using namespace wintest;

class RouterStandInTest : public MainWindowTest {
protected:
    void SetUp() override {
        if (!PtyPair::Available())
            TARVIK_SKIP_WITHOUT_PEER(
                "socat is not installed; these tests need it for a pseudo-terminal pair");
        MainWindowTest::SetUp();
        pty = std::make_unique<PtyPair>();
        ASSERT_TRUE(pty->Ready());
        const QString device = pty->A();
        TRCVR::SetSerialDevicesSource([device] { return fw::SerialPort::PortNames() << device; });
        w->Rig().SetClock(std::make_unique<TRCVR::EventLoopClock>(10));
        ASSERT_TRUE(router.Open(pty->B()));
        const QString image = microHAM::SettingsFilePath(18);
        QDir().mkpath(QFileInfo(image).path());
        plist file(image);
        file.root->SetInteger("X_0", 0x12);
        file.root->SetInteger("X_1", 0x05);
        file.Save();
        WritePrefs([&](plistDict &p) {
            p.SetString("microHAMport", device);
            p.SetBoolean("UseMHCW", true);
            p.SetBoolean("UseMHTRX", true);
            p.SetBoolean("UseMHRTTY", true);
            p.SetInteger("TRCVRType", 1);
        });
        w->Entry().PopMode->SetListIndex(0); // CW
        w->InitMicoHamPort();
        ASSERT_TRUE(router.WaitFor([&] { return microHAM::ProductType() == 18; }));
        SettleSteps();
    }
    void TearDown() override {
        TRCVR::SetSerialDevicesSource(nullptr);
        RemovePrefs();
        QFile::remove(microHAM::SettingsFilePath(18));
        MainWindowTest::TearDown();
    }
    void SettleSteps() {
        using Lane = tarvik::WinMain::Lane;
        testsupport::PumpUntil([&] {
            for (Lane l : {Lane::Keyer, Lane::Router, Lane::Mode})
                if (w->Steps(l).Busy())
                    return false;
            return !w->Rig().Busy();
        });
    }

    std::unique_ptr<PtyPair> pty;
    RouterStandIn router;
};

TEST_F(RouterStandInTest, IdentifiesTheRouterAndLoadsItsImage) {
    ASSERT_FALSE(router.control.empty());
    EXPECT_EQ(router.control.front(), (std::vector<int>{0x05, 0x85}));
    const microHAM::Driver *d = microHAM::Attached();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->State().Xinit.At(0), 0x12);
    EXPECT_EQ(d->State().Xinit.At(1), 0x05);
    // The radio port set for 9600 8N1; CW selected on the router once it is
    // known (a reply later than the set-up's pause governs the next mode change).
    const auto has = [&](const std::vector<int> &m) {
        return std::find(router.control.begin(), router.control.end(), m) != router.control.end();
    };
    w->Entry().PopMode->SetListIndex(2);
    w->Entry().PopMode->SetListIndex(0);
    EXPECT_TRUE(router.WaitFor([&] { return has({0x0A, 0x00, 0x8A}); }));
    EXPECT_TRUE(router.WaitFor([&] { return has({0x01, 0x80, 0x04, 0x60, 0x81}); }));
}

TEST_F(RouterStandInTest, CatThroughTheRouterToARigReply) {
    w->TxWrite("FA;");
    ASSERT_TRUE(router.WaitFor([&] { return router.cat.endsWith("FA;"); }));
    EXPECT_TRUE(router.WaitFor([&] { return w->Rig().state.AVFOQRG == "14025.000"; }));
    EXPECT_FALSE(w->TX->IsOpen()) << "no direct rig port";
}

TEST_F(RouterStandInTest, CwWithEchoAndSpeedPot) {
    EXPECT_TRUE(router.WaitFor([&] { return w->StaticWPM->Text() == "15"; }));
    EXPECT_TRUE(w->StaticCWEcho->Text().startsWith("WinKeyer 2 detected, version: 23"));
    EXPECT_TRUE(router.winKeyer.startsWith(QByteArray("\x00\x02", 2)));
    EXPECT_TRUE(router.WaitFor([&] { return router.winKeyer.contains(QByteArray("\x02\x0F", 2)); }))
        << "the pot's speed set";
    w->SendCW("TEST");
    EXPECT_TRUE(router.WaitFor([&] { return w->StaticCWEcho->Text().endsWith("TEST"); }));
}

TEST_F(RouterStandInTest, FskPacedAndPttReleasedAtItsEnd) {
    auto fake = std::make_unique<TRCVR::FakeClock>();
    TRCVR::FakeClock *clock = fake.get();
    w->Rig().SetClock(std::move(fake));
    router.now = [clock] { return clock->now; };
    constexpr qint64 kProductRequest = 16;
    microHAM::SendFSK("CQ 5");
    ASSERT_TRUE(router.WaitFor([&] { return router.fsk.size() == 1; }));
    EXPECT_EQ(router.fsk, QStringList({"P1"}));
    EXPECT_TRUE(microHAM::FSKKeyed());
    for (int ms = 0; ms < 3000 && microHAM::FSKKeyed(); ms += 10) {
        clock->Advance(10);
        // The stand-in takes in what went out at this step before the clock moves on
        // (besides the driver's bytes it has had the window's product request).
        testsupport::PumpUntil(
            [&] { return router.bytesIn >= microHAM::Attached()->State().bytesOut + kProductRequest; }, 2000);
    }
    ASSERT_TRUE(router.WaitFor([&] { return router.fsk.last() == "P0"; }));
    EXPECT_EQ(router.fsk, QStringList({"P1", "E", "17", "1F", "4", "1B", "10", "1F", "P0"}));
    // 50 ms after keying, then 180 ms per code; unkeyed 200 ms after the last
    // one has had its time (on the fake clock, in its 10 ms steps).
    const auto gap = [&](int a, int b) { return router.fskAt[b] - router.fskAt[a]; };
    EXPECT_NEAR(gap(0, 1), 50, 10);
    EXPECT_NEAR(gap(1, 2), 180, 10);
    EXPECT_NEAR(gap(2, 3), 180, 10);
    EXPECT_NEAR(gap(3, 5), 360, 10);
    EXPECT_NEAR(gap(5, 8), 540 + 200, 10);
}

TEST_F(RouterStandInTest, KeepAliveEveryFiveSeconds) {
    EXPECT_EQ(w->TimerMicroHam->Period(), 5000);
    EXPECT_EQ(w->TimerMicroHam->Mode(), fw::Timer::ModeMultiple);
    w->TimerMicroHam->Fire();
    w->TimerMicroHam->Fire();
    EXPECT_TRUE(router.WaitFor([&] { return router.keepAlives == 2; }));
}

TEST_F(RouterStandInTest, PortClosingReleasesPtt) {
    microHAM::SendFSK("RYRYRYRYRY");
    ASSERT_TRUE(router.WaitFor([&] { return router.ptt; }));
    w->InitMicoHamPort(); // "microKeyer Reset"
    EXPECT_TRUE(router.WaitFor([&] { return !router.ptt; }));
    EXPECT_FALSE(microHAM::FSKKeyed());
}

} // namespace
