// The main window's band-map and spot hooks with a log open: "Add to Band Map", the automatic
// fill and the release on a move of the radio, the take-over from the band map, a click on a
// label, the worked marking after a logged QSO, "Add to Memory Pad", the worked-before check
// and the cluster's spots reaching the band map.
#include "EntryWindowSupport.h"

#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/bandmap/MainHooks.h"
#include "tarvik/cluster/SpotFeed.h"
#include "tarvik/windows/WinBandMap.h"

#include "framework/core/Paths.h"

#include <QFile>

using namespace tarvik;
using namespace tarvik::bandmap;

namespace {

class RecordingPad : public MemPadSink {
public:
    QStringList rows;
    int refreshes = 0;
    void AddNote(const MemPadNote &n) override {
        rows << QStringList{n.call, n.band, n.mode, n.frequency, n.utc}.join('|');
    }
    void RefreshSoon() override { ++refreshes; }
};

class BandMapHooks : public wintest::EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        for (const char *item : {"QSOAutoFillBandMap", "QSOTakeOverBandMap"})
            w->SetMenuMark(item, false);
        SetMemPad(&pad);
        OpenLog(0); // DX pedition: worked on the band in the mode
        Radio(14025.0);
    }
    void TearDown() override {
        SetMemPad(nullptr);
        WinBandMap::ReleaseInstance();
        EntryWindow::TearDown();
    }
    // The radio reports VFO A (kHz; 0: no radio).
    void Radio(double kHz) {
        const QString text = kHz > 0 ? QString::number(kHz, 'f', 3) : QString();
        w->Rig().state.AVFOQRG = text;
        links.vfo = text;
    }
    void Move(double kHz) {
        Radio(kHz);
        w->RadioMovedForBandMap();
    }
    static const StoredSpot *SpotOf(const QString &call, int band) {
        WinBandMap *map = WinBandMap::IfExists();
        return map ? map->Store().FindCall(call, band) : nullptr;
    }

    RecordingPad pad;
};

TEST_F(BandMapHooks, AddToBandMapPlacesTheTypedCallGreyOrWorked) {
    Log("K1AA", "20m", "CW");
    w->Entry().EditCall->SetText(" DL1ABC ");
    w->Entry().EditNumRX->SetText("15 ");
    w->_QSOAddtoBandMap_Action();
    const StoredSpot *s = SpotOf("DL1ABC", 5);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->spot.qrg, 14025.0);
    EXPECT_EQ(s->spot.spotcolor, ColourGrey());
    EXPECT_EQ(s->spot.rxnum, "15");
    // The entry line keeps its call and number.
    EXPECT_EQ(w->Entry().EditCall->Text(), " DL1ABC ");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "15 ");
    // A call worked on this band and mode is placed in the worked colour, and the band map
    // never opened stays hidden.
    w->Entry().EditCall->SetText("K1AA");
    Radio(14030.0);
    w->_QSOAddtoBandMap_Action();
    ASSERT_NE(SpotOf("K1AA", 5), nullptr);
    EXPECT_EQ(SpotOf("K1AA", 5)->spot.spotcolor, ColourWorked());
    EXPECT_FALSE(WinBandMap::Instance().Visible());
    // No radio: nothing.
    Radio(0);
    w->Entry().EditCall->SetText("OH2XX");
    w->_QSOAddtoBandMap_Action();
    EXPECT_EQ(SpotOf("OH2XX", 5), nullptr);
}

TEST_F(BandMapHooks, AddToBandMapWithAnEmptyCallPlacesTheNewestQsoWorked) {
    Log("K1AA", "40m", "CW", {}, "2024-03-16 10:00:00");
    DBModul::DBase->SQLExecute("UPDATE logbook SET qrgrx = '7012.5'");
    Check("LogShowallop");
    w->ReloadListLog();
    ASSERT_GT(w->ListLog->ListCount(), 0);
    w->Entry().EditCall->SetText("   ");
    w->_QSOAddtoBandMap_Action();
    const StoredSpot *s = SpotOf("K1AA", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->spot.qrg, 7012.5);
    EXPECT_EQ(s->spot.spotcolor, ColourWorked());
}

TEST_F(BandMapHooks, ATypedCallIsLeftOnTheBandMapWhenTheRadioMovesAway) {
    w->SetMenuMark("QSOAutoFillBandMap", true);
    w->State().entry.SandP = true;
    w->Entry().EditCall->SetText("DL1ABC"); // checked at 14025.000
    ASSERT_DOUBLE_EQ(w->State().entry.LastCheckedQRG, 14025000);
    w->Entry().EditNumRX->SetText("15");
    Move(14025.2);
    EXPECT_EQ(SpotOf("DL1ABC", 5), nullptr);
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    Move(14025.4);
    const StoredSpot *s = SpotOf("DL1ABC", 5);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->spot.qrg, 14025.0);
    EXPECT_EQ(s->spot.rxnum, "15");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
}

TEST_F(BandMapHooks, TheTakeOverFillsTheEntryLineAndTheMoveAwayLetsItGo) {
    w->SetMenuMark("QSOTakeOverBandMap", true);
    w->State().entry.SandP = true;
    WinBandMap &map = WinBandMap::Instance();
    Placement p;
    p.call = "OH2XX";
    p.kHz = 14030.0;
    p.band = 5;
    p.rxnum = "22";
    map.Place(p);
    Move(14030.1);
    EXPECT_EQ(w->Entry().EditCall->Text(), "OH2XX");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "22");
    EXPECT_TRUE(w->State().entry.CallAutoAdded);
    // Moving away more than 300 Hz in CW: the call goes, nothing new on the band map.
    Move(14031.0);
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
    EXPECT_FALSE(w->State().entry.CallAutoAdded);
    EXPECT_EQ(map.Store().Count(), 1);
}

