// A preferences file with keys of the wrong type: the logger starts with their
// defaults and says once which keys it could not read.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

namespace {

using tarvik::WinMain;
using wintest::StartupTest;

TEST_F(StartupTest, UnreadablePreferencesAreNamedOnceAndTheirDefaultsUsed) {
    Seed();
    const QString log = MakeLog("waedc.rsd", 5, {{"MyInfo_1", "EU"}});
    // Each value gets a type its key does not expect: numbers for the two texts, a text for
    // AllowDupes.
    WritePrefs(log, [](plistDict &r) {
        r.SetInteger("Station", 123);
        r.SetDouble("Op", 4.5);
        r.SetString("AllowDupes", "yes");
    });
    // Queued before Instance(), because the start-up runs inside that call and takes the answer
    // there; TearDown fails if it is left over.
    fw::DialogScript::Push("OK");
    WinMain &w = WinMain::Instance();
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0], "Some preferences in " + PrefsPath() +
                            " are unreadable; their defaults are used: Station, Op, AllowDupes");
    // The default text, which happens to equal the key's name; the stored 123 is not turned into
    // "123".
    EXPECT_EQ(w.State().own.station, "Station");
    EXPECT_EQ(w.StaticStation->Text(), "TX: Station");
    EXPECT_EQ(w.StaticOp->Text(), "op: op");
    EXPECT_TRUE(DBModul::DBisConnected) << "the log opens as usual";
}

TEST_F(StartupTest, ReadablePreferencesSayNothing) {
    Seed();
    const QString log = MakeLog("waedc.rsd", 5, {{"MyInfo_1", "EU"}});
    // A text is the right type here, so no answer is queued and the stored TX2 reaches the window.
    WritePrefs(log, [](plistDict &r) { r.SetString("Station", "TX2"); });
    WinMain &w = WinMain::Instance();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(w.StaticStation->Text(), "TX: TX2");
}

} // namespace
