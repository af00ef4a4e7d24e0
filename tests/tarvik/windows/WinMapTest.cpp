// The world map window: its size and the map pictures, the shading off the main thread with
// the terminator where the subsolar point says (pictured at two moments), the time choice,
// the pointer read-out, clicks, the entry line's pins and paths, and what it stores.
#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/geo/MapLink.h"
#include "tarvik/geo/StationView.h"
#include "tarvik/windows/WinMap.h"

#include "common/country/Calculations.h"
#include "common/plist/plist.h"
#include "framework/core/Clock.h"
#include "framework/core/Paths.h"

#include <QFile>

using tarvik::WinMap;
namespace geo = tarvik::geo;

namespace {

class Map : public geotest::CountryFixture {
protected:
    void SetUp() override {
        geotest::CountryFixture::SetUp();
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        station = {"DL1ABC", "JO51AA", 0, 0, 0};
        geo::SetStationSource([this] { return station; });
    }
    void TearDown() override {
        if (WinMap *w = fw::InstanceIfOpen<WinMap>())
            w->Close();
        geo::SetStationSource({});
        geotest::CountryFixture::TearDown();
    }
    // Chooses a UTC moment and waits for its shading.
    static void ShadeAt(WinMap &w, int month, int day, int hour, int minute) {
        if (!w.BevelNow->Value())
            w.BevelNow->Push();
        const int before = w.shadings;
        w.PopMonth->SetListIndex(month - 1);
        w.PopDay->SetListIndex(day - 1);
        w.PopHour->SetListIndex(hour);
        w.PopMinute->SetListIndex(minute);
        EXPECT_EQ(w.TimerMap->Mode(), fw::Timer::ModeSingle);
        w.TimerMap->Fire();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w.shadings > before; }, 10000));
    }
    // Brightness of the shown map against the unshaded one at a position (1: daylight).
    static double Shade(const WinMap &w, double lat, double lon) {
        const QPoint p = *geo::ToPixel(w.geometry, lat, lon);
        const QImage plain = WinMap::WorldPicture(w.Width() > 800)
                                 .scaled(w.p.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QColor a = w.p.pixelColor(p), b = plain.pixelColor(p);
        const int sa = a.red() + a.green() + a.blue(), sb = b.red() + b.green() + b.blue();
        return sb == 0 ? 1 : double(sa) / sb;
    }
    geo::StationView station;
};

TEST_F(Map, OpensShadesAndPutsTheTerminatorWhereTheSunSays) {
    ASSERT_FALSE(WinMap::WorldPicture(true).isNull()) << "the map pictures are built with the program";
    WinMap &w = WinMap::Open();
    EXPECT_TRUE(tarvik::AppState::Instance().WinMapIsOpen);
    EXPECT_EQ(geo::OpenMap(), &w);
    EXPECT_EQ(w.p.size(), QSize(int(geo::kMapWidth / w.scale), int(geo::kMapHeight / w.scale)));
    EXPECT_NEAR(w.Height() - 25, w.p.height(), 1);
    EXPECT_EQ(w.TimerMap->Period(), 1000);
    EXPECT_FALSE(w.BevelNow->Value());
    EXPECT_EQ(w.BevelNow->Caption(), "Set");
    EXPECT_FALSE(w.PopDay->Visible());

    // The clock's moment, one second after opening.
    w.TimerMap->Fire();
    EXPECT_EQ(w.TimerMap->Period(), 300000);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.shadings > 0; }, 10000));
    EXPECT_TRUE(w.Title().startsWith(" The World today at "));

    // Two chosen moments: the subsolar point in daylight, its antipode in full night, and the
    // points 90 degrees away along the equator on the terminator's two sides.
    for (auto [month, day, hour, minute] : {std::tuple{6, 21, 12, 0}, std::tuple{12, 21, 2, 30}}) {
        ShadeAt(w, month, day, hour, minute);
        EXPECT_EQ(w.Title(), " The World");
        const int doy = QDate(fw::Today().year(), month, day).dayOfYear();
        const Coordinates z = Calculations::CalcSunZenit(doy, hour, minute);
        EXPECT_GT(Shade(w, z.lat - 10, z.lon + 10), 0.9); // beside the sun symbol
        EXPECT_LT(Shade(w, 0, z.lon + 180), 0.5);
        EXPECT_GT(Shade(w, 0, z.lon + 80), 0.9);
        EXPECT_LT(Shade(w, 0, z.lon + 100), 0.85);
        testsupport::Screenshot(w, QString("tarvik-WinMap-%1-%2").arg(month).arg(hour));
    }
    testsupport::ExpectCaptionsFit(w, "tarvik-WinMap");

    // Back to the clock.
    w.BevelNow->Push();
    EXPECT_EQ(w.BevelNow->Caption(), "Set");
    EXPECT_FALSE(w.PopDay->Visible());
    EXPECT_EQ(w.TimerMap->Mode(), fw::Timer::ModeMultiple);
}

