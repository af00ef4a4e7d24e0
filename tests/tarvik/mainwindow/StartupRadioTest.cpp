// The start-up with a radio configured that does not answer (a TS-590S stand-in on a
// pseudo-terminal that stays silent): the entry line always has a mode the logger knows, a
// QSO is stored with it, and the radio's reports rule once they come.
#include "tests/tarvik/mainwindow/RigWindowSupport.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

using namespace tarvik;

namespace wintest {

class StartupRadio : public StartupTest {
protected:
    void SetUp() override {
        if (!PtyPair::Available())
            TARVIK_SKIP_WITHOUT_PEER("socat is not installed; this test needs it for a pseudo-terminal pair");
        StartupTest::SetUp();
        ASSERT_TRUE(pty.Ready());
        ASSERT_TRUE(far.Open(pty.B()));
        Seed();
    }
    void TearDown() override {
        WinMain::ReleaseInstance(); // the port closes before the pair goes
        StartupTest::TearDown();
    }

    // The window started on the log with the radio on the pseudo-terminal.
    WinMain &StartWithRadio(const QString &log) {
        const QString device = pty.A();
        WritePrefs(log, [&](plistDict &p) {
            p.SetString("TRCVRPortName", device);
            p.SetInteger("TRCVRType", 16);
        });
        return WinMain::Instance();
    }

    PtyPair pty;
    FarEnd far;
};

TEST_F(StartupRadio, SilentRadioTheLastQsosMode) {
    const QString log = MakeLog("r.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    Exec(log, "INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) VALUES "
              "(1, '2024-01-01 10:00:00', 'F1AA', '40m', 'SSB', '001', 'Station')");
    WinMain &w = StartWithRadio(log);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(w.Rig().state.TRXType, 16);
    EXPECT_EQ(w.EntryMode(), 3);
    EXPECT_EQ(w.Entry().PopMode->Text(), "SSB");
    // The band is the radio's to report: until it does, the layout's 20 m.
    EXPECT_EQ(w.Entry().PopBand->Text(), "20m");

    // The radio's start-up goes out and nothing answers; a QSO still has the mode.
    w.TimerTXInit->Fire();
    ASSERT_TRUE(far.WaitFor("FR0;FT0;")) << far.received.toStdString();
    EXPECT_FALSE(far.received.contains("MD")) << "the start mode is not sent to the radio";
    w.Entry().EditCall->SetText("G1AA");
    w.Entry().EditNumRX->SetText("1");
    w.SavetoLog();
    fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT band, mode FROM logbook WHERE callsign = 'G1AA'");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Field(0).StringValue(), "20m");
    EXPECT_EQ(rs.Field(1).StringValue(), "SSB");

    // Once the radio reports, its mode and band rule.
    far.Send("MD3;FA00007012000;");
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return w.Entry().PopMode->Text() == "CW" && w.Entry().PopBand->Text() == "40m"; }));
    EXPECT_EQ(w.EntryMode(), 1);
    EXPECT_EQ(w.EntryBand(), 3);
}

// An empty log, or one whose last QSO names a mode the logger does not know: the band's default.
TEST_F(StartupRadio, SilentRadioWithoutAKnownModeTheBandsDefault) {
    struct Case {
        const char *name;
        const char *rows; // nullptr: an empty log
    };
    const Case cases[] = {
        {"empty.rsd", nullptr},
        {"odd.rsd", "(1, '2024-01-01 10:00:00', 'F1AA', '40m', 'AM', '001', 'Station')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = MakeLog(c.name, 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
        if (c.rows)
            Exec(log,
                 QString("INSERT INTO logbook (id, datetime, callsign, band, mode, numtx, trcvr) VALUES ") +
                     c.rows);
        WinMain &w = StartWithRadio(log);
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(w.Entry().PopBand->Text(), "20m");
        EXPECT_EQ(w.Entry().PopMode->Text(), "CW");
        EXPECT_EQ(w.EntryModeText(), "CW");
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
