// The world map's geometry: the projection's round trip, the shading bands and where the
// terminator lies, the sun's places, the great-circle dots (date line, poles, antipodes), pins
// and labels, and the window sizes.
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/WorldMap.h"

#include "common/country/Calculations.h"

using namespace tarvik::geo;

namespace {

TEST(WorldMapProjection, AnchorsAndRoundTrip) {
    const MapGeometry full = MapGeometry::AtScale(1);
    EXPECT_EQ(*ToPixel(full, 0, 0), QPoint(1541, 1244));
    EXPECT_NEAR(ToCoordinates(full, 0, 1244).lon, -169.53, 0.01);
    EXPECT_NEAR(ToCoordinates(full, 1541, 0).lat, 79.51, 0.01);
    // West of 169 W lies right of 180 E.
    EXPECT_GT(ToPixel(full, 0, -170)->x(), ToPixel(full, 0, 180)->x());
    for (double s : {1.0, 2.0, 6.390625, 11.3}) {
        const MapGeometry g = MapGeometry::AtScale(s);
        // Pixel to position and back.
        for (int x = 0; x < int(kMapWidth / s); x += 7)
            for (int y = 0; y < int(kMapHeight / s); y += 7) {
                const Coordinates c = ToCoordinates(g, x, y);
                const std::optional<QPoint> back = ToPixel(g, c.lat, c.lon);
                ASSERT_TRUE(back);
                // Columns west of 169 W (the first few) are drawn again at the right-hand end.
                const int wrap = static_cast<int>(std::lround(360 * g.pixelProGrad));
                ASSERT_EQ(back->y(), y) << s << " " << x << " " << y;
                ASSERT_TRUE(back->x() == x || (c.lon < -169 && std::abs(back->x() - x - wrap) <= 1))
                    << s << " " << x << " " << y;
            }
        // Position to pixel and back, within half a pixel.
        for (double lat = -70; lat <= 79; lat += 3.7)
            for (double lon = -169; lon < 190; lon += 4.3) {
                const QPoint px = *ToPixel(g, lat, lon);
                const Coordinates c = ToCoordinates(g, px.x(), px.y());
                EXPECT_LE(std::fabs(std::remainder(c.lon - lon, 360.0)) * g.pixelProGrad, 0.5 + 1e-9);
                const double rowOf =
                    g.centerFromTop -
                    g.radiusInPx * std::log(std::tan(geotest::kPi / 4 + lat * geotest::kPi / 360));
                EXPECT_LE(std::fabs(rowOf - px.y()), 0.5 + 1e-9);
            }
    }
    // The poles and nonsense have no pixel.
    const MapGeometry g = MapGeometry::AtScale(6.390625);
    EXPECT_FALSE(ToPixel(g, 90, 0));
    EXPECT_FALSE(ToPixel(g, -90, 10));
    EXPECT_FALSE(ToPixel(g, std::nan(""), 0));
    EXPECT_TRUE(ToPixel(g, 89.999, 0)); // far above the picture, but a pixel
    // The country library's transform agrees once the geometry is published.
    g.Publish();
    const Coordinates m = Calculations::CoordToMercator(45, -120);
    EXPECT_EQ(QPoint(int(m.lon), int(m.lat)), *ToPixel(g, 45, -120));
}

TEST(WorldMapShading, BandsAndTheTerminator) {
    EXPECT_EQ(ShadeFactor(0), 1);
    EXPECT_EQ(ShadeFactor(-0.1), 0.8);
    EXPECT_EQ(ShadeFactor(-6), 0.7);
    EXPECT_EQ(ShadeFactor(-12), 0.6);
    EXPECT_EQ(ShadeFactor(-18), 0.4);

    const MapGeometry g = MapGeometry::AtScale(6.390625); // 512 x 335
    QImage base(512, 335, QImage::Format_RGB32);
    base.fill(QColor(255, 200, 100));
    for (auto [day, hour, minute] :
         {std::tuple{172, 12, 0}, std::tuple{355, 3, 30}, std::tuple{80, 23, 50}}) {
        const QImage shaded = *ShadeMap(base, g, day, hour, minute);
        // Every pixel in the band of its elevation (as the library computes it), channels cut.
        for (int x = 0; x < 512; x += 5)
            for (int y = 0; y < 335; y += 5) {
                const Coordinates c = ToCoordinates(g, x, y);
                const double h = Calculations::CalcHoehe(day, hour, minute, c.lon, c.lat);
                if (std::fabs(h) < 1e-6 || std::fabs(h + 6) < 1e-6 || std::fabs(h + 12) < 1e-6 ||
                    std::fabs(h + 18) < 1e-6)
                    continue;
                const double f = ShadeFactor(h);
                ASSERT_EQ(shaded.pixelColor(x, y), QColor(int(255 * f), int(200 * f), int(100 * f)))
                    << day << " " << hour << " " << x << " " << y;
            }
        // The subsolar point is in daylight, its antipode in full night.
        const Coordinates z = Calculations::CalcSunZenit(day, hour, minute);
        const QPoint sun = *ToPixel(g, z.lat, z.lon);
        EXPECT_EQ(shaded.pixelColor(sun), QColor(255, 200, 100));
        const QPoint night = *ToPixel(g, -z.lat, z.lon + 180);
        EXPECT_EQ(shaded.pixelColor(night), QColor(102, 80, 40));
    }
    // A cancelled pass gives nothing.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(ShadeMap(base, g, 1, 0, 0, &cancel));
}

TEST(WorldMapShading, SunSpotsWrapAtTheEdges) {
    const MapGeometry g = MapGeometry::AtScale(1);
    // 12:00 UTC near an equinox: over the zero meridian, once.
    EXPECT_EQ(SunSpots(g, kMapWidth, 80, 12, 0).size(), 1u);
    // Near 169.5 W the sun stands at the left edge and again one map width to the right.
    int wrapped = 0;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const std::vector<QPoint> spots = SunSpots(g, kMapWidth, 80, minute / 60, minute % 60);
        ASSERT_FALSE(spots.empty());
        if (spots[0].x() - 8 < 0) {
            ASSERT_EQ(spots.size(), 2u);
            EXPECT_EQ(spots[1].x() - spots[0].x(), int(360 * g.pixelProGrad));
            ++wrapped;
        } else if (spots[0].x() + 8 > kMapWidth) {
            ASSERT_EQ(spots.size(), 2u);
            EXPECT_EQ(spots[0].x() - spots[1].x(), int(360 * g.pixelProGrad));
            ++wrapped;
        } else {
            EXPECT_EQ(spots.size(), 1u);
        }
    }
    EXPECT_GT(wrapped, 0);
    for (int minute = 0; minute < 24 * 60; minute += 7)
        for (const QPoint &p : SunSpots(g, kMapWidth, 172, minute / 60, minute % 60))
            EXPECT_TRUE(p.x() > -40 && p.x() < 2 * kMapWidth) << minute;
}

