// The editor started on a damaged LandlistOwn.plist: the file is set aside with one message,
// the window opens on the defaults, and closing it saves a fresh file.
#include "tests/landlist/LandlistTestUtil.h"

#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

namespace {

using namespace landlisttest;

class EditorPrefsDamage : public EditorTest {
protected:
    void TearDown() override {
        EditorTest::TearDown();
        fw::MenuBar::Instance().Clear();
        QFile::remove(prefs());
        QFile::remove(prefs() + ".damaged");
    }
    static QString prefs() { return fw::Paths::PreferencesFile(WinMain::kPrefsFile); }
};

TEST_F(EditorPrefsDamage, DamagedFileIsSetAsideAndTheWindowSavesAFreshOne) {
    buildDatabase(dataFile(), "small.sql");
    const QByteArray damaged(3000, '\0');
    {
        QFile f(prefs());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    int argc = 0;
    {
        // The program's start; the application object goes before the window closes, so that
        // closing it does not end the test's own event loop.
        App app(argc, nullptr);
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        app.Event_Open();
    }
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_TRUE(fw::DialogScript::Shown()[0].text.startsWith(
        "The preferences file \"LandlistOwn.plist\" could not be read (Not a plist file)"));
    EXPECT_EQ(readBytes(prefs() + ".damaged"), damaged);
    WinMain *w = WinMain::InstanceIfOpen();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TextCall->Text(), "");
    EXPECT_FALSE(w->CheckAutoDL->Value());
    w->TextCall->SetText("DL1ABC");
    w->Close();
    plist saved(prefs());
    EXPECT_FALSE(saved.error) << saved.errorMessage.toStdString();
    EXPECT_TRUE(saved.complete);
    EXPECT_EQ(saved.root->GetString("MyCall", "").toStdString(), "DL1ABC");
    EXPECT_EQ(readBytes(prefs() + ".damaged"), damaged);
}

} // namespace
