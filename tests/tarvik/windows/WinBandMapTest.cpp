// The band map and the additional band maps as the operator sees them: labels of the band
// shown, the table page, ageing by the minute, worked marking, the take-over while tuning,
// clicks on labels, deleting a spot from either window, the radio marker following the
// radio, the kept zoom and ageing choice, and pictures with few and with many spots.
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/windows/WinAddBandMap.h"
#include "tests/common/CaptionFit.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Events.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::bandmap;

namespace {

class FakeHost : public Host {
public:
    int band = 5; // 20 m
    double radio = 0;
    bool sandp = false, takeOver = false, allBands = false;
    QStringList calls; // what reached the main window
    int BandIndex() const override { return band; }
    double RadioKHz() const override { return radio; }
    bool SearchAndPounce() const override { return sandp; }
    bool TakeOverOn() const override { return takeOver; }
    bool WorkedOnAllBands() const override { return allBands; }
    void QRGInput(double kHz) override { calls << QString("QRG %1").arg(kHz, 0, 'f', 1); }
    void TakeSpot(const QString &call, const QString &rxnum) override {
        calls << "Take " + call + " " + rxnum;
    }
    void FillFromMap(const QString &call, const QString &rxnum) override {
        calls << "Fill " + call + " " + rxnum;
    }
};

class BandMapWindow : public testing::Test {
protected:
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        SetHost(&host);
    }
    void TearDown() override {
        fw::Keyboard::SimulateDown(Qt::Key_Control, false);
        for (fw::Window *w : fw::Window::OpenWindows())
            if (auto *add = dynamic_cast<WinAddBandMap *>(w))
                add->Close();
        WinBandMap::ReleaseInstance();
        SetHost(nullptr);
    }

    // The band map shown on the map page, its clock at now.
    WinBandMap &Map() {
        WinBandMap &w = WinBandMap::Instance();
        w.Store().SetClock([this] { return now; });
        w.Show();
        w.DrawScale();
        return w;
    }
    static Placed Spot(WinBandMap &w, const QString &call, double kHz, QColor colour = ColourPlain(),
                       const QString &rxnum = {}) {
        Placement p;
        p.call = call;
        p.kHz = kHz;
        p.band = DXCC::QRGtoxBand(kHz);
        p.colour = colour;
        if (!rxnum.isEmpty())
            p.rxnum = rxnum;
        return w.Place(p);
    }
    // Canvas point of a spot's label (its middle), from the labels as drawn.
    static QPoint LabelPoint(BandMapView &view, SpotId id) {
        for (const PlacedLabel &l : view.Layout().labels)
            if (l.id == id && l.shown)
                return {l.x + 10, int(l.baseline) - 5 + view.Top()};
        ADD_FAILURE() << "no label for spot " << id;
        return {};
    }

    FakeHost host;
    QDateTime now = QDateTime(QDate(2026, 1, 14), QTime(11, 0, 0), Qt::UTC);
};

TEST_F(BandMapWindow, OpensAsDesignedAndShowsTheBandOfTheMainWindow) {
    WinBandMap &w = Map();
    EXPECT_EQ(w.Title(), "Band Map 20m");
    EXPECT_EQ(w.PopPpK->Text(), "8 ppk");
    EXPECT_EQ(w.PopTime->Text(), "15 min");
    EXPECT_EQ(w.ppk, 8);
    EXPECT_EQ(w.active_xBand, 5);
    EXPECT_EQ(w.View().Top(), 14); // no radio: the marker on row 1, held 15 rows below the top
    host.band = 0;                 // nothing chosen: the map stays as it was
    w.DrawScale();
    EXPECT_EQ(w.Title(), "Band Map 20m");
    EXPECT_EQ(w.active_xBand, 0);
}

TEST_F(BandMapWindow, LabelsOfTheBandShownAndEverySpotInTheTable) {
    WinBandMap &w = Map();
    Spot(w, "DL1ABC", 14025.0);
    Spot(w, "K1AA", 7012.5);
    Spot(w, "OH2XX", 14010.3);
    ASSERT_EQ(w.View().Layout().labels.size(), 2u); // the 20 m spots only
    w.PushTable->Push();
    EXPECT_EQ(w.Title(), "Table for all bands");
    ASSERT_EQ(w.ListTable->ListCount(), 3);
    EXPECT_EQ(w.ListTable->Cell(0, 0), "K1AA");
    EXPECT_EQ(w.ListTable->Cell(0, 1), "7012.5");
    EXPECT_EQ(w.ListTable->Cell(2, 0), "DL1ABC");
    // A spot placed while the table is on screen fills it again.
    Spot(w, "W1AW", 3525.0);
    ASSERT_EQ(w.ListTable->ListCount(), 4);
    EXPECT_EQ(w.ListTable->Cell(0, 0), "W1AW");
    w.PushMap->Push();
    EXPECT_EQ(w.Title(), "Band Map");
    EXPECT_EQ(w.PagePan->Value(), 0);
}