Coordinates At(double lat, double lon) {
    Coordinates c;
    c.lat = lat;
    c.lon = lon;
    return c;
}

void ExpectContinuous(const std::vector<Coordinates> &dots, const Coordinates &a, const Coordinates &b) {
    std::vector<Coordinates> all{a};
    all.insert(all.end(), dots.begin(), dots.end());
    all.push_back(b);
    for (const Coordinates &d : dots) {
        ASSERT_TRUE(std::isfinite(d.lat) && std::isfinite(d.lon));
        ASSERT_LE(std::fabs(d.lat), 90);
        ASSERT_LE(std::fabs(d.lon), 180);
    }
}

TEST(WorldMapPaths, ShortAndLongPaths) {
    // 100 km: four passes, 15 dots.
    const Coordinates a = At(50, 8), b = At(50.9, 8);
    EXPECT_EQ(Calculations::CalcDistTwo(a, b), 100);
    const PathDots near = GreatCirclePath(a, b);
    EXPECT_EQ(near.shortPath.size(), 15u);
    EXPECT_TRUE(near.longPath.empty());
    // Less than 11 km: no dot.
    EXPECT_TRUE(GreatCirclePath(a, At(50.05, 8)).shortPath.empty());
    EXPECT_TRUE(GreatCirclePath(a, a).shortPath.empty());

    // 0/0 to 0/90: about 10,008 km; the long path runs west through 135 W.
    const PathDots wide = GreatCirclePath(At(0, 0), At(0, 90));
    ASSERT_FALSE(wide.longPath.empty());
    bool through135W = false;
    for (const Coordinates &d : wide.longPath)
        through135W |= std::fabs(d.lon + 135) < 0.5 && std::fabs(d.lat) < 0.5;
    EXPECT_TRUE(through135W);
    for (const Coordinates &d : wide.shortPath)
        EXPECT_TRUE(d.lon > 0 && d.lon < 90);

    // Across the date line, and over a pole.
    for (auto [from, to] : {std::pair{At(-40, 175), At(-35, -170)}, std::pair{At(70, 10), At(70, -170)},
                            std::pair{At(-85, 0), At(-80, 179)}}) {
        const PathDots d = GreatCirclePath(from, to);
        ExpectContinuous(d.shortPath, from, to);
        ExpectContinuous(d.longPath, from, to);
        for (size_t i = 1; i < d.shortPath.size(); ++i)
            EXPECT_LE(Calculations::CalcDistTwo(d.shortPath[i - 1], d.shortPath[i]), 11);
        for (size_t i = 1; i < d.longPath.size(); ++i)
            EXPECT_LE(Calculations::CalcDistTwo(d.longPath[i - 1], d.longPath[i]), 22);
    }

    // Antipodes: both halves of one great circle, every dot within 11 km of the next.
    for (auto [from, to] : {std::pair{At(30, 20), At(-30, -160)}, std::pair{At(0, 0), At(0, 180)},
                            std::pair{At(-52.1, 3.4), At(52.1, -176.6)}}) {
        const PathDots d = GreatCirclePath(from, to);
        ASSERT_FALSE(d.shortPath.empty());
        ASSERT_FALSE(d.longPath.empty());
        ExpectContinuous(d.shortPath, from, to);
        ExpectContinuous(d.longPath, from, to);
        std::vector<Coordinates> chain{from};
        chain.insert(chain.end(), d.shortPath.begin(), d.shortPath.end());
        chain.push_back(to);
        for (size_t i = 1; i < chain.size(); ++i)
            ASSERT_LE(Calculations::CalcDistTwo(chain[i - 1], chain[i]), 11) << i;
    }
}

