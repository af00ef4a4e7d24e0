// The spot store: placing, replacing a station's spot, ageing on a fake clock, worked marking
// and the take-over choice.
#include "tarvik/bandmap/SpotStore.h"
#include "tarvik/cluster/SpotCheck.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvik::bandmap;

namespace {

class Store : public testing::Test {
protected:
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
        store.SetClock([this] { return now; });
    }
    void TearDown() override { CountryEnv::SetEnvironment(nullptr); }

    Placed Spot(const QString &call, double kHz, int band, QColor colour = ColourPlain()) {
        Placement p;
        p.call = call;
        p.kHz = kHz;
        p.band = band;
        p.colour = colour;
        p.fullspot = "DX de X: " + call;
        return store.Place(p);
    }
    // "CALL@kHz" of the band's spots, lowest first.
    QStringList Band(int band) const {
        QStringList out;
        store.ForEachOnBand(band, [&](const StoredSpot &s) {
            out << s.spot.callsign + "@" + QString::number(s.spot.qrg, 'f', 1);
        });
        return out;
    }

    QDateTime now = QDateTime(QDate(2024, 1, 14), QTime(11, 34, 56));
    SpotStore store;
};

TEST_F(Store, PlacingKeepsOneSpotPerCallAndBandInFrequencyOrder) {
    struct Step {
        const char *call;
        double kHz;
        int band;
        const char *band5; // the 20 m spots afterwards
        bool added;
    };
    const Step steps[] = {
        {"DL1ABC", 14025.0, 5, "DL1ABC@14025.0", true},
        {"K1AA", 14010.0, 5, "K1AA@14010.0 DL1ABC@14025.0", true},
        // The same station again, in other letter case: moved, not doubled, order kept.
        {"dl1abc", 14005.0, 5, "DL1ABC@14005.0 K1AA@14010.0", false},
        // Another band: a spot of its own there.
        {"DL1ABC", 7012.0, 3, "DL1ABC@14005.0 K1AA@14010.0", true},
        // Two stations on one frequency are both kept.
        {"OH2BH", 14010.0, 5, "DL1ABC@14005.0 K1AA@14010.0 OH2BH@14010.0", true},
        {"K1AA", 14300.0, 5, "DL1ABC@14005.0 OH2BH@14010.0 K1AA@14300.0", false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.call);
        const Placed placed = Spot(s.call, s.kHz, s.band);
        EXPECT_NE(placed.id, 0u);
        EXPECT_EQ(placed.added, s.added);
        EXPECT_EQ(Band(5).join(' '), s.band5);
    }
    EXPECT_EQ(Band(3), QStringList{"DL1ABC@7012.0"});
    EXPECT_EQ(store.Count(), 4);
    // Every band together, lowest frequency first.
    QStringList all;
    for (const StoredSpot *s : store.All())
        all << s->spot.callsign;
    EXPECT_EQ(all, QStringList({"DL1ABC", "DL1ABC", "OH2BH", "K1AA"}));
}

TEST_F(Store, ARespotRefreshesTimeColourAndTheProducersTexts) {
    Placement cluster;
    cluster.call = "DL1ABC";
    cluster.kHz = 14025.0;
    cluster.band = 5;
    cluster.fullspot = "DX de K1AA: 14025.0 DL1ABC";
    const SpotId id = store.Place(cluster).id;

    // At the station: the number comes with it, the cluster line goes.
    now = now.addSecs(90);
    Placement typed;
    typed.call = "DL1ABC ";
    typed.kHz = 14026.2;
    typed.band = 5;
    typed.colour = ColourGrey();
    typed.rxnum = "15";
    typed.fullspot = QString();
    EXPECT_EQ(store.Place(typed).id, id);
    const StoredSpot *s = store.Find(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spot.qrg, 14026.2);
    EXPECT_EQ(s->spot.datetime, "2024-01-14 11:36:26");
    EXPECT_EQ(s->spot.spotcolor, ColourGrey());
    EXPECT_EQ(s->spot.rxnum, "15");
    EXPECT_EQ(s->spot.fullspot, "");

    // A cluster spot later keeps the number.
    cluster.kHz = 14025.5;
    store.Place(cluster);
    EXPECT_EQ(store.Find(id)->spot.rxnum, "15");
    EXPECT_EQ(store.Find(id)->spot.fullspot, "DX de K1AA: 14025.0 DL1ABC");
}