TEST_F(BandMapWindow, SpotsAgeByTheMinuteAsChosen) {
    WinBandMap &w = Map();
    Spot(w, "OLD", 14001.0);
    now = now.addSecs(60);
    Spot(w, "NEW", 14002.0);
    struct Case {
        int item; // 0 "Never", 1 "2 min"
        int advanceSecs;
        int left;
    };
    // OLD is 2:00 old 60 s from now, NEW another 60 s later; exactly the limit stays.
    const Case cases[] = {{0, 3600, 2}, {1, -3600 + 60, 2}, {1, 1, 1}, {1, 59, 1}, {1, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " +" + std::to_string(c.advanceSecs));
        w.PopTime->SetListIndex(c.item);
        now = now.addSecs(c.advanceSecs);
        w.TimerRemove->Action();
        EXPECT_EQ(w.Store().Count(), c.left);
    }
}

TEST_F(BandMapWindow, ALoggedCallTurnsGreenOnItsBandOrOnEveryBand) {
    WinBandMap &w = Map();
    const SpotId on20 = Spot(w, "dl1abc", 14025.0).id;
    const SpotId on40 = Spot(w, "DL1ABC", 7025.0).id;
    w.MakeGreen("DL1ABC", 3);
    EXPECT_EQ(w.Store().Find(on20)->spot.spotcolor, ColourPlain());
    EXPECT_EQ(w.Store().Find(on40)->spot.spotcolor, ColourWorked());
    host.allBands = true;
    w.MakeGreen("DL1ABC", 3);
    EXPECT_EQ(w.Store().Find(on20)->spot.spotcolor, ColourWorked());
}

TEST_F(BandMapWindow, TheTakeOverFillsTheEntryLineInSearchAndPounceOnly) {
    WinBandMap &w = Map();
    Spot(w, "DL1ABC", 14025.0, ColourPlain(), "15");
    Spot(w, "K1AA", 7025.0); // another band
    host.radio = 14025.1;
    struct Case {
        bool sandp, takeOver;
        double radio;
        const char *expected;
    };
    const Case cases[] = {{false, true, 14025.1, nullptr},
                          {true, false, 14025.1, nullptr},
                          {true, true, 14025.1, "Fill DL1ABC 15"},
                          {true, true, 14025.3, nullptr}, // CW segment: 0.2 kHz
                          {true, true, 7025.0, nullptr}};
    for (const Case &c : cases) {
        host.calls.clear();
        host.sandp = c.sandp;
        host.takeOver = c.takeOver;
        host.radio = c.radio;
        w.FillLogFromMap();
        EXPECT_EQ(host.calls, c.expected ? QStringList{c.expected} : QStringList{});
    }
}

TEST_F(BandMapWindow, AClickTakesTheSpotOrTunesAndACtrlClickDeletesIt) {
    WinBandMap &w = Map();
    const SpotId id = Spot(w, "DL1ABC", 14025.0, ColourPlain(), "15").id;
    w.View().SetTop(-40 * 8 * 2); // scrolled so that 14025 is on the canvas
    const QPoint p = LabelPoint(w.View(), id);
    w.CanMap_MouseDown(p.x(), p.y());
    EXPECT_EQ(host.calls, (QStringList{"Take DL1ABC 15", "QRG 14025.0"}));
    // Beside the labels: the frequency of the point.
    host.calls.clear();
    const int y = int(w.View().Scale().Row(14030.0)) + w.View().Top();
    w.CanMap_MouseDown(20, y);
    EXPECT_EQ(host.calls, QStringList{"QRG 14030.0"});
    host.calls.clear();
    fw::Keyboard::SimulateDown(Qt::Key_Control, true);
    w.CanMap_MouseDown(p.x(), p.y());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(w.Store().Count(), 0);
    EXPECT_TRUE(w.View().Layout().labels.empty());
}

TEST_F(BandMapWindow, TheRadioMarkerKeepsTheRadioFrequencyInView) {
    WinBandMap &w = Map();
    const int canvas = w.CanMap->Height();
    for (const double radio : {14300.0, 14001.0, 14345.0, 14150.0}) {
        SCOPED_TRACE(radio);
        host.radio = radio;
        w.DrawTRX();
        const double row = w.View().Scale().Row(radio) + w.View().Top();
        EXPECT_GE(row, 15);
        EXPECT_LE(row, canvas - 15);
    }
    // A radio outside the band: the marker stays on the scale's last row.
    host.radio = 21000;
    w.DrawTRX();
    EXPECT_EQ(RadioMarker(w.View().Scale(), host.radio).row, double(w.View().Scale().Height() - 1));
}