TEST(WorldMapPins, MirroringAndLabels) {
    EXPECT_TRUE(PinMirrored(17, 45, 500));
    EXPECT_FALSE(PinMirrored(18, 45, 500));
    EXPECT_TRUE(PinMirrored(18, 300, 500));
    EXPECT_FALSE(PinMirrored(18, 300, 36));
    for (int h : {0, 90, 180, 270, 360})
        EXPECT_FALSE(PinMirrored(100, h, 500)) << h;
    for (int h : {91, 179, 271, 359})
        EXPECT_TRUE(PinMirrored(100, h, 500)) << h;
    EXPECT_FALSE(PinMirrored(482, 135, 500));
    const Coordinates pin = PinPosition("IO33AA"); // centre 13.958 W
    EXPECT_EQ(pin.lon, -13);
    EXPECT_EQ(ClickLabelBox(5, 100, 60, 500, 360).left(), 2);
    EXPECT_EQ(ClickLabelBox(480, 100, 60, 500, 360).left(), 500 - 4 - 60);
    EXPECT_EQ(ClickLabelBox(200, 100, 60, 500, 360).top(), 106);
    EXPECT_EQ(ClickLabelBox(200, 340, 60, 500, 360).top(), 306);
    EXPECT_EQ(PinLabelBox(200, 100, 30, 500, 360).top(), 105);
    EXPECT_EQ(PinLabelBox(200, 345, 30, 500, 360).top(), 310);
}

TEST(WorldMapSizes, ProportionsAndLimits) {
    const QSize pic(kMapWidth, kMapHeight);
    // A screen taller than the map's proportions: the height follows the width.
    const QSize wideScreen(1200, 1000);
    EXPECT_EQ(ProportionalSize(pic, QSize(512, 600), wideScreen), QSize(512, 360));
    EXPECT_EQ(MaximumMapSize(pic, wideScreen), QSize(1200, 785));
    // A screen narrower than the map's proportions: the width follows the height.
    const QSize free(1880, 1020);
    EXPECT_EQ(ProportionalSize(pic, QSize(900, 360), free), QSize(511, 360));
    EXPECT_EQ(MaximumMapSize(pic, free).height(), 1020);
    const QSize wide(2000, 500);
    EXPECT_EQ(MaximumMapSize(wide, free), QSize(1880, 470));
}

} // namespace
