// The settings window's Save and Cancel as the operator meets them: refused
// inputs, a preferences file that cannot be written, what a save stores and
// hands to the running logger (a fake host records it), which groups it writes
// for which changed page, which ports it re-opens, the log's own-station rows,
// and the way out at a first start.
#include "tests/tarvik/settings/WinConfigTestSupport.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/settings/SettingsRules.h"
#include "tests/common/FullDisk.h"
#include "tests/common/TestSupport.h"

#include <functional>

using namespace settingstest;
using tarvik::WinConfig;

namespace {

// Each test runs one cycle on a window kept in win: Reopen sets up the shared state and opens the
// window, the test edits controls, and Save or Cancel is pressed. The results are read from three
// places: the message boxes recorded by fw::DialogScript, the preferences file on disk, and the
// calls recorded in host. The preferences file, the open log, the recorded boxes and the band edge
// table DXCC::qrg all live outside the fixture object, so SetUp and TearDown put them back between
// tests.
class SaveTest : public WinConfigTest {
protected:
    // The base class has already opened a window over an empty state. It is replaced by one with a
    // valid locator and operator, so that a test which spoils one field is refused for that field
    // alone.
    void SetUp() override {
        WinConfigTest::SetUp();
        DBModul::Close();
        fw::DialogScript::ClearShown();
        Reopen([](tarvik::MainState &s) {
            s.own.MyLocator = "JO62QM";
            s.own.op = "DL1ABC";
            s.own.station = "TX1";
        });
    }
    // The base class goes first because it discards the window and unhooks the host while both
    // still exist. The band edges are static data, so edges set by one test would otherwise carry
    // over into the next.
    void TearDown() override {
        WinConfigTest::TearDown();
        DBModul::Close();
        DXCC::ResetQrgToDefaults();
    }
    // A new window over the shared state as `prepare` leaves it.
    void Reopen(const std::function<void(tarvik::MainState &)> &prepare = {}) {
        // InstanceIfOpen is used because Instance would make a window just to close it when the
        // last Save had already closed the old one. A window under RequireBandEdges only hides on
        // Close, so Reopen would hand the same one back.
        if (auto *w = fw::InstanceIfOpen<WinConfig>())
            w->Close();
        // The state has to change between closing and opening, since the new window fills its
        // controls from it as it opens.
        if (prepare)
            prepare(host.state);
        // A pointer to the former window that a test has kept must not be used after this; win is
        // the one to go through.
        win = &fw::Instance<WinConfig>();
    }
    // What the last save handed to the running logger.
    const tarvik::settings::ApplyInput &Applied() const {
        // Calling back() on an empty vector is undefined, so without a save the tests compare
        // against default values and fail normally. The returned reference points into
        // host.applied and may dangle once another save is recorded.
        static const tarvik::settings::ApplyInput none;
        return host.applied.empty() ? none : host.applied.back();
    }
    // A file that is missing or cannot be opened reads as empty, so a test comparing two readings
    // should first check that the earlier one holds something.
    static QByteArray ReadBytes(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // This tells something about the current test only because the base SetUp removes the file
    // beforehand.
    static bool FileWritten() { return QFile::exists(tarvik::Preferences::File()); }
    // Collects every box since the last ClearShown, not just those of the last Save, so a test
    // that counts messages over several saves has to clear in between.
    static QStringList Messages() {
        QStringList out;
        for (const auto &r : fw::DialogScript::Shown())
            out << r.text;
        return out;
    }
    // Presses Save, answering one message box when one is expected.
    void Save(bool expectMessage = false) {
        // The answer must be queued before the button is pressed, because the box opens and is
        // answered inside that press.
        if (expectMessage)
            fw::DialogScript::Push("OK");
        win->PushSave()->Push();
    }
};

// Every row spoils one field of an otherwise valid window. A refusal must leave no trace outside
// the window: no file, no call to the host, and nothing typed is lost.
TEST_F(SaveTest, EachRefusedInputIsToldAndNothingIsStored) {
    const struct {
        const char *what;
        std::function<void(WinConfig &)> act;
        const char *message;
        // Zero-based index of the tab that must be in front after the refusal, so the operator
        // sees the field at fault. For example, 3490 as the second edge of row 1 lies under the
        // lower edge of 3500 and must bring up page 7.
        int page;
    } cases[] = {
        {"empty locator", [](WinConfig &w) { w.EditLocator()->SetText(""); }, "Locator is invalid !", 0},
        {"four-character locator", [](WinConfig &w) { w.EditLocator()->SetText("JO62"); },
         "Locator is invalid !", 0},
        {"edge below the lower edge", [](WinConfig &w) { w.ListQRG()->EditCellText(1, 2, "3490"); },
         "QRG wrong in selected line !", 7},
        {"empty edge", [](WinConfig &w) { w.ListQRG()->EditCellText(1, 1, ""); },
         "80m Lower edge (Frequencies) must be a number above 0!", 7},
        {"letters for an edge", [](WinConfig &w) { w.ListQRG()->EditCellText(4, 3, "abc"); },
         "20m RTTY/SSB (Frequencies) must be a number above 0!", 7},
        {"empty operator", [](WinConfig &w) { w.EditOp()->SetText(""); }, "Do not let the op field empty!",
         0},
        {"LAN port 0", [](WinConfig &w) { w.EditLANPort()->SetText("0"); },
         "Port (Network) must be a number from 1 to 65535!", 9},
        {"LAN port too high", [](WinConfig &w) { w.EditLANPort()->SetText("70000"); },
         "Port (Network) must be a number from 1 to 65535!", 9},
        {"empty LAN port", [](WinConfig &w) { w.EditLANPort()->SetText(""); },
         "Port (Network) must be a number from 1 to 65535!", 9},
        {"cluster name with the separator",
         [](WinConfig &w) {
             w.PushAdd()->Push();
             w.EditName()->SetText("DB0#AB");
         },
         "Name (DX Cluster) must not contain \"#\": DB0#AB", 8},
        {"cluster address with the separator",
         [](WinConfig &w) {
             w.PushAdd()->Push();
             w.EditAddress()->SetText("host#2");
         },
         "Address (DX Cluster) must not contain \"#\": host#2", 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The window of the previous case is still open with its refused value, so each case needs
        // a new one.
        Reopen();
        fw::DialogScript::ClearShown();
        // A valid edit made beside the bad one: it must still be there after the refusal, yet must
        // not reach the file or the host.
        win->EditMyCall()->SetText("DL9ZZZ");
        c.act(*win);
        // The beep counter runs on over all cases, so only its rise during this save counts.
        const int beeps = fw::BeepCount();
        Save(true);
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_GT(fw::BeepCount(), beeps);
        EXPECT_FALSE(win->IsClosed());
        EXPECT_TRUE(win->PushSave()->Enabled()) << "Save can be pressed again";
        EXPECT_EQ(win->TabPanel1()->Value(), c.page);
        EXPECT_FALSE(FileWritten());
        EXPECT_TRUE(host.applied.empty()) << "nothing handed over";
        EXPECT_TRUE(host.reopened.empty()) << "no port re-opened";
        EXPECT_EQ(win->EditMyCall()->Text(), "DL9ZZZ") << "the operator's values stay";
    }
    // An own call with blanks (a QSO typed into it, meant for the entry line) is never saved.
    Reopen();
    fw::DialogScript::ClearShown();
    win->EditMyCall()->SetText("DL1ABCK1AA 5 MA");
    Save(true);
    EXPECT_EQ(Messages(), QStringList{"The own call must not hold blanks!"});
    EXPECT_FALSE(win->IsClosed());
    EXPECT_FALSE(FileWritten());
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(win->TabPanel1()->Value(), 0);
    EXPECT_EQ(win->focusWidget(), win->EditMyCall()->Widget()) << "the keyboard goes to it";
    // The refused row is selected.
    Reopen();
    // An edge of 1 lies below the lower edge of its band. Grid rows and ListIndex both count from
    // 0, so the same 5 is expected back.
    win->ListQRG()->EditCellText(5, 4, "1");
    Save(true);
    EXPECT_EQ(win->ListQRG()->ListIndex(), 5);
}

TEST_F(SaveTest, APreferencesFileThatCannotBeWrittenKeepsTheWindowOpen) {
    win->EditMyCall()->SetText("DL9ZZZ");
    win->EditCW(1)->SetText("CQ TEST");
    {
        // The folder is locked only for the life of this object. The closing brace must come
        // before the second Save, which relies on the folder being writable again.
        testsupport::UnwritableFolder locked(fw::Paths::PreferencesFolder());
        // Some accounts, such as root, can write in spite of folder permissions; the test would
        // then prove nothing and is skipped.
        if (!locked.Works())
            GTEST_SKIP() << "no way to lock the folder here";
        Save(true);
    }
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Can't save the preferences in " + tarvik::Preferences::File()))
        << Messages()[0].toStdString();
    EXPECT_FALSE(win->IsClosed());
    EXPECT_TRUE(win->PushSave()->Enabled());
    EXPECT_EQ(win->EditMyCall()->Text(), "DL9ZZZ");
    EXPECT_TRUE(host.applied.empty());
    EXPECT_TRUE(host.reopened.empty());
    // Once the folder takes files again the same values save.
    Save();
    EXPECT_TRUE(win->IsClosed());
    // Exactly one entry shows that the failed attempt handed nothing over: the file has to be
    // written before the logger gets the new settings.
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(Applied().myCall, "DL9ZZZ");
    EXPECT_EQ(Applied().prefs.CWText[1], "CQ TEST");
}

TEST_F(SaveTest, OnAFullDiskTheOldPreferencesStayWholeAndTheOperatorIsTold) {
    testsupport::FullDisk disk;
    TARVIK_REQUIRE_FULL_DISK(disk);
    // Moves the preferences folder onto the small disk. It is declared after the disk, so it is
    // destroyed first and the variable is restored before the disk goes away.
    const testsupport::ScopedEnv home("TARVIK_HOME", QFile::encodeName(disk.Path()));
    win->EditCW(1)->SetText("CQ OLD");
    win->EditLANKey()->SetText("old secret");
    Save();
    ASSERT_TRUE(win->IsClosed());
    // Kept for a byte-by-byte comparison after the failed save. A save that emptied the old file
    // before writing the new one would lose these bytes on a full disk.
    const QByteArray before = ReadBytes(tarvik::Preferences::File());
    ASSERT_TRUE(before.contains("CQ OLD"));
    ASSERT_TRUE(before.contains("old secret"));

    Reopen();
    win->EditCW(1)->SetText("CQ NEW");
    // The disk is filled only now, after the first save has put a complete file on it and the new
    // window has read it.
    ASSERT_TRUE(disk.Fill());
    Save(true);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Can't save the preferences in " + tarvik::Preferences::File()));
    EXPECT_TRUE(Messages()[0].contains("No space left on device")) << Messages()[0].toStdString();
    EXPECT_EQ(ReadBytes(tarvik::Preferences::File()), before);
    EXPECT_FALSE(win->IsClosed());
    EXPECT_EQ(host.applied.size(), 1u) << "nothing more handed over";

    disk.Free();
    Save();
    EXPECT_TRUE(win->IsClosed());
    EXPECT_TRUE(ReadBytes(tarvik::Preferences::File()).contains("CQ NEW"));
}

TEST_F(SaveTest, SaveStoresTheSettingsAndHandsThemToTheRunningLogger) {
    win->EditMyCall()->SetText("DL9ZZZ");
    win->EditStation()->SetText("TX2");
    win->EditOp()->SetText("DK2XY");
    win->EditCW(1)->SetText("CQ TEST %MYCALL");
    win->EditCWBevel(1)->SetText(" CQ ");
    // Typed with a decimal comma. The grid has four edges per band in columns 1 to 4, so row 1,
    // column 1 is edge 1 * 4 + 1 = 5, which is checked below as QRG[5] and as the key QRG5.
    win->ListQRG()->EditCellText(1, 1, "3510,5");
    win->PopTS(2)->SetListIndex(6);
    Save();
    EXPECT_TRUE(win->IsClosed());
    EXPECT_TRUE(Messages().isEmpty());

    ASSERT_EQ(host.applied.size(), 1u) << "handed over once";
    const tarvik::settings::ApplyInput &in = Applied();
    EXPECT_EQ(in.myCall, "DL9ZZZ");
    EXPECT_EQ(in.locator, "JO62QM");
    EXPECT_EQ(in.prefs.Station, "TX2");
    EXPECT_EQ(in.prefs.Op, "DK2XY");
    EXPECT_EQ(in.prefs.CWText[1], "CQ TEST %MYCALL");
    EXPECT_EQ(in.prefs.CWBevelText[1], "CQ");
    EXPECT_EQ(in.prefs.TuningStep[2], "2500Hz");
    EXPECT_EQ(in.prefs.QRG[5], 3510.5);
    // Just the pages edited above may be flagged: call, station and operator are on General, the
    // tuning step on Trcvr, the two texts on Cw and the edge on Frequencies.
    for (int p = 0; p < WinConfig::PageCount; ++p)
        EXPECT_EQ(in.changed[p], p == WinConfig::General || p == WinConfig::Trcvr || p == WinConfig::Cw ||
                                     p == WinConfig::Frequencies)
            << p;

    // Reads the file anew from disk, so that what was stored is checked apart from what was handed
    // to the host.
    plist doc(tarvik::Preferences::File());
    EXPECT_EQ(doc.root->GetString("Station", ""), "TX2");
    EXPECT_EQ(doc.root->GetString("CWText1", ""), "CQ TEST %MYCALL");
    EXPECT_EQ(doc.root->GetString("CWBevelText1", ""), "CQ");
    EXPECT_EQ(doc.root->GetDouble("QRG5", 0), 3510.5) << "decimal comma stored with a point";
    EXPECT_EQ(doc.root->GetString("TuningStep2", ""), "2500Hz");
    EXPECT_FALSE(doc.root->Exists("RTTYBaud")) << "the RTTY page was not changed";

    // The next opening shows what the file keeps, the edge as typed with a point.
    Reopen();
    EXPECT_EQ(win->ListQRG()->Cell(1, 1), "3510.5");
    EXPECT_EQ(win->PopTS(2)->Text(), "2500Hz");
}

// Every key the CW page writes comes back, the paddle watchdog among them.
TEST_F(SaveTest, KeyerOptionsComeBackAfterASave) {
    win->CheckModeBit(0)->SetValue(true);
    win->CheckModeBit(3)->SetValue(true);
    win->PopupKeyMode()->SetListIndex(3);
    Save();
    ASSERT_TRUE(win->IsClosed());
    EXPECT_EQ(tarvik::settings::Modestring(Applied().prefs.CWModeBit, Applied().prefs.KeyerMode), "10110100");
    Reopen();
    EXPECT_TRUE(win->CheckModeBit(0)->Value());
    EXPECT_TRUE(win->CheckModeBit(3)->Value());
    EXPECT_EQ(win->PopupKeyMode()->ListIndex(), 3);
    // Filling the controls from the file must not count as a change, or the next save would write
    // groups the operator had not touched.
    for (bool flag : win->TabChanged)
        EXPECT_FALSE(flag);
}

// Which groups a save writes for which changed page.
TEST_F(SaveTest, TheChangedPageDecidesWhatIsWritten) {
    // One key from each page's group, in page order; index p here matches change[p] and
    // TabChanged[p].
    const char *const probe[] = {"Station",      "TRCVRBaud",     "KeyerMode", "RTTYTones",   "VoiceKeyer",
                                 "BPSKFontSize", "HellInterface", "QRG40",     "AutoConnect", "RefreshLog"};
    // QRG40 is probed although the edit at index 7 touches row 0, column 4, which is QRG4. Finding
    // it shows that the whole group is written, not just the edited edge.
    const std::function<void(WinConfig &)> change[] = {
        [](WinConfig &w) { w.PopTwilight()->SetListIndex(2); },
        [](WinConfig &w) { w.PopupBaud()->SetListIndex(3); },
        [](WinConfig &w) { w.PopupKeyMode()->SetListIndex(2); },
        [](WinConfig &w) { w.PopTones()->SetListIndex(1); },
        [](WinConfig &w) { w.PushNone(1)->Push(); },
        [](WinConfig &w) { w.PopBPSKFontSize()->SetListIndex(3); },
        [](WinConfig &w) { w.EditHell(2)->SetText("TU"); },
        [](WinConfig &w) { w.ListQRG()->EditCellText(0, 4, "2000"); },
        [](WinConfig &w) { w.CheckAutoConnect()->SetValue(true); },
        [](WinConfig &w) { w.CheckRefreshLog()->SetValue(true); },
    };
    for (int page = 0; page < WinConfig::PageCount; ++page) {
        SCOPED_TRACE(page);
        // Without this, keys written in earlier rounds would still be in the file and hide a group
        // that was wrongly written or left out.
        QFile::remove(tarvik::Preferences::File());
        Reopen();
        change[page](*win);
        for (int p = 0; p < WinConfig::PageCount; ++p)
            EXPECT_EQ(win->TabChanged[p], p == page) << "flag " << p;
        Save();
        ASSERT_TRUE(win->IsClosed());
        // The General group is written by every save. With page 7 changed, Station and QRG40 must
        // exist and the other eight keys must not; with page 0 changed, only Station may.
        plist doc(tarvik::Preferences::File());
        for (int p = 0; p < WinConfig::PageCount; ++p)
            EXPECT_EQ(doc.root->Exists(probe[p]), p == 0 || p == page) << probe[p];
    }
}

// The LAN key typed on the Network page is stored without the blanks around it, handed to
// the running logger and shown again at the next opening.
TEST_F(SaveTest, TheLanKeyIsStoredAndHandedOver) {
    EXPECT_FALSE(win->EditLANKey()->Enabled()) << "the LAN is off";
    win->PopLAN()->SetListIndex(1);
    ASSERT_TRUE(win->EditLANKey()->Enabled());
    EXPECT_EQ(win->EditLANKey()->Text(), "") << "no key by default";
    // Only the outer blanks go; the one inside the key is part of it and must survive. TypeText
    // goes the operator's way, and the page must be flagged as changed by it.
    win->EditLANKey()->TypeText(" Team 7 ");
    EXPECT_TRUE(win->TabChanged[WinConfig::Network]);
    Save();
    ASSERT_TRUE(win->IsClosed());
    EXPECT_EQ(Applied().prefs.LanKey, "Team 7");
    plist doc(tarvik::Preferences::File());
    // The fallback "-" tells a missing entry from one stored empty.
    EXPECT_EQ(doc.root->GetString("LanKey", "-"), "Team 7");
    Reopen();
    EXPECT_EQ(win->EditLANKey()->Text(), "Team 7");
}

// The key is a secret: typed and shown as bullets unless the operator ticks "Show key", and
// the file that holds it is readable by its owner only, whether Save makes it or finds it
// readable by others.
TEST_F(SaveTest, TheLanKeyIsMaskedAndItsFileIsTheOwnersOnly) {
    const QString file = tarvik::Preferences::File();
    QFile::remove(file);
    win->PopLAN()->SetListIndex(1);
    ASSERT_TRUE(win->CheckShowLANKey()->Enabled());
    win->EditLANKey()->TypeText("Team 7");
    EXPECT_EQ(win->EditLANKey()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(win->CheckShowLANKey()->Value());
    win->CheckShowLANKey()->SetValue(true);
    EXPECT_EQ(win->EditLANKey()->echoMode(), QLineEdit::Normal);
    // Appending one character shows that switching the mask leaves the text already typed in
    // place.
    win->EditLANKey()->TypeText("!");
    EXPECT_EQ(win->EditLANKey()->Text(), "Team 7!");
    win->CheckShowLANKey()->SetValue(false);
    EXPECT_EQ(win->EditLANKey()->echoMode(), QLineEdit::Password);
    Save();
    ASSERT_TRUE(win->IsClosed());
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(file) & others) << "made new";

    // Opens the existing file to others again, so the next save has to tighten the permissions of
    // a file it did not create.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    Reopen();
    EXPECT_EQ(win->EditLANKey()->echoMode(), QLineEdit::Password) << "masked again at the next opening";
    EXPECT_FALSE(win->CheckShowLANKey()->Value());
    // The edit is on the CW page on purpose: the permissions must be tightened, and the key kept,
    // even when the Network page is unchanged.
    win->EditCW(1)->SetText("CQ TEST");
    Save();
    ASSERT_TRUE(win->IsClosed());
    EXPECT_FALSE(QFile::permissions(file) & others) << "found readable by others";
    EXPECT_EQ(plist(file).root->GetString("LanKey", "-"), "Team 7!");
}

// A typed device path is what Save stores and hands over.
TEST_F(SaveTest, ATypedPortPathIsStored) {
    const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    // The radio is chosen first, because TypePort insists on a port field that is enabled and
    // takes typed text. Both edits are on the TRCVR page, which is why the radio's port is
    // re-opened below.
    win->PopTRCVR()->SetListIndex(16);
    TypePort(win->PopupPort(), byId);
    Save();
    ASSERT_TRUE(win->IsClosed());
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(Applied().prefs.TRCVRPortName, byId);
    plist doc(tarvik::Preferences::File());
    EXPECT_EQ(doc.root->GetString("TRCVRPortName", ""), byId);
    ASSERT_EQ(host.reopened.size(), 1u);
    EXPECT_TRUE(host.reopened[0].radio);
    Reopen();
    EXPECT_EQ(win->PopupPort()->currentText(), byId) << "shown as chosen at the next opening";
}

// Every save re-opens the keyer and router ports; the radio's only with the TRCVR page changed.
TEST_F(SaveTest, SaveReopensThePortsItsPagesChanged) {
    using tarvik::settings::PortRestart;
    const struct {
        const char *what;
        std::function<void(WinConfig &)> act;
        // The first member is the radio's port; the other two are expected true in every row.
        PortRestart expected;
    } cases[] = {
        {"nothing changed", [](WinConfig &) {}, {false, true, true}},
        {"station changed", [](WinConfig &w) { w.EditStation()->SetText("TX9"); }, {false, true, true}},
        {"radio speed changed", [](WinConfig &w) { w.PopupBaud()->SetListIndex(3); }, {true, true, true}},
        {"keyer changed", [](WinConfig &w) { w.PopupKeyMode()->SetListIndex(2); }, {false, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        // Each save adds an entry, so the list is emptied for the count of one below to hold in
        // every round.
        host.reopened.clear();
        c.act(*win);
        Save();
        ASSERT_TRUE(win->IsClosed());
        ASSERT_EQ(host.reopened.size(), 1u);
        EXPECT_EQ(host.reopened[0], c.expected);
    }
}

TEST_F(SaveTest, CancelStoresNothing) {
    win->EditMyCall()->SetText("DL9ZZZ");
    win->PopupBaud()->SetListIndex(2);
    win->ListQRG()->EditCellText(1, 1, "3510");
    win->PushCancel()->Push();
    EXPECT_TRUE(win->IsClosed());
    EXPECT_FALSE(FileWritten());
    EXPECT_TRUE(host.applied.empty());
    EXPECT_TRUE(host.reopened.empty());
    // The grid counts bands from 0 and this table from 1, so row 1 of the grid is qrg[2]. The 3510
    // typed must stay in the window and not reach the shared table.
    EXPECT_EQ(DXCC::qrg[2][1], 3500);
}

TEST_F(SaveTest, TheOwnStationRowsOfTheOpenLogFollowItsContest) {
    testsupport::ScratchDir dir;
    const QString log = dir.File("waedc.rsd");
    // The log starts with "AF" while the state set below says "EU", so the save has a stale row to
    // correct. "MyInfo_2" holds a marker that must come through unchanged.
    ASSERT_TRUE(DBModul::CreateLogFile(
        log, 5, {{"MyCall", "DL1ABC"}, {"MyInfo_1", "AF"}, {"MyInfo_2", "keep"}, {"MyLocator", "JO62QM"}}));
    DBModul::DBInit(log);
    ASSERT_TRUE(DBModul::DBisConnected);
    Reopen([](tarvik::MainState &s) {
        s.contest.ContestIdx = 5;
        s.own.MyCall = "DL1ABC";
        s.own.MyCnt = "EU";
    });
    EXPECT_EQ(win->EditInfo(0)->Text(), "EU");
    EXPECT_TRUE(win->EditInfo(0)->ReadOnly());
    EXPECT_EQ(win->StaticInfo(0)->Text(), "My cont:");
    EXPECT_TRUE(win->EditInfo(0)->Visible());
    win->EditLocator()->SetText("JO62RN");
    Save();
    ASSERT_TRUE(win->IsClosed());
    std::map<QString, QString> rows = SetupQueries::PrefsRows(*DBModul::DBase);
    EXPECT_EQ(rows["MyCall"], "DL1ABC");
    EXPECT_EQ(rows["MyInfo_1"], "EU");
    EXPECT_EQ(rows["MyInfo_2"], "keep");
    EXPECT_EQ(rows["MyLocator"], "JO62RN");
    EXPECT_EQ(Applied().locator, "JO62RN");
    DBModul::Close(); // before its folder goes
}

// ARRL Field Day: the own exchange, captioned for what it holds, is the whole sent exchange; a
// bare number of transmitters is refused on the General page and nothing is stored.
TEST_F(SaveTest, TheFieldDayExchangeIsCheckedBeforeItIsStored) {
    testsupport::ScratchDir dir;
    const QString log = dir.File("fd.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(
        log, 2, {{"MyCall", "K2AAA"}, {"MyInfo_1", "2A EPA"}, {"MyInfo_2", "0"}, {"MyLocator", "FN20AA"}}));
    DBModul::DBInit(log);
    ASSERT_TRUE(DBModul::DBisConnected);
    Reopen([](tarvik::MainState &s) {
        s.contest.ContestIdx = 2;
        s.own.MyCall = "K2AAA";
        s.own.MyNum = "2A EPA";
        s.own.FDMulti = 1;
    });
    EXPECT_EQ(win->StaticInfo(1)->Text(), "Class, Section:");
    EXPECT_EQ(win->EditInfo(1)->Text(), "2A EPA");
    // Typed as the operator types it (which marks the General page changed).
    const auto type = [&](const QString &text) {
        win->EditInfo(1)->SelectAll();
        for (const QChar c : text)
            win->EditInfo(1)->SimulateKey(c == ' ' ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()), c);
    };
    type("2");
    EXPECT_EQ(win->EditInfo(1)->Text(), "2");
    fw::DialogScript::ClearShown();
    Save(true);
    EXPECT_EQ(
        Messages(),
        QStringList{"The exchange sent must be the transmitters, the class and the section, as '2A EPA'!"});
    EXPECT_FALSE(win->IsClosed());
    EXPECT_EQ(win->TabPanel1()->Value(), 0);
    // The log is read again because a refusal must leave its rows alone as well as the preferences
    // file.
    EXPECT_EQ(SetupQueries::PrefsRows(*DBModul::DBase)["MyInfo_1"], "2A EPA");
    EXPECT_TRUE(host.applied.empty());
    // The same window goes on after the refusal. The lower-case entry must end up in the log as
    // "3A NNJ".
    type("3a nnj");
    Save();
    ASSERT_TRUE(win->IsClosed());
    EXPECT_EQ(SetupQueries::PrefsRows(*DBModul::DBase)["MyInfo_1"], "3A NNJ");
    DBModul::Close(); // before its folder goes
}

// A start that had to take built-in band edges: no Cancel, but closing the
// window keeps it with what was typed; Save stores all forty edges.
TEST_F(SaveTest, AtAFirstStartTheWindowCanBeLeftWithoutLosingWhatWasTyped) {
    // Flags the Frequencies page as changed without any edit, so that the next save writes the
    // built-in edges to the file.
    win->RequireBandEdges();
    win->Show();
    EXPECT_FALSE(win->PushCancel()->Visible());
    EXPECT_TRUE(win->TabChanged[WinConfig::Frequencies]);
    win->EditMyCall()->SetText("DL9ZZZ");

    // Close answers false and merely hides the window. Teardown therefore goes through Discard,
    // since a plain Close would leave this window for the next test.
    EXPECT_FALSE(win->Close());
    EXPECT_FALSE(win->IsClosed());
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(&fw::Instance<WinConfig>(), win) << "the next use finds the same window";
    EXPECT_EQ(win->EditMyCall()->Text(), "DL9ZZZ");

    // Shown modally, its Cancel answer hides it again and returns.
    fw::DialogScript::PushCancel();
    win->ShowModal();
    EXPECT_FALSE(win->IsClosed());
    EXPECT_EQ(win->EditMyCall()->Text(), "DL9ZZZ");

    win->Show();
    Save();
    EXPECT_TRUE(win->IsClosed());
    plist doc(tarvik::Preferences::File());
    // Ten bands with four edges each give the keys QRG1 to QRG40. None of them was typed here, so
    // they must come from the built-in values, such as 1810 for the first.
    for (int n = 1; n <= 40; ++n)
        EXPECT_TRUE(doc.root->Exists(QString("QRG%1").arg(n))) << n;
    EXPECT_EQ(doc.root->GetDouble("QRG1", 0), 1810);
    EXPECT_EQ(Applied().myCall, "DL9ZZZ");
}

} // namespace