TEST_F(BandMapHooks, AClickOnALabelFillsTheEntryLineAndTunes) {
    WinBandMap &map = WinBandMap::Open();
    Placement p;
    p.call = "DL1ABC";
    p.kHz = 14025.0;
    p.band = 5;
    p.rxnum = "7";
    map.Place(p);
    map.DrawTRX();
    const PlacedLabel &l = map.View().Layout().labels.at(0);
    map.CanMap_MouseDown(l.x + 5, int(l.baseline) - 4 + map.View().Top());
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "7");
    EXPECT_TRUE(w->State().entry.CallAutoAdded);
    // The radio is tuned by the QSY steps on their timers.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return links.calls.contains("SetVFOA 14025"); }));
}

TEST_F(BandMapHooks, ALoggedQsoTurnsItsSpotGreenOnItsBandOnly) {
    WinBandMap &map = WinBandMap::Instance();
    for (const double kHz : {14025.0, 7025.0}) {
        Placement p;
        p.call = "DL1ABC";
        p.kHz = kHz;
        p.band = DXCC::QRGtoxBand(kHz);
        map.Place(p);
    }
    LogEvent e;
    e.kind = LogEvent::Kind::QsoLogged;
    e.qso.Callsign = "dl1abc";
    e.qso.Band = "40m";
    e.qso.Mode = "CW";
    w->Events().Publish(e);
    EXPECT_EQ(SpotOf("DL1ABC", 3)->spot.spotcolor, ColourWorked());
    EXPECT_EQ(SpotOf("DL1ABC", 5)->spot.spotcolor, ColourPlain());
}

TEST_F(BandMapHooks, TheWorkedBeforeCheckFollowsTheContestsRule) {
    Log("K1AA", "20m", "CW");
    struct Case {
        const char *call, *band, *mode;
        bool worked;
    };
    const Case cases[] = {{"K1AA", "20m", "CW", true},
                          {"K1AA", "20m", "SSB", false},
                          {"K1AA", "40m", "CW", false},
                          {"K1AA/P", "20m", "CW", false},
                          {"K1'A%", "20m", "CW", false}};
    for (const Case &c : cases) {
        QSO q;
        q.Callsign = c.call;
        q.Band = c.band;
        q.Mode = c.mode;
        EXPECT_EQ(w->CallWkdBefore(q), c.worked) << c.call << " " << c.band << " " << c.mode;
    }
    w->LogScoring().Close();
    QSO q;
    q.Callsign = "K1AA";
    q.Band = "20m";
    q.Mode = "CW";
    EXPECT_FALSE(w->CallWkdBefore(q)); // no log open
}

TEST_F(BandMapHooks, AddToMemoryPadNotesTheStationAndClearsTheEntryLine) {
    w->Entry().EditCall->SetText("DL1ABC");
    w->_QSOQSOtoMemoryPad_Action();
    ASSERT_EQ(pad.rows.size(), 1);
    const QStringList row = pad.rows[0].split('|');
    EXPECT_EQ(row.mid(0, 4), (QStringList{"DL1ABC", "20m", "CW", "14025.000"}));
    EXPECT_TRUE(QRegularExpression("^\\d{4}z$").match(row[4]).hasMatch()) << row[4].toStdString();
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(pad.refreshes, 1);
    // An empty entry line notes nothing; the pad is refreshed all the same.
    w->_QSOQSOtoMemoryPad_Action();
    EXPECT_EQ(pad.rows.size(), 1);
    EXPECT_EQ(pad.refreshes, 2);
}

// The main window as the spot feed reads it.
class MainWindowForFeed : public cluster::Host {
public:
    explicit MainWindowForFeed(WinMain &w) : w_(w) {}
    QString MyCall() const override { return "DL1ABC"; }
    int UtcOffset() const override { return 0; }
    QString Band() const override { return w_.EntryBandText(); }
    QString Mode() const override { return w_.EntryModeText(); }
    const Scoring *LogScoring() const override { return &w_.LogScoring(); }
    bool PluginContest() const override { return false; }
    int PluginQSOsPerModeOrBand() const override { return 0; }
    bool LanUseDX() const override { return false; }
    LogEvents *Events() override { return &w_.Events(); }
    void QRGInput(double) override {}
    void TakeCall(const QString &) override {}
    void FocusEntry() override {}
    void SettingsOnClusterPage() override {}

private:
    WinMain &w_;
};

TEST_F(BandMapHooks, ClusterSpotsReachTheBandMap) {
    Log("DL1ABC", "20m", "CW");
    MainWindowForFeed host(*w);
    cluster::SpotFeed feed(host);
    const cluster::Subscription following = WinBandMap::Follow(feed);
    const QString line = "DX de K1AA:      14025.0  DL1ABC       CQ                             1234Z\r";
    feed.CheckForDX(line);
    const StoredSpot *stored = SpotOf("DL1ABC", 5);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->spot.spotcolor, ColourWorked()); // worked before on this band and mode
    EXPECT_EQ(stored->spot.fullspot, line);
}

} // namespace