TEST_F(BandMapWindow, ZoomAndAgeingAreKeptWhenTheProgramQuits) {
    {
        WinBandMap &w = Map();
        w.PopPpK->SetListIndex(5); // 25 ppk
        w.PopTime->SetListIndex(1);
        EXPECT_EQ(w.ppk, 25);
        WinBandMap::ReleaseInstance();
    }
    ASSERT_EQ(WinBandMap::IfExists(), nullptr);
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    EXPECT_EQ(prefs.root->GetInteger("BM_PPK", -1), 5);
    EXPECT_EQ(prefs.root->GetInteger("BM_Time", -1), 1);
    WinBandMap &again = Map();
    EXPECT_EQ(again.ppk, 25);
    EXPECT_EQ(again.PopTime->Text(), "2 min");
}

TEST_F(BandMapWindow, TheCloseBoxOnlyHidesTheBandMap) {
    WinBandMap &w = Map();
    w.Close();
    ASSERT_EQ(WinBandMap::IfExists(), &w);
    EXPECT_FALSE(w.Visible());
    Spot(w, "DL1ABC", 14025.0);
    WinBandMap::Open();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.View().Layout().labels.size(), 1u);
}

TEST_F(BandMapWindow, AnAdditionalBandMapShowsItsOwnBandFromTheSameStore) {
    WinBandMap &w = Map();
    const SpotId on40 = Spot(w, "K1AA", 7012.5, ColourPlain(), "5").id;
    Spot(w, "DL1ABC", 14025.0);
    WinAddBandMap &add = WinAddBandMap::OpenNew(2); // 40 m
    EXPECT_EQ(add.Title(), "Band Map 40m");
    ASSERT_EQ(add.View().Layout().labels.size(), 1u);
    const QPoint p = LabelPoint(add.View(), on40);
    add.CanMap_MouseDown(p.x(), p.y());
    EXPECT_EQ(host.calls, (QStringList{"Take K1AA 5", "QRG 7012.5"}));
    // The spot went meanwhile: the same point finds nothing and only tunes.
    w.Store().Remove(on40);
    host.calls.clear();
    add.CanMap_MouseDown(p.x(), p.y());
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_TRUE(host.calls[0].startsWith("QRG 70"));
    // A Ctrl-click there deletes from the band map's store.
    const SpotId again = Spot(w, "K1AA", 7012.5).id;
    fw::Keyboard::SimulateDown(Qt::Key_Control, true);
    const QPoint q = LabelPoint(add.View(), again);
    add.CanMap_MouseDown(q.x(), q.y());
    EXPECT_EQ(w.Store().Find(again), nullptr);
    EXPECT_EQ(w.Store().Count(), 1);
}

// Pictures with 10 and with 2,000 spots: nothing clipped, labels never on top of each other
// in the rows shown. TARVIK_SCREENSHOTS keeps them to look at.
TEST_F(BandMapWindow, PicturesWithFewAndWithManySpots) {
    for (const int n : {10, 2000}) {
        SCOPED_TRACE(n);
        WinBandMap &w = Map();
        w.Store().Clear();
        for (int i = 0; i < n; ++i) {
            const double kHz = n == 10 ? 14003.0 + 3.1 * i : 14000.0 + 350.0 * i / n;
            const QColor colours[] = {ColourPlain(), ColourMulti(), ColourWorked(), ColourGrey()};
            Spot(w, QString("DL%1ABC").arg(i), kHz, colours[i % 4]);
        }
        host.radio = 14012.3;
        w.DrawTRX();
        WinAddBandMap &add = WinAddBandMap::OpenNew(4);
        add.View().SetTop(-200);
        testsupport::ExpectCaptionsFit(w, QString("tarvik-WinBandMap-%1").arg(n));
        testsupport::ExpectCaptionsFit(add, QString("tarvik-WinAddBandMap-%1").arg(n));
        for (BandMapView *v : {&w.View(), &add.View()}) {
            const LabelLayout &layout = v->Layout();
            const auto [first, last] = layout.Visible(-v->Top(), -v->Top() + 430);
            std::vector<QRect> boxes;
            for (size_t i = first; i < last; ++i)
                if (layout.labels[i].shown)
                    boxes.emplace_back(layout.labels[i].x, int(layout.labels[i].baseline) - kLabelHeight,
                                       kLabelWidth, kLabelHeight);
            EXPECT_GT(boxes.size(), 0u);
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        }
        // The picture holds the labels' colours.
        const QImage img = w.CanMap->grab().toImage();
        bool red = false;
        for (int y = 0; y < img.height() && !red; ++y)
            for (int x = 70; x < img.width() && !red; ++x)
                red = img.pixelColor(x, y) == QColor(255, 0, 0);
        EXPECT_TRUE(red);
        add.Close();
    }
}

} // namespace