TEST_F(Store, NothingIsPlacedWithoutACallOrAFrequency) {
    EXPECT_EQ(Spot("", 14025, 5).id, 0u);
    EXPECT_EQ(Spot("   ", 14025, 5).id, 0u);
    EXPECT_EQ(Spot("DL1ABC", std::numeric_limits<double>::quiet_NaN(), 5).id, 0u);
    EXPECT_EQ(Spot("DL1ABC", std::numeric_limits<double>::infinity(), 5).id, 0u);
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(Store, ARemovedSpotsIdNamesNoOtherSpot) {
    const SpotId a = Spot("DL1ABC", 14025, 5).id;
    const SpotId b = Spot("K1AA", 14010, 5).id;
    EXPECT_TRUE(store.Remove(a));
    EXPECT_FALSE(store.Remove(a));
    EXPECT_EQ(store.Find(a), nullptr);
    // The station spotted again gets a new id; the old one still names nothing.
    const SpotId again = Spot("DL1ABC", 14025, 5).id;
    EXPECT_NE(again, a);
    EXPECT_EQ(store.Find(a), nullptr);
    EXPECT_EQ(store.Find(b)->spot.callsign, "K1AA");
    EXPECT_EQ(store.FindCall("dl1abc", 5)->id, again);
}

TEST_F(Store, AgeingRemovesWhatIsOlderThanTheLimit) {
    struct Case {
        const char *name;
        int minutes;
        QDateTime clock;
        QStringList left;
    };
    // Spots of 11:19:55, 11:19:56 and 11:25:00 on 14 January, and one of the day before.
    const QDateTime t(QDate(2024, 1, 14), QTime(11, 19, 55));
    const Case cases[] = {
        {"never", 0, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), {"A", "B", "C", "Y"}},
        // 15 minutes at 11:34:56: the cut-off is 11:19:56, a spot of that second stays.
        {"limit", 15, QDateTime(QDate(2024, 1, 14), QTime(11, 34, 56)), {"B", "C"}},
        {"all", 2, QDateTime(QDate(2024, 1, 14), QTime(12, 0)), {}},
        // Shortly after midnight the cut-off lies on the day before.
        {"midnight", 790, QDateTime(QDate(2024, 1, 15), QTime(0, 30)), {"C"}},
        {"month end", 45, QDateTime(QDate(2024, 2, 1), QTime(0, 10)), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.Clear();
        now = t;
        Spot("A", 14001, 5);
        now = t.addSecs(1);
        Spot("B", 14002, 5);
        now = t.addSecs(305);
        Spot("C", 7003, 3);
        now = t.addDays(-1);
        Spot("Y", 3504, 2);
        now = c.clock;
        store.AgeOut(c.minutes);
        QStringList left;
        for (const StoredSpot *s : store.All())
            left << s->spot.callsign;
        left.sort();
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(Store, AClusterSpotAgesFromItsArrivalAcrossMidnightUtc) {
    // The spot came in at 23:58:30 UTC and is placed a little later: its arrival counts.
    tarvik::cluster::CheckedSpot spot;
    spot.line.call = "F5AA";
    spot.line.kHz = 14025.0;
    spot.line.fullLine = "DX de W3LPL: 14025.0 F5AA 2358Z\r";
    spot.cls.band = 5;
    spot.colour = ColourMulti();
    spot.utc = QDateTime(QDate(2026, 1, 14), QTime(23, 58, 30), Qt::UTC);
    now = QDateTime(QDate(2026, 1, 15), QTime(0, 0, 5), Qt::UTC);
    const SpotId id = store.Place(ClusterPlacement(spot)).id;
    const StoredSpot *s = store.Find(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->time, spot.utc);
    EXPECT_EQ(s->spot.datetime, "2026-01-14 23:58:30");
    EXPECT_EQ(s->spot.spotcolor, ColourMulti());
    EXPECT_EQ(s->spot.fullspot, spot.line.fullLine);
    EXPECT_DOUBLE_EQ(s->spot.qrg, 14025.0);
    EXPECT_EQ(s->spot.xband, 5);
    // Fifteen minutes after its arrival, on the next day, it goes.
    const struct {
        QTime clock;
        int left;
    } steps[] = {{QTime(0, 13, 29), 1}, {QTime(0, 13, 30), 1}, {QTime(0, 13, 31), 0}};
    for (const auto &step : steps) {
        now = QDateTime(QDate(2026, 1, 15), step.clock, Qt::UTC);
        store.AgeOut(15);
        EXPECT_EQ(store.Count(), step.left) << step.clock.toString().toStdString();
    }
    // A producer without a time of its own gets the clock's.
    Spot("DL1ABC", 14030, 5);
    EXPECT_EQ(store.FindCall("DL1ABC", 5)->time, now);
}

TEST_F(Store, ARespotStartsANewAge) {
    Spot("DL1ABC", 14025, 5);
    now = now.addSecs(14 * 60);
    Spot("DL1ABC", 14025.2, 5);
    now = now.addSecs(5 * 60);
    EXPECT_EQ(store.AgeOut(15), 0);
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(Store, WorkedMarkingFollowsTheLoggedBand) {
    Spot("DL1ABC", 14025, 5);
    Spot("DL1ABC", 7025, 3);
    Spot("K1AA", 14030, 5);
    // Logged on 40 m: the 40 m spot only; the 20 m one waits for a QSO on 20 m.
    EXPECT_EQ(store.MakeGreen("dl1abc", 3, false), 1);
    EXPECT_EQ(store.FindCall("DL1ABC", 3)->spot.spotcolor, ColourWorked());
    EXPECT_EQ(store.FindCall("DL1ABC", 5)->spot.spotcolor, ColourPlain());
    // After a band change to 20 m and a QSO there, that spot too.
    EXPECT_EQ(store.MakeGreen("DL1ABC", 5, false), 1);
    EXPECT_EQ(store.FindCall("DL1ABC", 5)->spot.spotcolor, ColourWorked());
    EXPECT_EQ(store.FindCall("K1AA", 5)->spot.spotcolor, ColourPlain());
    // A call without a spot marks nothing.
    EXPECT_EQ(store.MakeGreen("W1AW", 5, false), 0);
}

TEST_F(Store, AContestThatCountsAStationOnceMarksEveryBand) {
    Spot("DL1ABC", 14025, 5);
    Spot("DL1ABC", 7025, 3);
    Spot("DL1ABC", 21025, 7);
    const quint64 before = store.Revision();
    EXPECT_EQ(store.MakeGreen("DL1ABC", 3, true), 3);
    EXPECT_GT(store.Revision(), before);
    for (const StoredSpot *s : store.All())
        EXPECT_EQ(s->spot.spotcolor, ColourWorked());
}

TEST_F(Store, TheTakeOverTakesANearSpotOfTheBandShown) {
    // Default 20 m edges: CW below 14068, digital below 14100, phone above.
    struct Case {
        const char *name;
        double spot;
        double radio;
        bool taken;
    };
    const Case cases[] = {
        {"phone, 1 kHz", 14250.0, 14251.0, true},      {"phone, 1.1 kHz", 14250.0, 14251.1, false},
        {"CW, 0.1 kHz", 14025.0, 14025.1, true},       {"CW, 0.2 kHz", 14025.0, 14025.2, true},
        {"CW, 0.3 kHz", 14025.0, 14025.3, false},      {"digital, 0.3 kHz", 14080.0, 14080.3, true},
        {"digital, 0.5 kHz", 14080.0, 14080.5, false}, {"no radio", 0.1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.Clear();
        Spot("DL1ABC", c.spot, 5);
        const auto t = TakeOverChoice(store, 5, c.radio);
        EXPECT_EQ(t.has_value(), c.taken);
        if (t) {
            EXPECT_EQ(t->call, "DL1ABC");
        }
    }
}

TEST_F(Store, TwoNearSpotsGiveTheHigherCallAndTheLastNumber) {
    Placement p;
    p.call = "LOW";
    p.kHz = 14250.0;
    p.band = 5;
    p.rxnum = "15";
    store.Place(p);
    p.call = "HIGH";
    p.kHz = 14250.8;
    p.rxnum = "";
    store.Place(p);
    const auto t = TakeOverChoice(store, 5, 14250.5);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->call, "HIGH");
    EXPECT_EQ(t->rxnum, "15");
    // A spot on another band than the one shown is not taken.
    EXPECT_FALSE(TakeOverChoice(store, 3, 14250.5));
}

// A flood of distinct calls never grows the store beyond its bounds: a full band gives up its
// spot last spotted longest ago, a full store the oldest of all; a station spotted again is
// young again.
TEST_F(Store, AFloodKeepsTheBoundsAndPushesOutTheOldestSpots) {
    const auto call = [](int i) { return QStringLiteral("Q%1A").arg(i); };
    // 20 m alone: the band's bound.
    for (int i = 0; i < SpotStore::kMaxPerBand + 500; ++i) {
        now = now.addMSecs(100);
        Spot(call(i), 14000.0 + (i % 3500) / 10.0, 5);
        if (i == SpotStore::kMaxPerBand / 2) // the first spot's station again
            Spot(call(0), 14001.0, 5);
        ASSERT_LE(store.CountOnBand(5), SpotStore::kMaxPerBand) << i;
    }
    EXPECT_EQ(store.CountOnBand(5), SpotStore::kMaxPerBand);
    EXPECT_NE(store.FindCall(call(0), 5), nullptr); // spotted again: kept
    for (int i = 1; i <= 500; ++i)
        EXPECT_EQ(store.FindCall(call(i), 5), nullptr) << i; // the oldest went
    EXPECT_NE(store.FindCall(call(501), 5), nullptr);
    EXPECT_NE(store.FindCall(call(SpotStore::kMaxPerBand + 499), 5), nullptr);

    // Every band: the bound of the whole store; the bands filled first give way.
    int placed = 0;
    for (int band = 1; band <= 10; ++band) {
        const double base = DXCC::DefaultQrg(band, 1);
        for (int i = 0; i < 3000; ++i, ++placed) {
            now = now.addMSecs(100);
            Spot(call(100000 + placed), base + (i % 10) / 10.0, band);
            ASSERT_LE(store.Count(), SpotStore::kMaxSpots);
            ASSERT_LE(store.CountOnBand(band), SpotStore::kMaxPerBand);
        }
    }
    EXPECT_EQ(store.Count(), SpotStore::kMaxSpots);
    EXPECT_NE(store.FindCall(call(100000 + placed - 1), 10), nullptr);
    // The first 20 m spots went first, then those of 160 m, 80 m, 40 m and part of 30 m.
    EXPECT_EQ(store.FindCall(call(0), 5), nullptr);
    for (int band = 1; band <= 3; ++band)
        EXPECT_EQ(store.CountOnBand(band), 0) << band;
    EXPECT_EQ(store.CountOnBand(4), 2000);
    for (int band = 5; band <= 10; ++band)
        EXPECT_EQ(store.CountOnBand(band), 3000) << band;
    // The spots left age out as before.
    now = now.addSecs(3600);
    EXPECT_EQ(store.AgeOut(30), SpotStore::kMaxSpots);
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