TEST_F(Map, PinsPathsClicksAndThePointer) {
    WinMap &w = WinMap::Open();
    auto opaque = [&] {
        int n = 0;
        for (int y = 0; y < w.p2.height(); ++y)
            for (int x = 0; x < w.p2.width(); ++x)
                n += qAlpha(w.p2.pixel(x, y)) > 0;
        return n;
    };
    const int ownPin = opaque();
    EXPECT_GT(ownPin, 20);

    // The entry line reaches the open map through its links.
    tarvik::entry::EntryLinks links;
    ASSERT_TRUE(links.WinMapIsOpen());
    links.DrawStation("FN20PS");
    const int twoPins = opaque();
    EXPECT_GT(twoPins, ownPin);
    links.DrawPath("JO51AA", "FN20PS");
    EXPECT_GT(opaque(), twoPins + 50);
    // A path to the antipode and one without locators draw no garbage and do not fail.
    links.DrawStation("");
    links.DrawPath("JO51AA", "AE48XX");
    links.DrawPath("", "FN20PS");
    EXPECT_EQ(opaque() > ownPin, true);

    // The pointer shows the square under it.
    const QPoint over = *geo::ToPixel(w.geometry, 51.5, -1.0);
    w.CanMap_MouseMove(over.x(), over.y());
    EXPECT_EQ(w.StaticLocator->Text(), "IO91");

    // A Ctrl-click remembers the point, the next click measures from it.
    const QPoint ny = *geo::ToPixel(w.geometry, 40.5, -75);
    w.CanMap_Click(ny.x(), ny.y(), true);
    EXPECT_EQ(w.LocMemory.left(4), "FN20");
    w.CanMap_Click(over.x(), over.y(), false);
    EXPECT_TRUE(w.LocMemory.isEmpty());
    testsupport::Screenshot(w, "tarvik-WinMap-paths");

    // Closing stores the geometry and lets go of the entry line.
    EXPECT_TRUE(w._WindowsClose_Action());
    EXPECT_FALSE(tarvik::AppState::Instance().WinMapIsOpen);
    EXPECT_FALSE(links.WinMapIsOpen());
    plist p(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    EXPECT_TRUE(p.root->Exists("WinMap"));
}

TEST_F(Map, ResizingKeepsTheProportionsAndNarrowWindowsFollowTheClock) {
    WinMap &w = WinMap::Open();
    w.BevelNow->Push();
    EXPECT_TRUE(w.PopHour->Visible());
    w.SetBounds(w.Left(), w.Top(), 270, 400);
    EXPECT_FALSE(w.BevelNow->Visible());
    EXPECT_FALSE(w.BevelNow->Value());
    EXPECT_FALSE(w.PopHour->Visible());
    EXPECT_EQ(w.TimerMap->Mode(), fw::Timer::ModeMultiple);
    EXPECT_EQ(w.p.width(), int(geo::kMapWidth / w.scale));
    w.SetBounds(w.Left(), w.Top(), 700, 300);
    EXPECT_TRUE(w.BevelNow->Visible());
    const double ratio = double(geo::kMapHeight) / geo::kMapWidth;
    EXPECT_TRUE(std::abs(w.Height() - 25 - int(ratio * w.Width())) <= 1 ||
                std::abs(w.Width() - int((w.Height() - 25) / ratio)) <= 1);
}

} // namespace
