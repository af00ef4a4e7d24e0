// Ruleforge started on a damaged RuleforgeOwn.plist: the file is set aside with one message,
// the window opens, and closing it saves a fresh file with its place.
#include "ruleforge/App.h"
#include "tests/ruleforge/RuleforgeFixture.h"

namespace {

TEST(RuleforgePrefsDamage, DamagedFileIsSetAsideAndTheWindowSavesAFreshOne) {
    fw::DialogScript::Clear();
    QFile::remove(fw::Paths::DataFile("multipliers.rsd")); // an earlier test may leave a foreign one
    rftest::WriteDxccFixture();
    const QString prefs = fw::Paths::PreferencesFile(WinMain::kPrefsFile);
    const QByteArray damaged =
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>WinMain</key>\n";
    {
        QFile f(prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    {
        ruleforge::App app;
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        app.Event_Open();
        ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
        EXPECT_TRUE(fw::DialogScript::Shown()[0].text.startsWith(
            "The preferences file \"RuleforgeOwn.plist\" could not be read (the file ends too early)"));
        WinMain *w = fw::InstanceIfOpen<WinMain>();
        ASSERT_NE(w, nullptr);
        w->MarkSaved();
        w->Close();
        fw::DoEvents(0);
    }
    fw::MenuBar::Instance().Clear();
    QFile f(prefs + ".damaged");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    plist saved(prefs);
    EXPECT_FALSE(saved.error) << saved.errorMessage.toStdString();
    EXPECT_TRUE(saved.complete);
    EXPECT_TRUE(saved.root->Exists("WinMain"));
    QFile::remove(prefs);
    QFile::remove(prefs + ".damaged");
    EXPECT_EQ(fw::DialogScript::Pending(), 0);
}

} // namespace
